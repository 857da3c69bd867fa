// Bad and extreme answers at every question of the dialogue, with the
// headless kit: every one has a clear outcome and ends the session cleanly.
#include <gtest/gtest.h>

#include "sesja.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics.h"
#include "headless.h"
#include "lsystem.h"
#include "main.h"
#include "reference.h"
#include "teksty.h"
#include "turtle.h"

namespace {

const std::string CLS = "\x1b[H\x1b[2J\x1b[3J";

std::string instrukcja() {
    std::string s;
    for (const char* linia : INSTRUKCJA) s += std::string(linia) + "\n";
    return s;
}

// A word of about 1 MiB made of turtle commands only (no rule symbol of the
// sessions below), so that it stays cheap to draw.
std::string megabajt() {
    std::string s;
    while (s.size() < (1u << 20)) s += "F+f-[F]";
    return s;
}

std::string odmowa_za_dlugie() {
    // A word past every count: said as over the limit, never as a saturated counter.
    return std::string(ZA_DLUGIE_1) + ZA_DLUGIE_PONAD + std::to_string(NAJDLUZSZE_SLOWO) + ZA_DLUGIE_2 +
           std::to_string(NAJDLUZSZE_SLOWO) + ZA_DLUGIE_3;
}

std::string odmowa_za_duzo_zapisow() {
    return std::string(ZA_DUZO_ZAPISOW_1) + std::to_string(NAJWIECEJ_ZAPISOW) + ZA_DUZO_ZAPISOW_2;
}

std::string odmowa_za_glebokie() {
    return std::string(ZA_GLEBOKIE_1) + std::to_string(NAJWIEKSZA_GLEBOKOSC) + ZA_GLEBOKIE_2;
}

// Where two transcripts first differ, shown with the bytes that do not print escaped.
std::string roznica(const std::string& jest, const std::string& ma_byc) {
    std::size_t i = 0;
    while (i < jest.size() && i < ma_byc.size() && jest[i] == ma_byc[i]) ++i;
    auto pokaz = [i](const std::string& s) {
        std::string r;
        const std::size_t od = i < 40 ? 0 : i - 40;
        for (std::size_t k = od; k < s.size() && k < i + 80; ++k) {
            const unsigned char c = static_cast<unsigned char>(s[k]);
            if (c >= 32 && c < 127) {
                r += static_cast<char>(c);
            } else {
                static const char hex[] = "0123456789abcdef";
                r += std::string("\\x") + hex[c >> 4] + hex[c & 15];
            }
        }
        return r;
    };
    return "transcripts differ from byte " + std::to_string(i) + " (lengths " + std::to_string(jest.size()) + ", " +
           std::to_string(ma_byc.size()) + ")\n got:      " + pokaz(jest) + "\n expected: " + pokaz(ma_byc);
}

std::size_t ile_razy(const std::string& tekst, const std::string& wzor) {
    std::size_t n = 0;
    for (std::size_t p = tekst.find(wzor); p != std::string::npos; p = tekst.find(wzor, p + 1)) ++n;
    return n;
}

// The kinds of question.
enum class Typ { liczba, ulamek, slowo, znak, klawisz };

// One question of a session: what the program writes before it reads the
// answer, what it writes when it asks again, and a good answer.
struct Krok {
    Typ typ;
    std::string przed;
    std::string ponownie;
    std::string odpowiedz;
    std::string* zmienna = nullptr;  // where a word answer ends up
};

struct Sesja {
    const char* nazwa;
    std::vector<Krok> kroki;
    std::string koniec;  // written after the last answer (the next menu)
    int klawisz;         // index of the console key after the drawing
};

std::vector<Sesja> sesje() {
    const std::string menu = MENU_GLOWNE;
    return {
        {"katalog",
         {{Typ::liczba, CLS + menu, menu, "1"},
          {Typ::liczba, CLS + MENU_KATALOG + PYTANIE_FRAKTAL, PYTANIE_FRAKTAL, "3"},
          {Typ::liczba, PYTANIE_ITERACJE, PYTANIE_ITERACJE, "2"},
          {Typ::liczba, PYTANIE_DLUGOSC, PYTANIE_DLUGOSC, "10"},
          {Typ::znak, PYTANIE_POWOLI, "", "n"},
          {Typ::klawisz, "", "", "k"}},
         CLS + menu,
         5},
        {"wlasny",
         {{Typ::liczba, CLS + menu, menu, "2"},
          {Typ::slowo, CLS + instrukcja() + PYTANIE_AKSJOMAT, "", "FX", &zbior},
          {Typ::liczba, PYTANIE_ILOSC_REGUL, PYTANIE_ILOSC_REGUL, "2"},
          {Typ::slowo, PYTANIE_REGULA, "", "X", &regula},
          {Typ::slowo, PYTANIE_WZOR, "", "X+YF+", &regula_wzor},
          {Typ::slowo, PYTANIE_REGULA2, "", "Y", &regula2},
          {Typ::slowo, PYTANIE_WZOR2, "", "-FX-Y", &regula_wzor2},
          {Typ::ulamek, PYTANIE_KAT, PYTANIE_KAT, "90"},
          {Typ::liczba, PYTANIE_ITERACJE, PYTANIE_ITERACJE, "3"},
          {Typ::liczba, PYTANIE_DLUGOSC, PYTANIE_DLUGOSC, "5"},
          {Typ::znak, PYTANIE_POWOLI, "", "n"},
          {Typ::klawisz, "", "", "k"}},
         CLS + menu,
         11},
    };
}

// What a bad answer does at a question of each kind.
enum class Skutek {
    ponownie,     // the question is asked again, the next line answers it
    pominiete,    // not an answer at all: the next line answers the question
    przyjete,     // a legal answer after all, taken instead of the good one
    koniec,       // ends the program
    nie_dotyczy,  // not tried at this kind of question
};

struct Zla {
    const char* nazwa;
    std::string tekst;  // the line typed at number and word questions
    std::string znak;   // the line typed at one-character questions
    Skutek liczba, ulamek, slowo, znak_, klawisz;
    const char* koniec_linii = "\n";  // how every line of the session ends
};

std::vector<Zla> zle_odpowiedzi() {
    using S = Skutek;
    const std::string nul2("\0\0", 2), nul1("\0", 1);
    return {
        {"litery", "abc", "q", S::ponownie, S::ponownie, S::przyjete, S::przyjete, S::przyjete},
        {"pusta linia", "", "", S::pominiete, S::pominiete, S::pominiete, S::pominiete, S::pominiete},
        {"same odstepy", " \t \v\f\r", " \t\r", S::pominiete, S::pominiete, S::pominiete, S::pominiete,
         S::pominiete},
        {"ponad int", "99999999999", "", S::ponownie, S::przyjete, S::przyjete, S::nie_dotyczy,
         S::nie_dotyczy},
        {"ponizej int", "-2147483649", "", S::ponownie, S::przyjete, S::przyjete, S::nie_dotyczy,
         S::nie_dotyczy},
        {"milion cyfr", std::string(1u << 20, '7'), "", S::ponownie, S::ponownie, S::przyjete,
         S::nie_dotyczy, S::nie_dotyczy},
        {"ulamek", "3.5", "", S::ponownie, S::przyjete, S::przyjete, S::nie_dotyczy, S::nie_dotyczy},
        {"liczba z ogonem", "7abc", "", S::ponownie, S::ponownie, S::przyjete, S::nie_dotyczy,
         S::nie_dotyczy},
        {"szesnastkowo", "0x10", "", S::ponownie, S::ponownie, S::przyjete, S::nie_dotyczy, S::nie_dotyczy},
        {"sam znak", "-", "", S::ponownie, S::ponownie, S::przyjete, S::nie_dotyczy, S::nie_dotyczy},
        {"nan", "NaN", "", S::ponownie, S::ponownie, S::przyjete, S::nie_dotyczy, S::nie_dotyczy},
        {"inf", "inf", "", S::ponownie, S::ponownie, S::przyjete, S::nie_dotyczy, S::nie_dotyczy},
        {"ujemne inf", "-inf", "", S::ponownie, S::ponownie, S::przyjete, S::nie_dotyczy, S::nie_dotyczy},
        {"ponad float", "1e39", "", S::ponownie, S::ponownie, S::przyjete, S::nie_dotyczy, S::nie_dotyczy},
        {"niepelny wykladnik", "1e+", "", S::ponownie, S::ponownie, S::przyjete, S::nie_dotyczy,
         S::nie_dotyczy},
        {"megabajt", megabajt(), "", S::ponownie, S::ponownie, S::przyjete, S::nie_dotyczy, S::nie_dotyczy},
        {"sterujace", "\x01\x02\x7f", "\x01", S::ponownie, S::ponownie, S::przyjete, S::przyjete,
         S::przyjete},
        {"nul", nul2, nul1, S::ponownie, S::ponownie, S::przyjete, S::przyjete, S::przyjete},
        {"bajty spoza ascii", "\xc5\xbc\xff", "\xff", S::ponownie, S::ponownie, S::przyjete, S::przyjete,
         S::przyjete},
        {"escape", "\x1b", "\x1b", S::ponownie, S::ponownie, S::przyjete, S::przyjete, S::koniec},
        {"litery, linie konczone CR", "abc", "q", S::ponownie, S::ponownie, S::przyjete, S::przyjete,
         S::przyjete, "\r"},
        {"litery, linie konczone CR LF", "abc", "q", S::ponownie, S::ponownie, S::przyjete, S::przyjete,
         S::przyjete, "\r\n"},
        {"ulamek, linie konczone CR", "3.5", "", S::ponownie, S::przyjete, S::przyjete, S::nie_dotyczy,
         S::nie_dotyczy, "\r"},
        {"pusta linia, linie konczone CR", "", "", S::pominiete, S::pominiete, S::pominiete, S::pominiete,
         S::pominiete, "\r"},
    };
}

Skutek skutek(const Zla& z, Typ t) {
    switch (t) {
        case Typ::liczba: return z.liczba;
        case Typ::ulamek: return z.ulamek;
        case Typ::slowo: return z.slowo;
        case Typ::znak: return z.znak_;
        case Typ::klawisz: return z.klawisz;
    }
    return Skutek::nie_dotyczy;
}

class Odpornosc : public SesjaProgramu {
protected:

