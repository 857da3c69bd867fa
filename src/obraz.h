// Off-screen image of a drawing area and the line rasteriser that draws into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// One byte per pixel: 0 is black, 255 is white. Rows that changed since the
// last call to `wez_brudne` are remembered so that only they are copied out.
struct Obraz {
    int szer = 0;                    // width in pixels
    int wys = 0;                     // height in pixels
    std::vector<std::uint8_t> piksele;  // szer * wys bytes, row by row
    int brudne_od = 1 << 30;         // first changed row (inclusive)
    int brudne_do = -1;              // last changed row (inclusive)

    Obraz() = default;
    Obraz(int w, int h);

    std::uint8_t at(int x, int y) const { return piksele[static_cast<std::size_t>(y) * szer + x]; }
    void wyczysc();                  // all black, nothing dirty
    bool brudny() const { return brudne_do >= brudne_od; }
    void oznacz_czyste() { brudne_od = 1 << 30; brudne_do = -1; }
};

// A line wholly inside an image of `row` pixels a row, walked as `line`
// describes; `pix` points at its first pixel.
inline void line_wewnatrz(int x1, int y1, int x2, int y2, std::uint8_t* pix, int row) {
    const int adx = x2 > x1 ? x2 - x1 : x1 - x2;
    const int ady = y2 > y1 ? y2 - y1 : y1 - y2;
    if (adx >= ady) {
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int sn = y2 >= y1 ? row : -row;
        std::uint8_t* p = pix + static_cast<std::ptrdiff_t>(y1) * row + x1;
        int rem = adx;
        for (int i = 0; i <= adx; ++i) {
            *p = 255;
            ++p;
            rem += 2 * ady;
            if (rem >= 2 * adx) { rem -= 2 * adx; p += sn; }
        }
    } else {
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int sn = x2 >= x1 ? 1 : -1;
        std::uint8_t* p = pix + static_cast<std::ptrdiff_t>(y1) * row + x1;
        int rem = ady;
        for (int i = 0; i <= ady; ++i) {
            *p = 255;
            p += row;
            rem += 2 * adx;
            if (rem >= 2 * ady) { rem -= 2 * ady; p += sn; }
        }
    }
}

// The general case of `line`: a line not wholly inside the image.
void line_przycinana(int x1, int y1, int x2, int y2, Obraz& img);

// Draws a white, one pixel wide line from (x1, y1) to (x2, y2), both end
// pixels included. Whatever falls outside the image is silently dropped; any
// int coordinates are accepted, however far outside.
//
// The line is walked along its major axis toward the larger coordinate, one
// pixel per step i = 0..len; the minor coordinate of step i lies
// round-half-up(i * dminor / len) from the start. Lines wholly inside take
// this short path; the rest are clipped exactly (same pixels).
inline void line(int x1, int y1, int x2, int y2, Obraz& img) {
    const unsigned W = static_cast<unsigned>(img.szer), H = static_cast<unsigned>(img.wys);
    if (static_cast<unsigned>(x1) >= W || static_cast<unsigned>(x2) >= W ||
        static_cast<unsigned>(y1) >= H || static_cast<unsigned>(y2) >= H) {
        line_przycinana(x1, y1, x2, y2, img);
        return;
    }
    // Inside: all differences fit in an int.
    const int adx = x2 > x1 ? x2 - x1 : x1 - x2;
    const int ady = y2 > y1 ? y2 - y1 : y1 - y2;
    std::uint8_t* const px = img.piksele.data();
    const int row = img.szer;
    if (y1 < img.brudne_od) img.brudne_od = y1;
    if (y2 < img.brudne_od) img.brudne_od = y2;
    if (y1 > img.brudne_do) img.brudne_do = y1;
    if (y2 > img.brudne_do) img.brudne_do = y2;
    if ((adx | ady) <= 1) {
        // The commonest line of a fine figure: just its two ends.
        px[static_cast<std::ptrdiff_t>(y1) * row + x1] = 255;
        px[static_cast<std::ptrdiff_t>(y2) * row + x2] = 255;
        return;
    }
    line_wewnatrz(x1, y1, x2, y2, px, row);
}
