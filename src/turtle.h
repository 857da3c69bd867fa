// The turtle: its state, its three stacks of saved states, the cache of its
// steps, the pens it draws with, and the one loop that gives the symbols
// their meaning. Run with the plain heading (`KatZwykly`), that loop is the
// program's reference algorithm; the shortcuts (skroty.h), driven by the
// drawing (prowadzenie.h), only ever arrive where it would. It knows
// nothing of them: its steps come from the library, or from the
// whole-degree steps below it (stopnie.h) where those know them.
#pragma once

#include <cmath>
#if defined(__SSE__) || defined(__x86_64__)
#include <immintrin.h>
#endif
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "obraz.h"
#include "stopnie.h"

// ---- the answers a drawing is made with (program-wide, asked before every drawing) ----

// Segment length in pixels, as typed in.
extern int dlugosc;
// Answer to the speed question; only 't' means slow.
extern char powoli;

// ---- the arithmetic ----

// Conversion to int toward zero, saturating where the value does not fit
// (NaN gives INT_MIN), so that any float becomes a valid coordinate.
inline int obetnij(float v) {
    if (v >= -2147483648.0f && v < 2147483648.0f) return static_cast<int>(v);
    return v > 0.0f ? 2147483647 : (-2147483647 - 1);
}

// Conversion toward zero as the hardware does it: INT_MIN for anything out
// of int's range (on x86; elsewhere the careful conversion, which also gives
// INT_MIN for NaN and saturates the rest, and so is as good here).
inline int obetnij_sprzetowo(float v) {
#if defined(__SSE__) || defined(__x86_64__)
    return _mm_cvtt_ss2si(_mm_set_ss(v));
#else
    return obetnij(v);
#endif
}

// The step for a heading: computed in double, kept as float.
inline void krok_dla(float kat_, int dl, float& b_, float& a_) {
    const double r = radiany(kat_);
    b_ = static_cast<float>(std::cos(r) * dl);
    a_ = static_cast<float>(std::sin(r) * dl);
}

// ---- the turtle ----

// The turtle of one drawing: the program-wide state in registers' reach,
// the three stacks of saved states, and a cache of steps by exact heading.
struct Zolw {
    float px = 0, py = 0, kat = 0, b = 0, a = 0;
    int dlugosc = 0;
    float przyrost = 0;  // turning angle
    std::vector<int> stos_x, stos_y;
    std::vector<float> stos_kat;
    // The most saves the rest of the word can go back to (Slowo::zapisy);
    // older ones are dropped once there are more than prog_zapisow of them
    // (between pieces: a piece's own saves are never dropped while it runs).
    // Nothing drops them unless ustaw_zasieg says how far the word reaches.
    std::size_t zasieg_zapisow = SIZE_MAX, prog_zapisow = SIZE_MAX;
    // Saves beyond the reach kept before dropping; SIZE_MAX: as many as the
    // reach, at least 4096 (tests: 0, dropping at every chance).
    std::size_t zapas_zapisow = SIZE_MAX;
    void ustaw_zasieg(std::int64_t zasieg);
    void zapomnij_niepotrzebne() {
        if (__builtin_expect(stos_x.size() > prog_zapisow, 0)) zapomnij_stare();
    }
    void zapomnij_stare();

    // Steps already computed, keyed by the heading's exact bits: cos and sin
    // are pure functions of the heading, so a hit is exact.
    struct Wpis {
        std::uint32_t klucz;
        float b, a;
    };
    static constexpr std::size_t ROZMIAR_PAMIECI = 4096;
    std::vector<Wpis> pamiec;

    // The whole-degree steps, for the steps the cache does not hold: on
    // after start(), unless whoever draws says otherwise.
    KrokiStopni stopnie;

    // Places the turtle at the middle of a szer x wys area, heading 0,
    // step (dl, 0), the stacks empty.
    void start(std::uint32_t szer, std::uint32_t wys, int dl, float przyrost_kata);
    void przelicz_krok();  // b and a from kat and dlugosc
    // Leaves the turtle at (x, y) with step (sb, sa); the heading is set by
    // whoever moved it.
    void odloz(float x, float y, float sb, float sa) {
        px = x;
        py = y;
        b = sb;
        a = sa;
    }
};

