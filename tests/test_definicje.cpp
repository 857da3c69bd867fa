// The L-system language: random definitions of three to six rules, plain and
// weighted, with random drawing and moving symbols, against the literal
// algorithm (the word built pass by pass, each occurrence's choice from its
// place, then a plain turtle); the choice itself pinned to its numbers; the
// rules as written; definition files, good and bad, and the one we ship.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "definicja.h"
#include "losowanie.h"
#include "lsystem.h"
#include "main.h"
#include "plik_definicji.h"
#include "prowadzenie.h"
#include "reference.h"
#include "skroty.h"
#include "turtle.h"

namespace {

// ---- the literal algorithm, written again from the rules ----

std::uint64_t miesz(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// The draw of the symbol at place i of the word after k passes.
std::uint64_t los_wzor(std::uint64_t ziarno, std::uint64_t k, std::uint64_t i) {
    const std::uint64_t sol = miesz(miesz(ziarno + 0x9E3779B97F4A7C15ULL) ^ (k * 0xC2B2AE3D27D4EB4FULL));
    return miesz(sol + i * 0xD1B54A32D192ED03ULL);
}

struct Wzor {
    std::string axiom;
    std::vector<RegulaTekstu> reguly;
    std::string draw = "F", move = "f";
    std::uint64_t seed = 1;
    int n = 0;
};

// The word after n passes, pass by pass, in the turtle's meaning.
std::string slowo_wzorcowe(const Wzor& d) {
    std::string s = d.axiom;
    for (int k = 0; k < d.n; ++k) {
        std::string t;
        for (std::size_t i = 0; i < s.size(); ++i) {
            std::vector<const RegulaTekstu*> z;
            for (const RegulaTekstu& r : d.reguly)
                if (r.symbol == static_cast<unsigned char>(s[i])) z.push_back(&r);
            if (z.empty()) {
                t += s[i];
            } else if (!z[0]->ma_wage) {
                t += z[0]->wzor;
            } else {
                __extension__ typedef unsigned __int128 u128;
                std::uint64_t suma = 0;
                for (const RegulaTekstu* r : z) suma += r->waga;
                const std::uint64_t x = static_cast<std::uint64_t>(
                    static_cast<u128>(los_wzor(d.seed, static_cast<std::uint64_t>(k), i)) * suma >> 64);
                std::uint64_t do_ = 0;
                for (const RegulaTekstu* r : z) {
                    do_ += r->waga;
                    if (x < do_) {
                        t += r->wzor;
                        break;
                    }
                }
            }
        }
        s.swap(t);
    }
    for (char& c : s) {
        if (d.draw.find(c) != std::string::npos) c = 'F';
        else if (d.move.find(c) != std::string::npos) c = 'f';
        else if (std::string("+-[]").find(c) == std::string::npos) c = '.';
    }
    return s;
}

// A word as the turtle reads it: F, f, + - [ ] and '.' for all else.
std::string czytane(std::string s) {
    for (char& c : s)
        if (std::string("Ff+-[]").find(c) == std::string::npos) c = '.';
    return s;
}

Reguly reguly_programu(const Wzor& d) {
    Reguly r;
    std::string blad;
    EXPECT_TRUE(reguly_z_listy(d.reguly, r, blad)) << blad;
    EXPECT_TRUE(ustaw_symbole(d.draw, d.move, r, blad)) << blad;
    r.ziarno = d.seed;
    return r;
}

std::string opis(const Wzor& d) {
    std::ostringstream o;
    o << "axiom '" << d.axiom << "'";
    for (const RegulaTekstu& r : d.reguly) {
        o << " " << r.symbol;
        if (r.ma_wage) o << "(" << r.waga << ")";
        o << "=" << r.wzor;
    }
    o << " draw '" << d.draw << "' move '" << d.move << "' seed " << d.seed << " passes " << d.n;
    return o.str();
}

// Random definitions over F G X Y A f + - [ ]: three to six rules, each
// symbol's either plain (now and then two of them, the first winning) or two
// or three weighted ones; drawing and moving symbols picked anew.
class Losowanie {
public:
    explicit Losowanie(std::uint32_t z) : los_(z) {}

    Wzor wzor() {
        Wzor d;
        d.axiom = slowo(1, 5);
        const std::string symbole = "FGXYA";
        const int ile = 3 + static_cast<int>(los_() % 4);
        while (static_cast<int>(d.reguly.size()) < ile) {
            const unsigned char c = static_cast<unsigned char>(symbole[los_() % symbole.size()]);
            int rodzaj = 0;  // 0: no rule yet, 1: plain ones, 2: weighted ones
            for (const RegulaTekstu& r : d.reguly)
                if (r.symbol == c) rodzaj = r.ma_wage ? 2 : 1;
            if (rodzaj == 2) continue;
            const bool losowy = rodzaj == 0 && los_() % 2 == 0;
            const int razy = losowy ? 2 + static_cast<int>(los_() % 2) : 1;
            const std::uint64_t wagi[] = {1, 1000000, 500000, 2250000, 3, 7000000};
            for (int j = 0; j < razy; ++j) {
                RegulaTekstu r;
                r.symbol = c;
                r.ma_wage = losowy;
                r.waga = losowy ? wagi[los_() % 6] : 0;
                r.wzor = slowo(1, 7);
                d.reguly.push_back(r);
            }
        }
        const std::string mozliwe = "FGXYAf";
        d.draw.clear();
        d.move.clear();
        for (const char c : mozliwe) {
            const unsigned k = los_() % 3;
            if (k == 0) d.draw += c;
            else if (k == 1) d.move += c;
        }
        if (los_() % 4 == 0) {
            d.draw = "F";
            d.move = "f";
        }
        d.seed = los_() % 3 == 0 ? los_() : los_() % 4;
        return d;
    }
    std::uint32_t operator()() { return los_(); }

private:
    std::mt19937 los_;
    std::string slowo(int od, int do_) {
        const int n = od + static_cast<int>(los_() % static_cast<unsigned>(do_ - od + 1));
        static const char* const k[] = {"F", "G", "X", "Y", "A", "f", "+", "-", "+", "-", "[", "]", "[F]", "[+G]"};
        std::string s;
        for (int i = 0; i < n; ++i) s += k[los_() % (sizeof k / sizeof k[0])];
        return s;
    }
};

Obraz obraz_wzorcowy(const std::string& s, int szer, int wys, int dl, float kat) {
    Obraz img(szer, wys);
    for (const Odcinek& o : linie_wzorcowe(s, static_cast<unsigned>(szer), static_cast<unsigned>(wys), dl, kat))
        line(o.x1, o.y1, o.x2, o.y2, img);
    return img;
}

int ile_losowych() {
    const char* e = std::getenv("FRAKTALE_LOSOWE");
    return e ? std::atoi(e) / 10 : 400;
}

}  // namespace

// The choice's own numbers, the same on every system (worked out apart from
// the program): a change of the mix would change every stochastic picture.
TEST(Losowanie, LiczbyWyboru) {
    EXPECT_EQ(los_wystapienia(sol_przebiegu(1, 0), 0), 0x0A385EF24FA6A992ULL);
    EXPECT_EQ(los_wystapienia(sol_przebiegu(12345, 3), 1000000007), 0xA51058B6A5E079CCULL);
    EXPECT_EQ(los_wystapienia(sol_przebiegu(UINT64_MAX, 999999), UINT64_MAX), 0x6B07EEFADBA571E0ULL);
    EXPECT_EQ(los_wzor(12345, 3, 1000000007), 0xA51058B6A5E079CCULL);
    Warianty w;
    w.progi = {1, 3, 6};
    w.suma = 6;
    EXPECT_EQ(w.wybierz(0), 0u);
    EXPECT_EQ(w.wybierz(UINT64_MAX), 2u);
    EXPECT_EQ(w.wybierz((UINT64_MAX / 6) * 2), 1u);
    EXPECT_EQ(w.wybierz((UINT64_MAX / 6) * 3 + 10), 2u);
}

// Random definitions: the lazy word, drawn with every shortcut, each one off
// and none, is the literal word's picture; its text is the literal word.
TEST(Losowanie, RowneWzorcowi) {
    Losowanie los(20261231u);
    int porownane = 0, losowe = 0;
    for (int proba = 0; proba < ile_losowych() * 20 && porownane < ile_losowych(); ++proba) {
        Wzor d = los.wzor();
        const Reguly r = reguly_programu(d);
        int n = 0;
        std::string dosl;
        for (int k = 1; k <= 12; ++k) {
            d.n = k;
            const std::string t = slowo_wzorcowe(d);
            if (t.size() > 6000) break;
            n = k;
            dosl = t;
        }
        if (n == 0) continue;
        d.n = n;
        Slowo s;
        const Slowo::Stan st = s.przygotuj(d.axiom, r, d.n);
        // The saves are bounded over every choice: a short word whose other
        // choices would pile up saves may be refused.
        const bool ma_wagi = std::any_of(d.reguly.begin(), d.reguly.end(), [](const RegulaTekstu& g) { return g.ma_wage; });
        if (st == Slowo::Stan::za_duzo_zapisow && ma_wagi) continue;
        ASSERT_EQ(st, Slowo::Stan::gotowe) << opis(d);
        ASSERT_TRUE(czytane(s.tekst()) == dosl) << opis(d);
        EXPECT_GE(s.dlugosc().w, dosl.size()) << opis(d);
        if (!s.dlugosc_gorna()) {
            EXPECT_EQ(s.dlugosc().w, dosl.size()) << opis(d);
        }
        losowe += s.losowe();
        const int rozmiary[] = {16, 64, 200};
        const int szer = rozmiary[los() % 3], wys = rozmiary[los() % 3];
        const int dl = static_cast<int>(los() % 7) - 1;
        const float katy[] = {90.0f, 60.0f, 25.7f, 45.0f, 120.0f};
        const float kat = katy[los() % 5];
        const Obraz ref = obraz_wzorcowy(dosl, szer, wys, dl, kat);
        std::vector<std::uint32_t> maski = {WSZYSTKIE_SKROTY, 0};
        if (!s.losowe())
            for (unsigned k = 0; k < ILE_SKROTOW; ++k) maski.push_back(WSZYSTKIE_SKROTY & ~bit(static_cast<Skrot>(k)));
        for (const std::uint32_t m : maski) {
            Zolw z;
            SkrotyRysunku r;
            r.wlaczone = m;
            z.start(static_cast<std::uint32_t>(szer), static_cast<std::uint32_t>(wys), dl, kat);
            Obraz img(szer, wys);
            rysuj_slowo(s, z, img, false, nullptr, &r);
            EXPECT_TRUE(img.piksele == ref.piksele) << "mask " << m << " " << opis(d) << " angle " << kat << " length " << dl;
        }
        ++porownane;
    }
    EXPECT_GE(porownane, ile_losowych() / 2);
    EXPECT_GE(losowe, porownane / 4);
}

// A stochastic word at a count where the literal one would be large: the same
// word whatever the sink (the drawing's, the text's), its size within the
// bound, and another seed another word.
TEST(Losowanie, DuzeSlowoIZiarno) {
    Wzor d;
    d.axiom = "X";
    RegulaTekstu r;
    r.ma_wage = true;
    r.symbol = 'X';
    for (const char* w : {"F[+X]F[-X]+X", "F[-X]F[+X]-X", "F[+X][-X]F+X"}) {
        r.waga = WAGA_JEDNOSTKA;
        r.wzor = w;
        d.reguly.push_back(r);
    }
    d.reguly.push_back({'F', false, 0, "FF"});
    d.n = 7;
    Slowo s;
    ASSERT_EQ(s.przygotuj(d.axiom, reguly_programu(d), d.n), Slowo::Stan::gotowe);
    const std::string t = czytane(s.tekst());
    EXPECT_TRUE(t == slowo_wzorcowe(d));
    EXPECT_FALSE(s.dlugosc_gorna());  // every alternative has the same length
    EXPECT_EQ(s.dlugosc().w, t.size());
    EXPECT_NEAR(static_cast<double>(s.dlugosc_spodziewana()), static_cast<double>(t.size()), 1.0);
    {
        // Alternatives of unlike lengths: the bound above the word, the
        // estimate for the progress line near it.
        Wzor k;
        k.axiom = "F";
        k.reguly = {{'F', true, 1, "F[+F]F[-F]F"}, {'F', true, 1, "F[+F]F"}, {'F', true, 1, "F[-F]F"}};
        k.n = 9;
        Slowo sk;
        ASSERT_EQ(sk.przygotuj(k.axiom, reguly_programu(k), k.n), Slowo::Stan::gotowe);
        const double dl = static_cast<double>(slowo_wzorcowe(k).size());
        EXPECT_TRUE(sk.dlugosc_gorna());
        EXPECT_GT(static_cast<double>(sk.dlugosc().w), 2 * dl);
        // (The first choices weigh most: the word may well be half again as
        // long or short as expected.)
        EXPECT_GT(static_cast<double>(sk.dlugosc_spodziewana()), dl / 2);
        EXPECT_LT(static_cast<double>(sk.dlugosc_spodziewana()), dl * 2);
    }
    d.seed = 2;
    Slowo s2;
    ASSERT_EQ(s2.przygotuj(d.axiom, reguly_programu(d), d.n), Slowo::Stan::gotowe);
    EXPECT_FALSE(czytane(s2.tekst()) == t);
    EXPECT_TRUE(czytane(s2.tekst()) == slowo_wzorcowe(d));
}

// Refusals of stochastic words: too long by the longest alternative, too
// deep, too many saves; and no refusal just below.
TEST(Losowanie, Odmowy) {
    auto przygotuj = [](const std::string& ax, const std::vector<RegulaTekstu>& rg, int n, Slowo& s) {
        Wzor d;
        d.axiom = ax;
        d.reguly = rg;
        return s.przygotuj(ax, reguly_programu(d), n);
    };
    const std::vector<RegulaTekstu> krzak = {{'F', true, 1, "F[+F]F"}, {'F', true, 1, "F[+F]F[-F]F"}};
    Slowo s;
    // The longest alternative gives 2.5 * 5^k - 1.5 symbols: 3.8e11 at 16.
    EXPECT_EQ(przygotuj("F", krzak, 16, s), Slowo::Stan::gotowe);
    EXPECT_TRUE(s.dlugosc_gorna());
    EXPECT_EQ(s.dlugosc().w, 381469726561ULL);
    EXPECT_EQ(przygotuj("F", krzak, 17, s), Slowo::Stan::za_dlugie);
    EXPECT_TRUE(s.dlugosc_gorna());
    EXPECT_GT(s.dlugosc().w, NAJDLUZSZE_SLOWO);
    const std::vector<RegulaTekstu> wolny = {{'X', true, 1, "X"}, {'X', true, 1, "Y"}};
    EXPECT_EQ(przygotuj("X", wolny, NAJWIEKSZA_GLEBOKOSC_LOSOWA, s), Slowo::Stan::gotowe);
    EXPECT_EQ(przygotuj("X", wolny, NAJWIEKSZA_GLEBOKOSC_LOSOWA + 1, s), Slowo::Stan::za_glebokie);
    EXPECT_EQ(s.najwiecej_przebiegow(), NAJWIEKSZA_GLEBOKOSC_LOSOWA);
    // Nothing rewritten after the first pass: any count.
    const std::vector<RegulaTekstu> raz = {{'X', true, 1, "F"}, {'X', true, 1, "G"}};
    EXPECT_EQ(przygotuj("X", raz, 2000000000, s), Slowo::Stan::gotowe);
    EXPECT_EQ(s.glebokosc(), 1);
    // Saves that may pile up, and be gone back to: 2^(k+1) - 2 of them at
    // most, and 2^k - 1 going back.
    const std::vector<RegulaTekstu> stos = {{'F', true, 1, "[F[F"}, {'F', true, 1, "F"}, {'Y', false, 0, "Y]Y"}};
    EXPECT_EQ(przygotuj("FY", stos, 20, s), Slowo::Stan::gotowe);
    EXPECT_EQ(s.zapisy().potrzebne(), 1048575);
    EXPECT_EQ(przygotuj("FY", stos, 21, s), Slowo::Stan::za_duzo_zapisow);
}

// The drawing of a long stochastic word keeps the whole program's memory
// small: its counters grow with the passes, not with the word.
TEST(Losowanie, GlebokieSlowoRysowane) {
    Wzor d;
    d.axiom = "X";
    d.reguly = {{'X', true, 1, "FX"}, {'X', true, 1, "-X"}, {'X', true, 1, "+X"}};
    d.n = 50000;
    Slowo s;
    ASSERT_EQ(s.przygotuj(d.axiom, reguly_programu(d), d.n), Slowo::Stan::gotowe);
    Zolw z;
    z.start(300, 300, 1, 90);
    Obraz img(300, 300);
    EXPECT_TRUE(rysuj_slowo(s, z, img, false));
    d.n = 300;
    const std::string dosl = slowo_wzorcowe(d);
    Slowo k;
    ASSERT_EQ(k.przygotuj(d.axiom, reguly_programu(d), d.n), Slowo::Stan::gotowe);
    EXPECT_TRUE(czytane(k.tekst()) == dosl);
}

// Rules as written: the accepted forms and each fault.
TEST(Definicja, Reguly) {
    struct Przypadek {
        const char* t;
        bool ok;
        unsigned char sym;
        std::uint64_t waga;  // 0: no weight
        const char* wzor;
    };
    const Przypadek tabela[] = {
        {"F=F+F", true, 'F', 0, "F+F"},
        {"F(1)=F+F", true, 'F', 1000000, "F+F"},
        {"F(0.5)=G", true, 'F', 500000, "G"},
        {"F(.25)=G", true, 'F', 250000, "G"},
        {"F(3.)=G", true, 'F', 3000000, "G"},
        {"F(0.000001)=G", true, 'F', 1, "G"},
        {"F(1000000)=G", true, 'F', 1000000000000ULL, "G"},
        {"==F", true, '=', 0, "F"},
        {"(=F", true, '(', 0, "F"},
        {"((2)=F", true, '(', 2000000, "F"},
        {"F=(1)", true, 'F', 0, "(1)"},
        {"F=", false, 0, 0, ""},
        {"FF", false, 0, 0, ""},
        {"F", false, 0, 0, ""},
        {"", false, 0, 0, ""},
        {"F(1)=", false, 0, 0, ""},
        {"F(0)=G", false, 0, 0, ""},
        {"F(0.0000001)=G", false, 0, 0, ""},
        {"F(1000000.5)=G", false, 0, 0, ""},
        {"F(-1)=G", false, 0, 0, ""},
        {"F(1e3)=G", false, 0, 0, ""},
        {"F()=G", false, 0, 0, ""},
        {"F(.)=G", false, 0, 0, ""},
        {"F( 1)=G", false, 0, 0, ""},
        {"F(1=G", false, 0, 0, ""},
        {"F(1)G", false, 0, 0, ""},
    };
    for (const Przypadek& p : tabela) {
        RegulaTekstu r;
        std::string blad;
        const bool ok = czytaj_regule(p.t, r, blad);
        EXPECT_EQ(ok, p.ok) << p.t;
        if (!ok || !p.ok) {
            EXPECT_FALSE(blad.empty()) << p.t;
            EXPECT_EQ(blad.find('\n'), std::string::npos) << p.t;
            continue;
        }
        EXPECT_EQ(r.symbol, p.sym) << p.t;
        EXPECT_EQ(r.ma_wage, p.waga != 0) << p.t;
        EXPECT_EQ(r.waga, p.waga) << p.t;
        EXPECT_EQ(r.wzor, p.wzor) << p.t;
    }
    // A symbol's rules all weighted or none; the first plain one wins; a
    // rule to itself is none; alternatives all alike are one plain rule.
    Reguly r;
    std::string blad;
    EXPECT_FALSE(reguly_z_listy({{'F', true, 1, "FF"}, {'F', false, 0, "F"}}, r, blad));
    EXPECT_NE(blad.find("'F'"), std::string::npos) << blad;
    r = Reguly{};
    ASSERT_TRUE(reguly_z_listy({{'F', false, 0, "FF"}, {'G', false, 0, "G"}, {'F', false, 0, "F-F"},
                                {'X', true, 5, "Y"}, {'X', true, 7, "Y"}},
                               r, blad));
    EXPECT_EQ(r.wzor['F'], "FF");
    EXPECT_TRUE(r.jest['F']);
    EXPECT_FALSE(r.jest['G']);
    EXPECT_TRUE(r.jest['X']);
    EXPECT_TRUE(r.warianty['X'].empty());
    EXPECT_EQ(r.wzor['X'], "Y");
    // Drawing and moving symbols.
    EXPECT_TRUE(ustaw_symbole("FG", "fh", r, blad));
    EXPECT_EQ(r.polecenie['G'], 'F');
    EXPECT_EQ(r.polecenie['h'], 'f');
    EXPECT_EQ(r.polecenie['X'], '.');
    EXPECT_EQ(r.polecenie['['], '[');
    EXPECT_TRUE(ustaw_symbole("F", "f", r, blad));
    EXPECT_TRUE(r.polecenie == polecenia_wprost());
    for (const auto& zle : std::vector<std::pair<std::string, std::string>>{{"F+", "f"}, {"F", "["}, {"FG", "G"}, {"FF", ""}}) {
        EXPECT_FALSE(ustaw_symbole(zle.first, zle.second, r, blad)) << zle.first << " " << zle.second;
        EXPECT_EQ(blad.find('\n'), std::string::npos);
    }
    std::uint64_t z = 0;
    EXPECT_TRUE(czytaj_ziarno("18446744073709551615", z));
    EXPECT_EQ(z, UINT64_MAX);
    EXPECT_TRUE(czytaj_ziarno("0", z));
    for (const char* zle : {"18446744073709551616", "-1", "", "1.5", " 1", "1 ", "+3"}) EXPECT_FALSE(czytaj_ziarno(zle, z)) << zle;
}

// Definition files: what a good one gives, and for every fault one line with
// the file's name, the line and what is wrong.
TEST(PlikDefinicji, Czytanie) {
    std::istringstream dobry(
        "# rysunki\r\n"
        "\n"
        "[krzak]\n"
        "  axiom = F\n"
        "rule = F=F[+F]F[-F]F\r\n"
        "angle = 25.7\n"
        "passes = 4\n"
        "[ smok ]\n"
        "axiom=F\n"
        "rule=F=F+G\n"
        "rule=G=F-G\n"
        "angle=90\n"
        "draw=FG\n"
        "move=\n"
        "seed=7\n"
        "length=-3\n"
        "   # koniec");
    std::vector<FiguraZPliku> f;
    std::string blad;
    ASSERT_TRUE(czytaj_definicje(dobry, "a.lsys", f, blad)) << blad;
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].nazwa, "krzak");
    EXPECT_EQ(f[0].linia, 3);
    EXPECT_EQ(f[0].aksjomat, "F");
    ASSERT_EQ(f[0].reguly.size(), 1u);
    EXPECT_EQ(f[0].reguly[0].wzor, "F[+F]F[-F]F");
    EXPECT_FLOAT_EQ(f[0].kat, 25.7f);
    EXPECT_TRUE(f[0].ma_przebiegi);
    EXPECT_EQ(f[0].przebiegi, 4);
    EXPECT_FALSE(f[0].ma_dlugosc);
    EXPECT_EQ(f[1].nazwa, "smok");
    EXPECT_EQ(f[1].reguly.size(), 2u);
    EXPECT_EQ(f[1].rysuja, "FG");
    EXPECT_TRUE(f[1].ma_przesuwaja);
    EXPECT_EQ(f[1].przesuwaja, "");
    EXPECT_EQ(f[1].ziarno, 7u);
    EXPECT_EQ(f[1].dlugosc, -3);

    struct Zly {
        const char* tresc;
        const char* w_komunikacie;
    };
    const Zly tabela[] = {
        {"", "a.lsys: brak figur"},
        {"# nic\n\n", "a.lsys: brak figur"},
        {"axiom = F\n", "a.lsys:1: klucz przed pierwsza figura"},
        {"[a]\naxiom = F\nrule = F=FF\nangle = 90\n[b\n", "a.lsys:5: sekcja bez ']'"},
        {"[]\n", "a.lsys:1: pusta nazwa"},
        {"[a]\naxiom = F\nrule = F=FF\nangle = 90\n[a]\n", "a.lsys:5: figura [a] drugi raz (pierwsza w linii 1)"},
        {"[a]\naxiom F\n", "a.lsys:2: linia bez '='"},
        {"[a]\naxiom = F\nrule = F=FF\nangle = 90\ncolour = red\n", "a.lsys:5: nieznany klucz 'colour'"},
        {"[a]\naxiom = F\naxiom = G\n", "a.lsys:3: klucz 'axiom' drugi raz"},
        {"[a]\naxiom =\n", "a.lsys:2: pusty aksjomat"},
        {"[a]\naxiom = F\nrule = FF\n", "a.lsys:3: zla regula 'FF'"},
        {"[a]\naxiom = F\nrule = F(x)=F\n", "a.lsys:3: zla regula 'F(x)=F' (waga 'x'"},
        {"[a]\naxiom = F\nrule = F=F\nangle = 9O\n", "a.lsys:4: zly kat '9O'"},
        {"[a]\naxiom = F\nrule = F=F\nangle = inf\n", "a.lsys:4: zly kat 'inf'"},
        {"[a]\naxiom = F\nrule = F=F\nangle = 0x10\n", "a.lsys:4: zly kat '0x10'"},
        {"[a]\naxiom = F\nrule = F=F\nangle = 9\npasses = 0x10\n", "a.lsys:5: zla liczba przebiegow '0x10'"},
        {"[a]\naxiom = F\nrule = F=F\nangle = 9\npasses = -1\n", "a.lsys:5: zla liczba przebiegow '-1'"},
        {"[a]\naxiom = F\nrule = F=F\nangle = 9\npasses = 99999999999\n", "a.lsys:5: zla liczba przebiegow"},
        {"[a]\naxiom = F\nrule = F=F\nangle = 9\nlength = 1.5\n", "a.lsys:5: zla dlugosc '1.5'"},
        {"[a]\naxiom = F\nrule = F=F\nangle = 9\nseed = x\n", "a.lsys:5: zle ziarno 'x'"},
        {"[a]\nrule = F=F\nangle = 9\n", "a.lsys:1: figura [a] nie ma klucza 'axiom'"},
        {"[a]\naxiom = F\nangle = 9\n[b]\n", "a.lsys:1: figura [a] nie ma klucza 'rule'"},
        {"[a]\naxiom = F\nrule = F=F\n", "a.lsys:1: figura [a] nie ma klucza 'angle'"},
        {"[a]\naxiom = F\nrule = F(1)=F\nrule = F=G\nangle = 9\n", "a.lsys:1: reguly symbolu 'F' musza"},
        {"[a]\naxiom = F\nrule = F=F\nangle = 9\ndraw = F+\n", "a.lsys:1: symbol '+' ma juz"},
        {"[a]\naxiom = F\nrule = F=F\nangle = 9\ndraw = F\nmove = F\n", "a.lsys:1: symbol 'F' podany dwa razy"},
        {"[a\x01]\naxiom = \x02\n", "a.lsys:1: figura [a\\x01] nie ma klucza 'rule'"},
    };
    for (const Zly& z : tabela) {
        std::istringstream we(z.tresc);
        blad.clear();
        EXPECT_FALSE(czytaj_definicje(we, "a.lsys", f, blad)) << z.tresc;
        EXPECT_EQ(blad.rfind(z.w_komunikacie, 0), 0u) << z.tresc << " -> " << blad;
        EXPECT_EQ(blad.find('\n'), std::string::npos) << blad;
    }
    // Too large a file.
    std::istringstream wielki("[a]\n# " + std::string(NAJWIEKSZY_PLIK_DEFINICJI, 'x'));
    EXPECT_FALSE(czytaj_definicje(wielki, "a.lsys", f, blad));
    EXPECT_NE(blad.find("plik za duzy"), std::string::npos) << blad;
}

