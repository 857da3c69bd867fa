// How a picture in a file looks: the line colour (or a gradient of two), the
// background (or none), the line width and smooth lines; and the reading of
// those values from the command line.
#pragma once

#include <cstdint>
#include <string>

struct Kolor {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Kolor& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Kolor& o) const { return !(*this == o); }
    bool szary() const { return r == g && g == b; }
};

struct Styl {
    Kolor linia{255, 255, 255};
    Kolor tlo{0, 0, 0};
    bool bez_tla = false;       // transparent: no background at all
    double szerokosc = 1.0;     // line width in pixels
    bool wygladzanie = false;   // smooth lines: each pixel's coverage blended
    bool gradient = false;      // the colour goes from `linia` to `koniec` along the figure
    Kolor koniec{255, 255, 255};
};

// The widest line, in pixels.
constexpr double NAJWIEKSZA_SZEROKOSC = 1000.0;

// Whether the style draws exactly the window's picture: white lines one
// pixel wide on black, no smoothing, no gradient.
bool zwykly(const Styl& s);
// Whether every colour of the picture is grey (a grey PNG holds it).
bool szary_obraz(const Styl& s);
// Whether the picture has only black and white pixels (a PNG of 1 bit per
// pixel holds it): both colours black or white, a background, no smoothing
// and no gradient.
bool czarno_bialy(const Styl& s);
// Whether the lines are drawn by the coverage brush (wider than a pixel or
// smooth) rather than pixel by pixel as in the window.
bool pedzlem(const Styl& s);
// How far outside a line's whole-pixel end points its pixels may reach, in
// whole pixels: 0 for a one-pixel line.
int zasieg_pedzla(const Styl& s);
// How many pixels a line reaches past the one-pixel line's box on each side
// (what --fit adds to its margin).
int poszerzenie(const Styl& s);

// Segment number `nr` of `ile` (0 the first): the colour the gradient gives
// it, each channel rounded to nearest.
Kolor kolor_odcinka(const Styl& s, std::uint64_t nr, std::uint64_t ile);

// kolor_odcinka for segment 0, 1, 2, ... in turn, a step at a time, in
// whole numbers.
class KrokGradientu {
public:
    KrokGradientu(const Styl& s, std::uint64_t ile);
    Kolor kolor() const { return {k_[0], k_[1], k_[2]}; }
    // One step: the colour changes only every so many segments, worked out
    // at each change.
    void dalej() {
        if (--do_zmiany_ > 0) return;
        dalej(0);
    }

    // n steps at once.
    void dalej(std::uint64_t n) {
        n += przed_zmiana_ - do_zmiany_;  // the steps since the last change not yet taken
        for (int j = 0; j < 3; ++j) {
            // |2 d n| < 2^9 10^12 and r < mian: no overflow for words of up to 10^12 lines.
            const std::int64_t num = r_[j] + 2 * d_[j] * static_cast<std::int64_t>(n);
            std::int64_t q = num / mian_, r = num % mian_;
            if (r < 0) {
                r += mian_;
                --q;
            }
            r_[j] = r;
            k_[j] = static_cast<std::uint8_t>(k_[j] + q);
        }
        zmiana();
    }

private:
    // The steps until the next channel changes, from the remainders.
    void zmiana();
    std::uint8_t k_[3];
    std::int64_t d_[3], r_[3], mian_;
    std::uint64_t przed_zmiana_ = 0, do_zmiany_ = 0;  // steps from the last change to the next, and left of them
};

// "#RRGGBB" (hex digits in either case); false for anything else.
bool czytaj_kolor(const char* t, Kolor& k);
// A width: a plain decimal number above 0 and at most NAJWIEKSZA_SZEROKOSC.
bool czytaj_szerokosc(const char* t, double& w);
// "#rrggbb".
std::string nazwa_koloru(const Kolor& k);
