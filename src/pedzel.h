// The brush: lines of any width, smooth or not, and lines whose colour
// follows a gradient, drawn into an image whose bytes are then each pixel's
// coverage (0 to 255). Lines go between the whole-pixel end points the
// turtle gives them, with round ends (so that round joins: no gap and no
// notch at a corner).
//
// Coverage is combined by its maximum, so one colour is the same picture in
// whatever order and however often its lines are drawn: the turtle's
// shortcuts, which leave out lines already drawn or wholly off the image
// (widened by Obraz::margines, which the brush sets), stay exact. With a
// gradient each line has its own colour, so every line must be drawn, in
// order; the brush counts them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "obraz.h"
#include "styl.h"

class Pedzel {
public:
    // Draws into `img` (cleared by the caller) until destroyed; `ile_odcinkow`
    // lines will come, for the gradient.
    Pedzel(Obraz& img, const Styl& s, std::uint64_t ile_odcinkow);
    ~Pedzel();
    Pedzel(const Pedzel&) = delete;
    Pedzel& operator=(const Pedzel&) = delete;

    void linia(int x1, int y1, int x2, int y2);
    // n lines wholly off the image (as far as the brush reaches) come
    // without being drawn: only counted.
    void pomin(std::uint64_t n) {
        nr_ += n;
        if (gradient_) krok_.dalej(n);
    }

    // Lines drawn so far.
    std::uint64_t odcinki() const { return nr_; }
    // With a gradient, each pixel's colour (r, g, b, row by row; only where
    // its coverage is not 0); null without one (the colour is then the
    // style's line colour).
    const std::uint8_t* kolory() const { return kolory_.get(); }

    // The bytes a brush needs for a szer x wys image besides the image.
    static std::uint64_t pamiec(const Styl& s, int szer, int wys);

private:
    struct Zwolnij {
        void operator()(void* p) const { std::free(p); }
    };
    struct Odcinek;
    struct Wzorek {
        int n = 0;                      // its side
        std::vector<std::uint8_t> pokr;  // n x n coverage
        std::vector<int> od, do_;        // each row's first and last pixel covered (do_ < od: none)
        int y0 = 0, y1 = -1;             // the first and last row covered
        std::vector<std::uint8_t> wiersze16;  // rows y0..y1, each padded to 16 bytes (a side of 16 at most)
    };
    bool krotka_w_srodku(int x1, int y1, int x2, int y2);
    bool krotka_gradientem(int x1, int y1, int x2, int y2);
    void linia_pedzlem(int x1, int y1, int x2, int y2);
    void linia_wzorkiem(const Wzorek& w, int x0, int y0);
    // The same square reaching over the image's edge: only its pixels on the image.
    void linia_wzorkiem_przycieta(const Wzorek& w, int x0, int y0);
    void wiersz(const Odcinek& o, int y);
    bool wnetrze(const Odcinek& o, double Y, double& od, double& do_) const;
    double pokrycie(const Odcinek& o, double x, double y) const;
    void ustaw(std::size_t i, std::uint8_t v) {
        std::uint8_t* const p = img_.piksele.data();
        if (!gradient_) {
            if (v > p[i]) p[i] = v;
            return;
        }
        mieszaj(i, v);
    }
    void mieszaj(std::size_t i, std::uint8_t v);

    Obraz& img_;
    Styl styl_;
    std::uint64_t ile_, nr_ = 0;
    bool gradient_;
    bool piksel_;       // one pixel wide and not smooth: the window's pixels
    double pol_;        // half the width
    double zasieg_;     // how far from the line a pixel's coverage ends
    double pewny_;      // how far from it a pixel is wholly covered, surely
    double przes_;      // the pixel centres' offset of an even width without smoothing
    int m_;             // zasieg rounded up
    // One colour, small squares: the lines of one step whose start less
    // m_ + 1 is below these on each axis take the short way (0: none do).
    unsigned szybko_x_ = 0, szybko_y_ = 0;
    Kolor biezacy_;     // the colour of the line being drawn
    KrokGradientu krok_;
    // One colour: which lines of one step or none were drawn already, a bit
    // for each start pixel and direction (for images of up to
    // NAJWIECEJ_PAMIETANYCH pixels; larger ones draw each again).
    std::unique_ptr<std::uint64_t, Zwolnij> byly_;
    static constexpr std::size_t NAJWIECEJ_PAMIETANYCH = std::size_t{1} << 25;
    // Both by calloc: pages the figure never reaches are never even touched.
    std::unique_ptr<std::uint8_t, Zwolnij> kolory_;
    Wzorek wzorki_[9];  // lines of one step or none from their start, by (dx + 1) * 3 + dy + 1
};