// The step (sb, sa) for heading k through the turtle's cache `pamiec`
// (Zolw::pamiec's entries); on a miss licz(k, b, a) computes it.
template <class Licz>
__attribute__((always_inline)) inline void krok_z_pamieci(Zolw::Wpis* pamiec, float k, float& sb, float& sa, Licz&& licz) {
    std::uint32_t bity;
    static_assert(sizeof bity == sizeof k, "float is 32 bits");
    __builtin_memcpy(&bity, &k, sizeof bity);
    Zolw::Wpis& w = pamiec[(bity * 2654435761u) >> 20 & (Zolw::ROZMIAR_PAMIECI - 1)];
    if (w.klucz != bity) {
        w.klucz = bity;
        licz(k, w.b, w.a);
    }
    sb = w.b;
    sa = w.a;
}

// ... of length dl.
__attribute__((always_inline)) inline void krok_z_pamieci(Zolw::Wpis* pamiec, int dl, float k, float& sb, float& sa) {
    krok_z_pamieci(pamiec, k, sb, sa, [dl](float kk, float& b_, float& a_) { krok_dla(kk, dl, b_, a_); });
}

inline void Zolw::przelicz_krok() { krok_z_pamieci(pamiec.data(), dlugosc, kat, b, a); }

// ---- the pens ----

// One line a drawing asks for.
struct Odcinek {
    int x1, y1, x2, y2;
    bool operator==(const Odcinek& o) const {
        return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2;
    }
};

// A pen draws the turtle's lines: do_(nx, ny) a line from where the turtle
// stands to (trunc nx, trunc ny), which becomes its place; stan(x, y) places
// it anew without a line, wroc_na(sx, sy) at a saved place; oddaj() at the
// end of a run. cx, cy: trunc of the turtle's position, which a save keeps.
//
// The image pen: pixel for pixel `line`, with line starts carried over from
// the previous end, short lines set directly and lines wholly off the image
// dropped before any call. With Sledz it notes the rows it touches line by
// line; without, the rows were marked beforehand (see the box test).
template <bool Sledz>
struct PioroT {
    Obraz& img;
    std::uint8_t* const pix;
    const int szer, wys;
    int cx, cy;
    bool w_obrazie;  // (cx, cy) is a pixel of the image
    bool postawiony = false;  // ... and it is white, a line having ended there
    int ymin, ymax;  // rows touched so far

    // The row the turtle stands on counts as touched whenever it is placed
    // anew (here, after a jump): then each line need only add its end row.
    // An image with a brush is as none to the pen (0 x 0): every line takes
    // the general way, and there goes to the brush.
    PioroT(Obraz& o, float x, float y)
        : img(o), pix(o.piksele.data()), szer(o.pedzel ? 0 : o.szer), wys(o.pedzel ? 0 : o.wys), cx(0), cy(0),
          w_obrazie(false), ymin(o.brudne_od), ymax(o.brudne_do) {
        stan(x, y);
    }

