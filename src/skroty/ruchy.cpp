// The moves: a prepared piece compiled once a drawing into the commands
// the shortcuts walk (its moves, stretches and spine), and into its float
// moves; and the shortcuts' data of a drawing made and its exact-heading
// table filled.
#include "skroty/wspolne.h"

namespace skr {

// The walk that learns a piece's turn range, truncations and spine.
struct Pomiar {
    Skompilowany& p;
    struct Zapis {
        std::int32_t netto, obciete;
    };
    std::vector<Zapis> zapisane;
    std::int32_t netto = 0, obciete = 0, na_wierzchu = 0;
    std::size_t ruchow = 0;

    void obrot(std::int32_t d) {
        ++ruchow;  // once for each move
        netto += d;
        if (zapisane.empty()) na_wierzchu += d;
        Przedzial& t = p.przedzialy.back();
        t.obrot_min = std::min(t.obrot_min, netto);
        t.obrot_max = std::max(t.obrot_max, netto);
    }
    void do_kregoslupa(int rodzaj) {
        if (!zapisane.empty()) return;
        p.kregoslup.push_back(ruch(na_wierzchu, rodzaj));
        na_wierzchu = 0;
    }
    void naprzod(bool rysuje) { do_kregoslupa(rysuje ? RUCH_F : RUCH_f); }
    void zapisz() {
        do_kregoslupa(RUCH_ZAPISZ);
        zapisane.push_back({netto, obciete});
    }
    bool wroc() {
        if (zapisane.empty()) {
            // Past the piece's saves: a new stretch, from a heading known
            // only when the piece is carried out.
            p.samodzielny = false;
            p.przedzialy.back().koniec = netto;
            p.przedzialy.push_back({ruchow, 0, 0, 0});
            netto = 0;
            return true;
        }
        netto = zapisane.back().netto;
        obciete = zapisane.back().obciete + 1;
        zapisane.pop_back();
        p.obciecia = std::max(p.obciecia, obciete);
        return true;
    }
};

// The spine of a piece that is not balanced: its moves without those
// between a save and the going back to it (which undoes their turns).
void kregoslup_niezrownowazony(Skompilowany& p) {
    const std::size_t n = p.ruchy.size();
    std::vector<int> wewnatrz(n + 1, 0);  // +1 where a part to leave out begins, -1 past its end
    std::vector<std::size_t> zapisy;
    for (std::size_t i = 0; i < n; ++i) {
        const int rodzaj = p.ruchy[i] & 7;
        if (rodzaj == RUCH_ZAPISZ) zapisy.push_back(i);
        if (rodzaj != RUCH_WROC || zapisy.empty()) continue;
        ++wewnatrz[zapisy.back() + 1];
        --wewnatrz[i];
        zapisy.pop_back();
    }
    p.kregoslup.clear();
    int glebokosc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        glebokosc += wewnatrz[i];
        if (glebokosc == 0) p.kregoslup.push_back(p.ruchy[i]);
    }
}

void skompiluj(const Kawalek& kw, Skompilowany& p) {
    p = Skompilowany{};
    p.kw = &kw;
    std::int32_t obroty = 0;
    for (const char ch : kw.polecenia) {
        int rodzaj;
        switch (ch) {
            case '+': ++obroty; continue;
            case '-': --obroty; continue;
            case 'F': rodzaj = RUCH_F; p.ma_F = true; ++p.ile_F; break;
            case 'f': rodzaj = RUCH_f; break;
            case '[': rodzaj = RUCH_ZAPISZ; break;
            default: rodzaj = RUCH_WROC; break;
        }
        p.ruchy.push_back(ruch(obroty, rodzaj));
        obroty = 0;
    }
    if (obroty != 0) p.ruchy.push_back(ruch(obroty, RUCH_OBROT));

    Pomiar m{p, {}};
    przejdz(p.ruchy, m);
    p.przedzialy.back().koniec = m.netto;
    p.obrot_min = p.przedzialy.front().obrot_min;
    p.obrot_max = p.przedzialy.front().obrot_max;
    p.zrownowazony = p.samodzielny && m.zapisane.empty();
    if (!p.zrownowazony) {
        kregoslup_niezrownowazony(p);
    } else if (m.na_wierzchu != 0) {
        p.kregoslup.push_back(ruch(m.na_wierzchu, RUCH_OBROT));
    }
    if (p.zrownowazony) p.netto = m.netto;
}

// ---- float moves ----

// A float move: as a move, but with its turns as written, one by one: how
// many in bits 3-7, and in bits 8-31, from the lowest, whether each is a
// '+' (set) or a '-'. A longer run of turns is split by moves of turns alone.
constexpr std::uint32_t NAJDLUZSZY_OBROT = 24;

inline std::int32_t ruch_zmienny(std::uint32_t znaki, std::uint32_t ile, int rodzaj) {
    return static_cast<std::int32_t>(znaki << 8 | ile << 3 | static_cast<std::uint32_t>(rodzaj));
}

// Float moves being written down: the turns are gathered until a move
// takes them.
struct ZapisZmienny {
    std::vector<std::int32_t>& ruchy;
    std::uint32_t znaki = 0, ile = 0;
    void obrot(bool plus) {
        if (ile == NAJDLUZSZY_OBROT) dodaj(RUCH_OBROT);
        znaki |= static_cast<std::uint32_t>(plus) << ile;
        ++ile;
    }
    void dodaj(int rodzaj) {
        ruchy.push_back(ruch_zmienny(znaki, ile, rodzaj));
        znaki = ile = 0;
    }
    void koniec() {
        if (ile != 0) dodaj(RUCH_OBROT);
    }
};

