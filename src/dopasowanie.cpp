#include "dopasowanie.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Widens a box by the lines of one run.
struct Obrysowanie {
    Ramka& r;
    void operator()(const std::vector<Odcinek>& linie) {
        for (const Odcinek& o : linie) {
            const long long x1 = std::min(o.x1, o.x2), x2 = std::max(o.x1, o.x2);
            const long long y1 = std::min(o.y1, o.y2), y2 = std::max(o.y1, o.y2);
            if (r.pusta) {
                r = Ramka{false, x1, x2, y1, y2};
                continue;
            }
            r.minx = std::min(r.minx, x1);
            r.maxx = std::max(r.maxx, x2);
            r.miny = std::min(r.miny, y1);
            r.maxy = std::max(r.maxy, y2);
        }
    }
};

// Lengths tried, at most, on the way from the first guess to the answer.
constexpr int NAJWIECEJ_PROB = 200;
// The length of the pass that gives the first guess.
constexpr int DLUGOSC_PROBNA = 1000;
// Moves of the start, at most, while placing a figure in the middle.
constexpr int NAJWIECEJ_PRZESUNIEC = 8;

bool miesci_sie(const Ramka& r, long long x1, long long y1, long long x2, long long y2) {
    return r.pusta || (r.minx >= x1 && r.maxx <= x2 && r.miny >= y1 && r.maxy <= y2);
}

// The first guess of the longest fitting length from one pass at
// DLUGOSC_PROBNA: the box grows in proportion to the length. `od_srodka`:
// the box keeps its place relative to the start; otherwise only its size
// counts. At least 1.
int zgadnij(const Slowo& s, float przyrost, int szer, int wys, int margines, bool od_srodka) {
    const Ramka r = ramka_rysunku(s, przyrost, szer, wys, DLUGOSC_PROBNA);
    if (r.pusta) return 1;
    const double k = 1.0 / DLUGOSC_PROBNA;
    double najw = 1e9;
    auto ogranicz = [&](double miejsce, double potrzeba) {
        if (potrzeba > 0) najw = std::min(najw, miejsce / (potrzeba * k));
    };
    if (od_srodka) {
        const double cx = szer / 2, cy = wys / 2;
        ogranicz(cx - margines, cx - static_cast<double>(r.minx));
        ogranicz(szer - 1 - margines - cx, static_cast<double>(r.maxx) - cx);
        ogranicz(cy - margines, cy - static_cast<double>(r.miny));
        ogranicz(wys - 1 - margines - cy, static_cast<double>(r.maxy) - cy);
    } else {
        ogranicz(szer - 1 - 2.0 * margines, static_cast<double>(r.maxx - r.minx));
        ogranicz(wys - 1 - 2.0 * margines, static_cast<double>(r.maxy - r.miny));
    }
    return static_cast<int>(std::max(1.0, std::min(std::floor(najw), 1e9)));
}

