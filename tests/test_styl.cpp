// The style's values as the command line reads them, and the gradient's
// colours segment by segment.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "styl.h"

// Each row's text goes through czytaj_kolor; an accepted one is also written by nazwa_koloru and
// read again, so the two functions are held to the same format.
TEST(Styl, Kolory) {
    struct Przypadek {
        const char* tekst;
        bool dobry;
        Kolor k;
    };
    const Przypadek przypadki[] = {
        {"#000000", true, {0, 0, 0}},       {"#ffffff", true, {255, 255, 255}}, {"#FF8000", true, {255, 128, 0}},
        {"#0a0B0c", true, {10, 11, 12}},    {"#12345", false, {}},               {"#1234567", false, {}},
        {"123456", false, {}},              {"#gg0000", false, {}},              {"#12 456", false, {}},
        {"", false, {}},                    {"#", false, {}},                    {"red", false, {}},
        {" #123456", false, {}},            {"#123456 ", false, {}},             {"#-12345", false, {}},
    };
    for (const Przypadek& p : przypadki) {
        // {1, 2, 3} is the colour of no good row, so a refused text that still wrote to k would
        // show.
        Kolor k{1, 2, 3};
        EXPECT_EQ(czytaj_kolor(p.tekst, k), p.dobry) << p.tekst;
        if (p.dobry) {
            EXPECT_EQ(k, p.k) << p.tekst;
            Kolor z{};
            EXPECT_TRUE(czytaj_kolor(nazwa_koloru(k).c_str(), z) && z == k) << p.tekst << ": written and read back";
        } else {
            EXPECT_EQ(k, (Kolor{1, 2, 3})) << p.tekst << ": left as it was";
        }
    }
    // Digits are written in lower case and each channel takes two: 10 becomes "0a", not "a".
    EXPECT_EQ(nazwa_koloru({255, 128, 10}), "#ff800a");
    Kolor k;
    EXPECT_FALSE(czytaj_kolor(nullptr, k));
}

TEST(Styl, Szerokosci) {
    struct Przypadek {
        const char* tekst;
        bool dobry;
        double w;
    };
    const Przypadek przypadki[] = {
        {"1", true, 1},      {"2.5", true, 2.5},   {".5", true, 0.5},      {"1000", true, 1000},
        {"0.001", true, 0.001}, {"1000.0", true, 1000}, {"0", false, 0},   {"0.0", false, 0},
        {"-1", false, 0},    {"1000.01", false, 0}, {"1e1", false, 0},     {"0x10", false, 0},
        {"nan", false, 0},   {"inf", false, 0},    {" 2", false, 0},       {"2 ", false, 0},
        {"", false, 0},      {".", false, 0},      {"1.2.3", false, 0},    {"+2", false, 0},
    };
    for (const Przypadek& p : przypadki) {
        // -7 lies outside the accepted widths, so a refusal that changed w cannot pass for a value
        // that was read.
        double w = -7;
        EXPECT_EQ(czytaj_szerokosc(p.tekst, w), p.dobry) << p.tekst;
        EXPECT_EQ(w, p.dobry ? p.w : -7) << p.tekst;
    }
}

// The step by step colours are kolor_odcinka's, for counts small and large,
// taken one by one and in jumps.
TEST(Styl, KrokGradientuJakKolorOdcinka) {
    Styl s;
    s.gradient = true;
    // The pairs have channels that fall, rise, stay equal or differ by only one (10 to 11), which
    // over 123457 segments must change at exactly the right one.
    const Kolor pary[][2] = {{{255, 0, 0}, {0, 0, 255}}, {{0, 0, 0}, {255, 255, 255}}, {{10, 200, 30}, {11, 7, 30}},
                             {{128, 128, 128}, {128, 128, 128}}};
    for (const auto& para : pary) {
        s.linia = para[0];
        s.koniec = para[1];
        for (std::uint64_t ile : std::vector<std::uint64_t>{1, 2, 3, 10, 255, 256, 1000, 123457}) {
            KrokGradientu k(s, ile);
            for (std::uint64_t nr = 0; nr < ile; ++nr) {
                // ASSERT ends the test at the first wrong segment, instead of reporting up to
                // 123457 of them.
                ASSERT_EQ(k.kolor(), kolor_odcinka(s, nr, ile)) << "segment " << nr << " of " << ile;
                // This also runs after the last segment, so stepping once past the end must be
                // allowed; the colour there is not read.
                k.dalej();
            }
            EXPECT_EQ(kolor_odcinka(s, 0, ile), s.linia);
            // A single segment is both first and last and takes s.linia, so the end colour is
            // reached only from two segments up.
            if (ile >= 2) {
                EXPECT_EQ(kolor_odcinka(s, ile - 1, ile), s.koniec);
            }
        }
        // Jumps, as a brush counts lines left undrawn, up to 10^12 lines.
        for (std::uint64_t ile : std::vector<std::uint64_t>{1000, 1000000007, 1000000000000}) {
            KrokGradientu k(s, ile);
            std::uint64_t nr = 0;
            // The jumps mix none, short and long: with 1000 lines they are 0, 1, 7, 333, 1, 200, 2
            // and 142.
            const std::uint64_t skoki[] = {0, 1, 7, ile / 3, 1, ile / 5, 2, ile / 7};
            for (std::uint64_t skok : skoki) {
                if (nr + skok >= ile) break;
                k.dalej(skok);
                nr += skok;
                ASSERT_EQ(k.kolor(), kolor_odcinka(s, nr, ile)) << "segment " << nr << " of " << ile;
                // Single steps after each jump check that the jump left the stepper's inner state
                // right, not just its current colour. With 1000 lines, the jump of 7 goes from 7
                // to 14 and these steps reach 17.
                for (int i = 0; i < 3 && nr + 1 < ile; ++i) {
                    k.dalej();
                    ++nr;
                    ASSERT_EQ(k.kolor(), kolor_odcinka(s, nr, ile)) << "segment " << nr << " of " << ile;
                }
            }
            EXPECT_EQ(kolor_odcinka(s, ile - 1, ile), s.koniec);
        }
    }
}
