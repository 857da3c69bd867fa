#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <utility>

#include "obraz.h"

namespace {

std::set<std::pair<int, int>> biale(const Obraz& img, int dx = 0, int dy = 0) {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < img.wys; ++y)
        for (int x = 0; x < img.szer; ++x)
            if (img.at(x, y)) s.insert({x + dx, y + dy});
    return s;
}

}  // namespace

TEST(Linia, KsztaltyIKonce) {
    struct Przypadek {
        int x1, y1, x2, y2;
        std::set<std::pair<int, int>> piksele;
    };
    const Przypadek tabela[] = {
        {2, 2, 2, 2, {{2, 2}}},
        {1, 1, 4, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {4, 1, 1, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {3, 0, 3, 2, {{3, 0}, {3, 1}, {3, 2}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
    };
    for (const Przypadek& p : tabela) {
        Obraz img(8, 8);
        line(p.x1, p.y1, p.x2, p.y2, img);
        EXPECT_EQ(biale(img), p.piksele) << p.x1 << "," << p.y1 << " -> " << p.x2 << "," << p.y2;
        EXPECT_TRUE(img.brudny());
    }
}

// A clipped line sets exactly the pixels that the same line sets in a larger
// image, as far as they fall inside the smaller one.
// Lines of any length, and lines of one step across the edges.
TEST(Linia, PrzycinanieNieZmieniaPikseli) {
    std::mt19937 gen(12345);
    std::uniform_int_distribution<int> d(-60, 100), brzeg(-2, 42), krok(-1, 1);
    for (int i = 0; i < 6000; ++i) {
        const bool krotka = i % 2 == 1;
        const int x1 = krotka ? brzeg(gen) : d(gen), y1 = krotka ? brzeg(gen) : d(gen);
        const int x2 = krotka ? x1 + krok(gen) : d(gen), y2 = krotka ? y1 + krok(gen) : d(gen);
        Obraz duzy(200, 200), maly(40, 30);
        line(x1 + 80, y1 + 80, x2 + 80, y2 + 80, duzy);
        line(x1, y1, x2, y2, maly);
        std::set<std::pair<int, int>> oczekiwane;
        for (auto [x, y] : biale(duzy, -80, -80))
            if (x >= 0 && x < 40 && y >= 0 && y < 30) oczekiwane.insert({x, y});
        ASSERT_EQ(biale(maly), oczekiwane) << x1 << "," << y1 << " -> " << x2 << "," << y2;
        if (oczekiwane.empty()) {
            EXPECT_FALSE(maly.brudny());
        } else {
            int lo = 1 << 30, hi = -1;
            for (auto [x, y] : oczekiwane) { lo = std::min(lo, y); hi = std::max(hi, y); }
            EXPECT_LE(maly.brudne_od, lo);
            EXPECT_GE(maly.brudne_do, hi);
        }
    }
}

// Coordinates at the ends of the int range: no overflow, no endless walk,
// and the visible part is where it belongs.
TEST(Linia, SkrajneWspolrzedne) {
    Obraz img(100, 50);
    line(10, 20, INT_MAX, 20, img);
    EXPECT_EQ(img.at(10, 20), 255);
    EXPECT_EQ(img.at(99, 20), 255);
    EXPECT_EQ(img.at(9, 20), 0);
    img.wyczysc();
    line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, img);
    EXPECT_EQ(img.at(0, 0), 255);
    EXPECT_EQ(img.at(49, 49), 255);
    img.wyczysc();
    line(INT_MIN, 5, INT_MIN, 40, img);
    line(5, INT_MAX, 90, INT_MAX, img);
    EXPECT_FALSE(img.brudny());
    Obraz pusty(0, 0);
    line(0, 0, 5, 5, pusty);
}