// The file we ship: every figure is accepted and prepared at its own count;
// the catalogue's rows in it are the catalogue's.
TEST(PlikDefinicji, Przyklady) {
    std::ifstream we(FRAKTALE_ZRODLA "/przyklady/fraktale.lsys", std::ios::binary);
    ASSERT_TRUE(we);
    std::vector<FiguraZPliku> f;
    std::string blad;
    ASSERT_TRUE(czytaj_definicje(we, "fraktale.lsys", f, blad)) << blad;
    EXPECT_GE(f.size(), 24u);
    int losowe = 0, wiele_regul = 0, katalog = 0;
    for (const FiguraZPliku& x : f) {
        Reguly r;
        ASSERT_TRUE(reguly_z_listy(x.reguly, r, blad)) << x.nazwa;
        ASSERT_TRUE(ustaw_symbole(x.ma_rysuja ? x.rysuja : "F", x.ma_przesuwaja ? x.przesuwaja : "f", r, blad)) << x.nazwa;
        r.ziarno = x.ziarno;
        EXPECT_TRUE(x.ma_przebiegi) << x.nazwa;
        Slowo s;
        EXPECT_EQ(s.przygotuj(x.aksjomat, r, x.przebiegi), Slowo::Stan::gotowe) << x.nazwa;
        losowe += s.losowe();
        wiele_regul += x.reguly.size() >= 3 && !s.losowe();
        for (int w = 0; w < ILE_WIERSZY; ++w) {
            if (x.nazwa != "katalog-" + std::to_string(w + 1)) continue;
            ++katalog;
            const Reguly k = reguly_wiersza(KATALOG[w]);
            EXPECT_EQ(x.aksjomat, KATALOG[w].zbior) << x.nazwa;
            EXPECT_EQ(x.kat, KATALOG[w].przyrost_kat) << x.nazwa;
            for (int c = 0; c < 256; ++c) {
                EXPECT_EQ(r.jest[c], k.jest[c]) << x.nazwa << " " << c;
                if (k.jest[c]) {
                    EXPECT_EQ(r.wzor[c], k.wzor[c]) << x.nazwa << " " << c;
                }
            }
        }
    }
    EXPECT_EQ(katalog, ILE_WIERSZY);
    EXPECT_GE(losowe, 2);
    EXPECT_GE(wiele_regul, 1);
}

