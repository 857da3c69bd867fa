/*
 * Runs the program from its arguments, with no window and no questions: one command line becomes
 * one Zlecenie, which is then carried out and answered with an exit status. Options are read one
 * by one, then a definition file fills the gaps they left, and last the combination as a whole is
 * checked; that order matters, because the checks must see what the file supplied. The drawing
 * half relies on those checks and does not repeat them. Results go to standard output or to the
 * named file, complaints to standard error.
 */
#include "wiersz_polecen.h"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <vector>

#include "dopasowanie.h"
#include "graphics.h"
#include "liczby.h"
#include "lsystem.h"
#include "katalog.h"
#include "obraz.h"
#include "pedzel.h"
#include "platform.h"
#include "plik_definicji.h"
#include "postep.h"
#include "prowadzenie.h"
#include "skroty.h"
#include "turtle.h"
#include "zapis_png.h"
#include "zapis_svg.h"

namespace {

// The version comes from the build (the project's version in CMakeLists.txt).
constexpr const char* WERSJA =
    "fraktale " FRAKTALE_WERSJA "\n"
    "Copyright (C) 2026 autorzy programu fraktale.\n"
    "Licencja MIT <https://opensource.org/licenses/MIT>.\n"
    "Jest to wolne oprogramowanie: mozna je zmieniac i rozpowszechniac.\n"
    "Nie ma ZADNEJ GWARANCJI w zakresie dopuszczalnym przez prawo.\n";

// The limits in this text are written by hand and not taken from the constants: 16384 repeats
// NAJWIEKSZY_BOK and the row range repeats ILE_WIERSZY, so a change to either has to be made here
// too.
constexpr const char* POMOC =
    "Uzycie: fraktale [OPCJA]...\n"
    "Bez argumentow: rozmowa na konsoli i rysunek w oknie.\n"
    "Z argumentami: rysuje jedna figure bez okna i bez pytan i zapisuje ja do pliku PNG albo SVG.\n"
    "\n"
    "Figura (wiersz katalogu albo wlasna):\n"
    "  -p, --preset=N          wiersz katalogu, od 1 do 12\n"
    "      --axiom=SLOWO       wlasna figura: aksjomat,\n"
    "      --rule=S=SLOWO      regula: symbol S zastepuje SLOWO (tyle regul, ile trzeba),\n"
    "      --rule=S(WAGA)=SLOWO  regula losowa: S zastepuje jedno z takich SLOW, z ta waga\n"
    "      --angle=STOPNIE     i przyrost kata\n"
    "      --draw=SYMBOLE      symbole rysujace odcinek (domyslnie F)\n"
    "      --move=SYMBOLE      symbole przesuwajace bez rysowania (domyslnie f)\n"
    "      --seed=N            ziarno regul losowych (domyslnie 1)\n"
    "      --file=PLIK         figury z pliku definicji (- to standardowe wejscie),\n"
    "      --name=NAZWA        ta figura z pliku; opcje podane tu zastepuja plik\n"
    "      --list              wypisuje nazwy figur z pliku\n"
    "Rysunek:\n"
    "  -n, --passes=N          ile razy przepisac slowo (od 0)\n"
    "  -l, --length=PIKSELE    dlugosc odcinka F, jak w oknie (zolw startuje ze srodka)\n"
    "  -f, --fit               dobiera dlugosc i start tak, by figura wypelnila obraz\n"
    "      --margin=PIKSELE    margines przy --fit i --measure (domyslnie 10)\n"
    "  -s, --size=SZERxWYS     rozmiar obrazu, od 1x1 do 16384x16384\n"
    "                          (domyslnie rozmiar ekranu, a bez ekranu 1920x1080)\n"
    "Plik:\n"
    "  -o, --output=PLIK       plik wynikowy; format z rozszerzenia .png albo .svg;\n"
    "                          - to standardowe wyjscie (PNG, chyba ze --format)\n"
    "      --format=png|svg    format niezaleznie od rozszerzenia\n"
    "      --bits=1|8          bity na piksel PNG, w odcieniach szarosci (domyslnie 1,\n"
    "                          a 8, gdy wymagaja tego kolory, --antialias albo --gradient)\n"
    "Wyglad:\n"
    "      --color=#RRGGBB     kolor linii (domyslnie #ffffff, bialy)\n"
    "      --background=#RRGGBB|none\n"
    "                          tlo (domyslnie #000000, czarne); none: przezroczyste\n"
    "      --width=PIKSELE     grubosc linii (domyslnie 1; ulamki tylko z --antialias);\n"
    "                          konce i zalamania okragle\n"
    "      --antialias         gladkie linie: pokrycie kazdego piksela zmieszane z tlem\n"
    "      --gradient=#RRGGBB  kolor linii przechodzi od --color przy pierwszym odcinku\n"
    "                          do tego koloru przy ostatnim\n"
    "Inne:\n"
    "      --measure           nic nie rysuje: wypisuje najwieksza dlugosc odcinka, przy ktorej\n"
    "                          figura ze srodka miesci sie w obrazie, i dlugosc, ktora dobierze --fit\n"
    "  -h, --help              ta pomoc\n"
    "  -V, --version           wersja programu\n"
    "\n"
    "Kod wyjscia: 0 gotowe, 1 nie mozna zapisac pliku (albo zabraklo pamieci),\n"
    "2 zly argument albo figura za duza.\n"
    "\n"
    "Przyklady:\n"
    "  fraktale --preset=3 --passes=5 --length=10 --output=hilbert.png\n"
    "  fraktale -p 10 -n 6 --fit -s 1000x1000 -o drzewo.svg\n"
    "  fraktale --axiom=F --rule=F=F+F--F+F --angle=60 -n 4 --fit -o koch.png\n"
    "  fraktale --file=przyklady/fraktale.lsys --name=roslina-losowa --seed=7 --fit -o - | display\n";

// Codes for options that have no short letter. They start at 256, above any character value, so
// that they cannot collide with 'p', 'n' and the other letters in the same switch.
enum : int {
    OPCJA_AKSJOMAT = 256,
    OPCJA_REGULA,
    OPCJA_KAT,
    OPCJA_MARGINES,
    OPCJA_FORMAT,
    OPCJA_BITY,
    OPCJA_ZMIERZ,
    // how the picture looks
    OPCJA_KOLOR,
    OPCJA_TLO,
    OPCJA_SZEROKOSC,
    OPCJA_WYGLADZANIE,
    OPCJA_GRADIENT,
    // the L-system language
    OPCJA_ZIARNO,
    OPCJA_RYSUJA,
    OPCJA_PRZESUWAJA,
    OPCJA_PLIK_DEFINICJI,
    OPCJA_NAZWA,
    OPCJA_LISTA,
};

// A row whose option has a short form carries that letter as its value, so -p and --preset reach
// the same case. The row of zeros ends the table both for getopt_long and for the name search in
// czytaj_wszystkie.
const option OPCJE[] = {
    {"preset", required_argument, nullptr, 'p'},
    {"axiom", required_argument, nullptr, OPCJA_AKSJOMAT},
    {"rule", required_argument, nullptr, OPCJA_REGULA},
    {"angle", required_argument, nullptr, OPCJA_KAT},
    {"passes", required_argument, nullptr, 'n'},
    {"length", required_argument, nullptr, 'l'},
    {"fit", no_argument, nullptr, 'f'},
    {"margin", required_argument, nullptr, OPCJA_MARGINES},
    {"size", required_argument, nullptr, 's'},
    {"output", required_argument, nullptr, 'o'},
    {"format", required_argument, nullptr, OPCJA_FORMAT},
    {"bits", required_argument, nullptr, OPCJA_BITY},
    {"measure", no_argument, nullptr, OPCJA_ZMIERZ},
    {"color", required_argument, nullptr, OPCJA_KOLOR},
    {"background", required_argument, nullptr, OPCJA_TLO},
    {"width", required_argument, nullptr, OPCJA_SZEROKOSC},
    {"antialias", no_argument, nullptr, OPCJA_WYGLADZANIE},
    {"gradient", required_argument, nullptr, OPCJA_GRADIENT},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    // the L-system language
    {"seed", required_argument, nullptr, OPCJA_ZIARNO},
    {"draw", required_argument, nullptr, OPCJA_RYSUJA},
    {"move", required_argument, nullptr, OPCJA_PRZESUWAJA},
    {"file", required_argument, nullptr, OPCJA_PLIK_DEFINICJI},
    {"name", required_argument, nullptr, OPCJA_NAZWA},
    {"list", no_argument, nullptr, OPCJA_LISTA},
    {nullptr, 0, nullptr, 0},
};

// Bounds --size, --margin and the desktop size taken over as a default. The largest image has
// 16384 * 16384 = 268 435 456 pixels, which still fits an int.
constexpr int NAJWIEKSZY_BOK = 16384;

// A whole number in [od, do_], written whole (no blanks, no rest), read
// as the dialogue reads its answers.
bool calkowita(const char* t, long od, long do_, int& wynik) {
    // Read into a local first, so that a refused value leaves `wynik` as it was.
    int v = 0;
    if (!t || !liczba_z_tekstu(t, v) || v < od || v > do_) return false;
    wynik = v;
    return true;
}

// The type of `wynik` picks the float reading of liczba_z_tekstu; calkowita gets the int one the
// same way.
bool rzeczywista(const char* t, float& wynik) { return t && liczba_z_tekstu(t, wynik); }

// Splits at the first x or X: "800x600" gives 800 and 600. Each side must then be a whole number
// in range, so "x600" fails on its empty left part. The width may already be stored when the
// height is refused, which does no harm as the caller gives up then.
bool rozmiar(const std::string& t, int& w, int& h) {
    const std::string::size_type x = t.find_first_of("xX");
    if (x == std::string::npos) return false;
    return calkowita(t.substr(0, x).c_str(), 1, NAJWIEKSZY_BOK, w) &&
           calkowita(t.substr(x + 1).c_str(), 1, NAJWIEKSZY_BOK, h);
}

// Compares without regard to the case of ASCII letters in `s`, so "RYS.PNG" ends in ".png". Only
// `s` is lowered: the ending has to be passed in small letters.
bool konczy_sie(const std::string& s, const char* koncowka) {
    const std::string k = koncowka;
    // Without this the unsigned subtraction below would wrap for a name shorter than the ending.
    if (s.size() < k.size()) return false;
    for (std::size_t i = 0; i < k.size(); ++i) {
        char c = s[s.size() - k.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != k[i]) return false;
    }
    return true;
}

// The value goes in as typed, control bytes included; czytaj_argumenty makes the finished message
// fit one line. None of the three pointers may be null.
std::string zla_wartosc(const char* opcja, const char* wartosc, const char* jaka) {
    return std::string("zla wartosc ") + opcja + ": '" + wartosc + "' (" + jaka + ")";
}

// A width with a fraction needs smooth lines.
bool sprawdz_szerokosc(const Zlecenie& z, std::string& blad) {
    // 1.5 differs from its floor 1 and is refused without smoothing; 2 equals its floor and
    // passes.
    if (!z.styl.wygladzanie && z.styl.szerokosc != std::floor(z.styl.szerokosc)) {
        blad = "ulamkowa grubosc linii (--width) tylko z --antialias";
        return false;
    }
    return true;
}

// ---- the L-system language: its options and the definition file ----

// One option of the language into z; false with what is wrong in `blad`.
bool opcja_jezyka(int c, const char* arg, const std::string& opcja, Zlecenie& z, std::string& blad) {
    switch (c) {
    case OPCJA_REGULA: {
        RegulaTekstu r;
        std::string powod;
        if (!czytaj_regule(arg, r, powod)) {
            blad = zla_wartosc(opcja.c_str(), arg, powod.c_str());
            return false;
        }
        // Rules add up in the order given, while for the options below a repeated one replaces the
        // earlier value.
        z.reguly.push_back(r);
        return true;
    }
    case OPCJA_ZIARNO:
        if (!czytaj_ziarno(arg, z.ziarno)) {
            blad = zla_wartosc(opcja.c_str(), arg, "liczba calkowita od 0 do 18446744073709551615");
            return false;
        }
        z.ma_ziarno = true;
        return true;
    case OPCJA_RYSUJA:
        z.rysuja = arg;
        // The flag records that the option was given, whatever its text: even an empty --draw=
        // keeps uzupelnij from taking the file's symbols.
        z.ma_rysuja = true;
        return true;
    case OPCJA_PRZESUWAJA:
        z.przesuwaja = arg;
        z.ma_przesuwaja = true;
        return true;
    case OPCJA_PLIK_DEFINICJI:
        if (!*arg) {
            blad = "pusta nazwa pliku w " + opcja;
            return false;
        }
        z.plik_definicji = arg;
        return true;
    case OPCJA_NAZWA:
        z.nazwa = arg;
        z.ma_nazwe = true;
        return true;
    case OPCJA_LISTA:
        // The task is a single field, so of --list and --measure the later one on the command line
        // decides.
        z.co = Zlecenie::Co::lista;
        return true;
    default:
        return true;
    }
}

// Why a file could not be opened, in the program's words.
std::string powod_otwarcia(int e) {
    switch (e) {
    case ENOENT: return "nie ma takiego pliku";
    case ENOTDIR: return "czesc sciezki nie jest folderem";
    case EACCES:
    case EPERM: return "brak uprawnien";
    // Errors without words of their own are reported by number.
    default: return "blad nr " + std::to_string(e);
    }
}

// Fills in from figure f of a definition file what the command line left
// open.
void uzupelnij(Zlecenie& z, const FiguraZPliku& f) {
    // What was typed wins over the file. The ma_ flags are then set in either case, because
    // sprawdz asks for an axiom and an angle without caring where they came from.
    if (!z.ma_aksjomat) z.aksjomat = f.aksjomat;
    z.ma_aksjomat = true;
    // The rules are taken as a set or not at all: a single --rule on the command line puts aside
    // every rule of the file, even those for other symbols.
    if (z.reguly.empty()) z.reguly = f.reguly;
    if (!z.ma_kat) z.kat = f.kat;
    z.ma_kat = true;
    // A negative count stands for "not given"; 0 is a real answer and keeps the file's number out.
    if (z.przebiegi < 0 && f.ma_przebiegi) z.przebiegi = f.przebiegi;
    // A length of the file gives way to --fit, and means nothing to --measure.
    if (!z.ma_dlugosc && !z.dopasuj && f.ma_dlugosc && z.co == Zlecenie::Co::rysuj) {
        z.dlugosc = f.dlugosc;
        z.ma_dlugosc = true;
    }
    if (!z.ma_rysuja && f.ma_rysuja) z.rysuja = f.rysuja;
    if (!z.ma_przesuwaja && f.ma_przesuwaja) z.przesuwaja = f.przesuwaja;
    if (!z.ma_ziarno && f.ma_ziarno) z.ziarno = f.ziarno;
}

// The figure of --file (with --name), or for --list the names of its
// figures.
bool z_pliku(Zlecenie& z, std::string& blad) {
    // With no --file there is nothing to read, and that is a success unless an option was given
    // that makes sense only with a file.
    if (z.plik_definicji.empty()) {
        if (z.co == Zlecenie::Co::lista || z.ma_nazwe) {
            blad = "--list i --name dzialaja tylko z --file";
            return false;
        }
        return true;
    }
    if (z.wiersz != 0) {
        blad = "--preset nie laczy sie z --file";
        return false;
    }
    const bool wejscie = standardowy(z.plik_definicji);
    const std::string nazwa = wejscie ? std::string("(standardowe wejscie)") : z.plik_definicji;
    std::ifstream plik;
    if (!wejscie) {
        // Cleared so that a number left by an earlier call cannot be reported as the reason for
        // this failure.
        errno = 0;
        plik.open(z.plik_definicji, std::ios::binary);
        if (!plik) {
            blad = "nie mozna otworzyc pliku definicji '" + z.plik_definicji + "': " + powod_otwarcia(errno);
            // Tells wiersz_polecen that the arguments themselves were well formed, so that it
            // leaves out the pointer to --help.
            z.blad_w_pliku = true;
            return false;
        }
    }
    std::vector<FiguraZPliku> figury;
    // The conditional yields a std::istream& in both cases, so standard input and a file are read
    // by the same code.
    if (!czytaj_definicje(wejscie ? std::cin : plik, nazwa, figury, blad)) {
        z.blad_w_pliku = true;
        return false;
    }
    // Listing ends here, before a figure is chosen, so a file with many figures needs no --name
    // for it.
    if (z.co == Zlecenie::Co::lista) {
        for (const FiguraZPliku& f : figury) z.nazwy_figur.push_back(f.nazwa);
        return true;
    }
    // A lone figure needs no --name. Once a name is given it has to match, even if the file holds
    // a single figure. The pointer leads into `figury`, so the copying in uzupelnij must happen
    // before this function returns.
    const FiguraZPliku* wybrana = figury.size() == 1 && !z.ma_nazwe ? &figury[0] : nullptr;
    for (const FiguraZPliku& f : figury)
        if (z.ma_nazwe && f.nazwa == z.nazwa) wybrana = &f;
    if (!wybrana) {
        blad = nazwa + ": " +
               (z.ma_nazwe ? "nie ma figury [" + z.nazwa + "]" : std::string("kilka figur: wybierz jedna przez --name")) +
               " (--list wypisze nazwy)";
        z.blad_w_pliku = true;
        return false;
    }
    uzupelnij(z, *wybrana);
    return true;
}

// The checks that need the whole command line.
bool sprawdz(Zlecenie& z, std::string& blad) {
    if (z.co == Zlecenie::Co::lista) return true;
    // A figure from a file counts as an own one by now, since uzupelnij has set its flags. That is
    // why z_pliku has to refuse --preset with --file itself, before this point, with a message
    // naming the right options.
    const bool wlasna = z.ma_aksjomat || !z.reguly.empty() || z.ma_kat;
    if (z.wiersz != 0 && wlasna) {
        blad = "--preset nie laczy sie z --axiom, --rule ani --angle";
        return false;
    }
    if (z.wiersz == 0) {
        if (!wlasna) {
            blad = "brak figury: podaj --preset, --file albo --axiom, --rule i --angle";
            return false;
        }
        if (!z.ma_aksjomat) { blad = "wlasna figura wymaga --axiom"; return false; }
        if (z.reguly.empty()) { blad = "wlasna figura wymaga --rule"; return false; }
        if (!z.ma_kat) { blad = "wlasna figura wymaga --angle"; return false; }
    }
    {
        // Built here just to find mistakes while the arguments can still be blamed, then thrown
        // away; wykonaj_zlecenie builds the rules again and does not look at the result. A
        // catalogue row passes through as well, with an empty rule list, so that --draw and --move
        // are checked for it.
        Reguly r;
        if (!reguly_z_listy(z.reguly, r, blad) || !ustaw_symbole(z.rysuja, z.przesuwaja, r, blad)) return false;
    }
    // Comes after the file was read, so it complains only if neither the command line nor the file
    // gave a count.
    if (z.przebiegi < 0) {
        blad = "brak --passes (ile razy przepisac slowo)";
        return false;
    }
    // Measuring takes the figure, --passes, --size, --margin and --width; options that would not
    // affect the answer are refused, not ignored. It returns here because the checks below demand
    // a length and an output.
    if (z.co == Zlecenie::Co::zmierz) {
        if (z.ma_dlugosc || z.dopasuj || !z.plik.empty() || z.format != Zlecenie::Format::brak || z.ma_bity) {
            blad = "--measure nie laczy sie z --length, --fit, --output, --format ani --bits";
            return false;
        }
        if (z.ma_barwy) {
            blad = "--measure bierze pod uwage tylko --width: nie laczy sie z --color, --background, "
                   "--antialias ani --gradient";
            return false;
        }
        return sprawdz_szerokosc(z, blad);
    }
    if (z.dopasuj && z.ma_dlugosc) {
        blad = "--fit sam dobiera dlugosc: nie laczy sie z --length";
        return false;
    }
    if (!z.dopasuj && !z.ma_dlugosc) {
        blad = "brak --length (albo --fit)";
        return false;
    }
    // Tests the flag and not the number, since the margin has a default value that must not raise
    // a complaint.
    if (z.ma_margines && !z.dopasuj) {
        blad = "--margin dziala tylko z --fit albo --measure";
        return false;
    }
    if (z.plik.empty()) {
        blad = "brak --output (plik .png albo .svg)";
        return false;
    }
    // An explicit --format wins and the name is then not examined. Otherwise "-" means PNG, having
    // no extension to go by, and other names decide by their ending. The choice is stored in `z`,
    // so later code need not look at the name again.
    if (z.format == Zlecenie::Format::brak) {
        if (standardowy(z.plik)) z.format = Zlecenie::Format::png;
        else if (konczy_sie(z.plik, ".png")) z.format = Zlecenie::Format::png;
        else if (konczy_sie(z.plik, ".svg")) z.format = Zlecenie::Format::svg;
        else {
            blad = "nieznany format pliku '" + z.plik + "': nazwa na .png albo .svg, albo --format";
            return false;
        }
    }
    // Has to follow the choice of format above: with `-o a.svg --bits=8` the format is known to be
    // SVG only now.
    if (z.ma_bity && z.format != Zlecenie::Format::png) {
        blad = "--bits dotyczy tylko PNG";
        return false;
    }
    if (z.ma_bity && z.bity == 1 && !czarno_bialy(z.styl)) {
        blad = "--bits=1 wystarcza tylko na biale i czarne linie bez --antialias, --gradient i --background=none: "
               "podaj --bits=8 albo nie podawaj --bits";
        return false;
    }
    return sprawdz_szerokosc(z, blad);
}

void pisz_blad(const std::string& t) { std::cerr << "fraktale: " << t << std::endl; }

// Writes the turtle's lines into an SVG.
struct DoSvg {
    // A reference, so that copies of this object still write into the caller's one SVG.
    Svg& svg;
    void operator()(const std::vector<Odcinek>& linie) {
        for (const Odcinek& o : linie) svg.odcinek(o.x1, o.y1, o.x2, o.y2);
    }
};

// A count for people: its digits in groups of three ("6 354 664 570 821").
std::string czytelna(std::uint64_t v) {
    // A blank goes before a digit when the number of digits left, itself included, divides by
    // three. For 1234567 that happens at index 1 (6 left) and index 4 (3 left), giving "1 234
    // 567"; i > 0 keeps a blank from the front of "123".
    const std::string c = std::to_string(v);
    std::string t;
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (i > 0 && (c.size() - i) % 3 == 0) t += ' ';
        t += c[i];
    }
    return t;
}

