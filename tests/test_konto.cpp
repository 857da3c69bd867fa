// A try's account (skroty/konto.h): given costs per symbol with and
// without the try, it gives the chances to the cheaper way, samples the
// dearer one ever more rarely but never stops, and follows a change.
#include <gtest/gtest.h>

#include <cstdint>

#include "skroty/konto.h"

namespace {

// `n` chances, the try costing `z` per symbol and the plain way `bez`:
// how many of them it was tried at.
std::uint32_t szanse(Konto& k, std::uint32_t n, double z, double bez) {
    std::uint32_t proby = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const bool t = k.probowac();
        proby += t;
        k.rozlicz(t, t ? z : bez);
    }
    return proby;
}

TEST(Konto, DajeSzanseTanszemu) {
    struct Przypadek {
        double z, bez;
        bool tanszy;  // whether the try is the cheaper
    };
    // Both sides of equal costs, and costs far apart.
    const Przypadek tabela[] = {{1.0, 2.0, true}, {2.0, 1.0, false}, {1.0, 1.01, true}, {1.01, 1.0, false},
                                {0.01, 100.0, true}, {100.0, 0.01, false}};
    for (const Przypadek& p : tabela) {
        Konto k;
        const std::uint32_t n = 100000;
        const std::uint32_t proby = szanse(k, n, p.z, p.bez);
        // The dearer way: sampled after 1, 2, 4, ... chances, at most
        // NAJRZADZIEJ apart: about log2 of it plus n / NAJRZADZIEJ times,
        // besides the first two of each way.
        const std::uint32_t dalsze = 2 + 13 + n / Konto::NAJRZADZIEJ + 2;
        if (p.tanszy) EXPECT_GE(proby, n - dalsze) << p.z << " against " << p.bez;
        else EXPECT_LE(proby, dalsze) << p.z << " against " << p.bez;
        // ... and never left alone for good.
        if (p.tanszy) EXPECT_LT(proby, n) << p.z << " against " << p.bez;
        else EXPECT_GT(proby, 2u) << p.z << " against " << p.bez;
    }
}

TEST(Konto, PierwszaProbkaTo_Rozgrzewka) {
    // The first chance of a try that makes its trace costs it 1000 times
    // the rest: the second sample replaces it, and the try keeps its chances.
    Konto k;
    ASSERT_TRUE(k.probowac());
    k.rozlicz(true, 1000.0);
    EXPECT_LE(szanse(k, 1000, 0.5, 1.0), 1000u);
    EXPECT_GE(szanse(k, 1000, 0.5, 1.0), 990u);
}

TEST(Konto, IdzieZaZmiana) {
    // A try that pays, then stops paying, then pays again: each time the
    // chances follow within a few of the dearer way's samples.
    Konto k;
    EXPECT_GE(szanse(k, 20000, 1.0, 2.0), 19980u);
    const std::uint32_t potem = szanse(k, 20000, 3.0, 2.0);
    EXPECT_LE(potem, 20u);
    // Kept back for long, it is sampled NAJRZADZIEJ apart at the most:
    // found paying again within two such waits and a few samples.
    const std::uint32_t znowu = szanse(k, 4 * Konto::NAJRZADZIEJ, 1.0, 2.0);
    EXPECT_GE(znowu, 4 * Konto::NAJRZADZIEJ - 2 * Konto::NAJRZADZIEJ - 20);
}

}  // namespace