    // Runs `wejscie` afresh and checks what every case must give: status 0,
    // the expected transcript, and the window closed as often as opened.
    void sprawdz(const std::string& nazwa, const std::string& wejscie, const std::string& wyjscie,
                 int okna) {
        okno = OknoBezEkranu{};
        const Wynik w = uruchom(wejscie);
        EXPECT_EQ(w.status, 0) << nazwa;
        EXPECT_TRUE(w.wyjscie == wyjscie) << nazwa << ": " << roznica(w.wyjscie, wyjscie);
        EXPECT_EQ(okno.otwarcia, okna) << nazwa;
        EXPECT_EQ(okno.zamkniecia, okna) << nazwa;
        EXPECT_FALSE(okno.otwarte) << nazwa;
    }
};

std::string odpowiedzi(const Sesja& s, std::size_t od, std::size_t do_, const char* koniec_linii = "\n") {
    std::string r;
    for (std::size_t i = od; i < do_; ++i) r += s.kroki[i].odpowiedz + koniec_linii;
    return r;
}

// Everything written up to and including the question `n` (n == size: the
// menu after the session).
std::string do_pytania(const Sesja& s, std::size_t n) {
    std::string r;
    for (std::size_t i = 0; i <= n && i < s.kroki.size(); ++i) r += s.kroki[i].przed;
    if (n >= s.kroki.size()) r += s.koniec;
    return r;
}

int okna_do(const Sesja& s, std::size_t n) { return n >= static_cast<std::size_t>(s.klawisz) ? 1 : 0; }

}  // namespace

