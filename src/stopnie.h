// Whole-degree steps: the step of a heading of whole degrees, as the turtle
// would compute it with the library's cos and sin, from its class's cos and
// sin wherever every value the library could give rounds to the same
// floats. Below the turtle: its plain heading takes its steps from here
// when a drawing allows it (KrokiStopni), and so do the shortcuts.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// A float's bits.
__attribute__((always_inline)) inline std::uint32_t bity_liczby(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A heading in radians, as the step is computed from it.
inline double radiany(float kat_) { return static_cast<double>(kat_) * 3.141592653589793 / 180.0; }

//
// A heading k of whole degrees becomes r = radiany(k), a tiny delta off k's
// exact angle, so that cos r = cos(c + delta) for k's class c = k mod 360:
// cos c - delta sin c to within delta^2. delta is found exactly, with
// pi / 180 split in three (A and B of 28 bits, so that k A and k B are
// exact for a k of float's 24 bits). Where the whole interval the library's
// cos r may lie in (STOPNIE_BLAD around that) gives one float, that float is
// the step's, and likewise for sin; otherwise the library computes it.
constexpr double PI_180_A = 0x1.1df46a2p-6, PI_180_B = 0x1.4a74e46p-36, PI_180_C = -0x1.1f13a09916b7ap-65;
constexpr double STOPNIE_DELTA = 0x1p-23;  // |delta| taken, at the most (it stays below 1e-8)
// What the estimate may be off the library's cos or sin of |r| < 2^26 by:
// the library's own error, the table's and the estimate's roundings (each
// within 5.6e-17) and delta's square (within 3.1e-17).
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__aarch64__))
// glibc's cos and sin there are within 1 ulp (1.2e-16 here), after a
// reduction of r (below 105414350) exact to 136 bits, so that a sine near 0
// has all its bits right too: see z_osi.
constexpr double STOPNIE_BLAD = 1e-15;
constexpr bool STOPNIE_OSIE = true;
#else
// Elsewhere a pi of 64 bits reducing r, as x87 code does, may leave it off
// by about 4e-12.
constexpr double STOPNIE_BLAD = 2e-11;
constexpr bool STOPNIE_OSIE = false;
#endif

// The most |delta| has for a whole float heading in [2^e, 2^(e+1)), e < 31:
// 0x1.1p-57 * 2^e (up to 7.75e-9, at 2141824384; the tests try every one of
// them), with double arithmetic as written (FLT_EVAL_METHOD 0), which
// radiany's bits assume. Below 2^STOPNIE_E0 the bound of 2^STOPNIE_E0 is
// taken: it is far below STOPNIE_BLAD already.
constexpr double STOPNIE_DELTA_NA_BINADE = 0x1.1p-57;
constexpr int STOPNIE_E0 = 20, STOPNIE_GRUPY = 31 - STOPNIE_E0;
constexpr bool DELTA_STOPNI_ZNANA = FLT_EVAL_METHOD == 0;

// The step of a heading of class c lying delta off the class's angle, from
// the class's cos and sin, where the estimate leaves no doubt; false where
// it does. Each of its roundings keeps order, so its four floats grow or
// shrink with delta.
__attribute__((always_inline)) inline bool z_klasy(const double* cs, double dl, int c,
                                                   double delta, float& sb, float& sa) {
    const double cos_ = cs[2 * c], sin_ = cs[2 * c + 1];
    const double ec = cos_ - sin_ * delta, es = sin_ + cos_ * delta;
    // Rounding keeps order: every value between the two ends gives theirs.
    const float b1 = static_cast<float>((ec - STOPNIE_BLAD) * dl), b2 = static_cast<float>((ec + STOPNIE_BLAD) * dl);
    const float a1 = static_cast<float>((es - STOPNIE_BLAD) * dl), a2 = static_cast<float>((es + STOPNIE_BLAD) * dl);
    if (b1 != b2 || a1 != a2) return false;
    sb = b1;
    sa = a1;
    return true;
}

// The step of axis c (0, 90, 180 or 270 degrees, plus a tiny delta) from its
// long component j (cos delta, at this length) and its tiny one s (sin
// delta): the signs of cos and sin there.
__attribute__((always_inline)) inline void na_osi(int c, float j, float s, float& sb, float& sa) {
    switch (c) {
        case 0: sb = j, sa = s; break;
        case 90: sb = -s, sa = j; break;
        case 180: sb = -j, sa = -s; break;
        default: sb = s, sa = -j; break;
    }
}

