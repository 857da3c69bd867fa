#include "pedzel.h"

#include <algorithm>
#include <cmath>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How a unit pixel square spreads over a direction (nx, ny): its projection
// is a trapezoid of total width a + b and flat top b - a (a, b the smaller
// and the larger of |nx|, |ny|), of area 1. F(x) is the part of the pixel
// below distance x from its centre along that direction, so that a band of
// half width h at distance d from the centre covers F(h - d) - F(-h - d) of
// it, exactly.
struct Profil {
    double a, b, e, f, k;  // e, f: the outer and inner half widths; k = 1 / (2ab)
    Profil(double nx, double ny) {
        nx = std::fabs(nx);
        ny = std::fabs(ny);
        a = std::min(nx, ny);
        b = std::max(nx, ny);
        if (b <= 0) {  // no direction: as along an axis
            a = 0;
            b = 1;
        }
        e = (a + b) / 2;
        f = (b - a) / 2;
        k = a > 0 ? 1 / (2 * a * b) : 0;
    }
    double F(double x) const {
        if (x <= -e) return 0;
        if (x >= e) return 1;
        if (x < -f) return (x + e) * (x + e) * k;
        if (x <= f) return a / (2 * b) + (x + f) / b;
        return 1 - (e - x) * (e - x) * k;
    }
};

std::uint8_t bajt(double pokrycie) {
    if (pokrycie <= 0) return 0;
    if (pokrycie >= 1) return 255;
    return static_cast<std::uint8_t>(pokrycie * 255 + 0.5);
}

// The x with lo <= k x + m <= hi, narrowing [od, do_].
void przedzial(double k, double m, double lo, double hi, double& od, double& do_) {
    if (std::fabs(k) < 1e-12) {
        if (m < lo || m > hi) {
            od = 1;
            do_ = 0;
        }
        return;
    }
    double u = (lo - m) / k, w = (hi - m) / k;
    if (u > w) std::swap(u, w);
    od = std::max(od, u);
    do_ = std::min(do_, w);
}

}  // namespace

// A line in the image's coordinates: its start, end, direction and length,
// and how a pixel spreads across it.
struct Pedzel::Odcinek {
    double ax, ay, bx, by, c, s, L;
    Profil poprzek;
};

Pedzel::Pedzel(Obraz& img, const Styl& s, std::uint64_t ile_odcinkow)
    : img_(img), styl_(s), ile_(ile_odcinkow), gradient_(s.gradient), piksel_(!pedzlem(s)),
      pol_(s.szerokosc / 2), zasieg_(s.wygladzanie ? s.szerokosc / 2 + 0.75 : s.szerokosc / 2 + 0.01),
      pewny_(s.wygladzanie ? s.szerokosc / 2 - 0.75 : s.szerokosc / 2),
      przes_(!s.wygladzanie && std::lround(s.szerokosc) % 2 == 0 ? 0.5 : 0.0), m_(zasieg_pedzla(s)),
      biezacy_(s.linia), krok_(s, ile_odcinkow) {
    if (gradient_) {
        kolory_.reset(static_cast<std::uint8_t*>(std::calloc(img.piksele.size() * 3 + 1, 1)));
        if (!kolory_) throw std::bad_alloc();
    }
    else if (!piksel_ && img.piksele.size() <= NAJWIECEJ_PAMIETANYCH) {
        byly_.reset(static_cast<std::uint64_t*>(std::calloc((img.piksele.size() * 9 + 63) / 64, sizeof(std::uint64_t))));
        if (!byly_) throw std::bad_alloc();
    }
    img_.pedzel = this;
    img_.margines = m_;
    if (piksel_) return;
    // The short way's starts, less m_ + 1: the square's 16 bytes in every row within the image.
    if (!gradient_ && 2 * (m_ + 1) + 1 <= 16) {
        szybko_x_ = static_cast<unsigned>(std::max(0, std::min(img.szer - 2 * (m_ + 1), img.szer - 15)));
        szybko_y_ = static_cast<unsigned>(std::max(0, img.wys - 2 * (m_ + 1)));
    }
    // Each line of one step or none, from the middle of a small square.
    const int n = 2 * (m_ + 1) + 1, c = m_ + 1;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            Wzorek& w = wzorki_[(dx + 1) * 3 + dy + 1];
            w.n = n;
            w.pokr.assign(static_cast<std::size_t>(n) * n, 0);
            w.od.assign(static_cast<std::size_t>(n), n);
            w.do_.assign(static_cast<std::size_t>(n), -1);
            const double L = std::hypot(dx, dy);
            const double cc = L > 0 ? dx / L : 1, ss = L > 0 ? dy / L : 0;
            const Odcinek o{double(c), double(c), double(c + dx), double(c + dy), cc, ss, L, Profil(-ss, cc)};
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const std::uint8_t v = bajt(pokrycie(o, x, y));
                    w.pokr[static_cast<std::size_t>(y) * n + x] = v;
                    if (v) {
                        w.od[y] = std::min(w.od[y], x);
                        w.do_[y] = std::max(w.do_[y], x);
                    }
                }
            // The rows that cover anything, 16 bytes each.
            w.y0 = n;
            w.y1 = -1;
            for (int y = 0; y < n; ++y)
                if (w.do_[y] >= w.od[y]) {
                    w.y0 = std::min(w.y0, y);
                    w.y1 = std::max(w.y1, y);
                }
            if (n <= 16 && w.y1 >= w.y0) {
                w.wiersze16.assign(static_cast<std::size_t>(w.y1 - w.y0 + 1) * 16, 0);
                for (int y = w.y0; y <= w.y1; ++y)
                    std::copy_n(w.pokr.data() + static_cast<std::size_t>(y) * n, n,
                                w.wiersze16.data() + static_cast<std::size_t>(y - w.y0) * 16);
            }
        }
}

