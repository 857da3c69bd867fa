// The turtle renderer: `rysuj` and the turtle that carries out the word.
#pragma once

#include <cmath>
#if defined(__SSE__) || defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cstdint>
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

// obetnij of four values at once. On x86 the hardware conversion gives
// INT_MIN for anything out of range, so one look at the results tells
// whether the careful path is needed.
inline void obetnij4(float x1, float y1, float x2, float y2, int out[4]) {
#if defined(__SSE__) || defined(__x86_64__)
    const __m128 v = _mm_setr_ps(x1, y1, x2, y2);
    const __m128i r = _mm_cvttps_epi32(v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), r);
    const __m128i zle = _mm_cmpeq_epi32(r, _mm_set1_epi32(-2147483647 - 1));
    if (__builtin_expect(_mm_movemask_epi8(zle) == 0, 1)) return;
#endif
    out[0] = obetnij(x1);
    out[1] = obetnij(y1);
    out[2] = obetnij(x2);
    out[3] = obetnij(y2);
}

// The step for a heading: computed in double, kept as float.
inline void krok_dla(float kat_, int dl, float& b_, float& a_) {
    const double r = static_cast<double>(kat_) * 3.141592653589793 / 180.0;
    b_ = static_cast<float>(std::cos(r) * dl);
    a_ = static_cast<float>(std::sin(r) * dl);
}

// The turtle of one drawing: the program-wide state in registers' reach,
// the three stacks of saved states, and a cache of steps by exact heading.
struct Zolw {
    float px = 0, py = 0, kat = 0, b = 0, a = 0;
    int dlugosc = 0;
    float przyrost = 0;    // turning angle
    bool f_chodzi = true;  // `f` moves the turtle without drawing
    std::vector<int> stos_x, stos_y;
    std::vector<float> stos_kat;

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
    // [-zakres, zakres], NaN until first needed. zakres 0: not available.
    int zakres = 0;
    std::vector<float> kroki_j;
    int wypelnione_od = 1, wypelnione_do = 0;  // j range of kroki_j surely filled
    void wypelnij(int od, int do_);             // fills kroki_j for j in [od, do_]
    std::vector<int> stos_j;                    // j of the saves made within one piece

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

// Carries out `n` symbols at `s`. `rysik(x1, y1, x2, y2)` draws one line.
template <class Rysik>
void wykonaj(Zolw& z, const char* s, std::size_t n, Rysik& rysik) {
    float x = z.px, y = z.py, sb = z.b, sa = z.a;
    for (std::size_t k = 0; k < n; ++k) {
        switch (s[k]) {
            case 'F': {
                const float nx = x + sb, ny = y + sa;
                int c[4];
                obetnij4(x, y, nx, ny, c);
                rysik(c[0], c[1], c[2], c[3]);
                x = nx;
                y = ny;
                break;
            }
            case 'f':
                if (z.f_chodzi) {
                    x += sb;
                    y += sa;
                }
                break;
            case '+':
                z.kat = z.kat + z.przyrost;
                z.przelicz_krok();
                sb = z.b;
                sa = z.a;
                break;
            case '-':
                z.kat = z.kat - z.przyrost;
                z.przelicz_krok();
                sb = z.b;
                sa = z.a;
                break;
            case '[':
                z.stos_x.push_back(obetnij(x));
                z.stos_y.push_back(obetnij(y));
                z.stos_kat.push_back(z.kat);
                break;
            case ']':
                if (z.stos_x.empty()) break;  // nothing saved: ignored
                x = static_cast<float>(z.stos_x.back());
                y = static_cast<float>(z.stos_y.back());
                z.kat = z.stos_kat.back();
                z.stos_x.pop_back();
                z.stos_y.pop_back();
                z.stos_kat.pop_back();
                z.przelicz_krok();
                sb = z.b;
                sa = z.a;
                break;
            default:
                break;
        }
    }
    z.px = x;
    z.py = y;
    z.b = sb;
    z.a = sa;
}

// Draws lines into an image (the plain way, one `line` call per F).
struct RysikObrazu {
    Obraz* img;
    void operator()(int x1, int y1, int x2, int y2) const { line(x1, y1, x2, y2, *img); }
};

// The renderer's own loop: the same as wykonaj(z, s, n, RysikObrazu{&img}),
// pixel for pixel, with the turtle in registers, line starts carried over
// from the previous end, short lines set directly and lines wholly off the
// image dropped before any call.
void wykonaj_w_obrazie(Zolw& z, const char* s, std::size_t n, Obraz& img);
// The same for a prepared piece, through its moves while the heading is a
// whole number of turns (then turns are exact integer steps).
struct Kawalek;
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