// The step of a heading of class c on an axis (a multiple of 90) lying
// delta off it, where the estimate leaves no doubt; false where it does.
// There one of cos r and sin r is +-cos delta, within 3.1e-17 of +-1, and
// the other +-sin delta, which with glibc's reduction is delta's value to
// within an ulp of it and delta^3 / 6: a part in 2^51 at the most, besides
// delta's own error (its split pi / 180 is off by a part in 2^117 of k).
__attribute__((always_inline)) inline bool z_osi(int c, double delta, double kd, double dl, float& sb, float& sa) {
    const double m = std::fabs(delta) * 0x1p-49 + std::fabs(kd) * 0x1p-100;
    // At k = +-0, r is +-0 and so is its sine; delta, +0 both ways.
    const double d = delta == 0 ? kd : delta;
    const float s1 = static_cast<float>((d - m) * dl), s2 = static_cast<float>((d + m) * dl);
    const float j1 = static_cast<float>((1 - STOPNIE_BLAD) * dl), j2 = static_cast<float>((1 + STOPNIE_BLAD) * dl);
    if (s1 != s2 || j1 != j2) return false;
    na_osi(c, j1, s1, sb, sa);
    return true;
}

// The bound of |delta| taken for group g of headings: those in
// [2^(STOPNIE_E0 + g), 2^(STOPNIE_E0 + g + 1)), and for g = 0 all below too.
constexpr double delta_grupy(int g) { return STOPNIE_DELTA_NA_BINADE * static_cast<double>(1u << (STOPNIE_E0 + g)); }

// The exponent of k's binade (k normal).
__attribute__((always_inline)) inline int wykladnik(float k) {
    return static_cast<int>(bity_liczby(k) >> 23 & 0xff) - 127;
}

// k's group, for a whole k with |k| < 2^31: from its exponent.
__attribute__((always_inline)) inline int grupa_stopni(float k) {
    const int e = wykladnik(k);
    return e > STOPNIE_E0 ? e - STOPNIE_E0 : 0;
}

struct Stopnie {
    // Each class's cos and sin side by side (cs_[2c], cs_[2c + 1]), to within an ulp.
    alignas(16) double cs_[2 * 360];
    // Where z_klasy gives one step at both ends of [-D, D], D the bound of
    // |delta| for a group of headings, it gives that step for every delta
    // between (its floats keep order): every heading of the class in the
    // group has that step, and delta need not be found. For each group and
    // class (wpis): that step, whether steady, and whether an axis (all bits
    // set or none, for the steps a run at a time).
    struct Wpis {
        float b, a;
        std::int32_t staly, osi;
    };
    alignas(16) Wpis wpisy_[STOPNIE_GRUPY * 360];
    int stale_[STOPNIE_GRUPY];    // how many classes are so
    // Whether on an axis the step's long component is one float for every
    // heading (its other, about delta, being tiny).
    bool osie_pewne;
    float os_dl;                  // ... that float, at 0 degrees
    double dl;                    // the segment length
    std::uint64_t& trafienia;     // steps it gave: the shortcut's counter
    const Wpis& wpis(int g, int c) const { return wpisy_[g * 360 + c]; }
    // Twice the most an axis's tiny component of a step in group g may be
    // (delta, and the library's error, at this length).
    double drobny(int g) const { return 2 * (delta_grupy(g) + STOPNIE_BLAD) * std::fabs(dl); }
    // How far off 0 a coordinate must lie for such a component to leave it
    // as it is, whatever the heading: 2^m, from where the floats lie at
    // least 2^(m - 24) apart, more than twice drobny.
    double od_osi(int g) const { return std::ldexp(1.0, std::ilogb(drobny(g)) + 26); }
    Stopnie(int dlugosc, std::uint64_t& licznik)
        : osie_pewne(DELTA_STOPNI_ZNANA && static_cast<float>((1 - STOPNIE_BLAD) * dlugosc) ==
                                               static_cast<float>((1 + STOPNIE_BLAD) * dlugosc)),
          os_dl(static_cast<float>((1 - STOPNIE_BLAD) * dlugosc)), dl(dlugosc), trafienia(licznik) {
        const long double pi = 3.14159265358979323846264338327950288L;
        for (int c = 0; c < 360; ++c) {
            cs_[2 * c] = static_cast<double>(std::cos(static_cast<long double>(c) * pi / 180.0L));
            cs_[2 * c + 1] = static_cast<double>(std::sin(static_cast<long double>(c) * pi / 180.0L));
        }
        for (int g = 0; g < STOPNIE_GRUPY; ++g) {
            stale_[g] = 0;
            for (int c = 0; c < 360; ++c) {
                float b = 0, a = 0, b2 = 0, a2 = 0;
                const bool staly = DELTA_STOPNI_ZNANA && z_klasy(cs_, dl, c, -delta_grupy(g), b, a) &&
                                   z_klasy(cs_, dl, c, delta_grupy(g), b2, a2) && b2 == b && a2 == a;
                stale_[g] += staly;
                wpisy_[g * 360 + c] = {b, a, staly ? -1 : 0, STOPNIE_OSIE && c % 90 == 0 ? -1 : 0};
            }
        }
    }
};

