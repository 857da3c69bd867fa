// Where a figure falls, and the segment length and start that make it fit an
// image: exact passes of the turtle over the word, drawing nothing.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "lsystem.h"
#include "prowadzenie.h"
#include "turtle.h"

// The smallest box that holds every line the turtle draws (its whole-pixel
// end points, hence every pixel it sets). `pusta` when nothing is drawn.
struct Ramka {
    bool pusta = true;
    long long minx = 0, maxx = 0, miny = 0, maxy = 0;
};

// Places the turtle as the window does for a szer x wys image (the middle,
// heading 0, the step for `dlugosc`), or at (x0, y0) when `wlasny_start`.
void postaw_zolwia(Zolw& z, int szer, int wys, int dlugosc, float przyrost, bool wlasny_start = false,
                   int x0 = 0, int y0 = 0);

// Follows the word `s` with the very turtle that draws it, from where `z`
// was placed, handing its lines (in drawing order, a run at a time) to
// `odbiorca` instead of drawing them.
template <class Odbiorca>
void przejdz_linie(const Slowo& s, Zolw& z, Odbiorca&& odbiorca);

// The box of the drawing of `s` with the turtle placed by postaw_zolwia.
Ramka ramka_rysunku(const Slowo& s, float przyrost, int szer, int wys, int dlugosc, bool wlasny_start = false,
                    int x0 = 0, int y0 = 0);

// A figure fitted into an image.
struct Dopasowanie {
    int dlugosc = 0;  // the segment length
    int x0 = 0, y0 = 0;  // where the turtle starts
    Ramka ramka;      // the drawing's box from there
};

// The longest segment (1 or more) whose drawing, moved to the middle of a
// szer x wys image, lies `margines` pixels or more inside every edge; false
// when not even length 1 does. A figure that draws nothing gets length 1 and
// the middle.
bool dopasuj(const Slowo& s, float przyrost, int szer, int wys, int margines, Dopasowanie& d);

// The longest segment whose drawing from the middle, as in the window, stays
// within a szer x wys screen (`poszerzenie` pixels inside every edge, for
// lines that reach that far past their ends); 0 when not even length 1
// does, -1 when the figure draws nothing (any length fits).
int najdluzszy_od_srodka(const Slowo& s, float przyrost, int szer, int wys, int poszerzenie = 0);

// ---- implementation ----

// Symbols carried out at once, at most, so that the lines of one run stay
// few and saves no later `]` can reach are dropped between runs.
constexpr std::size_t ODCINEK_PRZEJSCIA = 1u << 16;

template <class Odbiorca>
struct Przejscie {
    Skroty& sk;
    Zolw& z;
    Odbiorca& odbiorca;
    std::vector<Odcinek> linie;

    bool tekst(const char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; i += ODCINEK_PRZEJSCIA) {
            const std::size_t k = n - i < ODCINEK_PRZEJSCIA ? n - i : ODCINEK_PRZEJSCIA;
            wykonaj(sk, z, p + i, k, linie);
            z.zapomnij_niepotrzebne();
            odbiorca(static_cast<const std::vector<Odcinek>&>(linie));
            linie.clear();
        }
        return true;
    }
    bool kawalek(const Kawalek& k) { return tekst(k.polecenia.data(), k.polecenia.size()); }
};

template <class Odbiorca>
void przejdz_linie(const Slowo& s, Zolw& z, Odbiorca&& odbiorca) {
    SkrotyRysunku skroty;
    Skroty& sk = skroty.zacznij(z);
    z.ustaw_zasieg(s.zapisy().zasieg);
    Przejscie<std::remove_reference_t<Odbiorca>> p{sk, z, odbiorca, {}};
    s.rozwin(p);
}
