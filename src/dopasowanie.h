// Where a figure falls, and the segment length and start that make it fit an
// image: exact passes of the turtle over the word, drawing nothing.
#pragma once

#include <cstdint>

#include "lsystem.h"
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
// within a szer x wys screen; 0 when not even length 1 does, -1 when the
// figure draws nothing (any length fits).
int najdluzszy_od_srodka(const Slowo& s, float przyrost, int szer, int wys);