// A count checked against its limit: one too large to be counted at all is
// said as being over the limit.
std::string liczba(Liczba l, std::uint64_t granica) {
    return l.nasycony ? "ponad " + czytelna(granica) : czytelna(l.w);
}

// Rounded up, so a need is never shown smaller than it is: 1 byte and 1048576 bytes both give "1
// MiB", 1048577 bytes give "2 MiB".
std::string mib(unsigned long long bajty) { return std::to_string((bajty + (1u << 20) - 1) >> 20) + " MiB"; }

// The figure drawn into a PNG in `dane`: 0, or the exit status of a failure
// (said on standard error).
int rysuj_png(const Zlecenie& z, const Slowo& s, Zolw& zolw, int szer, int wys, std::string& dane) {
    // The image, a brush's colours, and the file: at most 4 bytes a pixel
    // and row, once more at worst for what zlib cannot make smaller.
    const unsigned long long piksele = static_cast<unsigned long long>(szer) * static_cast<unsigned long long>(wys);
    // For a plain 1920x1080 picture this is 2073600 bytes of image plus 4 * 2073600 / 8 = 1036800
    // for the file, besides what Pedzel::pamiec adds. With any other style the file part is not
    // divided and comes to 8294400.
    const unsigned long long potrzeba = piksele + Pedzel::pamiec(z.styl, szer, wys) + 4 * piksele / (zwykly(z.styl) ? 8 : 1);
    const unsigned long long wolne = wolna_pamiec();
    // An answer of 0 skips the test, as there is nothing to compare with; a real shortage then
    // shows itself as std::bad_alloc, which wiersz_polecen also turns into status 1.
    if (wolne != 0 && potrzeba > wolne) {
        pisz_blad("za malo pamieci na obraz " + std::to_string(szer) + "x" + std::to_string(wys) + ": potrzeba okolo " +
                  mib(potrzeba) + ", a wolnych jest " + mib(wolne));
        return 1;
    }
    std::string blad;
    Obraz img(szer, wys);
    // Nothing stops the drawing; a terminal on standard error sees its progress.
    Postep postep(s.dlugosc_spodziewana());
    TylkoPostep obserwator(postep);
    // Null when standard error is not a terminal, so that a log or a pipe does not fill with
    // progress lines.
    Obserwator* const patrzy = blad_to_terminal() ? &obserwator : nullptr;
    if (zwykly(z.styl)) {
        rysuj_slowo(s, zolw, img, false, patrzy);
        // Erased before the encoding, which may fail and print: the message would otherwise land
        // on the progress line.
        postep.zmaz();
        if (!png_z_obrazu(img, z.bity, dane, blad)) {
            pisz_blad("nie mozna zapisac '" + z.plik + "': " + blad);
            return 1;
        }
        return 0;
    }
    // A brush for wide or smooth lines and for a gradient, whose every line
    // counts; one colour one pixel wide is the window's drawing, recoloured.
    std::unique_ptr<Pedzel> pedzel;
    // Stays null for a thin, unsmoothed line of one colour, and png_ze_stylem then gets no brush
    // colours. The exact number of F is asked for because a gradient spreads its colours from the
    // first line to the last.
    if (pedzlem(z.styl) || z.styl.gradient) pedzel = std::make_unique<Pedzel>(img, z.styl, s.ile_F_dokladnie());
    SkrotyRysunku skroty;
    // The colour of a line depends on its place in the count, so the shortcuts that leave lines
    // out are switched off for a gradient; the other shortcuts stay as they were.
    if (z.styl.gradient) skroty.wlaczone &= ~SKROTY_POMIJAJACE;
    rysuj_slowo(s, zolw, img, false, patrzy, &skroty);
    postep.zmaz();
    // A depth asked for is used as given, sprawdz having refused 1 where two shades do not
    // suffice. Otherwise the smallest that serves is taken: 1 for a black and white style, 8 for
    // the rest.
    const int bity = z.ma_bity ? z.bity : czarno_bialy(z.styl) ? 1 : 8;
    if (!png_ze_stylem(img, z.styl, pedzel ? pedzel->kolory() : nullptr, bity, dane, blad)) {
        pisz_blad("nie mozna zapisac '" + z.plik + "': " + blad);
        return 1;
    }
    return 0;
}