Pedzel::~Pedzel() {
    img_.pedzel = nullptr;
    img_.margines = m_;
}

std::uint64_t Pedzel::pamiec(const Styl& s, int szer, int wys) {
    const std::uint64_t n = static_cast<std::uint64_t>(szer) * static_cast<std::uint64_t>(wys);
    if (s.gradient) return 3 * n;
    return pedzlem(s) && n <= NAJWIECEJ_PAMIETANYCH ? (n * 9 + 63) / 64 * 8 : 0;
}

void rysuj_pedzlem(Pedzel& p, int x1, int y1, int x2, int y2) { p.linia(x1, y1, x2, y2); }
void pomin_linie(Pedzel& p, std::uint64_t n) { p.pomin(n); }

// The commonest line, of one step in one colour well inside the image:
// its square's rows of 16 bytes at once, nothing asked twice. False: not such a line.
bool Pedzel::krotka_w_srodku(int x1, int y1, int x2, int y2) {
#if defined(__SSE2__)
    const unsigned ux = static_cast<unsigned>(x1) - static_cast<unsigned>(m_ + 1),
                   uy = static_cast<unsigned>(y1) - static_cast<unsigned>(m_ + 1);
    const unsigned ddx = static_cast<unsigned>(x2) - static_cast<unsigned>(x1) + 1u,
                   ddy = static_cast<unsigned>(y2) - static_cast<unsigned>(y1) + 1u;
    if (ux < szybko_x_ && uy < szybko_y_ && ddx <= 2u && ddy <= 2u) {
        ++nr_;
        const unsigned kier = ddx * 3 + ddy;
        const std::size_t row = static_cast<std::size_t>(img_.szer);
        if (byly_) {
            const std::size_t b = (static_cast<std::size_t>(y1) * row + static_cast<std::size_t>(x1)) * 9 + kier;
            std::uint64_t& slowo = byly_.get()[b >> 6];
            const std::uint64_t bit = std::uint64_t{1} << (b & 63);
            if (slowo & bit) return true;
            slowo |= bit;
        }
        const Wzorek& w = wzorki_[kier];
        std::uint8_t* p = img_.piksele.data() + static_cast<std::size_t>(uy + static_cast<unsigned>(w.y0)) * row + ux;
        for (const std::uint8_t *z = w.wiersze16.data(), *e = z + w.wiersze16.size(); z != e; z += 16, p += row) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_max_epu8(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(z))));
        }
        return true;
    }
#else
    (void)x1, (void)y1, (void)x2, (void)y2;
#endif
    return false;
}

