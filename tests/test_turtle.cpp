#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "lsystem.h"
#include "main.h"
#include "reference.h"
#include "prowadzenie.h"
#include "turtle.h"

namespace {

std::vector<Odcinek> narysuj(const char* slowo_, unsigned w, unsigned h, int dl, float przyrost) {
    std::vector<Odcinek> out;
    Zolw z;
    z.start(w, h, dl, przyrost);
    wykonaj(z, slowo_, std::char_traits<char>::length(slowo_), out);
    return out;
}

// The word's pieces through the turtle, as the renderer feeds them.
struct PrzezKawalki {
    Zolw* z;
    std::vector<Odcinek>* linie;
    bool tekst(const char* p, std::size_t n) {
        wykonaj(*z, p, n, *linie);
        return true;
    }
    bool kawalek(const Kawalek& k) {
        wykonaj(*z, k.polecenia.data(), k.polecenia.size(), *linie);
        return true;
    }
};

}  // namespace

TEST(Zolw, KierunkiIPunktyStartu) {
    struct Przypadek {
        const char* slowo;
        unsigned w, h;
        int dl;
        float przyrost;
        std::vector<Odcinek> linie;
    };
    const std::vector<Przypadek> tabela = {
        {"F", 1920, 1080, 100, 90, {{960, 540, 1060, 540}}},
        {"+F", 1920, 1080, 100, 90, {{960, 540, 960, 640}}},
        {"-F", 1920, 1080, 100, 90, {{960, 540, 960, 440}}},
        {"F", 1366, 768, 100, 90, {{683, 384, 783, 384}}},
        {"F", 1365, 767, 10, 90, {{682, 383, 692, 383}}},  // odd sizes round down
        {"[+F]F", 1920, 1080, 100, 90, {{960, 540, 960, 640}, {960, 540, 1060, 540}}},
        {"FF", 1920, 1080, 0, 90, {{960, 540, 960, 540}, {960, 540, 960, 540}}},
        {"F", 1920, 1080, -50, 90, {{960, 540, 910, 540}}},
        {"+F", 1920, 1080, -50, 90, {{960, 540, 960, 490}}},
        {"]F]]F", 100, 100, 10, 90, {{50, 50, 60, 50}, {60, 50, 70, 50}}},  // nothing saved: ignored
        {"fF", 100, 100, 10, 90, {{60, 50, 70, 50}}},                       // f moves, draws nothing
        {"XY~F", 100, 100, 10, 90, {{50, 50, 60, 50}}},
        {"", 100, 100, 10, 90, {}},
    };
    for (const Przypadek& p : tabela) {
        EXPECT_EQ(narysuj(p.slowo, p.w, p.h, p.dl, p.przyrost), p.linie) << p.slowo << " dl=" << p.dl;
        EXPECT_EQ(linie_wzorcowe(p.slowo, p.w, p.h, p.dl, p.przyrost), p.linie) << p.slowo;
    }
}

TEST(Zolw, ZapisObcinaPozycje) {
    std::vector<Odcinek> out;
    Zolw z;
    z.start(200, 200, 10, 90);
    z.px = 100.7f;
    z.py = 50.2f;
    wykonaj(z, "[F]F", 4, out);
    const std::vector<Odcinek> oczekiwane = {{100, 50, 110, 50}, {100, 50, 110, 50}};
    EXPECT_EQ(out, oczekiwane);
    EXPECT_FLOAT_EQ(z.px, 110.0f);
}

TEST(Zolw, PierwszyKrokZawszeOdZera) {
    Zolw z;
    z.start(1920, 1080, 7, 33);
    std::vector<Odcinek> out;
    wykonaj(z, "++[F", 4, out);
    z.start(1920, 1080, 100, 90);  // a new drawing: heading 0, length as typed
    wykonaj(z, "F", 1, out);
    EXPECT_EQ(out.back(), (Odcinek{960, 540, 1060, 540}));
    EXPECT_TRUE(z.stos_x.empty());
}

