#include "wiersz_polecen.h"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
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

constexpr const char* POMOC =
    "Uzycie: fraktale [OPCJA]...\n"
    "Bez argumentow: rozmowa na konsoli i rysunek w oknie.\n"
    "Z argumentami: rysuje jedna figure bez okna i bez pytan i zapisuje ja do pliku PNG albo SVG.\n"
    "\n"
    "Figura (wiersz katalogu albo wlasna):\n"
    "  -p, --preset=N          wiersz katalogu, od 1 do 12\n"
    "      --axiom=SLOWO       wlasna figura: aksjomat,\n"
    "      --rule=S=SLOWO      regula: symbol S zastepuje SLOWO (raz albo dwa razy),\n"
    "      --angle=STOPNIE     i przyrost kata\n"
    "Rysunek:\n"
    "  -n, --passes=N          ile razy przepisac slowo (od 0)\n"
    "  -l, --length=PIKSELE    dlugosc odcinka F, jak w oknie (zolw startuje ze srodka)\n"
    "  -f, --fit               dobiera dlugosc i start tak, by figura wypelnila obraz\n"
    "      --margin=PIKSELE    margines przy --fit i --measure (domyslnie 10)\n"
    "  -s, --size=SZERxWYS     rozmiar obrazu, od 1x1 do 16384x16384\n"
    "                          (domyslnie rozmiar ekranu, a bez ekranu 1920x1080)\n"
    "Plik:\n"
    "  -o, --output=PLIK       plik wynikowy; format z rozszerzenia .png albo .svg\n"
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
    "  fraktale --axiom=F --rule=F=F+F--F+F --angle=60 -n 4 --fit -o koch.png\n";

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
};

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
    {nullptr, 0, nullptr, 0},
};

constexpr int NAJWIEKSZY_BOK = 16384;

// A whole number in [od, do_], written whole (no blanks, no rest), read
// as the dialogue reads its answers.
bool calkowita(const char* t, long od, long do_, int& wynik) {
    int v = 0;
    if (!t || !liczba_z_tekstu(t, v) || v < od || v > do_) return false;
    wynik = v;
    return true;
}

bool rzeczywista(const char* t, float& wynik) { return t && liczba_z_tekstu(t, wynik); }

bool rozmiar(const std::string& t, int& w, int& h) {
    const std::string::size_type x = t.find_first_of("xX");
    if (x == std::string::npos) return false;
    return calkowita(t.substr(0, x).c_str(), 1, NAJWIEKSZY_BOK, w) &&
           calkowita(t.substr(x + 1).c_str(), 1, NAJWIEKSZY_BOK, h);
}

bool konczy_sie(const std::string& s, const char* koncowka) {
    const std::string k = koncowka;
    if (s.size() < k.size()) return false;
    for (std::size_t i = 0; i < k.size(); ++i) {
        char c = s[s.size() - k.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != k[i]) return false;
    }
    return true;
}

std::string zla_wartosc(const char* opcja, const char* wartosc, const char* jaka) {
    return std::string("zla wartosc ") + opcja + ": '" + wartosc + "' (" + jaka + ")";
}

// A width with a fraction needs smooth lines.
bool sprawdz_szerokosc(const Zlecenie& z, std::string& blad) {
    if (!z.styl.wygladzanie && z.styl.szerokosc != std::floor(z.styl.szerokosc)) {
        blad = "ulamkowa grubosc linii (--width) tylko z --antialias";
        return false;
    }
    return true;
}

// The checks that need the whole command line.
bool sprawdz(Zlecenie& z, std::string& blad) {
    const bool wlasna = z.ma_aksjomat || z.ile_regul > 0 || z.ma_kat;
    if (z.wiersz != 0 && wlasna) {
        blad = "--preset nie laczy sie z --axiom, --rule ani --angle";
        return false;
    }
    if (z.wiersz == 0) {
        if (!wlasna) {
            blad = "brak figury: podaj --preset albo --axiom, --rule i --angle";
            return false;
        }
        if (!z.ma_aksjomat) { blad = "wlasna figura wymaga --axiom"; return false; }
        if (z.ile_regul == 0) { blad = "wlasna figura wymaga --rule"; return false; }
        if (!z.ma_kat) { blad = "wlasna figura wymaga --angle"; return false; }
    }
    if (z.przebiegi < 0) {
        blad = "brak --passes (ile razy przepisac slowo)";
        return false;
    }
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
    if (z.ma_margines && !z.dopasuj) {
        blad = "--margin dziala tylko z --fit albo --measure";
        return false;
    }
    if (z.plik.empty()) {
        blad = "brak --output (plik .png albo .svg)";
        return false;
    }
    if (z.format == Zlecenie::Format::brak) {
        if (konczy_sie(z.plik, ".png")) z.format = Zlecenie::Format::png;
        else if (konczy_sie(z.plik, ".svg")) z.format = Zlecenie::Format::svg;
        else {
            blad = "nieznany format pliku '" + z.plik + "': nazwa na .png albo .svg, albo --format";
            return false;
        }
    }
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
    Svg& svg;
    void operator()(const std::vector<Odcinek>& linie) {
        for (const Odcinek& o : linie) svg.odcinek(o.x1, o.y1, o.x2, o.y2);
    }
};