// A gradient one pixel wide: a line of one step within the image gives
// both its pixels its colour, wholly. False: not such a line.
bool Pedzel::krotka_gradientem(int x1, int y1, int x2, int y2) {
    if (piksel_ && gradient_ && static_cast<unsigned>(x1) < static_cast<unsigned>(img_.szer) &&
        static_cast<unsigned>(y1) < static_cast<unsigned>(img_.wys) &&
        static_cast<unsigned>(x2) < static_cast<unsigned>(img_.szer) &&
        static_cast<unsigned>(y2) < static_cast<unsigned>(img_.wys) &&
        static_cast<unsigned>(x2) - static_cast<unsigned>(x1) + 1u <= 2u &&
        static_cast<unsigned>(y2) - static_cast<unsigned>(y1) + 1u <= 2u) {
        biezacy_ = krok_.kolor();
        krok_.dalej();
        ++nr_;
        const std::size_t row = static_cast<std::size_t>(img_.szer);
        std::uint8_t* const p = img_.piksele.data();
        std::uint8_t* const kol = kolory_.get();
        for (const std::size_t i : {static_cast<std::size_t>(y1) * row + static_cast<std::size_t>(x1),
                                    static_cast<std::size_t>(y2) * row + static_cast<std::size_t>(x2)}) {
            kol[3 * i] = biezacy_.r;
            kol[3 * i + 1] = biezacy_.g;
            kol[3 * i + 2] = biezacy_.b;
            p[i] = 255;
        }
        return true;
    }
    return false;
}

void Pedzel::linia(int x1, int y1, int x2, int y2) {
    if (krotka_w_srodku(x1, y1, x2, y2) || krotka_gradientem(x1, y1, x2, y2)) return;
    if (gradient_) {
        biezacy_ = krok_.kolor();
        krok_.dalej();
    }
    ++nr_;
    const long long dx = static_cast<long long>(x2) - x1, dy = static_cast<long long>(y2) - y1;
    const bool krotka = dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
    if (piksel_) {
        const std::size_t row = static_cast<std::size_t>(img_.szer);
        piksele_linii(x1, y1, x2, y2, img_.szer, img_.wys,
                      [&](int x, int y) { ustaw(static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x), 255); });
        return;
    }
    const int k = m_ + 1;
    if (krotka && x1 >= k && y1 >= k && x1 < img_.szer - k && y1 < img_.wys - k) {
        const int kier = static_cast<int>((dx + 1) * 3 + dy + 1);
        if (byly_) {
            // One colour: a line drawn before changes nothing.
            const std::size_t b = (static_cast<std::size_t>(y1) * static_cast<std::size_t>(img_.szer) +
                                   static_cast<std::size_t>(x1)) * 9 + static_cast<std::size_t>(kier);
            std::uint64_t& slowo = byly_.get()[b >> 6];
            const std::uint64_t bit = std::uint64_t{1} << (b & 63);
            if (slowo & bit) return;
            slowo |= bit;
        }
        linia_wzorkiem(wzorki_[kier], x1 - k, y1 - k);
        return;
    }
    // Wholly farther from the image than the brush reaches: nothing to draw
    // (the commonest line here, of a figure larger than its image).
    const long long W = img_.szer, H = img_.wys;
    if ((x1 < -k && x2 < -k) || (y1 < -k && y2 < -k) || (x1 >= W + k && x2 >= W + k) || (y1 >= H + k && y2 >= H + k))
        return;
    // A line of one step or none at the edge: its square, cut to the image.
    if (krotka) {
        linia_wzorkiem_przycieta(wzorki_[(dx + 1) * 3 + dy + 1], x1 - k, y1 - k);
        return;
    }
    linia_pedzlem(x1, y1, x2, y2);
}

void Pedzel::linia_wzorkiem_przycieta(const Wzorek& w, int x0, int y0) {
    const std::size_t row = static_cast<std::size_t>(img_.szer);
    const int ya = std::max(0, -y0), yb = std::min(w.n - 1, img_.wys - 1 - y0);
    for (int y = ya; y <= yb; ++y) {
        const int xa = std::max(w.od[y], -x0), xb = std::min(w.do_[y], img_.szer - 1 - x0);
        if (xa > xb) continue;
        const std::size_t i0 = static_cast<std::size_t>(y0 + y) * row + static_cast<std::size_t>(x0 + xa);
        const std::uint8_t* z = w.pokr.data() + static_cast<std::size_t>(y) * w.n + xa;
        for (int x = 0; x <= xb - xa; ++x) ustaw(i0 + static_cast<std::size_t>(x), z[x]);
    }
}