// The renderer's path (lazy word, prepared pieces, cached steps) gives
// exactly the lines of the plain turtle, for every catalogue row and for
// headings far beyond the range where float headings are exact.
TEST(Zolw, SzybkiRownaWzorcowemu) {
    struct Przypadek {
        std::string aksjomat, r1, w1, r2, w2;
        float kat;
        int n, dl;
        unsigned w = 1366, h = 768;
    };
    std::vector<Przypadek> tabela;
    for (int nr = 1; nr <= ILE_WIERSZY; ++nr) {
        const Wiersz& w = KATALOG[nr - 1];
        for (int n : {0, 1, 3, 5}) tabela.push_back({w.zbior, w.regula, w.regula_wzor, w.regula2, w.regula_wzor2, w.przyrost_kat, n, 7});
    }
    // Figures far larger than the image, on every side of it and across the
    // zero lines: pieces wholly off the image are jumped over or followed
    // without drawing, and must land exactly where the plain turtle does.
    for (int nr : {3, 4, 5, 6, 7, 9, 10, 11, 12}) {
        const Wiersz& w = KATALOG[nr - 1];
        for (int dl : {3, -2}) tabela.push_back({w.zbior, w.regula, w.regula_wzor, w.regula2, w.regula_wzor2, w.przyrost_kat, nr == 5 ? 4 : 6, dl, 64, 48});
    }
    // Many pieces, small next to the figure: most start off the image.
    for (auto [nr, n, dl] : {std::tuple{1, 7, 3}, {2, 6, 3}, {3, 8, 2}, {7, 10, 3}, {8, 6, 3}, {9, 6, 4}, {10, 5, 5}, {12, 7, 2}}) {
        const Wiersz& w = KATALOG[nr - 1];
        tabela.push_back({w.zbior, w.regula, w.regula_wzor, w.regula2, w.regula_wzor2, w.przyrost_kat, n, dl, 64, 48});
    }
    tabela.push_back({"X", "X", "-YF+XFX+FY-", "Y", "+XF-YFY-FX+", 270, 7, 2, 50, 40});
    tabela.push_back({"X", "X", "-YF+XFX+FY-", "Y", "+XF-YFY-FX+", -90, 7, 3, 50, 40});
    tabela.push_back({"F", "F", "F+F-F-F+F", "~", "~", 450, 5, 4, 40, 40});
    tabela.push_back({"F", "F", "F+F-f-F+F", "~", "~", 90, 5, 1, 30, 20});
    tabela.push_back({"X", "X", "-YF+XFX+FY-", "Y", "+XF-YFY-FX+", 1e7f, 6, 5});
    tabela.push_back({"F", "F", "F+F+F-f[+F]", "~", "~", 25.7f, 5, 3});
    tabela.push_back({"YXY", "X", "---FYX+YFY+XYF---", "Y", "+XF-XYX-FX+", 90, 7, 1});
    for (const Przypadek& p : tabela) {
        const Reguly r = zbuduj_reguly(p.r1, p.w1, p.r2, p.w2);
        Slowo s;
        ASSERT_EQ(s.przygotuj(p.aksjomat, r, p.n), Slowo::Stan::gotowe);
        std::vector<Odcinek> szybkie;
        Zolw z;
        z.start(p.w, p.h, p.dl, p.kat);
        PrzezKawalki sink{&z, &szybkie};
        s.rozwin(sink);
        const std::vector<Odcinek> wzor = linie_wzorcowe(przepisz(p.aksjomat, r, p.n), p.w, p.h, p.dl, p.kat);
        ASSERT_EQ(szybkie.size(), wzor.size()) << p.aksjomat << " n=" << p.n;
        EXPECT_TRUE(szybkie == wzor) << p.aksjomat << " n=" << p.n << " kat=" << p.kat;

        // And the picture the renderer makes is the picture of those lines,
        // with pieces of any size (small ones: many start off the image).
        Obraz ref(static_cast<int>(p.w), static_cast<int>(p.h));
        for (const Odcinek& o : wzor) line(o.x1, o.y1, o.x2, o.y2, ref);
        for (std::size_t kawalek : {std::size_t{48}, NAJWIEKSZY_KAWALEK}) {
            Slowo sk;
            ASSERT_EQ(sk.przygotuj(p.aksjomat, r, p.n, kawalek), Slowo::Stan::gotowe);
            Obraz img(static_cast<int>(p.w), static_cast<int>(p.h));
            Zolw z2;
            z2.start(p.w, p.h, p.dl, p.kat);
            rysuj_slowo(sk, z2, img, false);
            EXPECT_TRUE(img.piksele == ref.piksele)
                << p.aksjomat << " n=" << p.n << " dl=" << p.dl << " kat=" << p.kat << " pieces " << kawalek;
            // Every row it drew is among the rows handed to the window.
            for (int yy = 0; yy < img.wys; ++yy)
                for (int xx = 0; xx < img.szer; ++xx)
                    if (img.at(xx, yy)) {
                        ASSERT_TRUE(yy >= img.brudne_od && yy <= img.brudne_do) << p.aksjomat << " row " << yy;
                        break;
                    }
            // The turtle ends exactly where the plain one does.
            Zolw z3;
            z3.start(p.w, p.h, p.dl, p.kat);
            std::vector<Odcinek> koniec, ostatni;
            const std::string dosl = przepisz(p.aksjomat, r, p.n) + "F";
            wykonaj(z3, dosl.data(), dosl.size(), koniec);
            wykonaj(z2, "F", 1, ostatni);
            EXPECT_TRUE(koniec.back() == ostatni.back()) << p.aksjomat << " n=" << p.n << " dl=" << p.dl;
            EXPECT_EQ(z2.px, z3.px);
            EXPECT_EQ(z2.py, z3.py);
            EXPECT_EQ(z2.kat, z3.kat);
        }
    }
}