// A count for people: its digits in groups of three ("6 354 664 570 821").
std::string czytelna(std::uint64_t v) {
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

std::string mib(unsigned long long bajty) { return std::to_string((bajty + (1u << 20) - 1) >> 20) + " MiB"; }

// The figure drawn into a PNG in `dane`: 0, or the exit status of a failure
// (said on standard error).
int rysuj_png(const Zlecenie& z, const Slowo& s, Zolw& zolw, int szer, int wys, std::string& dane) {
    // The image, a brush's colours, and the file: at most 4 bytes a pixel
    // and row, once more at worst for what zlib cannot make smaller.
    const unsigned long long piksele = static_cast<unsigned long long>(szer) * static_cast<unsigned long long>(wys);
    const unsigned long long potrzeba = piksele + Pedzel::pamiec(z.styl, szer, wys) + 4 * piksele / (zwykly(z.styl) ? 8 : 1);
    const unsigned long long wolne = wolna_pamiec();
    if (wolne != 0 && potrzeba > wolne) {
        pisz_blad("za malo pamieci na obraz " + std::to_string(szer) + "x" + std::to_string(wys) + ": potrzeba okolo " +
                  mib(potrzeba) + ", a wolnych jest " + mib(wolne));
        return 1;
    }
    std::string blad;
    Obraz img(szer, wys);
    if (zwykly(z.styl)) {
        rysuj_slowo(s, zolw, img, false);  // no watcher: nothing stops it
        if (!png_z_obrazu(img, z.bity, dane, blad)) {
            pisz_blad("nie mozna zapisac '" + z.plik + "': " + blad);
            return 1;
        }
        return 0;
    }
    // A brush for wide or smooth lines and for a gradient, whose every line
    // counts; one colour one pixel wide is the window's drawing, recoloured.
    std::unique_ptr<Pedzel> pedzel;
    if (pedzlem(z.styl) || z.styl.gradient) pedzel = std::make_unique<Pedzel>(img, z.styl, s.ile_F().w);
    SkrotyRysunku skroty;
    if (z.styl.gradient) skroty.wlaczone &= ~SKROTY_POMIJAJACE;
    rysuj_slowo(s, zolw, img, false, nullptr, &skroty);
    const int bity = z.ma_bity ? z.bity : czarno_bialy(z.styl) ? 1 : 8;
    if (!png_ze_stylem(img, z.styl, pedzel ? pedzel->kolory() : nullptr, bity, dane, blad)) {
        pisz_blad("nie mozna zapisac '" + z.plik + "': " + blad);
        return 1;
    }
    return 0;
}

int wykonaj_zlecenie(const Zlecenie& z) {
    std::string aksjomat;
    Reguly reguly;
    float kat = z.kat;
    if (z.wiersz != 0) {
        const Wiersz& w = KATALOG[z.wiersz - 1];
        aksjomat = w.zbior;
        reguly = reguly_wiersza(w);
        kat = w.przyrost_kat;
    } else {
        aksjomat = z.aksjomat;
        // One rule: the second is the placeholder that changes nothing, as in the dialogue.
        reguly = zbuduj_reguly(z.regula[0], z.wzor[0], z.ile_regul == 2 ? z.regula[1] : "~",
                               z.ile_regul == 2 ? z.wzor[1] : "~");
    }
    Slowo s;
    switch (s.przygotuj(aksjomat, reguly, z.przebiegi)) {
    case Slowo::Stan::gotowe:
        break;
    case Slowo::Stan::za_dlugie:
        pisz_blad("za duzo przebiegow: slowo mialoby " + liczba(s.dlugosc(), NAJDLUZSZE_SLOWO) +
                  " symboli, a najwiecej mozna " + czytelna(NAJDLUZSZE_SLOWO));
        return 2;
    case Slowo::Stan::za_duzo_zapisow:
        pisz_blad("za duzo przebiegow: zolw musialby pamietac naraz ponad " + czytelna(NAJWIECEJ_ZAPISOW) +
                  " miejsc");
        return 2;
    case Slowo::Stan::za_glebokie:
        pisz_blad("za duzo przebiegow: te figure mozna przepisac najwyzej " + czytelna(NAJWIEKSZA_GLEBOKOSC) +
                  " razy");
        return 2;
    }

    int szer = z.szer, wys = z.wys;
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
        const int od_srodka = najdluzszy_od_srodka(s, kat, szer, wys, poszerz);
        Dopasowanie d;
        const bool dopasowana = dopasuj(s, kat, szer, wys, z.margines + poszerz, d);
        std::cout << "obraz: " << szer << "x" << wys << "\n";
        std::cout << "od srodka: "
                  << (od_srodka < 0 ? std::string("kazda") : od_srodka == 0 ? std::string("zadna") : std::to_string(od_srodka))
                  << "\n";
        std::cout << "z --fit: " << (dopasowana ? std::to_string(d.dlugosc) : std::string("zadna")) << "\n";
        std::cout.flush();
        return std::cout ? 0 : 1;
    }

    if (z.format == Zlecenie::Format::svg && (s.ile_F().nasycony || s.ile_F().w > NAJWIECEJ_ODCINKOW_SVG)) {
        pisz_blad("za duze na SVG: slowo ma " + liczba(s.ile_F(), NAJWIECEJ_ODCINKOW_SVG) +
                  " odcinkow F, a SVG moze ich miec najwyzej " + czytelna(NAJWIECEJ_ODCINKOW_SVG) +
                  " (PNG nie ma granicy)");
        return 2;
    }

    Dopasowanie d{z.dlugosc, szer / 2, wys / 2, {}};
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
        Svg svg = zwykly(z.styl) ? Svg(szer, wys) : Svg(szer, wys, z.styl, s.ile_F().w);
        przejdz_linie(s, zolw, DoSvg{svg});
        dane = svg.zakoncz();
    }
    if (!zapisz_plik(z.plik, dane, blad)) {
        pisz_blad("nie mozna zapisac '" + z.plik + "': " + blad);
        return 1;
    }
    return 0;
}

}  // namespace

