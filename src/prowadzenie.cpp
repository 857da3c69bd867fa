// The drawing's driver: the word fed to the turtle, piece by piece and
// expansion by expansion, through the shortcuts that take them (skroty.h),
// then the turtle's plain loop.
#include "prowadzenie.h"

#include <algorithm>
#include <cstdint>

#include "lsystem.h"
#include "skroty/konto.h"

namespace {

// The longest run of plain symbols carried out at once.
constexpr std::size_t ODCINEK_TEKSTU = 1u << 16;
// A piece at least this long is, where the float repeat may find its parts,
// taken part by part.
constexpr std::uint64_t CZESCI_OD = 256;

// n symbols at s drawn by a `Pen` on `cel`: by the shortcuts' exact headings
// while they hold, then the plain loop. (Each with a pen of its own, so that
// this one never leaves registers.)
template <class Pen, class Cel>
void wykonaj_piorem(Skroty& sk, Zolw& z, const char* s, std::size_t n, Cel& cel) {
    const std::size_t k = po_calych_obrotach(sk, z, s, n, cel);
    if (k == n) return;
    Pen pen(cel, z.px, z.py);
    petla(z, KatZwykly{}, s, k, n, pen);
    pen.oddaj();
}

// Feeds the word to the turtle, and its watcher now and then.
struct Prowadzenie {
    const Slowo& s;
    Skroty& sk;
    Zolw& z;
    Obraz& img;
    bool wolno;
    Obserwator* obserwator;
    bool bez_ruchu_ = false;  // zero steps (skroty.h): only the heading is followed
    std::uint64_t zrobione = 0;
    std::uint64_t nastepny_przeglad = CO_ILE;

    // A try's chance at a whole expansion (the subtree jump), paid for
    // like the table's (skroty/konto.h): its account
    // (none where the drawing keeps no tries back), whether it was tried,
    // and the clock when it came.
    struct Szansa {
        Konto* konto;
        bool sprobowany;
        std::uint64_t od;
    };
    Szansa szansa(Skrot skrot) {
        Konto* k = konto(sk, skrot);
        const bool t = !k || k->probowac();
        if (!t) odmowa(sk, skrot, POWOD_WYCOFANY);
        return {k, t, k ? tiki() : 0};
    }
    // The chance paid for, its expansion of `symbole` done.
    static void rozlicz(const Szansa& sz, std::uint64_t symbole) {
        if (!sz.konto) return;
        const double na = static_cast<double>(std::max<std::uint64_t>(symbole, 1));
        sz.konto->rozlicz(sz.sprobowany, static_cast<double>(tiki() - sz.od) / na);
    }
    // ... once the word has come that far: expansions left to the word to
    // open, innermost last (each ends before the one it lies in).
    struct Otwarte {
        Szansa sz;
        std::uint64_t koniec, symbole;
    };
    std::vector<Otwarte> otwarte{};
    void pozniej(const Szansa& sz, std::uint64_t symbole) {
        if (!sz.konto) return;
        zamknij_otwarte();
        otwarte.push_back({sz, zrobione + symbole, symbole});
    }
    void zamknij_otwarte() {
        while (!otwarte.empty() && zrobione >= otwarte.back().koniec) {
            rozlicz(otwarte.back().sz, otwarte.back().symbole);
            otwarte.pop_back();
        }
    }

    bool tekst(const char* p, std::size_t n) {
        if (!wolno) {
            // A long run in stretches, so that saves no later `]` can reach
            // are dropped between them.
            for (std::size_t i = 0; i < n; i += ODCINEK_TEKSTU) {
                const std::size_t k = std::min(ODCINEK_TEKSTU, n - i);
                if (bez_ruchu_) bez_ruchu(sk, z, p + i, k);
                else wykonaj_w_obrazie(sk, z, p + i, k, img);
                if (!po(k)) return false;
            }
            return true;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (obserwator) obserwator->przed_symbolem();
            wykonaj_w_obrazie(sk, z, p + i, 1, img);
            z.zapomnij_niepotrzebne();
            ++zrobione;
            if (obserwator && !obserwator->po_symbolu()) return false;
        }
        return po(0);
    }

    bool kawalek(const Kawalek& k) {
        if (wolno) return tekst(k.tekst.data(), k.tekst.size());
        if (!bez_ruchu_ && powtorka_zmienna_mozliwa(sk, z)) return rozwiniecie(k.symbol, k.poziom, &k, k.tekst.size(), true) > 0;
        return caly_kawalek(k);
    }
    bool caly_kawalek(const Kawalek& k) {
        if (bez_ruchu_) bez_ruchu(sk, z, k);
        else if (!wykonaj_kawalek(sk, z, k, img))
            wykonaj_w_obrazie(sk, z, k.polecenia.data(), k.polecenia.size(), img);
        return po(k.tekst.size());
    }