// Saves that no later `]` of the word can reach are dropped as the drawing
// goes, and the drawing stays exactly that of the plain turtle, which keeps
// them all: words whose brackets never close, close before they open, or
// reach back far, through pieces of every size and runs of plain symbols.
TEST(Zolw, ZapomnianeZapisyNieZmieniajaRysunku) {
    struct Przypadek {
        const char *aksjomat, *r1, *w1, *r2, *w2;
        float kat;
        int n, dl;
    };
    const Przypadek tabela[] = {
        {"F", "F", "[F[F", "~", "~", 90, 9, 3},
        {"F", "F", "F[+F[-F]F", "~", "~", 45, 7, 4},
        {"F", "F", "F[+F[-F]F", "~", "~", 25.7f, 7, 5},
        {"F", "F", "F[+F]F]-F[F", "~", "~", 90, 6, 3},
        {"]X[Y]", "X", "[+FY]X]", "Y", "Y[-F[Y", 30, 7, 6},
        {"[[[X", "X", "]X]]+FY", "Y", "[]][[-FY", 60, 6, 4},
        {"X", "X", "X[+F[-F[F" "YY" "]", "Y", "[F+", 15, 7, 3},
        {"XY", "X", "XF[-X[+", "Y", "Y]F]", 90, 8, 2},
        {"XY", "X", "X[+F", "Y", "Y]F", 33, 9, 7},    // every save gone back to, the oldest last
        {"XY", "X", "XX[+F", "Y", "Y]-F", 33, 8, 7},  // most never gone back to
    };
    for (const Przypadek& p : tabela) {
        const Reguly r = zbuduj_reguly(p.r1, p.w1, p.r2, p.w2);
        const std::string dosl = przepisz(p.aksjomat, r, p.n);
        const unsigned W = 160, H = 120;
        const std::vector<Odcinek> wzor = linie_wzorcowe(dosl, W, H, p.dl, p.kat);
        Obraz ref(W, H);
        for (const Odcinek& o : wzor) line(o.x1, o.y1, o.x2, o.y2, ref);
        Zolw koniec;
        koniec.start(W, H, p.dl, p.kat);
        std::vector<Odcinek> nic;
        wykonaj(koniec, dosl.data(), dosl.size(), nic);
        for (std::size_t kawalek : {std::size_t{1}, std::size_t{7}, std::size_t{64}, NAJWIEKSZY_KAWALEK}) {
            Slowo s;
            ASSERT_EQ(s.przygotuj(p.aksjomat, r, p.n, kawalek), Slowo::Stan::gotowe);
            Obraz img(W, H);
            Zolw z;
            z.start(W, H, p.dl, p.kat);
            z.zapas_zapisow = 0;  // drop as early as allowed
            rysuj_slowo(s, z, img, false);
            EXPECT_TRUE(img.piksele == ref.piksele) << p.w1 << " n=" << p.n << " pieces " << kawalek;
            EXPECT_EQ(z.px, koniec.px) << p.w1 << " n=" << p.n << " pieces " << kawalek;
            EXPECT_EQ(z.py, koniec.py);
            EXPECT_EQ(z.kat, koniec.kat);
            EXPECT_EQ(z.b, koniec.b);
            EXPECT_EQ(z.a, koniec.a);
            // Only what the rest of the word could have used is left, and
            // never more than the dropping allows plus one piece's own.
            EXPECT_LE(z.stos_x.size(), static_cast<std::size_t>(s.zapisy().zasieg) + kawalek + 1)
                << p.w1 << " n=" << p.n;
        }
    }
}
