// The turtle renderer: `rysuj` and the turtle that carries out the word.
#pragma once

#include <cmath>
#if defined(__SSE__) || defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "obraz.h"

// ---- turtle state (program-wide, set afresh by every drawing) ----

// Turtle position in pixels of the drawing area, y growing downward.
extern float px, py;
// Heading in degrees; 0 points to +x, growing turns clockwise on screen.
extern float kat;
// The step of one F: b its x part, a its y part.
extern float b, a;
// Segment length in pixels, as typed in.
extern int dlugosc;
// Answer to the speed question; only 't' means slow.
extern char powoli;

// ---- the pure turtle ----

// Conversion to int toward zero, saturating where the value does not fit
// (NaN gives INT_MIN), so that any float becomes a valid coordinate.
inline int obetnij(float v) {
    if (v >= -2147483648.0f && v < 2147483648.0f) return static_cast<int>(v);
    return v > 0.0f ? 2147483647 : (-2147483647 - 1);
}

// The step for a heading: computed in double, kept as float.
inline void krok_dla(float kat_, int dl, float& b_, float& a_) {
    const double r = static_cast<double>(kat_) * 3.141592653589793 / 180.0;
    b_ = static_cast<float>(std::cos(r) * dl);
    a_ = static_cast<float>(std::sin(r) * dl);
}

struct Kawalek;  // a prepared piece of the word (lsystem.h)

// The turtle of one drawing: the program-wide state in registers' reach,
// the three stacks of saved states, and a cache of steps by exact heading.
struct Zolw {
    float px = 0, py = 0, kat = 0, b = 0, a = 0;
    int dlugosc = 0;
    float przyrost = 0;    // turning angle
    bool f_chodzi = true;  // `f` moves the turtle without drawing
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

    // When the turning angle is a whole number, every heading reachable in
    // fewer than `zakres` net turns (and the turns of one move of a prepared
    // piece beyond them) is a whole number below 2^24, so each
    // float sum on the way is exact and the heading is just j * przyrost:
    // the step can be looked up by j. kroki_j holds (b, a) for j in
    // [-zakres, zakres], filled as the drawing reaches them. zakres 0: not
    // available.
    int zakres = 0;
    std::unique_ptr<float[]> kroki_j;           // only [wypelnione_od, wypelnione_do] is filled
    float* srodek = nullptr;                    // the entry of j = 0 in kroki_j
    int wypelnione_od = 1, wypelnione_do = 0;  // j range of kroki_j surely filled
    void wypelnij(int od, int do_);             // fills kroki_j for j in [od, do_]
    std::vector<int> stos_j;                    // j of the saves made within one piece

    // Where a prepared piece takes the turtle, for one start heading class
    // (the heading modulo 360, as a number of turns `klasa` in [0, klasy)):
    // its moves traced in exact geometry, in units of the segment length.
    struct Obrys {
        bool gotowy = false;
        double dx = 0, dy = 0;                        // from start to end
        double minx = 0, maxx = 0, miny = 0, maxy = 0;  // every place it stands on
        int koniec = 0;                               // net turns at the end
    };
    int klasy = 0;        // heading classes; 0: no tracing (angle not whole)
    bool krata = false;   // the angle is a multiple of 90 and every step so far is
                          // exactly (+-dlugosc, ~0) or (~0, +-dlugosc)
    std::unordered_map<const Kawalek*, std::vector<Obrys>> obrysy;
    // Saves of a piece followed without drawing.
    struct Zapis {
        float x, y;
        int j;
    };
    std::vector<Zapis> stos_na_sucho;

    // Places the turtle at the middle of a w x h area, heading 0, step (dl, 0).
    void start(std::uint32_t w, std::uint32_t h, int dl, float przyrost_kata);
    void przelicz_krok();  // b and a from kat and dlugosc
};

inline void Zolw::przelicz_krok() {
    std::uint32_t bity;
    static_assert(sizeof bity == sizeof kat, "float is 32 bits");
    __builtin_memcpy(&bity, &kat, sizeof bity);
    Wpis& w = pamiec[(bity * 2654435761u) >> 20 & (ROZMIAR_PAMIECI - 1)];
    if (w.klucz != bity) {
        w.klucz = bity;
        krok_dla(kat, dlugosc, w.b, w.a);
    }
    b = w.b;
    a = w.a;
}

// One line a drawing asks for.
struct Odcinek {
    int x1, y1, x2, y2;
    bool operator==(const Odcinek& o) const {
        return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2;
    }
};

// Carries out `n` symbols at `s`, writing the lines down instead of drawing.
void wykonaj(Zolw& z, const char* s, std::size_t n, std::vector<Odcinek>& linie);

// The renderer's own loop: wykonaj's lines drawn with `line`, pixel for
// pixel, with the turtle in registers, line starts carried over from the
// previous end, short lines set directly and lines wholly off the image
// dropped before any call.
void wykonaj_w_obrazie(Zolw& z, const char* s, std::size_t n, Obraz& img);
// The same for a prepared piece, through its moves while the heading is a
// whole number of turns (then turns are exact integer steps).
void wykonaj_kawalek(Zolw& z, const Kawalek& kw, Obraz& img);

// Draws the whole word with the turtle into `img` (the window's image),
// slowly when `wolno`; stops early at Ctrl+C.
class Slowo;
void rysuj_slowo(const Slowo& s, Zolw& z, Obraz& img, bool wolno);

// Asks for the segment length and the speed, opens the window, draws `slowo`
// and waits for the closing keys. Escape, or end of input, at the console key
// throws Koniec{0}. When the window cannot be opened, says why at the next
// menu and returns.
void rysuj();