// Every bad answer at every question, followed either by the rest of a good
// session or by the end of input; and the end of input at every question.
TEST_F(Odpornosc, ZleOdpowiedziWKazdymPytaniu) {
    const std::vector<Zla> zle = zle_odpowiedzi();
    for (const Sesja& s : sesje()) {
        const std::size_t n = s.kroki.size();
        const std::string cala = do_pytania(s, n);
        sprawdz(std::string(s.nazwa) + ": dobra", odpowiedzi(s, 0, n), cala, 1);

        for (std::size_t i = 0; i < n; ++i) {
            const Krok& k = s.kroki[i];
            const std::string gdzie = std::string(s.nazwa) + ", pytanie " + std::to_string(i);
            sprawdz(gdzie + ": koniec wejscia", odpowiedzi(s, 0, i), do_pytania(s, i), okna_do(s, i));

            for (const Zla& z : zle) {
                const Skutek sk = skutek(z, k.typ);
                if (sk == Skutek::nie_dotyczy) continue;
                const bool jeden_znak = k.typ == Typ::znak || k.typ == Typ::klawisz;
                const std::string tekst = jeden_znak ? z.znak : z.tekst;
                const std::string co = gdzie + ", " + z.nazwa;
                const std::string kl = z.koniec_linii;
                const std::string przed = odpowiedzi(s, 0, i, z.koniec_linii);
                const std::string reszta = odpowiedzi(s, i + 1, n, z.koniec_linii);
                switch (sk) {
                    case Skutek::ponownie:
                        sprawdz(co, przed + tekst + kl + k.odpowiedz + kl + reszta,
                                do_pytania(s, i) + k.ponownie + cala.substr(do_pytania(s, i).size()), 1);
                        // Right before the end of input it is not asked again.
                        sprawdz(co + ", potem koniec", przed + tekst, do_pytania(s, i), okna_do(s, i));
                        break;
                    case Skutek::pominiete:
                        sprawdz(co, przed + tekst + kl + k.odpowiedz + kl + reszta, cala, 1);
                        sprawdz(co + ", potem koniec", przed + tekst + kl, do_pytania(s, i), okna_do(s, i));
                        break;
                    case Skutek::przyjete:
                        sprawdz(co, przed + tekst + kl + reszta, cala, 1);
                        if (k.zmienna) {
                            EXPECT_TRUE(*k.zmienna == tekst) << co;
                        }
                        if (k.typ == Typ::znak) {
                            EXPECT_EQ(powoli, tekst[0]) << co;
                        }
                        sprawdz(co + ", potem koniec", przed + tekst, do_pytania(s, i + 1), okna_do(s, i + 1));
                        break;
                    case Skutek::koniec:
                        sprawdz(co, przed + tekst + kl + reszta, do_pytania(s, i), okna_do(s, i));
                        break;
                    case Skutek::nie_dotyczy:
                        break;
                }
            }
        }
    }
}