// Definitions of three rules, and with drawing symbols of their own, take
// the shortcuts two rules take: each catalogue row where a shortcut must fire,
// with a third rule (Z -> ZZ, Z added to the axiom: it draws nothing) and
// again with G drawing too and every other symbol translated, gives the
// row's own picture with that shortcut firing.
TEST(Losowanie, TrzyRegulyMajaSkroty) {
    struct Przypadek {
        int wiersz, n;
        Skrot skrot;
        int dl = 1;
    };
    const Przypadek tabela[] = {
        {5, 9, SKROT_KRATA},    {10, 9, SKROT_DALEKO}, {10, 9, SKROT_NA_SUCHO}, {1, 10, SKROT_RAMKA},
        {1, 10, SKROT_KIERUNKI}, {5, 10, SKROT_DRZEWO}, {4, 10, SKROT_DRZEWO},  {5, 9, SKROT_ZERO, 0},
        {12, 8, SKROT_ZMIENNE}, {12, 8, SKROT_ZMIENNE_RAMKA}, {12, 8, SKROT_STOPNIE},
    };
    for (const Przypadek& p : tabela) {
        const Wiersz& w = KATALOG[p.wiersz - 1];
        Slowo s;
        ASSERT_EQ(s.przygotuj(w.zbior, reguly_wiersza(w), p.n), Slowo::Stan::gotowe);
        Zolw z;
        z.start(1920, 1080, p.dl, w.przyrost_kat);
        Obraz ref(1920, 1080);
        SkrotyRysunku r;
        rysuj_slowo(s, z, ref, false, nullptr, &r);
        const std::uint64_t ile = odpalenia(r)[p.skrot];
        for (const char* rysuja : {"F", "FG"}) {
            Wzor d;
            d.axiom = std::string(w.zbior) + "Z";
            d.reguly = {{static_cast<unsigned char>(w.regula[0]), false, 0, w.regula_wzor},
                        {static_cast<unsigned char>(w.regula2[0]), false, 0, w.regula_wzor2},
                        {'Z', false, 0, "ZZ"}};
            d.draw = rysuja;
            Slowo t;
            ASSERT_EQ(t.przygotuj(d.axiom, reguly_programu(d), p.n), Slowo::Stan::gotowe);
            Zolw zt;
            zt.start(1920, 1080, p.dl, w.przyrost_kat);
            Obraz img(1920, 1080);
            SkrotyRysunku rt;
            rysuj_slowo(t, zt, img, false, nullptr, &rt);
            EXPECT_TRUE(img.piksele == ref.piksele) << "row " << p.wiersz << " draw " << rysuja;
            EXPECT_GT(odpalenia(rt)[p.skrot], 0u) << NAZWY_SKROTOW[p.skrot] << " row " << p.wiersz << " draw " << rysuja
                                                  << " (two rules: " << ile << ")";
        }
    }
}