// The length of a refused word: exact, or for a stochastic one the most its
// longest alternatives give ("ponad" when the measure stopped before the
// last pass, the word being longer still).
std::string dlugosc_slowa(const Slowo& s) {
    const Liczba d = s.dlugosc();
    if (d.nasycony) return "ponad " + czytelna(NAJDLUZSZE_SLOWO);
    if (s.za_dlugie_wczesniej()) return "ponad " + czytelna(d.w);
    return (s.dlugosc_gorna() ? "do " : "") + czytelna(d.w);
}

// Whether some symbol has alternatives drawn at random.
bool reguly_losowe(const Reguly& r) {
    // A symbol with one alternative is an ordinary rule; chance enters from the second on.
    for (const auto& w : r.warianty)
        if (w.size() >= 2) return true;
    return false;
}

// Settles the figure, rewrites the word, settles the image size, then measures or draws, and
// returns the exit status. `z` must have come through czytaj_argumenty successfully: the row
// number is used as an index unchecked and the messages of the rule building are dropped.
int wykonaj_zlecenie(const Zlecenie& z) {
    std::string aksjomat;
    Reguly reguly;
    float kat = z.kat;
    if (z.wiersz != 0) {
        // Rows are numbered from 1 on the command line and from 0 in the table: --preset=3 reads
        // KATALOG[2].
        const Wiersz& w = KATALOG[z.wiersz - 1];
        aksjomat = w.zbior;
        reguly = reguly_wiersza(w);
        kat = w.przyrost_kat;
    } else {
        aksjomat = z.aksjomat;
        std::string blad;
        reguly_z_listy(z.reguly, reguly, blad);  // checked with the arguments
    }
    {
        std::string blad;
        // Done for catalogue rows too, so --draw, --move and --seed act on them as well. It must
        // come after the rules are assigned, since that assignment replaces the whole object.
        ustaw_symbole(z.rysuja, z.przesuwaja, reguly, blad);
        reguly.ziarno = z.ziarno;
    }
    Slowo s;
    // Only `gotowe` goes on; the other outcomes mean that the figure is too large for the passes
    // asked, and end with status 2 before any image memory is taken.
    switch (s.przygotuj(aksjomat, reguly, z.przebiegi)) {
    case Slowo::Stan::gotowe:
        break;
    case Slowo::Stan::za_dlugie:
        pisz_blad("za duzo przebiegow: slowo mialoby " + dlugosc_slowa(s) + " symboli" +
                  (s.dlugosc_gorna() ? " (najdluzsze warianty regul losowych)" : "") + ", a najwiecej mozna " +
                  czytelna(NAJDLUZSZE_SLOWO));
        return 2;
    case Slowo::Stan::za_duzo_zapisow:
        pisz_blad("za duzo przebiegow: zolw musialby pamietac naraz ponad " + czytelna(NAJWIECEJ_ZAPISOW) +
                  " miejsc");
        return 2;
    case Slowo::Stan::za_glebokie:
        pisz_blad("za duzo przebiegow: te figure mozna przepisac najwyzej " +
                  czytelna(static_cast<std::uint64_t>(s.najwiecej_przebiegow())) + " razy" +
                  (s.losowe() || reguly_losowe(reguly) ? " (ma reguly losowe)" : ""));
        return 2;
    }

    int szer = z.szer, wys = z.wys;
    // Zero means that --size was not given, as rozmiar accepts nothing below 1. A desktop wider or
    // higher than the limit is treated like a missing one, and gives 1920x1080.
    if (szer == 0) {
        std::uint32_t w = 0, h = 0;
        if (rozmiar_pulpitu(w, h) && w <= NAJWIEKSZY_BOK && h <= NAJWIEKSZY_BOK) {
            szer = static_cast<int>(w);
            wys = static_cast<int>(h);
        } else {
            szer = 1920;
            wys = 1080;
        }
    }

    // A wide line reaches past the one-pixel line's box by this much.
    const int poszerz = poszerzenie(z.styl);
    if (z.co == Zlecenie::Co::zmierz) {
        // Two separate answers: the largest length for a turtle starting in the middle, and the
        // length --fit would choose with a start of its own. The margin counts only for the
        // second.
        const int od_srodka = najdluzszy_od_srodka(s, kat, szer, wys, poszerz);
        Dopasowanie d;
        const bool dopasowana = dopasuj(s, kat, szer, wys, z.margines + poszerz, d);
        std::cout << "obraz: " << szer << "x" << wys << "\n";
        // The result has two special values: below zero any length fits, and at zero none does.
        std::cout << "od srodka: "
                  << (od_srodka < 0 ? std::string("kazda") : od_srodka == 0 ? std::string("zadna") : std::to_string(od_srodka))
                  << "\n";
        std::cout << "z --fit: " << (dopasowana ? std::to_string(d.dlugosc) : std::string("zadna")) << "\n";
        std::cout.flush();
        // The stream is tested after the flush, so a failed write, for instance to a full disk
        // behind a redirection, gives status 1 instead of passing unnoticed.
        return std::cout ? 0 : 1;
    }

    // Refused before a single line is produced, since the SVG text is collected whole in memory
    // and grows with each line. With random rules the count may be an upper bound, which the
    // message marks with "do".
    if (z.format == Zlecenie::Format::svg && (s.ile_F().nasycony || s.ile_F().w > NAJWIECEJ_ODCINKOW_SVG)) {
        pisz_blad(std::string("za duze na SVG: slowo ma ") + (s.dlugosc_gorna() ? "do " : "") +
                  liczba(s.ile_F(), NAJWIECEJ_ODCINKOW_SVG) + " odcinkow F, a SVG moze ich miec najwyzej " +
                  czytelna(NAJWIECEJ_ODCINKOW_SVG) + " (PNG nie ma granicy)");
        return 2;
    }

    // Begins as the drawing without --fit: the typed length and a start in the middle, 400, 300
    // for an 800x600 image. With --fit, dopasuj puts its own length and start in place of these.
    Dopasowanie d{z.dlugosc, szer / 2, wys / 2, {}};
    // Half the thickness of a wide line is not in the figure's own box, so poszerz is added to the
    // margin to keep the painted edge out of it.
    if (z.dopasuj && !dopasuj(s, kat, szer, wys, z.margines + poszerz, d)) {
        pisz_blad("figura nie miesci sie w obrazie " + std::to_string(szer) + "x" + std::to_string(wys) +
                  " z marginesem " + std::to_string(z.margines) + " nawet przy dlugosci 1");
        return 2;
    }

    Zolw zolw;
    postaw_zolwia(zolw, szer, wys, d.dlugosc, kat, z.dopasuj, d.x0, d.y0);
    std::string dane, blad;
    if (z.format == Zlecenie::Format::png) {
        const int w = rysuj_png(z, s, zolw, szer, wys, dane);
        if (w != 0) return w;
    } else {
        // The plain constructor needs no number of lines, so the exact count is worked out just
        // for a styled picture.
        Svg svg = zwykly(z.styl) ? Svg(szer, wys) : Svg(szer, wys, z.styl, s.ile_F_dokladnie());
        przejdz_linie(s, zolw, DoSvg{svg});
        dane = svg.zakoncz();
    }
    if (standardowy(z.plik)) {
        if (!zapisz_na_wyjscie(dane, blad)) {
            pisz_blad("nie mozna zapisac na standardowe wyjscie: " + blad);
            return 1;
        }
        return 0;
    }
    // The output is touched only now, with the complete contents in `dane`: a figure refused or a
    // drawing failed earlier leaves an existing file as it was.
    if (!zapisz_plik(z.plik, dane, blad)) {
        pisz_blad("nie mozna zapisac '" + z.plik + "': " + blad);
        return 1;
    }
    return 0;
}

}  // namespace