// Whatever key comes in the window after the console key, the drawing ends
// and the menu comes back.
TEST_F(Odpornosc, DowolnyKlawiszWOknie) {
    const Sesja s = sesje()[0];
    const std::string wejscie = odpowiedzi(s, 0, s.kroki.size());
    for (int klawisz : {27, 0, -1, int{'q'}, 13, 0x40000052, 0x4000003A, 2147483647}) {
        okno = OknoBezEkranu{};
        okno.klawisze = {klawisz, 27};
        const Wynik w = uruchom(wejscie);
        EXPECT_EQ(w.status, 0) << klawisz;
        EXPECT_EQ(w.wyjscie, do_pytania(s, s.kroki.size())) << klawisz;
        EXPECT_EQ(okno.klawisze.size(), 1u) << klawisz;  // exactly one key taken
        EXPECT_EQ(okno.zamkniecia, 1) << klawisz;
        EXPECT_FALSE(okno.otwarte) << klawisz;
    }
}

// Iteration counts far beyond reason: refused with the size or the depth and
// asked again, or taken at once when the word stops changing.
TEST_F(Odpornosc, OgromneIlosciIteracji) {
    const std::string menu = MENU_GLOWNE;
    const std::string katalog = CLS + menu + CLS + MENU_KATALOG + PYTANIE_FRAKTAL;
    const std::string wlasny_poczatek = CLS + menu + CLS + instrukcja() + PYTANIE_AKSJOMAT + PYTANIE_ILOSC_REGUL +
                                        PYTANIE_REGULA + PYTANIE_WZOR;
    const std::string po_iteracjach = std::string(PYTANIE_DLUGOSC) + PYTANIE_POWOLI + CLS + menu;

    for (const char* ile : {"1000", "2147483647"}) {
        for (int nr = 1; nr <= ILE_WIERSZY; ++nr) {
            const std::string co = "wiersz " + std::to_string(nr) + ", " + ile;
            sprawdz(co, "1\n" + std::to_string(nr) + "\n" + ile + "\n1\n1\nn\nk\n",
                    katalog + PYTANIE_ITERACJE + odmowa_za_dlugie() + PYTANIE_ITERACJE + po_iteracjach, 1);
            const Wiersz& w = KATALOG[nr - 1];
            EXPECT_EQ(slowo.tekst(), przepisz(w.zbior, reguly_wiersza(w), 1))
                << co;
        }
    }

    struct Wlasny {
        const char* nazwa;
        const char* definicja;  // axiom, rule count, rules and the angle
        const char* ile;
        std::string odmowa;     // empty: taken at once
        const char* slowo;      // the word drawn (after "3" when refused)
    };
    const std::string X1000 = "X" + std::string(1000, 'F');
    const Wlasny tabela[] = {
        {"rosnie", "F\n1\nF\nFF\n90\n", "1000", odmowa_za_dlugie(), "FFFFFFFF"},
        {"rosnie", "F\n1\nF\nFF\n90\n", "2147483647", odmowa_za_dlugie(), "FFFFFFFF"},
        {"regula poza zasiegiem", "F\n1\nX\nY\n90\n", "2147483647", "", "F"},
        {"regula sama na siebie", "F+F\n1\nF\nF\n90\n", "2147483647", "", "F+F"},
        {"zamiana X i Y, parzyscie", "XF\n2\nX\nY\nY\nX\n90\n", "1000", "", "XF"},
        {"zamiana X i Y, nieparzyscie", "XF\n2\nX\nY\nY\nX\n90\n", "2147483647", "", "YF"},
        {"rosnie o jeden", "X\n1\nX\nXF\n90\n", "1000", "", X1000.c_str()},
        {"rosnie o jeden", "X\n1\nX\nXF\n90\n", "2147483647", odmowa_za_glebokie(), "XFFF"},
        // 2^30 - 1 saves, each gone back to, all made before the first is.
        {"zapisy do konca", "XY\n2\nX\nXX[\nY\nYY]\n90\n", "30", odmowa_za_duzo_zapisow(),
         "XX[XX[[XX[XX[[[YY]YY]]YY]YY]]]"},
        // Saves never gone back to: no refusal.
        {"zapisy bez konca", "F\n1\nF\n[F[F\n90\n", "3", "", "[[[F[F[[F[F[[[F[F[[F[F"},
        {"ujemna", "F\n1\nF\nFF\n90\n", "-2147483648", "", "F"},
        {"zero", "F\n1\nF\nFF\n90\n", "0", "", "F"},
    };
    for (const Wlasny& p : tabela) {
        const std::string co = std::string(p.nazwa) + ", " + p.ile;
        const std::string def = p.definicja;
        const bool dwie = def.find("\n2\n") != std::string::npos;
        const std::string pytania = wlasny_poczatek +
                                    (dwie ? std::string(PYTANIE_REGULA2) + PYTANIE_WZOR2 : std::string()) +
                                    PYTANIE_KAT + PYTANIE_ITERACJE;
        if (p.odmowa.empty()) {
            sprawdz(co, "2\n" + def + p.ile + "\n1\nn\nk\n", pytania + po_iteracjach, 1);
        } else {
            sprawdz(co, "2\n" + def + p.ile + "\n3\n1\nn\nk\n", pytania + p.odmowa + PYTANIE_ITERACJE + po_iteracjach,
                    1);
        }
        EXPECT_EQ(slowo.tekst(), p.slowo) << co;
    }
}

