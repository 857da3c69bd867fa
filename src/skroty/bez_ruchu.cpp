// Zero steps: at length 0 the turtle never moves; only its heading is
// followed, and the whole drawing is the start pixel.
#include "skroty/wspolne.h"

namespace skr {

// ---- zero steps ----

// The heading of the zero-step turtle: the float sums as written, and no
// step ever needed (every one is zero).
struct KatBezKroku {
    bool obrot(Zolw& z, int znak, float&, float&) {
        z.kat = znak > 0 ? z.kat + z.przyrost : z.kat - z.przyrost;
        return true;
    }
    bool wroc(Zolw& z, float nk, float&, float&) {
        z.kat = nk;
        return true;
    }
    void krok(Zolw&, float&, float&) {}
};

// The pen of a turtle that never moves: it only notes that a line came.
struct PioroBezRuchu {
    bool& rysuje;
    int cx, cy;
    void do_(float, float) { rysuje = true; }
    void stan(float, float) {}
    void oddaj() {}
};

}  // namespace skr

using namespace skr;

bool bez_ruchu_mozna(Skroty& sk, Zolw& z) {
    // With length 0 a step is cos and sin times 0: exactly zero while the
    // heading is finite. It stays so: once it is 2^26 turns large, adding a
    // turn no longer changes it.
    if (!wlaczony(sk, SKROT_ZERO) || z.dlugosc != 0 || !(std::fabs(z.przyrost) <= 1e29f)) return false;
    if (!(std::fabs(z.px) < 2147483648.0f && std::fabs(z.py) < 2147483648.0f)) return false;
    if (z.px != std::floor(z.px) || z.py != std::floor(z.py)) return false;  // a save keeps it as it is
    if (!(z.b == 0.0f && z.a == 0.0f)) return false;
    sk.bez_ruchu_F = false;
    return true;
}

void bez_ruchu(Skroty& sk, Zolw& z, const char* s, std::size_t n) {
    PioroBezRuchu pen{sk.bez_ruchu_F, obetnij(z.px), obetnij(z.py)};
    petla(z, KatBezKroku{}, s, 0, n, pen);
}

void bez_ruchu(Skroty& sk, Zolw& z, const Kawalek& kw) {
    int j = 0;
    // A balanced piece within the exact range ends at its net turns.
    if (sk.wielokrotnosc(z.kat, j)) {
        const Skompilowany& p = sk.skompilowany(kw);
        if (p.zrownowazony && j + p.obrot_min >= -sk.zakres && j + p.obrot_max <= sk.zakres) {
            z.kat = kat_obrotow(j + p.netto, z.przyrost);
            sk.bez_ruchu_F = sk.bez_ruchu_F || p.ma_F;
            return;
        }
    }
    bez_ruchu(sk, z, kw.polecenia.data(), kw.polecenia.size());
}

void bez_ruchu_koniec(Skroty& sk, Zolw& z, Obraz& img) {
    ++sk.odpalenia[SKROT_ZERO];
    if (sk.bez_ruchu_F) {
        const int x = obetnij(z.px), y = obetnij(z.py);
        line(x, y, x, y, img);
    }
    z.przelicz_krok();
}