void Pedzel::linia_wzorkiem(const Wzorek& w, int x0, int y0) {
    const std::size_t row = static_cast<std::size_t>(img_.szer);
#if defined(__SSE2__)
    // One colour, a square of at most 16 a side with 16 bytes of the image
    // from its left edge: a row at a time.
    if (!gradient_ && w.n <= 16 && x0 + 16 <= img_.szer) {
        std::uint8_t* p = img_.piksele.data() + static_cast<std::size_t>(y0 + w.y0) * row + static_cast<std::size_t>(x0);
        const std::uint8_t* z = w.wiersze16.data();
        for (int y = w.y0; y <= w.y1; ++y, p += row, z += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(z));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_max_epu8(a, b));
        }
        return;
    }
#endif
    for (int y = 0; y < w.n; ++y) {
        const std::size_t i0 = static_cast<std::size_t>(y0 + y) * row + static_cast<std::size_t>(x0);
        const std::uint8_t* z = w.pokr.data() + static_cast<std::size_t>(y) * w.n;
        if (gradient_) {
            for (int x = w.od[y]; x <= w.do_[y]; ++x) mieszaj(i0 + static_cast<std::size_t>(x), z[x]);
        } else {
            // A plain maximum, which the compiler does many bytes at a time (wide lines).
            std::uint8_t* p = img_.piksele.data() + i0;
            for (int x = w.od[y]; x <= w.do_[y]; ++x) p[x] = std::max(p[x], z[x]);
        }
    }
}