// Extreme segment lengths and turning angles: the window shows exactly the
// plain turtle's drawing, whatever the numbers.
TEST_F(Odpornosc, SkrajneDlugosciIKaty) {
    struct Rysunek {
        const char* nazwa;
        std::string aksjomat, regula, wzor;
        int iteracje;
        const char* dlugosc;
        const char* kat;
    };
    const Rysunek tabela[] = {
        {"najdluzszy", "F[+F]-F", "F", "F-F[+F]", 2, "2147483647", "90"},
        {"najdluzszy wstecz", "F[+F]-F", "F", "F-F[+F]", 2, "-2147483647", "90"},
        {"najkrotszy int", "F[+F]-F", "F", "F-F[+F]", 2, "-2147483648", "45"},
        {"zerowy", "F[+F]-F", "F", "F-F[+F]", 2, "0", "90"},
        {"kat 1e30", "F+F+F", "F", "F+F-F", 3, "40", "1e30"},
        {"kat -1e30", "F+F+F", "F", "F+F-F", 3, "40", "-1e30"},
        {"kat 1e-30", "F+F+F", "F", "F+F-F", 3, "40", "1e-30"},
        {"kat 360", "F+F+F", "F", "F+F-F", 3, "40", "360"},
        {"kat 1e7", "F+F+F", "F", "F+F-F", 3, "40", "1e7"},
        {"kat najwiekszy float", "F+F+F", "F", "F+F-F", 3, "40", "3.4028234e38"},
        {"kat najmniejszy float", "F+F+F", "F", "F+F-F", 3, "40", "1e-45"},
        {"kat ujemne zero", "F+F+F", "F", "F+F-F", 3, "40", "-0"},
        {"dlugi i kat 1e30", "F[+F]f-F", "F", "F-F[+F]", 2, "2147483647", "1e30"},
    };
    const std::uint32_t W = 1920, H = 1080;
    for (const Rysunek& p : tabela) {
        okno = OknoBezEkranu{};
        const std::string wejscie = "2\n" + p.aksjomat + "\n1\n" + p.regula + "\n" + p.wzor + "\n" + p.kat + "\n" +
                                    std::to_string(p.iteracje) + "\n" + p.dlugosc + "\n" + "n\nk\n";
        const Wynik w = uruchom(wejscie);
        ASSERT_EQ(w.status, 0) << p.nazwa;
        ASSERT_EQ(okno.otwarcia, 1) << p.nazwa;
        EXPECT_EQ(ile_razy(w.wyjscie, PYTANIE_KAT), 1u) << p.nazwa;
        EXPECT_EQ(przyrost_kat, std::strtof(p.kat, nullptr)) << p.nazwa;
        EXPECT_EQ(dlugosc, std::stoi(p.dlugosc)) << p.nazwa;

        Obraz ref(static_cast<int>(W), static_cast<int>(H));
        const std::string s = przepisz(p.aksjomat, zbuduj_reguly(p.regula, p.wzor, "~", "~"), p.iteracje);
        for (const Odcinek& o : linie_wzorcowe(s, W, H, std::stoi(p.dlugosc), std::strtof(p.kat, nullptr)))
            line(o.x1, o.y1, o.x2, o.y2, ref);
        EXPECT_TRUE(okno.obraz.piksele == ref.piksele) << p.nazwa;
    }
}