bool czytaj_argumenty(int argc, char** argv, Zlecenie& z, std::string& blad) {
    z = Zlecenie{};
    optind = 0;  // a fresh start of getopt, also when called again
    opterr = 0;
    for (;;) {
        int indeks = -1;
        const int c = getopt_long(argc, argv, ":p:n:l:fs:o:hV", OPCJE, &indeks);
        if (c == -1) break;
        const char* arg = optarg;
        // Values are named by the long option, however they were given.
        const char* nazwa = indeks >= 0 ? OPCJE[indeks].name : nullptr;
        for (const option* o = OPCJE; !nazwa && o->name; ++o)
            if (o->val == c) nazwa = o->name;
        const std::string opcja = nazwa ? std::string("--") + nazwa : std::string("-") + static_cast<char>(c);
        switch (c) {
        case 'h':
            z.co = Zlecenie::Co::pomoc;
            return true;
        case 'V':
            z.co = Zlecenie::Co::wersja;
            return true;
        case 'p':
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
        case OPCJA_REGULA: {
            const std::string r = arg;
            if (r.size() < 3 || r[1] != '=') {
                blad = zla_wartosc(opcja.c_str(), arg, "postac S=SLOWO, na przyklad F=F+F-F");
                return false;
            }
            if (z.ile_regul == 2) {
                blad = "najwyzej dwie reguly (--rule)";
                return false;
            }
            z.regula[z.ile_regul] = r.substr(0, 1);
            z.wzor[z.ile_regul] = r.substr(2);
            ++z.ile_regul;
            break;
        }
        case OPCJA_KAT:
            if (!rzeczywista(arg, z.kat)) {
                blad = zla_wartosc(opcja.c_str(), arg, "kat w stopniach, na przyklad 90 albo 25.7");
                return false;
            }
            z.ma_kat = true;
            break;
        case 'n':
            if (!calkowita(arg, 0, INT_MAX, z.przebiegi)) {
                blad = zla_wartosc(opcja.c_str(), arg, "liczba calkowita od 0");
                return false;
            }
            break;
        case 'l':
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
            if (!czytaj_kolor(arg, c == OPCJA_KOLOR ? z.styl.linia : z.styl.koniec)) {
                blad = zla_wartosc(opcja.c_str(), arg, "kolor #RRGGBB, na przyklad #ff8000");
                return false;
            }
            if (c == OPCJA_GRADIENT) z.styl.gradient = true;
            z.ma_barwy = true;
            break;
        case OPCJA_TLO:
            z.styl.bez_tla = std::string(arg) == "none";
            if (!z.styl.bez_tla && !czytaj_kolor(arg, z.styl.tlo)) {
                blad = zla_wartosc(opcja.c_str(), arg, "kolor #RRGGBB albo none");
                return false;
            }
            z.ma_barwy = true;
            break;
        case OPCJA_SZEROKOSC:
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
            const char* t = argv[optind - 1];
            blad = "opcja " + (t[0] == '-' && t[1] == '-' ? std::string(t) : std::string("-") + static_cast<char>(optopt)) +
                   " wymaga wartosci";
            return false;
        }
        default: {
            const std::string t = argv[optind - 1];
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
    if (optind < argc) {
        blad = std::string("nieoczekiwany argument: '") + argv[optind] + "'";
        return false;
    }
    return sprawdz(z, blad);
}

int wiersz_polecen(int argc, char** argv) {
    try {
        Zlecenie z;
        std::string blad;
        if (!czytaj_argumenty(argc, argv, z, blad)) {
            pisz_blad(blad + " (zobacz fraktale --help)");
            return 2;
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
        pisz_blad("zabraklo pamieci");
        return 1;
    }
}