// How far radiany(k) lies off k's exact angle.
inline double delta_z(float k) {
    const double kd = k;
    return ((radiany(k) - kd * PI_180_A) - kd * PI_180_B) - kd * PI_180_C;
}

// The step of heading k of class c from its delta, when known so. Out of
// the walks' loops: inlined, it slows the walks of headings not whole.
__attribute__((noinline)) inline bool krok_z_delty(const Stopnie& t, float k, int c, float& sb, float& sa) {
    const double delta = delta_z(k);
    if (!(std::fabs(delta) <= STOPNIE_DELTA)) return false;
    if (STOPNIE_OSIE && c % 90 == 0) return z_osi(c, delta, k, t.dl, sb, sa);
    return z_klasy(t.cs_, t.dl, c, delta, sb, sa);
}

// The step of heading k when known so; false leaves (sb, sa) alone.
__attribute__((always_inline)) inline bool krok_ze_stopni(const Stopnie& t, float k, float& sb, float& sa) {
    if (!(std::fabs(k) < 2147483648.0f)) return false;
    const std::int32_t ki = static_cast<std::int32_t>(k);
    if (static_cast<float>(ki) != k) return false;  // not whole
    int c = static_cast<int>(ki % 360);
    if (c < 0) c += 360;
    const Stopnie::Wpis& w = t.wpis(grupa_stopni(k), c);
    if (w.staly) {
        sb = w.b;
        sa = w.a;
        return true;
    }
    return krok_z_delty(t, k, c, sb, sa);
}

// ---- steps a run at a time ----

// krok_ze_stopni for k[0..n): ok[i] whether it gives heading k[i]'s step,
// kroki[2i], kroki[2i + 1] that step. Where the processor has AVX2 and
// `wektorowo`, four at a time and the rest one by one.
void kroki_ze_stopni(const Stopnie& t, const float* k, float* kroki, std::uint8_t* ok, std::size_t n,
                     bool wektorowo = true);

// Heading k's step from table t, if there is one and it knows the step;
// counted then as the shortcut's.
__attribute__((always_inline)) inline bool krok_z_tablicy(Stopnie* t, float k, float& b, float& a) {
    if (!t || !krok_ze_stopni(*t, k, b, a)) return false;
    ++t->trafienia;
    return true;
}

// The whole-degree steps of one drawing: whether it takes them (set by
// whoever draws; not at length 0, where every step is 0), the table for
// its length, made when first needed, and how many steps they gave.
class KrokiStopni {
public:
    void ustaw(int dlugosc, bool wlaczone) {
        dl_ = dlugosc;
        wlaczone_ = wlaczone && dlugosc != 0;
        t_.reset();
        trafienia_ = 0;
    }
    bool wlaczone() const { return wlaczone_; }
    // The table, or null where the drawing does not take them.
    Stopnie* tablica() {
        if (!wlaczone_) return nullptr;
        if (!t_) t_.reset(new Stopnie(dl_, trafienia_));
        return t_.get();
    }
    std::uint64_t trafienia() const { return trafienia_; }

private:
    int dl_ = 0;
    bool wlaczone_ = false;
    std::uint64_t trafienia_ = 0;
    std::unique_ptr<Stopnie> t_;
};

// For the tests: how far the turtle's radians of heading k lie off k's
// exact angle (delta); the most |delta| they take a whole heading k below
// 2^31 in magnitude to have, by its binade; and heading k's step at length
// dl as they give it (false where they leave it to the library).
double delta_stopni(float k);
double delta_stopni_najwiecej(float k);
bool krok_stopni(float k, int dl, float& b, float& a);
// The same for n headings at once: ok[i], and the step in kroki[2i] and
// kroki[2i + 1]; four at a time where the processor has AVX2 and
// `wektorowo`. True when it took them four at a time.
bool kroki_stopni(const float* k, std::size_t n, int dl, float* kroki, std::uint8_t* ok, bool wektorowo);