// Whether length `dl` fits with the margin, and from where: the box taken
// from the middle and moved to the middle of the free area, then taken again
// from there, as the float sums (and so the truncations) differ a little
// with the start, and moved again until it sits in the middle to a pixel.
// The best placed start that fits wins.
bool pasuje(const Slowo& s, float przyrost, int szer, int wys, int margines, int dl, Dopasowanie& d) {
    const long long x1 = margines, y1 = margines, x2 = szer - 1 - margines, y2 = wys - 1 - margines;
    long long x0 = szer / 2, y0 = wys / 2;
    Ramka r = ramka_rysunku(s, przyrost, szer, wys, dl);
    if (r.pusta) {
        d = Dopasowanie{dl, static_cast<int>(x0), static_cast<int>(y0), r};
        return true;
    }
    bool jest = false;
    long long najlepszy = 0;
    for (int proba = 0; proba < NAJWIECEJ_PRZESUNIEC; ++proba) {
        const long long bw = r.maxx - r.minx, bh = r.maxy - r.miny;
        if (bw > x2 - x1 || bh > y2 - y1) return jest;
        const long long nx = x1 + (x2 - x1 - bw) / 2, ny = y1 + (y2 - y1 - bh) / 2;
        if (nx == r.minx && ny == r.miny) break;  // in the middle already
        x0 += nx - r.minx;
        y0 += ny - r.miny;
        if (x0 < -(1LL << 24) || x0 > (1LL << 24) || y0 < -(1LL << 24) || y0 > (1LL << 24)) return jest;
        r = ramka_rysunku(s, przyrost, szer, wys, dl, true, static_cast<int>(x0), static_cast<int>(y0));
        if (r.pusta || !miesci_sie(r, x1, y1, x2, y2)) continue;
        // How far off the middle: the larger difference of the gaps.
        const long long odchylenie = std::max(std::llabs((r.minx - x1) - (x2 - r.maxx)),
                                              std::llabs((r.miny - y1) - (y2 - r.maxy)));
        if (!jest || odchylenie < najlepszy) {
            jest = true;
            najlepszy = odchylenie;
            d = Dopasowanie{dl, static_cast<int>(x0), static_cast<int>(y0), r};
        }
        if (odchylenie <= 1) break;
    }
    return jest;
}

}  // namespace

void postaw_zolwia(Zolw& z, int szer, int wys, int dlugosc, float przyrost, bool wlasny_start, int x0, int y0) {
    z.start(static_cast<std::uint32_t>(szer), static_cast<std::uint32_t>(wys), dlugosc, przyrost);
    if (wlasny_start) {
        z.px = static_cast<float>(x0);
        z.py = static_cast<float>(y0);
    }
}

Ramka ramka_rysunku(const Slowo& s, float przyrost, int szer, int wys, int dlugosc, bool wlasny_start, int x0,
                    int y0) {
    Zolw z;
    postaw_zolwia(z, szer, wys, dlugosc, przyrost, wlasny_start, x0, y0);
    Ramka r;
    przejdz_linie(s, z, Obrysowanie{r});
    return r;
}

bool dopasuj(const Slowo& s, float przyrost, int szer, int wys, int margines, Dopasowanie& d) {
    if (szer - 1 - 2 * margines < 0 || wys - 1 - 2 * margines < 0) return false;
    int dl = zgadnij(s, przyrost, szer, wys, margines, false);
    Dopasowanie t;
    if (pasuje(s, przyrost, szer, wys, margines, dl, t)) {
        if (t.ramka.pusta) {
            d = Dopasowanie{1, szer / 2, wys / 2, t.ramka};
            return true;
        }
        d = t;
        for (int i = 0; i < NAJWIECEJ_PROB && dl < (1 << 30) && pasuje(s, przyrost, szer, wys, margines, dl + 1, t); ++i) {
            ++dl;
            d = t;
        }
        return true;
    }
    for (int i = 0; i < NAJWIECEJ_PROB && dl > 1; ++i) {
        --dl;
        if (pasuje(s, przyrost, szer, wys, margines, dl, t)) {
            d = t;
            return true;
        }
    }
    return false;
}

int najdluzszy_od_srodka(const Slowo& s, float przyrost, int szer, int wys, int poszerzenie) {
    const int p = poszerzenie;
    auto pasuje_od_srodka = [&](int dl, bool& pusta) {
        const Ramka r = ramka_rysunku(s, przyrost, szer, wys, dl);
        pusta = r.pusta;
        return miesci_sie(r, p, p, szer - 1 - p, wys - 1 - p);
    };
    int dl = zgadnij(s, przyrost, szer, wys, p, true);
    bool pusta = false;
    if (pasuje_od_srodka(dl, pusta)) {
        if (pusta) return -1;
        for (int i = 0; i < NAJWIECEJ_PROB && dl < (1 << 30) && pasuje_od_srodka(dl + 1, pusta); ++i) ++dl;
        return dl;
    }
    for (int i = 0; i < NAJWIECEJ_PROB && dl > 1; ++i) {
        --dl;
        if (pasuje_od_srodka(dl, pusta)) return dl;
    }
    return 0;
}