namespace {

// Declared ahead because czytaj_argumenty, which wraps it, stands before its definition.
bool czytaj_wszystkie(int argc, char** argv, Zlecenie& z, std::string& blad);

// A message on one line: control bytes (a newline in an argument) as \xNN.
std::string jedna_linia(const std::string& t) {
    std::string w;
    for (const char ch : t) {
        // Through unsigned char, as a plain char may be signed: bytes from 0x80 up would then be
        // negative, pass the test for control bytes and break up UTF-8 names.
        const unsigned char c = static_cast<unsigned char>(ch);
        w += c < 0x20 || c == 0x7F ? pokaz_symbol(c) : std::string(1, ch);
    }
    return w;
}

}  // namespace

// Wraps the reading so that whichever step fails, its message is put on one line in a single
// place. After a failure `z` may be half filled; blad_w_pliku is still worth reading.
bool czytaj_argumenty(int argc, char** argv, Zlecenie& z, std::string& blad) {
    const bool ok = czytaj_wszystkie(argc, argv, z, blad);
    if (!ok) blad = jedna_linia(blad);
    return ok;
}

namespace {

bool czytaj_wszystkie(int argc, char** argv, Zlecenie& z, std::string& blad) {
    // Starts from the defaults, so nothing of an earlier call remains, and the "not given" values
    // that the checks rely on are in place.
    z = Zlecenie{};
    optind = 0;  // a fresh start of getopt, also when called again
    opterr = 0;
    for (;;) {
        int indeks = -1;
        // The leading colon makes getopt_long return ':' for a missing value and keep '?' for
        // other mistakes, which is how the two get different messages below.
        const int c = getopt_long(argc, argv, ":p:n:l:fs:o:hV", OPCJE, &indeks);
        if (c == -1) break;
        const char* arg = optarg;
        // Values are named by the long option, however they were given.
        const char* nazwa = indeks >= 0 ? OPCJE[indeks].name : nullptr;
        // A short option leaves the index at -1, so its row is looked up by value: a bad `-p 99`
        // is reported as --preset.
        for (const option* o = OPCJE; !nazwa && o->name; ++o)
            if (o->val == c) nazwa = o->name;
        const std::string opcja = nazwa ? std::string("--") + nazwa : std::string("-") + static_cast<char>(c);
        switch (c) {
        case 'h':
            // Help and version end the reading at once: later options are not looked at and no
            // figure is required. A mistake in an option before them is still reported.
            z.co = Zlecenie::Co::pomoc;
            return true;
        case 'V':
            z.co = Zlecenie::Co::wersja;
            return true;
        case 'p':
            // Starts at 1 because 0 in z.wiersz means that no row was chosen.
            if (!calkowita(arg, 1, ILE_WIERSZY, z.wiersz)) {
                blad = zla_wartosc(opcja.c_str(), arg, "wiersz katalogu od 1 do 12");
                return false;
            }
            break;
        case OPCJA_AKSJOMAT:
            if (!*arg) {
                blad = "pusty aksjomat w --axiom";
                return false;
            }
            z.aksjomat = arg;
            z.ma_aksjomat = true;
            break;
        case OPCJA_REGULA:
        case OPCJA_ZIARNO:
        case OPCJA_RYSUJA:
        case OPCJA_PRZESUWAJA:
        case OPCJA_PLIK_DEFINICJI:
        case OPCJA_NAZWA:
        case OPCJA_LISTA:
            if (!opcja_jezyka(c, arg, opcja, z, blad)) return false;
            break;
        case OPCJA_KAT:
            if (!rzeczywista(arg, z.kat)) {
                blad = zla_wartosc(opcja.c_str(), arg, "kat w stopniach, na przyklad 90 albo 25.7");
                return false;
            }
            z.ma_kat = true;
            break;
        case 'n':
            // No negative number may get in here, since below zero means "not given" to uzupelnij
            // and sprawdz.
            if (!calkowita(arg, 0, INT_MAX, z.przebiegi)) {
                blad = zla_wartosc(opcja.c_str(), arg, "liczba calkowita od 0");
                return false;
            }
            break;
        case 'l':
            // The whole range of int is taken, zero and negatives included. The length multiplies
            // the cosine and sine of the heading, so with -10 the turtle at heading 0 moves 10
            // pixels left.
            if (!calkowita(arg, INT_MIN, INT_MAX, z.dlugosc)) {
                blad = zla_wartosc(opcja.c_str(), arg, "liczba calkowita pikseli");
                return false;
            }
            z.ma_dlugosc = true;
            break;
        case 'f':
            z.dopasuj = true;
            break;
        case OPCJA_MARGINES:
            if (!calkowita(arg, 0, NAJWIEKSZY_BOK, z.margines)) {
                blad = zla_wartosc(opcja.c_str(), arg, "liczba pikseli od 0");
                return false;
            }
            z.ma_margines = true;
            break;
        case 's':
            if (!rozmiar(arg, z.szer, z.wys)) {
                blad = zla_wartosc(opcja.c_str(), arg, "SZERxWYS, od 1x1 do 16384x16384");
                return false;
            }
            break;
        case 'o':
            if (!*arg) {
                blad = "pusta nazwa pliku w " + opcja;
                return false;
            }
            z.plik = arg;
            break;
        case OPCJA_FORMAT: {
            const std::string f = arg;
            if (f == "png") z.format = Zlecenie::Format::png;
            else if (f == "svg") z.format = Zlecenie::Format::svg;
            else {
                blad = zla_wartosc(opcja.c_str(), arg, "png albo svg");
                return false;
            }
            break;
        }
        case OPCJA_BITY:
            // The range alone would let 4 through; the second test leaves just 1 and 8.
            if (!calkowita(arg, 1, 8, z.bity) || (z.bity != 1 && z.bity != 8)) {
                blad = zla_wartosc(opcja.c_str(), arg, "1 albo 8");
                return false;
            }
            z.ma_bity = true;
            break;
        case OPCJA_ZMIERZ:
            z.co = Zlecenie::Co::zmierz;
            break;
        // ---- how the picture looks ----
        case OPCJA_KOLOR:
        case OPCJA_GRADIENT:
            // Both options read a colour the same way and differ in where it goes: the line's own
            // colour, or the one a gradient ends in.
            if (!czytaj_kolor(arg, c == OPCJA_KOLOR ? z.styl.linia : z.styl.koniec)) {
                blad = zla_wartosc(opcja.c_str(), arg, "kolor #RRGGBB, na przyklad #ff8000");
                return false;
            }
            if (c == OPCJA_GRADIENT) z.styl.gradient = true;
            // Marks the options about looks alone, which --measure refuses.
            z.ma_barwy = true;
            break;
        case OPCJA_TLO:
            // Set anew each time, so in `--background=none --background=#102030` the later colour
            // brings the background back.
            z.styl.bez_tla = std::string(arg) == "none";
            if (!z.styl.bez_tla && !czytaj_kolor(arg, z.styl.tlo)) {
                blad = zla_wartosc(opcja.c_str(), arg, "kolor #RRGGBB albo none");
                return false;
            }
            z.ma_barwy = true;
            break;
        case OPCJA_SZEROKOSC:
            // Leaves ma_barwy alone on purpose of the check in sprawdz: thickness changes how far
            // the figure reaches, so --measure accepts it.
            if (!czytaj_szerokosc(arg, z.styl.szerokosc)) {
                blad = zla_wartosc(opcja.c_str(), arg, "piksele, wiecej niz 0 i najwyzej 1000, na przyklad 2 albo 1.5");
                return false;
            }
            break;
        case OPCJA_WYGLADZANIE:
            z.styl.wygladzanie = true;
            z.ma_barwy = true;
            break;
        case ':': {
            // A long option is quoted as typed. A short one may end a group, as in -fp, so it is
            // named from optopt, giving "-p" and not the whole group.
            const char* t = argv[optind - 1];
            blad = "opcja " + (t[0] == '-' && t[1] == '-' ? std::string(t) : std::string("-") + static_cast<char>(optopt)) +
                   " wymaga wartosci";
            return false;
        }
        default: {
            const std::string t = argv[optind - 1];
            // getopt_long leaves the option's code in optopt when a known long option got a value
            // it does not take, and 0 when the name is unknown. So --fit=3 is told that --fit
            // takes no value, and --abc=3 that it is unknown.
            if (t.rfind("--", 0) == 0 && t.find('=') != std::string::npos && optopt != 0) {
                blad = "opcja " + t.substr(0, t.find('=')) + " nie przyjmuje wartosci";
            } else if (t.rfind("--", 0) == 0) {
                blad = "nieznana opcja: " + t;
            } else {
                blad = std::string("nieznana opcja: -") + static_cast<char>(optopt);
            }
            return false;
        }
        }
    }
    // Every value belongs to an option, so whatever getopt_long leaves over is a mistake; the
    // first such word is named.
    if (optind < argc) {
        blad = std::string("nieoczekiwany argument: '") + argv[optind] + "'";
        return false;
    }
    // The file goes first, as it may supply the passes, length, axiom, rules and angle whose
    // absence sprawdz reports. If it fails, its own message stands and the checks are skipped.
    return z_pliku(z, blad) && sprawdz(z, blad);
}

}  // namespace

