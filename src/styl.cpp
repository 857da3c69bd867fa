#include "styl.h"

#include <cerrno>
#include <cmath>
#include <algorithm>
#include <cstdlib>

bool zwykly(const Styl& s) {
    return s.linia == Kolor{255, 255, 255} && s.tlo == Kolor{0, 0, 0} && !s.bez_tla && s.szerokosc == 1.0 &&
           !s.wygladzanie && !s.gradient;
}

bool szary_obraz(const Styl& s) {
    return s.linia.szary() && (s.bez_tla || s.tlo.szary()) && (!s.gradient || s.koniec.szary());
}

bool czarno_bialy(const Styl& s) {
    auto cb = [](const Kolor& k) { return k == Kolor{0, 0, 0} || k == Kolor{255, 255, 255}; };
    return cb(s.linia) && cb(s.tlo) && !s.bez_tla && !s.wygladzanie && !s.gradient;
}

bool pedzlem(const Styl& s) { return s.wygladzanie || s.szerokosc != 1.0; }

int zasieg_pedzla(const Styl& s) {
    if (!pedzlem(s)) return 0;
    // A pixel's coverage ends within half the width and half the pixel's
    // diagonal of the line.
    return static_cast<int>(std::ceil(s.szerokosc / 2 + 0.75));
}

int poszerzenie(const Styl& s) {
    return s.szerokosc > 1.0 ? static_cast<int>(std::ceil((s.szerokosc - 1.0) / 2 - 1e-9)) : 0;
}

// a + d nr / M rounded half up, M = ile - 1: a + floor((2 d nr + M) / 2M),
// exact in 64 bits for words of up to 10^12 lines.
Kolor kolor_odcinka(const Styl& s, std::uint64_t nr, std::uint64_t ile) {
    if (!s.gradient || ile < 2) return s.linia;
    const std::int64_t M = static_cast<std::int64_t>(ile - 1), n = static_cast<std::int64_t>(nr);
    auto kanal = [M, n](std::uint8_t a, std::uint8_t b) {
        const std::int64_t num = 2 * (static_cast<std::int64_t>(b) - a) * n + M, mian = 2 * M;
        const std::int64_t q = num >= 0 ? num / mian : -((-num + mian - 1) / mian);
        return static_cast<std::uint8_t>(a + q);
    };
    return {kanal(s.linia.r, s.koniec.r), kanal(s.linia.g, s.koniec.g), kanal(s.linia.b, s.koniec.b)};
}

KrokGradientu::KrokGradientu(const Styl& s, std::uint64_t ile) {
    const Kolor a = s.linia, b = s.gradient ? s.koniec : s.linia;
    const std::uint8_t ka[3] = {a.r, a.g, a.b}, kb[3] = {b.r, b.g, b.b};
    // The remainder of (2 d nr + M) over 2M, nr = 0; no steps for fewer than two lines.
    const std::int64_t M = ile >= 2 ? static_cast<std::int64_t>(ile - 1) : 0;
    mian_ = ile >= 2 ? 2 * M : 1;
    for (int j = 0; j < 3; ++j) {
        k_[j] = ka[j];
        d_[j] = ile >= 2 ? static_cast<std::int64_t>(kb[j]) - ka[j] : 0;
        r_[j] = M % mian_;
    }
    zmiana();
}

void KrokGradientu::zmiana() {
    // A channel changes at the first step that takes its remainder out of
    // [0, mian): up by 2d a step, or down.
    std::uint64_t n = UINT64_MAX;
    for (int j = 0; j < 3; ++j) {
        if (d_[j] > 0) n = std::min(n, static_cast<std::uint64_t>((mian_ - r_[j] + 2 * d_[j] - 1) / (2 * d_[j])));
        if (d_[j] < 0) n = std::min(n, static_cast<std::uint64_t>(r_[j] / (-2 * d_[j]) + 1));
    }
    przed_zmiana_ = do_zmiany_ = n;
}

namespace {

int cyfra(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool czytaj_kolor(const char* t, Kolor& k) {
    if (!t || t[0] != '#') return false;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = cyfra(t[1 + i]);  // stops at the terminating zero, which is no digit
        if (v[i] < 0) return false;
    }
    if (t[7] != '\0') return false;
    k = {static_cast<std::uint8_t>(v[0] * 16 + v[1]), static_cast<std::uint8_t>(v[2] * 16 + v[3]),
         static_cast<std::uint8_t>(v[4] * 16 + v[5])};
    return true;
}

bool czytaj_szerokosc(const char* t, double& w) {
    if (!t || !((t[0] >= '0' && t[0] <= '9') || t[0] == '.')) return false;
    for (const char* p = t; *p; ++p)
        if (!((*p >= '0' && *p <= '9') || *p == '.')) return false;  // no exponents, signs, hex or blanks
    char* koniec = nullptr;
    errno = 0;
    const double v = std::strtod(t, &koniec);
    if (errno != 0 || *koniec != '\0' || !(v > 0) || v > NAJWIEKSZA_SZEROKOSC) return false;
    w = v;
    return true;
}

std::string nazwa_koloru(const Kolor& k) {
    static const char* const HEX = "0123456789abcdef";
    std::string t = "#";
    for (std::uint8_t c : {k.r, k.g, k.b}) {
        t += HEX[c >> 4];
        t += HEX[c & 15];
    }
    return t;
}