    __attribute__((always_inline)) inline void do_(float nx, float ny) {
        // The hardware conversion; a value out of int's range comes out as
        // INT_MIN, which is off the image and is put right below.
        int ex = obetnij_sprzetowo(nx), ey = obetnij_sprzetowo(ny);
        const bool koniec_w = static_cast<unsigned>(ex) < static_cast<unsigned>(szer) &&
                              static_cast<unsigned>(ey) < static_cast<unsigned>(wys);
        if (__builtin_expect(w_obrazie && koniec_w, 1)) {
            const int ddx = ex - cx, ddy = ey - cy;
            if (static_cast<unsigned>(ddx + 1) <= 2u && static_cast<unsigned>(ddy + 1) <= 2u) {
                // The start is the end of the line before, set already,
                // unless the turtle was placed anew.
                if (__builtin_expect(!postawiony, 0)) pix[static_cast<std::ptrdiff_t>(cy) * szer + cx] = 255;
                pix[static_cast<std::ptrdiff_t>(ey) * szer + ex] = 255;
            } else {
                line_wewnatrz(cx, cy, ex, ey, pix, szer);
            }
            wiersz(ey);
        } else if (w_obrazie != koniec_w && static_cast<unsigned>(ex) - static_cast<unsigned>(cx) + 1u <= 2u &&
                   static_cast<unsigned>(ey) - static_cast<unsigned>(cy) + 1u <= 2u) {
            // A line of one step across the image's edge: its end where that
            // is on the image, else its start (set already unless the turtle
            // was placed anew). Neither end is INT_MIN, one being a pixel.
            if (koniec_w) {
                pix[static_cast<std::ptrdiff_t>(ey) * szer + ex] = 255;
                wiersz(ey);
            } else if (!postawiony) {
                pix[static_cast<std::ptrdiff_t>(cy) * szer + cx] = 255;
            }
        } else {
            if (ex == INT_MIN) ex = obetnij(nx);
            if (ey == INT_MIN) ey = obetnij(ny);
            if (__builtin_expect(img.pedzel != nullptr, 0)) {
                rysuj_pedzlem(*img.pedzel, cx, cy, ex, ey);
            } else if (!((cx < 0 && ex < 0) || (cx >= szer && ex >= szer) || (cy < 0 && ey < 0) || (cy >= wys && ey >= wys))) {
                img.brudne_od = ymin;
                img.brudne_do = ymax;
                line_przycinana(cx, cy, ex, ey, img);
                ymin = img.brudne_od;
                ymax = img.brudne_do;
            }
        }
        cx = ex;
        cy = ey;
        w_obrazie = koniec_w;
        postawiony = koniec_w;
    }
    void stan(float x, float y) {
        cx = obetnij(x);
        cy = obetnij(y);
        postaw();
    }
    // Placed anew at a saved place, as stan(float(sx), float(sy)) without
    // the way back: a save holds obetnij of a float, which float gives back
    // exactly (whole below 2^24, the float itself above, and the saturated
    // ends come back saturated).
    __attribute__((always_inline)) void wroc_na(int sx, int sy) {
        cx = sx;
        cy = sy;
        postaw();
    }
    void oddaj() {
        img.brudne_od = ymin;
        img.brudne_do = ymax;
    }

  private:
    // (cx, cy) just set anew.
    __attribute__((always_inline)) void postaw() {
        w_obrazie = static_cast<unsigned>(cx) < static_cast<unsigned>(szer) &&
                    static_cast<unsigned>(cy) < static_cast<unsigned>(wys);
        postawiony = false;
        if (w_obrazie) wiersz(cy);
    }
    // Row y of the image touched, if this pen notes rows.
    __attribute__((always_inline)) void wiersz(int y) {
        if (Sledz) {
            ymin = std::min(ymin, y);
            ymax = std::max(ymax, y);
        }
    }
};
// The pen that notes the rows it touches, line by line.
using Pioro = PioroT<true>;
// The pen for a piece whose rows were marked beforehand from its trace.
using PioroBezWierszy = PioroT<false>;

// A pen that only writes the lines down (tests).
struct PioroZapisu {
    std::vector<Odcinek>& linie;
    int cx, cy;
    PioroZapisu(std::vector<Odcinek>& l, float x, float y) : linie(l), cx(obetnij(x)), cy(obetnij(y)) {}
    void do_(float nx, float ny) {
        const int ex = obetnij(nx), ey = obetnij(ny);
        linie.push_back({cx, cy, ex, ey});
        cx = ex;
        cy = ey;
    }
    void stan(float x, float y) {
        cx = obetnij(x);
        cy = obetnij(y);
    }
    void wroc_na(int sx, int sy) { stan(static_cast<float>(sx), static_cast<float>(sy)); }
    void oddaj() {}
};

// ---- the symbol loop ----