// Returns the process's exit status: 0 when done, 1 when output or memory failed, 2 when the
// arguments, the definition file or the size of the figure were refused.
int wiersz_polecen(int argc, char** argv) {
    try {
        Zlecenie z;
        std::string blad;
        if (!czytaj_argumenty(argc, argv, z, blad)) {
            // The pointer to --help is added only where help can answer; a fault in the definition
            // file gets its message alone.
            pisz_blad(z.blad_w_pliku ? blad : blad + " (zobacz fraktale --help)");
            return 2;
        }
        if (z.co == Zlecenie::Co::lista) {
            for (const std::string& n : z.nazwy_figur) std::cout << n << "\n";
            std::cout.flush();
            return std::cout ? 0 : 1;
        }
        if (z.co == Zlecenie::Co::pomoc) {
            std::cout << POMOC << std::flush;
            return std::cout ? 0 : 1;
        }
        if (z.co == Zlecenie::Co::wersja) {
            std::cout << WERSJA << std::flush;
            return std::cout ? 0 : 1;
        }
        return wykonaj_zlecenie(z);
    } catch (const std::bad_alloc&) {
        // By now unwinding has destroyed the locals of the functions below, word and image
        // included, which leaves room to build this message.
        pisz_blad("zabraklo pamieci");
        return 1;
    }
}