void Pedzel::linia_pedzlem(int x1, int y1, int x2, int y2) {
    // Clipped to the image widened past the brush's reach: whatever lies
    // beyond is farther than that from every pixel.
    const double lo_x = -m_ - 2.0, hi_x = img_.szer + m_ + 1.0, lo_y = -m_ - 2.0, hi_y = img_.wys + m_ + 1.0;
    const double X1 = x1, Y1 = y1, DX = static_cast<double>(x2) - x1, DY = static_cast<double>(y2) - y1;
    double t0 = 0, t1 = 1;
    auto tnij = [&](double p, double q) {  // p t <= q
        if (p == 0) return q >= 0;
        const double r = q / p;
        if (p < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        return t0 <= t1;
    };
    if (!tnij(-DX, X1 - lo_x) || !tnij(DX, hi_x - X1) || !tnij(-DY, Y1 - lo_y) || !tnij(DY, hi_y - Y1)) return;
    const double dl = std::hypot(DX, DY);
    const double c = dl > 0 ? DX / dl : 1, s = dl > 0 ? DY / dl : 0;
    Odcinek o{X1 + t0 * DX, Y1 + t0 * DY, X1 + t1 * DX, Y1 + t1 * DY, c, s, 0, Profil(-s, c)};
    if (t0 == 0) {
        o.ax = X1;
        o.ay = Y1;
    }
    if (t1 == 1) {
        o.bx = x2;
        o.by = y2;
    }
    o.L = (t1 - t0) * dl;
    const double ylo = std::min(o.ay, o.by) - zasieg_ - przes_, yhi = std::max(o.ay, o.by) + zasieg_ - przes_;
    const int od = static_cast<int>(std::max(0.0, std::ceil(ylo)));
    const int do_ = static_cast<int>(std::min(img_.wys - 1.0, std::floor(yhi)));
    for (int y = od; y <= do_; ++y) wiersz(o, y);
}

void Pedzel::wiersz(const Odcinek& o, int y) {
    const double Y = y + przes_, R = zasieg_;
    double od = -1e300, do_ = 1e300;
    // Within R of the line, and of the stretch from R before its start to R past its end.
    przedzial(-o.s, o.s * o.ax + o.c * (Y - o.ay), -R, R, od, do_);
    przedzial(o.c, -o.c * o.ax + o.s * (Y - o.ay), -R, o.L + R, od, do_);
    if (od > do_) return;
    const int xo = static_cast<int>(std::max(0.0, std::ceil(od - przes_)));
    const int xd = static_cast<int>(std::min(img_.szer - 1.0, std::floor(do_ - przes_)));
    const std::size_t i0 = static_cast<std::size_t>(y) * static_cast<std::size_t>(img_.szer);
    // A wide line covers the middle of the row wholly: there its coverage
    // is 1 without working it out, a pixel in from where it is certain.
    int po = xd + 1, pd = xd;  // the pixels filled, po..pd
    double wo = 1e300, wd = -1e300;
    if (pewny_ > 1 && wnetrze(o, Y, wo, wd)) {
        po = static_cast<int>(std::max<double>(xo, std::ceil(wo - przes_) + 1));
        pd = static_cast<int>(std::min<double>(xd, std::floor(wd - przes_) - 1));
    }
    if (po > pd) {
        po = xd + 1;
        pd = xd;
    }
    for (int x = xo; x < po; ++x) {
        const std::uint8_t v = bajt(pokrycie(o, x, y));
        if (v) ustaw(i0 + static_cast<std::size_t>(x), v);
    }
    if (!gradient_) std::fill(img_.piksele.begin() + static_cast<std::ptrdiff_t>(i0) + po,
                              img_.piksele.begin() + static_cast<std::ptrdiff_t>(i0) + pd + 1, std::uint8_t{255});
    else
        for (int x = po; x <= pd; ++x) mieszaj(i0 + static_cast<std::size_t>(x), 255);
    for (int x = std::max(xo, pd + 1); x <= xd; ++x) {
        const std::uint8_t v = bajt(pokrycie(o, x, y));
        if (v) ustaw(i0 + static_cast<std::size_t>(x), v);
    }
}

// The row Y's part within pewny_ of the line (its round ends too): a
// convex figure's, so one stretch [od, do_] of X; false when none.
bool Pedzel::wnetrze(const Odcinek& o, double Y, double& od, double& do_) const {
    const double r = pewny_;
    od = 1e300;
    do_ = -1e300;
    double po = -1e300, pd = 1e300;
    przedzial(-o.s, o.s * o.ax + o.c * (Y - o.ay), -r, r, po, pd);
    przedzial(o.c, -o.c * o.ax + o.s * (Y - o.ay), 0, o.L, po, pd);
    if (po <= pd) {
        od = po;
        do_ = pd;
    }
    for (const double* k : {&o.ax, &o.bx}) {
        const double ky = k == &o.ax ? o.ay : o.by, dy = Y - ky;
        if (std::fabs(dy) > r) continue;
        const double h = std::sqrt(r * r - dy * dy);
        od = std::min(od, *k - h);
        do_ = std::max(do_, *k + h);
    }
    return od <= do_;
}

// Pixel (x, y)'s coverage by the line: a band along it between its ends,
// round ends beyond them (each pixel there as if crossed by a band at right
// angles to its way to the end); without smoothing, whether its centre lies
// within half the width.
double Pedzel::pokrycie(const Odcinek& o, double x, double y) const {
    const double X = x + przes_, Y = y + przes_;
    const double dx = X - o.ax, dy = Y - o.ay;
    const double t = o.c * dx + o.s * dy;
    if (t < 0 || t > o.L || o.L == 0) {
        const double rx = t < 0 || o.L == 0 ? dx : X - o.bx, ry = t < 0 || o.L == 0 ? dy : Y - o.by;
        const double d = std::sqrt(rx * rx + ry * ry);
        if (!styl_.wygladzanie) return d <= pol_ + 1e-9 ? 1 : 0;
        // As a band across the radius (the far side counts only for lines
        // thinner than a pixel).
        const Profil pr = d > 0 ? Profil(rx / d, ry / d) : Profil(1, 0);
        return pr.F(pol_ - d) - pr.F(-pol_ - d);
    }
    const double u = std::fabs(-o.s * dx + o.c * dy);
    if (!styl_.wygladzanie) return u <= pol_ + 1e-9 ? 1 : 0;
    return o.poprzek.F(pol_ - u) - o.poprzek.F(-pol_ - u);
}

void Pedzel::mieszaj(std::size_t i, std::uint8_t v) {
    if (v == 0) return;
    std::uint8_t* const p = img_.piksele.data();
    std::uint8_t* const k = kolory_.get() + 3 * i;
    const std::uint8_t nowy[3] = {biezacy_.r, biezacy_.g, biezacy_.b};
    if (p[i] == 0 || v == 255) {
        k[0] = nowy[0];
        k[1] = nowy[1];
        k[2] = nowy[2];
    } else {
        for (int j = 0; j < 3; ++j) k[j] = static_cast<std::uint8_t>((k[j] * (255 - v) + nowy[j] * v + 127) / 255);
    }
    if (v > p[i]) p[i] = v;
}