// The walk that notes a balanced piece's net turns at each float move.
struct ObrotyNetto {
    std::vector<std::int32_t>& obroty;
    std::vector<std::int32_t> zapisane{};  // at its saves still open
    std::int32_t t = 0, tmin = 0, tmax = 0;
    void obrot(std::int32_t d) {
        // Its signs alone: the move's shift copies the last one (bit 31 of
        // the move, at NAJDLUZSZY_OBROT turns) into the bits above them.
        const std::uint32_t ile = static_cast<std::uint32_t>(d) & 31;
        const std::uint32_t znaki = (static_cast<std::uint32_t>(d) >> 5) & ((1u << ile) - 1);
        const std::int32_t plus = __builtin_popcount(znaki);
        t += plus - (static_cast<std::int32_t>(ile) - plus);
        tmin = std::min(tmin, t);
        tmax = std::max(tmax, t);
        obroty.push_back(t);
    }
    void naprzod(bool) {}
    void zapisz() { zapisane.push_back(t); }
    bool wroc() {
        t = zapisane.back();
        zapisane.pop_back();
        return true;
    }
};

// A piece's float moves, and (used for balanced pieces only) their spine,
// its reach and their net turns.
void skompiluj_zmienne(const Skompilowany& p) {
    ZapisZmienny wszystkie{p.ruchy_z}, kregoslup{p.kregoslup_z};
    std::vector<std::int32_t> kroki_zapisane;  // the steps on the way at each save still open
    std::int32_t kroki = 0;
    for (const char ch : p.kw->polecenia) {
        const bool na_wierzchu = kroki_zapisane.empty();
        int rodzaj;
        switch (ch) {
            case '+':
            case '-':
                wszystkie.obrot(ch == '+');
                if (na_wierzchu) kregoslup.obrot(ch == '+');
                continue;
            case 'F': rodzaj = RUCH_F; ++kroki; break;
            case 'f': rodzaj = RUCH_f; ++kroki; break;
            case '[': rodzaj = RUCH_ZAPISZ; kroki_zapisane.push_back(kroki); break;
            default:
                rodzaj = RUCH_WROC;
                if (!na_wierzchu) {
                    kroki = kroki_zapisane.back();
                    kroki_zapisane.pop_back();
                }
                break;
        }
        p.zasieg = std::max(p.zasieg, kroki);
        p.glebokosc = std::max(p.glebokosc, static_cast<std::int32_t>(kroki_zapisane.size()));
        wszystkie.dodaj(rodzaj);
        if (na_wierzchu) kregoslup.dodaj(rodzaj);
    }
    wszystkie.koniec();
    kregoslup.koniec();
    if (p.zrownowazony) {
        ObrotyNetto w{p.obroty_z};
        przejdz(p.ruchy_z, w);
        p.obroty_min = w.tmin;
        p.obroty_max = w.tmax;
    }
    p.zmienne = true;
}


Skroty::Skroty(Zolw& z, std::uint32_t maska)
    : przyrost(z.przyrost), dlugosc(z.dlugosc),
      wlaczone(maska), stopnie(z.stopnie) {
    // Headings up to 2^24 are exact whole numbers in float; keep a margin
    // for the longest run of turns inside one prepared piece.
    const double p = std::fabs(static_cast<double>(przyrost));
    if (!(p > 0.0 && std::floor(p) == p)) return;
    const double j = std::floor(16777216.0 / p) - static_cast<double>(NAJWIEKSZY_KAWALEK);
    if (j < 1.0) return;
    zakres = static_cast<int>(std::min(j, static_cast<double>(1 << 18)));
    // Left unwritten (so untouched) until the drawing needs it.
    kroki_j.reset(new float[2 * (2 * static_cast<std::size_t>(zakres) + 1)]);
    srodek = kroki_j.get() + 2 * static_cast<std::ptrdiff_t>(zakres);
    const long long q = static_cast<long long>(std::fmod(p, 360.0));
    long long g = 360, r = q;
    while (r != 0) {
        const long long t = g % r;
        g = r;
        r = t;
    }
    klasy = static_cast<int>(360 / g);
    krata = q % 90 == 0 && dlugosc > -(1 << 22) && dlugosc < (1 << 22);
}

// Heading k's step from the whole-degree steps of sk, if it takes them.

void Skroty::wypelnij(int od, int do_) {
    auto licz = [this](int j) {
        float* e = srodek + 2 * static_cast<std::ptrdiff_t>(j);
        const float k = kat_obrotow(j, przyrost);
        if (!krok_z_tablicy(stopnie.tablica(), k, e[0], e[1])) krok_dla(k, dlugosc, e[0], e[1]);
        if (krata) {
            // The step must be exactly the length along the expected axis,
            // with a remainder across it too small to move any whole-number
            // coordinate but 0.
            const long long m = static_cast<long long>(std::fmod(static_cast<double>(przyrost), 360.0)) / 90;
            const int o = static_cast<int>((((m * j) % 4) + 4) % 4);
            const float d = static_cast<float>(dlugosc), eps = 1.0f / 33554432.0f;
            const float glowna = o == 0 ? e[0] : o == 1 ? e[1] : o == 2 ? -e[0] : -e[1];
            const float boczna = (o & 1) ? e[0] : e[1];
            if (!(glowna == d && std::fabs(boczna) < eps)) krata = false;
        }
    };
    if (wypelnione_od > wypelnione_do) {
        for (int j = od; j <= do_; ++j) licz(j);
        wypelnione_od = od;
        wypelnione_do = do_;
        return;
    }
    for (int j = od; j < wypelnione_od; ++j) licz(j);
    for (int j = wypelnione_do + 1; j <= do_; ++j) licz(j);
    wypelnione_od = std::min(wypelnione_od, od);
    wypelnione_do = std::max(wypelnione_do, do_);
}

}  // namespace skr
