// The whole dialogue driven through standard input, with the headless kit.
#include <gtest/gtest.h>

#include "sesja.h"

#include <iostream>
#include <sstream>
#include <string>

#include "graphics.h"
#include "headless.h"
#include "lsystem.h"
#include "main.h"
#include "reference.h"
#include "turtle.h"

namespace {

// Terminal codes: cursor to the top left, clear the screen, clear the scrollback.
const std::string CLS = "\x1b[H\x1b[2J\x1b[3J";
// The prompts are spelled out here instead of being taken from the program, so a single changed
// character in its output fails the transcripts.
const std::string MENU = "\n 1.GOTOWY FRAKTAL \n\n 2.WLASNY FRAKTAL \n\n WYBIERZ : ";
const std::string KATALOG_TEKST =
    "\n 0.WROC \n\n 1.TROJKAT SIERPINSKIEGO \n\n 2.PLATEK SNIEGU KOCHA \n\n 3.KRZYWA HILBERTA \n\n 4.KRZYWA MOOR'A \n\n 5.KRZYWA PEANO \n\n 6.SMOK HEIGHWAY'A \n\n 7.SMOK LEVY'EGO \n\n 8.PENTADENDRYT \n\n 9.STRUKTURA DZREWIASTA 1 \n\n 10.STRUKTURA DZREWIASTA 2 \n\n 11. RANDOMOWE MOJE COS \n\n"
    "\n WYBIERZ FRAKTAL : ";
const std::string ITER = "\n\n PODAJ ILOSC ITERACJI : ";
const std::string DLUG = "\n\n PODAJ DLUGOSC ODCINKA F : ";
const std::string POWOLI = "\n\n CZY RYSOWAC FUNKCJE POWOLI? (t/n) :";
const std::string INSTR =
    "\n KROTKA INSTRUKCJA (rysuje na zasadzie idacego zolwia ,\n ktory skreca w prawo/lewo o podany kat i rysuje albo nie linie za soba): \n"
    "\n F  IDZIE DO PRZODU RYSUJAC LINIE\n"
    "\n f  IDZIE DO PRZODU NIE RYSUJAC LINII\n"
    "\n +  SKRECA W PRAWO O PODANY KAT\n"
    "\n [  ZAPAMIETUJE MIEJSCE(odklada na stos) \n"
    "\n ]  WRACA DO ZAPAMIETANEGO MIEJSCA(zdejmuje ze stosu)\n"
    "\n AKSJOMAT - POCZATKOWY ZBIOR NA KTORYM BEDA OPEROWALY REGULY\n"
    "\n REGULA - JESLI WYSTEPUJE W AKSJOMACIE ZASTEPUJE JA WZOREM (powinna wystepowac \n co najmniej jedna regula w podanym aksjomacie)\n"
    "\n WZOR REGULY - ZASTEPUJE WYSTEPUJACE W AKSJOMACIE REGULY ICH WZOREM\n"
    "\n PRZYROST KATA - O JAKI STOPIEN MA SKRECIC W PRAWO/LEWO\n"
    "\n ILOSC ITERACJI - ILE RAZY POWTORZYC (wpisywac bez przesady np. do 13)\n"
    "\n\n -----------------------------------------------------------------------\n\n";
const std::string AKS = "\n PODAJ AKSJOMAT : ";
const std::string ILE_REGUL = "\n PODAJ ILOSC REGUL(1 LUB 2) : ";
const std::string REG = "\n PODAJ REGULE : ";
const std::string WZOR = "\n PODAJ WZOR REGULY : ";
const std::string REG2 = "\n PODAJ REGULE 2 : ";
const std::string WZOR2 = "\n PODAJ WZOR REGULY 2 : ";
const std::string KAT = "\n PODAJ PRZYROST KATA : ";

class Dialog : public SesjaProgramu {};

std::string powtorz(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

}  // namespace

// Transcripts of whole sessions, byte for byte.
TEST_F(Dialog, Transkrypty) {
    // One session: the input, the exact output expected for it, and how many windows it must open
    // and also close.
    struct Przypadek {
        const char* nazwa;
        std::string wejscie;
        std::string wyjscie;
        int okna;
    };
    // A number out of range clears the screen before the menu returns, while an unreadable answer
    // only repeats the menu: five bad answers and then a good one give one CLS and six MENUs. The
    // character after the slow-mode answer is the key pressed at the picture: k goes back to the
    // menu, escape ends the program, and so does the end of input.
    const Przypadek tabela[] = {
        {"koniec wejscia od razu", "", CLS + MENU, 0},
        {"zle odpowiedzi w menu", "3\n0\n-1\n", powtorz(CLS + MENU, 4), 0},
        {"katalog: powrot i odmowy",
         "1\n0\n1\n13\n1\n-5\n",
         powtorz(CLS + MENU + CLS + KATALOG_TEKST, 3) + CLS + MENU, 0},
        {"nieczytelne odpowiedzi pytane ponownie",
         "abc\n1x\n3.5\n99999999999\n\x01\n1\n3\n1\n10\nn\nk\n",
         CLS + powtorz(MENU, 6) + CLS + KATALOG_TEKST + ITER + DLUG + POWOLI + CLS + MENU, 1},
        {"rysunek i powrot do menu", "1\n3\n2\n10\nn\nk\n", CLS + MENU + CLS + KATALOG_TEKST + ITER + DLUG + POWOLI + CLS + MENU, 1},
        {"reszta linii zostaje na nastepne pytanie", "1 3 2 10 n k", CLS + MENU + CLS + KATALOG_TEKST + ITER + DLUG + POWOLI + CLS + MENU, 1},
        {"escape konczy", "1\n12\n1\n1\nt\n\x1b\n1\n", CLS + MENU + CLS + KATALOG_TEKST + ITER + DLUG + POWOLI, 1},
        {"wlasny, dwie reguly",
         "2\nFX\n2\nX\nX+YF+\nY\n-FX-Y\n90\n3\n5\nn\n\x1b",
         CLS + MENU + CLS + INSTR + AKS + ILE_REGUL + REG + WZOR + REG2 + WZOR2 + KAT + ITER + DLUG + POWOLI, 1},
        {"wlasny, trzy reguly to jedna",
         "2\nF+F\n3\nF\nF-F\n25.7\n1\n5\nn\n\x1b",
         CLS + MENU + CLS + INSTR + AKS + ILE_REGUL + REG + WZOR + KAT + ITER + DLUG + POWOLI, 1},
        {"koniec wejscia w polowie", "2\nF\n1\nF\n", CLS + MENU + CLS + INSTR + AKS + ILE_REGUL + REG + WZOR, 0},
        {"koniec wejscia przy klawiszu", "1\n1\n1\n5\nn\n", CLS + MENU + CLS + KATALOG_TEKST + ITER + DLUG + POWOLI, 1},
    };
    for (const Przypadek& p : tabela) {
        // All rows share the fixture's window object, so its counters start again from zero here.
        // Assigning in place keeps the address that SetUp() gave to the kit.
        okno = OknoBezEkranu{};
        const Wynik w = uruchom(p.wejscie);
        EXPECT_EQ(w.status, 0) << p.nazwa;
        EXPECT_EQ(w.wyjscie, p.wyjscie) << p.nazwa;
        EXPECT_EQ(okno.otwarcia, p.okna) << p.nazwa;
        EXPECT_EQ(okno.zamkniecia, p.okna) << p.nazwa;
        EXPECT_FALSE(okno.otwarte) << p.nazwa;
    }
}

// The catalogue session runs first so that the second rule holds real strings, which the one-rule
// session must then overwrite.
TEST_F(Dialog, WlasnyFraktalWypelniaDefinicje) {
    uruchom("1\n3\n1\n10\nn\n\x1b");
    // A value no session here enters, so the 3 found below must come from the answer.
    ilosc_regul = 7;
    EXPECT_EQ(uruchom("2\nF+F~\n3\nFX\nF-F\n25.7\n1\n5\nn\n\x1b").status, 0);
    EXPECT_EQ(zbior, "F+F~");
    EXPECT_EQ(ilosc_regul, 3);
    EXPECT_EQ(regula, "FX");
    EXPECT_EQ(regula_wzor, "F-F");
    EXPECT_EQ(regula2, "~");
    EXPECT_EQ(regula_wzor2, "~");
    EXPECT_FLOAT_EQ(przyrost_kat, 25.7f);
    // Only the first character of the rule FX counts: the axiom has no FX, yet both its F's became
    // F-F. The ~ stands for itself.
    EXPECT_EQ(slowo.tekst(), "F-F+F-F~");
    // A catalogue row after it replaces the strings and the angle, not the rule count.
    uruchom("1\n3\n1\n10\nn\n\x1b");
    EXPECT_EQ(regula2, "Y");
    EXPECT_FLOAT_EQ(przyrost_kat, 90.0f);
    EXPECT_EQ(ilosc_regul, 3);
}

// What the window shows is the plain turtle's drawing of the word.
TEST_F(Dialog, ObrazWOknie) {
    okno.szer = 1366;
    okno.wys = 768;
    const Wynik w = uruchom("1\n3\n5\n10\nn\n\x1b");
    ASSERT_EQ(w.status, 0);
    EXPECT_EQ(okno.tytul, "dzialaj");
    Obraz ref(1366, 768);
    // The same axiom and rules as catalogue entry 3, written out so that the expected picture does
    // not depend on the catalogue.
    const Reguly r = zbuduj_reguly("X", "-YF+XFX+FY-", "Y", "+XF-YFY-FX+");
    // The expected lines come from the plain turtle but are drawn with the kit's own line(), so a
    // difference in the picture points to the turtle or to the hand-over, not to how lines are
    // rasterised.
    for (const Odcinek& o : linie_wzorcowe(przepisz("X", r, 5), 1366, 768, 10, 90)) line(o.x1, o.y1, o.x2, o.y2, ref);
    EXPECT_TRUE(okno.obraz.piksele == ref.piksele);
    EXPECT_FLOAT_EQ(dlugosc, 10);
    EXPECT_EQ(powoli, 'n');
}

// A count too large is refused with the size and asked again; no window
// without a display, and the reason is shown under the next menu.
TEST_F(Dialog, OdmowyIBrakEkranu) {
    // The answers are catalogue entry 5, the refused 13, then 1 iteration, length 1, normal speed
    // and escape.
    Wynik w = uruchom("1\n5\n13\n1\n1\nn\n\x1b");
    // Each X or Y becomes 21 symbols, 9 of them X or Y again, so the size goes from s to 9s + 12:
    // 1, 21, 201 and so on. Twelve passes give 706073841201, which still fits under the limit; 13
    // is the first count refused.
    const std::string odmowa =
        "\n ZA DUZO ITERACJI: SLOWO MIALOBY 6354664570821 SYMBOLI, A NAJWIECEJ MOZNA 1000000000000\n";
    EXPECT_EQ(w.wyjscie, CLS + MENU + CLS + KATALOG_TEKST + ITER + odmowa + ITER + DLUG + POWOLI);
    // The word left behind has one pass, from the second answer; the refused count built nothing
    // that stays.
    EXPECT_EQ(slowo.tekst(), przepisz("X", zbuduj_reguly("X", "XFYFX+F+YFXFY-F-XFYFX", "Y", "YFXFY-F-XFYFX+F+YFXFY"), 1));

    okno = OknoBezEkranu{};
    okno.jest_ekran = false;
    w = uruchom("1\n3\n1\n10\nn\n");
    // The second menu shows that no key is waited for when the window fails to open: a wait would
    // have met the end of input and ended the program before that menu.
    EXPECT_EQ(w.wyjscie, CLS + MENU + CLS + KATALOG_TEKST + ITER + DLUG + POWOLI + CLS +
                             "\n NIE MOZNA OTWORZYC OKNA GRAFICZNEGO: brak ekranu\n" + MENU);
    EXPECT_EQ(okno.otwarcia, 0);
}
