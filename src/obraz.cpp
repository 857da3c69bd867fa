#include "obraz.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

__extension__ typedef __int128 i128;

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
        const i128 num = static_cast<i128>(2) * i * dn + len;
        q = static_cast<std::int64_t>(num / (static_cast<i128>(2) * len));
        r = static_cast<std::int64_t>(num % (static_cast<i128>(2) * len));
    }
};

// First step in [lo, hi] whose minor coordinate is inside [0, limit), given
// that the minor coordinate moves monotonically; hi + 1 if none.
std::int64_t first_inside(const Walk& w, std::int64_t lo, std::int64_t hi, std::int64_t limit) {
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
std::int64_t last_inside(const Walk& w, std::int64_t lo, std::int64_t hi, std::int64_t limit) {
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

}  // namespace

Obraz::Obraz(int w, int h)
    : szer(w > 0 ? w : 0), wys(h > 0 ? h : 0),
      piksele(static_cast<std::size_t>(szer) * static_cast<std::size_t>(wys), 0) {}

void Obraz::wyczysc() {
    std::fill(piksele.begin(), piksele.end(), std::uint8_t{0});
    oznacz_czyste();
}

void line_przycinana(int x1, int y1, int x2, int y2, Obraz& img) {
    const int W = img.szer, H = img.wys;
    if (W <= 0 || H <= 0) return;
    if ((x1 < 0 && x2 < 0) || (x1 >= W && x2 >= W) || (y1 < 0 && y2 < 0) || (y1 >= H && y2 >= H))
        return;

    // A line of one step or none: its two ends, each where it is inside.
    if (std::llabs(static_cast<std::int64_t>(x2) - x1) <= 1 && std::llabs(static_cast<std::int64_t>(y2) - y1) <= 1) {
        for (const auto& [x, y] : {std::pair<int, int>{x1, y1}, std::pair<int, int>{x2, y2}}) {
            if (x < 0 || x >= W || y < 0 || y >= H) continue;
            img.piksele[static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(x)] = 255;
            img.brudne_od = std::min(img.brudne_od, y);
            img.brudne_do = std::max(img.brudne_do, y);
        }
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
    if (w.minor(lo) < 0 || w.minor(lo) >= lim_n) lo = first_inside(w, lo, hi, lim_n);
    if (lo > hi) return;
    if (w.minor(hi) < 0 || w.minor(hi) >= lim_n) hi = last_inside(w, lo, hi, lim_n);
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
    std::uint8_t* const px = img.piksele.data();
    const std::int64_t row = W;
    if (x_major) {
        const std::int64_t y_first = n;
        for (std::int64_t i = lo; i <= hi; ++i) {
            px[n * row + m] = 255;
            m += w.sm;
            rem += two_dn;
            if (rem >= two_len) { rem -= two_len; n += w.sn; }
        }
        img.brudne_od = static_cast<int>(std::min<std::int64_t>({img.brudne_od, y_first, w.minor(hi)}));
        img.brudne_do = static_cast<int>(std::max<std::int64_t>({img.brudne_do, y_first, w.minor(hi)}));
    } else {
        for (std::int64_t i = lo; i <= hi; ++i) {
            px[m * row + n] = 255;
            m += w.sm;
            rem += two_dn;
            if (rem >= two_len) { rem -= two_len; n += w.sn; }
        }
        const std::int64_t ya = w.major(lo), yb = w.major(hi);
        img.brudne_od = static_cast<int>(std::min<std::int64_t>({img.brudne_od, ya, yb}));
        img.brudne_do = static_cast<int>(std::max<std::int64_t>({img.brudne_do, ya, yb}));
    }
}
