/*
 * Creates and clears the image, and draws lines that reach outside it by way of the clipped walk.
 */
#include "obraz.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

// A negative size becomes 0, which gives an empty buffer.
Obraz::Obraz(int w, int h)
    : szer(w > 0 ? w : 0), wys(h > 0 ? h : 0),
      piksele(static_cast<std::size_t>(szer) * static_cast<std::size_t>(wys), 0) {}

void Obraz::wyczysc() {
    std::fill(piksele.begin(), piksele.end(), std::uint8_t{0});
    oznacz_czyste();
}


void line_przycinana(int x1, int y1, int x2, int y2, Obraz& img) {
    std::uint8_t* const px = img.piksele.data();
    const std::size_t row = static_cast<std::size_t>(img.szer);
    // Local copies, stored back after the walk: a line that misses the image leaves the range
    // unchanged.
    int od = img.brudne_od, do_ = img.brudne_do;
    piksele_linii(x1, y1, x2, y2, img.szer, img.wys, [&](int x, int y) {
        px[static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x)] = 255;
        od = std::min(od, y);
        do_ = std::max(do_, y);
    });
    img.brudne_od = od;
    img.brudne_do = do_;
}