// A heading policy says how the loop keeps the heading and its step:
//   obrot(z, znak, sb, sa)  a turn by +przyrost (znak 1) or -przyrost (-1);
//   wroc(z, nk, sb, sa)     the heading nk restored by `]`;
//   krok(z, sb, sa)         the step (sb, sa) made current before a move and
//                           at the end.
// obrot and wroc return false where the policy cannot go on; the loop then
// stops before that symbol, changing nothing of it, for another to go on.
//
// The plain heading: the float sum as written, its step recomputed (through
// the cache) only when a move needs it, since it depends on the heading alone.
struct KatZwykly {
    bool nieaktualny = false;
    bool obrot(Zolw& z, int znak, float&, float&) {
        z.kat = znak > 0 ? z.kat + z.przyrost : z.kat - z.przyrost;
        nieaktualny = true;
        return true;
    }
    bool wroc(Zolw& z, float nk, float&, float&) {
        z.kat = nk;
        nieaktualny = true;
        return true;
    }
    void krok(Zolw& z, float& sb, float& sa) {
        if (nieaktualny) {
            krok_z_pamieci(z.pamiec.data(), z.kat, z.b, z.a, [&z](float k, float& b_, float& a_) {
                if (!krok_z_tablicy(z.stopnie.tablica(), k, b_, a_)) krok_dla(k, z.dlugosc, b_, a_);
            });
            sb = z.b;
            sa = z.a;
            nieaktualny = false;
        }
    }
};

// Carries out the symbols [k, n) of `s` with `pen`; returns where it stopped
// (n, or where the policy could not go on).
//   F  a line one step along the heading, the turtle at its end;
//   f  one step without a line;
//   +  -  the heading turned by the turning angle;
//   [  the position, truncated to whole pixels, and the heading saved;
//   ]  the last save restored and forgotten (with none, nothing);
//   anything else: nothing.
// The policy is taken by value: its state stays in registers.
template <class Kat, class Pen>
__attribute__((always_inline)) inline std::size_t petla(Zolw& z, Kat kierunek, const char* s, std::size_t k,
                                                        std::size_t n, Pen& pen) {
    float x = z.px, y = z.py, sb = z.b, sa = z.a;
    for (; k < n; ++k) {
        switch (s[k]) {
            case 'F': {
                kierunek.krok(z, sb, sa);
                const float nx = x + sb, ny = y + sa;
                pen.do_(nx, ny);
                x = nx;
                y = ny;
                break;
            }
            case 'f':
                kierunek.krok(z, sb, sa);
                x += sb;
                y += sa;
                pen.stan(x, y);
                break;
            case '+':
            case '-':
                if (!kierunek.obrot(z, s[k] == '+' ? 1 : -1, sb, sa)) goto wyjscie;
                break;
            case '[':
                z.stos_x.push_back(static_cast<int>(pen.cx));  // a copy: a reference would pin the pen in memory
                z.stos_y.push_back(static_cast<int>(pen.cy));
                z.stos_kat.push_back(z.kat);
                break;
            case ']': {
                if (z.stos_x.empty()) break;
                const float nk = z.stos_kat.back();
                if (!kierunek.wroc(z, nk, sb, sa)) goto wyjscie;
                x = static_cast<float>(z.stos_x.back());
                y = static_cast<float>(z.stos_y.back());
                z.kat = nk;
                z.stos_x.pop_back();
                z.stos_y.pop_back();
                z.stos_kat.pop_back();
                pen.stan(x, y);
                break;
            }
            default:
                break;
        }
    }
wyjscie:
    kierunek.krok(z, sb, sa);
    z.odloz(x, y, sb, sa);
    return k;
}

// ---- carrying out words ----

// Carries out `n` symbols at `s` by the plain loop, writing the lines down
// instead of drawing.
void wykonaj(Zolw& z, const char* s, std::size_t n, std::vector<Odcinek>& linie);
// The same, drawing into `img`.
void wykonaj_w_obrazie(Zolw& z, const char* s, std::size_t n, Obraz& img);
