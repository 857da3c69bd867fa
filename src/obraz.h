// Off-screen image of a drawing area and the line rasteriser that draws into it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

class Pedzel;  // the coverage brush of wide or smooth lines (pedzel.h)
// A line from (x1, y1) to (x2, y2) drawn by the brush.
void rysuj_pedzlem(Pedzel& p, int x1, int y1, int x2, int y2);
// n lines left undrawn (wholly off the image), counted by the brush.
void pomin_linie(Pedzel& p, std::uint64_t n);

// One byte per pixel: 0 is black, 255 is white. Rows that changed since the
// last call to `wez_brudne` are remembered so that only they are copied out.
struct Obraz {
    int szer = 0;                    // width in pixels
    int wys = 0;                     // height in pixels
    std::vector<std::uint8_t> piksele;  // szer * wys bytes, row by row
    int brudne_od = 1 << 30;         // first changed row (inclusive)
    int brudne_do = -1;              // last changed row (inclusive)
    // Where the lines go through a brush instead (pixels are then its
    // coverage, 0 to 255), and how far outside the image, in whole pixels,
    // a line's pixels may still reach it. None and 0: the window's lines.
    Pedzel* pedzel = nullptr;
    int margines = 0;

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

// ---- the general line ----

namespace linia_szczegoly {


// A line is walked along its major axis, one pixel per step i = 0..n. The
// minor coordinate of step i is round-half-up(i * dn / n) away from the start,
// so every pixel of the line can be computed directly; that lets a clipped
// line start where it enters the image and still hit exactly the pixels the
// whole line would.
struct Walk {
    std::int64_t m0, n0;  // start on the major and the minor axis
    int sm, sn;           // direction on each axis (+1 or -1)
    std::int64_t len;     // steps along the major axis (|dm|)
    std::int64_t dn;      // |dminor|