// A length of 0 draws every F as the one pixel the turtle stands on.
TEST_F(Odpornosc, ZerowaDlugoscToJedenPunkt) {
    okno = OknoBezEkranu{};
    okno.szer = 64;
    okno.wys = 48;
    const Wynik w = uruchom("1\n9\n4\n0\nn\nk\n");
    ASSERT_EQ(w.status, 0);
    std::size_t biale = 0;
    for (std::uint8_t v : okno.obraz.piksele) biale += v != 0;
    EXPECT_EQ(biale, 1u);
    EXPECT_EQ(okno.obraz.at(32, 24), 255);
}

// A count refused for its size is refused at once, with the size at the
// asked count, even when the word grows so slowly that its size stays
// countable for very many passes (about n^2 and 2^20 n symbols here).
TEST_F(Odpornosc, OdmowaWolnoRosnacegoSlowaOdRazu) {
    struct Wolny {
        const char* nazwa;
        std::string definicja;
        std::uint64_t symbole;  // at 2^31-1 passes
    };
    const std::uint64_t n = 2147483647;
    const Wolny tabela[] = {
        {"kwadratowo", "X\n2\nX\nXY\nY\nYFFF\n90\n", 1 + n + 3 * n * (n - 1) / 2},
        {"liniowo, megabajt na przebieg", "X\n1\nX\nX" + std::string(1u << 20, 'a') + "\n90\n", 1 + (n << 20)},
    };
    for (const Wolny& p : tabela) {
        const bool dwie = p.definicja.find("\n2\n") != std::string::npos;
        sprawdz(p.nazwa, "2\n" + p.definicja + "2147483647\n",
                CLS + MENU_GLOWNE + CLS + instrukcja() + PYTANIE_AKSJOMAT + PYTANIE_ILOSC_REGUL + PYTANIE_REGULA +
                    PYTANIE_WZOR + (dwie ? std::string(PYTANIE_REGULA2) + PYTANIE_WZOR2 : std::string()) +
                    PYTANIE_KAT + PYTANIE_ITERACJE + ZA_DLUGIE_1 + std::to_string(p.symbole) + ZA_DLUGIE_2 +
                    std::to_string(NAJDLUZSZE_SLOWO) + ZA_DLUGIE_3 + PYTANIE_ITERACJE,
                0);
    }
}
