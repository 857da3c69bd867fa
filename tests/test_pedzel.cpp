// The brush against the geometry worked out here: a smooth line's coverage
// against the area of its round-ended band in each pixel, sampled finely;
// a line without smoothing against the pixel centres within half its width;
// lines of every direction, short and long, crossing the image's edges or
// far off it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "obraz.h"
#include "pedzel.h"

namespace {

double od_odcinka(double px, double py, double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1, ll = dx * dx + dy * dy;
    const double t = ll == 0 ? 0 : std::max(0.0, std::min(1.0, ((px - x1) * dx + (py - y1) * dy) / ll));
    return std::hypot(px - x1 - t * dx, py - y1 - t * dy);
}

struct Linia {
    int x1, y1, x2, y2;
    double szer;
    std::string opis() const {
        std::ostringstream o;
        o << "(" << x1 << ", " << y1 << ") - (" << x2 << ", " << y2 << ") width " << szer;
        return o.str();
    }
};

Linia losowa(std::mt19937& los) {
    const double szerokosci[] = {0.5, 1, 1.5, 2, 2.5, 3.7, 6, 12.5, 31};
    const int W = 64;
    auto wsp = [&]() {
        switch (los() % 6) {
            case 0: return static_cast<int>(los() % 200) - 68;                    // across the edges
            case 1: return static_cast<int>(los() % 2000000001u) - 1000000000;    // far
            default: return static_cast<int>(los() % W);
        }
    };
    Linia l{wsp(), wsp(), 0, 0, szerokosci[los() % 9]};
    switch (los() % 3) {
        case 0:  // a line of one step or none
            l.x2 = l.x1 + static_cast<int>(los() % 3) - 1;
            l.y2 = l.y1 + static_cast<int>(los() % 3) - 1;
            break;
        default:
            l.x2 = wsp();
            l.y2 = wsp();
    }
    return l;
}

}  // namespace

TEST(Pedzel, GladkaJakPoleWPikselu) {
    std::mt19937 los(20261231u);
    const int W = 64, H = 48, N = 12;  // N x N samples a pixel
    int zle = 0;
    for (int proba = 0; proba < 400 && zle < 5; ++proba) {
        const Linia l = losowa(los);
        Styl s;
        s.wygladzanie = true;
        s.szerokosc = l.szer;
        Obraz img(W, H);
        {
            Pedzel p(img, s, 1);
            p.linia(l.x1, l.y1, l.x2, l.y2);
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int w = 0;
                for (int j = 0; j < N; ++j)
                    for (int i = 0; i < N; ++i)
                        w += od_odcinka(x - 0.5 + (i + 0.5) / N, y - 0.5 + (j + 0.5) / N, l.x1, l.y1, l.x2, l.y2) <=
                             l.szer / 2;
                const double pole = static_cast<double>(w) / (N * N), moje = img.at(x, y) / 255.0;
                // Sampling and the round ends' tangent make a few hundredths
                // (an end's own pixel is taken as the band's, which the next
                // line of a path makes true: up to a fifth more); a pixel
                // left out or filled wrongly, far more.
                const bool przy_koncu = std::max(std::abs(x - l.x1), std::abs(y - l.y1)) <= 1 ||
                                        std::max(std::abs(x - l.x2), std::abs(y - l.y2)) <= 1;
                if (std::fabs(pole - moje) > (przy_koncu ? 0.2 : 0.12)) {
                    if (++zle <= 5)
                        ADD_FAILURE() << l.opis() << ": pixel (" << x << ", " << y << ") " << moje << ", its area " << pole;
                }
            }
    }
}

TEST(Pedzel, BezWygladzaniaSrodkiWPolowieSzerokosci) {
    std::mt19937 los(7u);
    const int W = 64, H = 48;
    int zle = 0;
    for (int proba = 0; proba < 600 && zle < 5; ++proba) {
        Linia l = losowa(los);
        l.szer = std::max(2.0, std::round(l.szer));
        Styl s;
        s.szerokosc = l.szer;
        Obraz img(W, H);
        {
            Pedzel p(img, s, 1);
            p.linia(l.x1, l.y1, l.x2, l.y2);
        }
        // An even width lies half a pixel down and right.
        const double przes = static_cast<long>(l.szer) % 2 == 0 ? 0.5 : 0.0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const double d = od_odcinka(x + przes, y + przes, l.x1, l.y1, l.x2, l.y2);
                // Right at the edge, rounding may go either way.
                if (std::fabs(d - l.szer / 2) < 1e-6) continue;
                if ((d < l.szer / 2) != (img.at(x, y) == 255) && ++zle <= 5)
                    ADD_FAILURE() << l.opis() << ": pixel (" << x << ", " << y << ") " << int(img.at(x, y)) << " at " << d;
            }
    }
}

// A line of one step or none at or past the image's edge covers exactly the
// pixels the same line covers inside a larger image, seen through the
// smaller one; the same for a line ending just beyond the brush's reach.
TEST(Pedzel, PrzyKrawedziJakWSrodku) {
    const int W = 23, H = 17, D = 40;  // the larger image reaches D past each edge
    struct Przypadek {
        double szer;
        bool gladko, gradient;
    };
    const Przypadek przypadki[] = {{1, true, false},  {2, true, false}, {1.5, true, true}, {3.7, true, false},
                                   {6, true, false},  {2, false, false}, {3, false, true}, {5, false, false},
                                   {12.5, true, false}};
    int zle = 0;
    for (const Przypadek& c : przypadki) {
        Styl s;
        s.szerokosc = c.szer;
        s.wygladzanie = c.gladko;
        s.gradient = c.gradient;
        const int r = zasieg_pedzla(s) + 3;
        for (int y1 = -r; y1 < H + r; ++y1)
            for (int x1 = -r; x1 < W + r; ++x1) {
                if (x1 > r && x1 < W - r && y1 > r && y1 < H - r) continue;
                for (int kier = 0; kier < 9; ++kier) {
                    const int x2 = x1 + kier / 3 - 1, y2 = y1 + kier % 3 - 1;
                    Obraz maly(W, H), duzy(W + 2 * D, H + 2 * D);
                    {
                        Pedzel p(maly, s, 1);
                        p.linia(x1, y1, x2, y2);
                    }
                    {
                        Pedzel p(duzy, s, 1);
                        p.linia(x1 + D, y1 + D, x2 + D, y2 + D);
                    }
                    for (int y = 0; y < H; ++y)
                        for (int x = 0; x < W; ++x)
                            if (maly.at(x, y) != duzy.at(x + D, y + D) && ++zle <= 5)
                                ADD_FAILURE() << "width " << c.szer << (c.gladko ? " smooth" : "") << ", (" << x1 << ", "
                                              << y1 << ") - (" << x2 << ", " << y2 << "): pixel (" << x << ", " << y
                                              << ") " << int(maly.at(x, y)) << ", inside " << int(duzy.at(x + D, y + D));
                }
            }
    }
}