    std::int64_t major(std::int64_t i) const { return m0 + sm * i; }
    std::int64_t minor(std::int64_t i) const {
        if (len == 0) return n0;
        std::int64_t q, r;
        dziel(i, q, r);
        return n0 + sn * q;
    }
    // (2 i dn + len) / (2 len) for i in [0, len], len > 0: quotient q and
    // remainder r; in 64 bits where that fits (below 2^62), else in 128.
    void dziel(std::int64_t i, std::int64_t& q, std::int64_t& r) const {
        if (len < (std::int64_t{1} << 30) && dn < (std::int64_t{1} << 30)) {
            const std::int64_t num = 2 * i * dn + len;
            q = num / (2 * len);
            r = num % (2 * len);
            return;
        }
        __extension__ typedef __int128 i128;
        const i128 num = static_cast<i128>(2) * i * dn + len;
        q = static_cast<std::int64_t>(num / (static_cast<i128>(2) * len));
        r = static_cast<std::int64_t>(num % (static_cast<i128>(2) * len));
    }
};

// First step in [lo, hi] whose minor coordinate is inside [0, limit), given
// that the minor coordinate moves monotonically; hi + 1 if none.
inline std::int64_t first_inside(const Walk& w, std::int64_t lo, std::int64_t hi, std::int64_t limit) {
    // "before" means the minor coordinate has not yet reached the image.
    auto before = [&](std::int64_t i) {
        const std::int64_t v = w.minor(i);
        return w.sn > 0 ? v < 0 : v >= limit;
    };
    std::int64_t a = lo, b = hi + 1;  // answer in [a, b]
    while (a < b) {
        const std::int64_t mid = a + (b - a) / 2;
        if (before(mid)) a = mid + 1; else b = mid;
    }
    return a;
}

// Last step in [lo, hi] whose minor coordinate is inside [0, limit); lo - 1 if none.
inline std::int64_t last_inside(const Walk& w, std::int64_t lo, std::int64_t hi, std::int64_t limit) {
    auto after = [&](std::int64_t i) {
        const std::int64_t v = w.minor(i);
        return w.sn > 0 ? v >= limit : v < 0;
    };
    std::int64_t a = lo - 1, b = hi;  // answer in [a, b]
    while (a < b) {
        const std::int64_t mid = b - (b - a) / 2;
        if (after(mid)) b = mid - 1; else a = mid;
    }
    return a;
}

}  // namespace linia_szczegoly

// The pixels of `line` from (x1, y1) to (x2, y2) that lie in a W x H image,
// each handed to ustaw(x, y) once, in the walk's order.
template <class Ustaw>
void piksele_linii(int x1, int y1, int x2, int y2, int W, int H, Ustaw&& ustaw) {
    using linia_szczegoly::Walk;
    if (W <= 0 || H <= 0) return;
    if ((x1 < 0 && x2 < 0) || (x1 >= W && x2 >= W) || (y1 < 0 && y2 < 0) || (y1 >= H && y2 >= H))
        return;

    // A line of one step or none: its two ends, each where it is inside.
    if (std::llabs(static_cast<std::int64_t>(x2) - x1) <= 1 && std::llabs(static_cast<std::int64_t>(y2) - y1) <= 1) {
        if (x1 >= 0 && x1 < W && y1 >= 0 && y1 < H) ustaw(x1, y1);
        if (x2 >= 0 && x2 < W && y2 >= 0 && y2 < H) ustaw(x2, y2);
        return;
    }

    const bool x_major = std::llabs(static_cast<std::int64_t>(x2) - x1) >=
                         std::llabs(static_cast<std::int64_t>(y2) - y1);
    // Always walk toward the larger major coordinate, so that a line and its
    // reverse set the same pixels.
    if (x_major ? x2 < x1 : y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t dy = static_cast<std::int64_t>(y2) - y1;
    Walk w;
    if (x_major) {
        w = Walk{x1, y1, dx < 0 ? -1 : 1, dy < 0 ? -1 : 1, std::llabs(dx), std::llabs(dy)};
    } else {
        w = Walk{y1, x1, dy < 0 ? -1 : 1, dx < 0 ? -1 : 1, std::llabs(dy), std::llabs(dx)};
    }
    const std::int64_t lim_m = x_major ? W : H;
    const std::int64_t lim_n = x_major ? H : W;

    // Steps whose major coordinate lies inside the image.
    std::int64_t lo = 0, hi = w.len;
    if (w.sm > 0) {
        lo = std::max<std::int64_t>(lo, -w.m0);
        hi = std::min<std::int64_t>(hi, lim_m - 1 - w.m0);
    } else {
        lo = std::max<std::int64_t>(lo, w.m0 - (lim_m - 1));
        hi = std::min<std::int64_t>(hi, w.m0);
    }
    if (lo > hi) return;
    // ... and whose minor coordinate does too.
    if (w.minor(lo) < 0 || w.minor(lo) >= lim_n) lo = linia_szczegoly::first_inside(w, lo, hi, lim_n);
    if (lo > hi) return;
    if (w.minor(hi) < 0 || w.minor(hi) >= lim_n) hi = linia_szczegoly::last_inside(w, lo, hi, lim_n);
    if (lo > hi) return;

    // Walk steps lo..hi with an exact running remainder.
    std::int64_t m = w.major(lo), n = w.minor(lo);
    const std::int64_t two_len = 2 * w.len;
    std::int64_t rem = 0;
    if (w.len > 0) {
        std::int64_t q;
        w.dziel(lo, q, rem);
    }
    const std::int64_t two_dn = 2 * w.dn;
    for (std::int64_t i = lo; i <= hi; ++i) {
        if (x_major) ustaw(static_cast<int>(m), static_cast<int>(n));
        else ustaw(static_cast<int>(n), static_cast<int>(m));
        m += w.sm;
        rem += two_dn;
        if (rem >= two_len) { rem -= two_len; n += w.sn; }
    }
}

// The general case of `line`: a line not wholly inside the image.
void line_przycinana(int x1, int y1, int x2, int y2, Obraz& img);

// Draws (without a brush) a white, one pixel wide line from (x1, y1) to (x2, y2), both end
// pixels included. Whatever falls outside the image is silently dropped; any
// int coordinates are accepted, however far outside.
//
// The line is walked along its major axis toward the larger coordinate, one
// pixel per step i = 0..len; the minor coordinate of step i lies
// round-half-up(i * dminor / len) from the start. Lines wholly inside take
// this short path; the rest are clipped exactly (same pixels).
inline void line(int x1, int y1, int x2, int y2, Obraz& img) {
    if (img.pedzel) {
        rysuj_pedzlem(*img.pedzel, x1, y1, x2, y2);
        return;
    }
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