    // A whole expansion offered before it is opened (see Slowo::rozwin).
    int poddrzewo(const Slowo&, unsigned char c, int poziom, std::uint64_t symbole) {
        if (wolno || bez_ruchu_) return 0;
        if (powtorka_zmienna_mozliwa(sk, z)) return rozwiniecie(c, poziom, nullptr, symbole, false);
        return przez_drzewo(c, poziom, symbole);
    }
    int przez_drzewo(unsigned char c, int poziom, std::uint64_t symbole) {
        if (!drzewo_mozliwe(sk, z)) return 0;
        const Szansa sz = szansa(SKROT_DRZEWO);
        if (!sz.sprobowany || !przeskocz_drzewo(sk, z, s, c, poziom, img)) {
            if (sz.sprobowany) odmowa(sk, SKROT_DRZEWO, POWOD_ODMOWA);
            pozniej(sz, symbole);
            return 0;
        }
        zrobione += symbole;
        rozlicz(sz, symbole);
        return po(0) ? 1 : -1;
    }

    // Symbol c's expansion at `poziom` (kw its piece, or none; `symbole`
    // long) through the float repeat (skroty.h), and where that may find
    // more, its parts one by one: 1 when done, -1 to stop, 0 when left to
    // the caller (only when not `musi`, and with no piece).
    //
    // The float repeat has no account: it pays only once it has noted what
    // it meets, drawing by parts meanwhile, and an account judging it by
    // its chances one at a time keeps it back before it gets there (`F` ->
    // `F[+F[-F]F` at 45 degrees, 12 passes: 3 times as slow).
    int rozwiniecie(unsigned char c, int poziom, const Kawalek* kw, std::uint64_t symbole, bool musi) {
        StartZmienny st;
        const Powtorka p = powtorka_zmienna(sk, z, s, c, poziom, kw, img, st);
        if (p == Powtorka::skok) {
            zrobione += symbole;
            return po(0) ? 1 : -1;
        }
        if (p == Powtorka::nie && !kw) {
            const int w = przez_drzewo(c, poziom, symbole);
            if (w != 0 || !musi) return w;
        }
        // Parts long enough to be worth looking up on their own.
        const bool czesci = !kw || (p != Powtorka::nie && poziom > 1 && symbole >= CZESCI_OD);
        if (!czesci) {
            if (!caly_kawalek(*kw)) return -1;
        } else {
            const std::string& w = s.wzor(c);
            const std::string& wp = s.wzor_polecen(c);  // the same, as the turtle reads it
            for (std::size_t i = 0; i < w.size();) {
                // Symbols it leaves as they are, in one run.
                std::size_t j = i;
                while (j < w.size() && (poziom == 1 || !s.rozwija(static_cast<unsigned char>(w[j])))) ++j;
                if (j > i) {
                    if (!tekst(wp.data() + i, j - i)) return -1;
                    i = j;
                    continue;
                }
                const unsigned char t = static_cast<unsigned char>(w[i++]);
                // Below POZIOMY_DLUGOSCI every rewritten symbol's length is known.
                const Kawalek* kt = s.kawalek_na(t, poziom - 1);
                std::uint64_t n = kt ? kt->tekst.size() : 0;
                if (!kt) s.symbole_na(t, poziom - 1, n);
                if (rozwiniecie(t, poziom - 1, kt, n, true) < 0) return -1;
            }
        }
        if (p == Powtorka::zapisz) zapamietaj_zmienny(sk, z, s, st);
        return 1;
    }

    bool po(std::size_t n) {
        z.zapomnij_niepotrzebne();
        zrobione += n;
        zamknij_otwarte();
        if (zrobione < nastepny_przeglad && !wolno) return true;
        nastepny_przeglad = zrobione + CO_ILE;
        return !obserwator || obserwator->przeglad(zrobione);
    }
};

}  // namespace


void wykonaj_w_obrazie(Skroty& sk, Zolw& z, const char* s, std::size_t n, Obraz& img) {
    wykonaj_piorem<Pioro>(sk, z, s, n, img);
}

void wykonaj(Skroty& sk, Zolw& z, const char* s, std::size_t n, std::vector<Odcinek>& linie) {
    wykonaj_piorem<PioroZapisu>(sk, z, s, n, linie);
}

bool rysuj_slowo(const Slowo& s, Zolw& z, Obraz& img, bool wolno, Obserwator* obserwator, SkrotyRysunku* skroty) {
    SkrotyRysunku wlasne;
    SkrotyRysunku& r = skroty ? *skroty : wlasne;
    // A word drawn at random comes in long plain runs, where the
    // exact-heading table gained nothing and cost up to an eighth
    // (bench_fraktale --language).
    const std::uint32_t maska = r.wlaczone;
    if (s.losowe()) r.wlaczone &= ~bit(SKROT_KIERUNKI);
    Skroty& sk = r.zacznij(z);
    z.ustaw_zasieg(s.zapisy().zasieg);
    Prowadzenie p{s, sk, z, img, wolno, obserwator};
    p.bez_ruchu_ = !wolno && bez_ruchu_mozna(sk, z);
    const bool calosc = s.rozwin(p);
    if (p.bez_ruchu_) bez_ruchu_koniec(sk, z, img);
    r.zakoncz(z);
    r.wlaczone = maska;
    return calosc;
}
