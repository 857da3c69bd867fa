// The command line, run in the test's own process: its files against the
// headless kit's picture of the same answers, --fit and --measure against
// exact passes of the turtle, and the refusals.
#include <gtest/gtest.h>
#include <png.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dopasowanie.h"
#include "graphics.h"
#include "headless.h"
#include "konsola.h"
#include "lsystem.h"
#include "main.h"
#include "obraz.h"
#include "sesja.h"
#include "wiersz_polecen.h"

namespace {

// What one run leaves behind: its return value and the text sent to std::cout and std::cerr, kept
// apart so that a test can require either of them to be empty.
struct Wywolanie {
    int status;
    std::string wyjscie, bledy;
};

// wiersz_polecen with the given arguments (the program's name first).
Wywolanie wywolaj(const std::vector<std::string>& argumenty) {
    // argv needs writable char pointers, so the arguments are copied into strings that live until
    // the call returns. All insertions come before the pointers are taken, because a growing
    // vector could move the strings and leave argv pointing at freed memory.
    std::vector<std::string> kopie = {"fraktale"};
    kopie.insert(kopie.end(), argumenty.begin(), argumenty.end());
    std::vector<char*> argv;
    for (std::string& s : kopie) argv.push_back(&s[0]);
    // As in main, argv ends with a null pointer. The count passed below is the number of strings,
    // so it leaves this entry out.
    argv.push_back(nullptr);
    std::ostringstream out, err;
    // Swapping the buffers captures only what goes through std::cout and std::cerr, not what C
    // stdio prints. The old buffers must be back in place before out and err are destroyed, or the
    // global streams would keep pointers to dead buffers.
    auto* stare_out = std::cout.rdbuf(out.rdbuf());
    auto* stare_err = std::cerr.rdbuf(err.rdbuf());
    const int status = wiersz_polecen(static_cast<int>(kopie.size()), argv.data());
    std::cout.rdbuf(stare_out);
    std::cerr.rdbuf(stare_err);
    return {status, out.str(), err.str()};
}

// A folder of its own for each test, removed with everything in it.
struct Folder {
    std::string sciezka;
    Folder() {
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal. The result points into the same array and is copied into
        // sciezka before the array goes out of scope.
        char wzor[] = "/tmp/fraktale-wp-XXXXXX";
        const char* p = mkdtemp(wzor);
        // Without a folder, sciezka would be empty and operator/ would build names directly under
        // the root. ASSERT macros cannot be used in a constructor, so the whole test process stops
        // here.
        if (!p) std::abort();
        sciezka = p;
    }
    ~Folder() {
        // The object owns the folder on disk. A copy would remove it at the end of its own life,
        // while the first object still hands out names in it, so pass a Folder by reference.
        const std::string polecenie = "rm -rf '" + sciezka + "'";
        if (std::system(polecenie.c_str()) != 0) std::cerr << "nie usunieto " << sciezka << "\n";
    }
    // Plain joining, so the right side may itself hold a slash, as in "folder/stary.png". Since /
    // binds tighter than +, a joined name can stand inside a longer string sum without brackets.
    std::string operator/(const std::string& n) const { return sciezka + "/" + n; }
    // Names in the folder.
    std::vector<std::string> pliki() const {
        std::vector<std::string> w;
        // -A lists hidden names too but leaves out . and .., so an empty folder gives an empty
        // vector, and a leftover temporary file shows up even if its name starts with a dot.
        const std::string polecenie = "ls -A '" + sciezka + "'";
        FILE* f = popen(polecenie.c_str(), "r");
        char linia[4096];
        while (f && std::fgets(linia, sizeof linia, f)) {
            std::string s = linia;
            // fgets keeps the newline, which has to go before names are compared with expected
            // ones.
            if (!s.empty() && s.back() == '\n') s.pop_back();
            w.push_back(s);
        }
        if (f) pclose(f);
        return w;
    }
};

// A PNG read back with libpng's own reader, as 0/255 grey; the file's bit
// depth in `bity`.
bool czytaj_png(const std::string& sciezka, Obraz& img, int& bity) {
    // The structure must be zeroed and carry the version before the first libpng call, which
    // otherwise refuses it.
    png_image im{};
    im.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&im, sciezka.c_str())) return false;
    // The simplified reader converts pixels to the requested format, so the stored depth has to
    // come from the raw header. Eight bytes of signature, four of chunk length, four of chunk type
    // and two four-byte sizes put the bit depth at offset 8+4+4+4+4 = 24 and the colour type at
    // 25.
    FILE* f = std::fopen(sciezka.c_str(), "rb");
    unsigned char naglowek[26] = {};
    const bool ok = f && std::fread(naglowek, 1, sizeof naglowek, f) == sizeof naglowek;
    if (f) std::fclose(f);
    if (!ok) return false;
    bity = naglowek[24];
    if (naglowek[25] != 0) return false;  // grey
    // One byte per pixel, so a 1-bit file expands to 0 and 255 and can be compared directly with
    // an image drawn in memory. The row stride of 0 passed below means rows packed without gaps,
    // so img must already have the file's size when its buffer is handed over.
    im.format = PNG_FORMAT_GRAY;
    img = Obraz(static_cast<int>(im.width), static_cast<int>(im.height));
    if (!png_image_finish_read(&im, nullptr, img.piksele.data(), 0, nullptr)) return false;
    return true;
}

// Reads in binary, so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, the same as an empty file, so a caller has to tell the two apart by what it expects to
// find.
std::string czytaj_plik(const std::string& sciezka) {
    std::ifstream f(sciezka, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The SVG's lines (from its paths' M and L) drawn with the program's own
// line routine into a szer x wys image.
bool rasteryzuj_svg(const std::string& svg, int szer, int wys, Obraz& img) {
    // Starts from a fresh image, so nothing from an earlier call stays in img. An SVG with no path
    // at all returns true with this image untouched, as a drawing without lines should.
    img = Obraz(szer, wys);
    const std::string poczatek = "<path d=\"";
    for (std::size_t i = svg.find(poczatek); i != std::string::npos; i = svg.find(poczatek, i)) {
        i += poczatek.size();
        const std::size_t koniec = svg.find('"', i);
        if (koniec == std::string::npos) return false;
        std::istringstream d(svg.substr(i, koniec - i));
        // The current point and jest start anew for each path, so every path must open with M. An
        // L before any point is an error, not a line from 0,0.
        int x = 0, y = 0;
        bool jest = false;
        char polecenie;
        // Extraction skips blanks and stops at the next letter, so "M960 540L1060 540" gives M 960
        // 540 and then L 1060 540. Fractions, other commands and extra pairs without a letter fail
        // the check below, so a change in how the SVG is written makes the test fail instead of
        // being drawn wrongly.
        while (d >> polecenie) {
            int nx, ny;
            if ((polecenie != 'M' && polecenie != 'L') || !(d >> nx >> ny)) return false;
            if (polecenie == 'L') {
                if (!jest) return false;
                // Only L draws, from the last point to the new one; M just moves. The direction is
                // kept as written, so the routine gets the end points in the file's order.
                line(x, y, nx, ny, img);
            }
            x = nx;
            y = ny;
            jest = true;
        }
        i = koniec;
    }
    return true;
}

// One figure, as the dialogue's answers and as command-line arguments.
struct Figura {
    // nazwa only labels failures. The two lists describe the same figure and must be changed
    // together. argumenty must not be empty, because the test prints its first entry.
    const char* nazwa;
    std::string odpowiedzi;  // up to the iteration count
    std::vector<std::string> argumenty;
};

// Every catalogue row, numbered from 1 as both the dialogue and --preset expect, followed by three
// figures of the user's own.
std::vector<Figura> figury() {
    std::vector<Figura> w;
    for (int r = 1; r <= ILE_WIERSZY; ++r) {
        // The answers a newcomer types: 5 passes, length 10; some run off the screen.
        w.push_back({"wiersz", "1\n" + std::to_string(r) + "\n", {"--preset=" + std::to_string(r)}});
    }
    // After the menu choice 2 come the axiom, the number of rules, a symbol and its replacement
    // for each rule, and the angle. The symbol F and the text FF+F-F+F+FF together become the
    // single argument --rule=F=FF+F-F+F+FF.
    w.push_back({"wlasna, jedna regula", "2\nF+F+F+F\n1\nF\nFF+F-F+F+FF\n90\n",
                 {"--axiom=F+F+F+F", "--rule=F=FF+F-F+F+FF", "--angle=90"}});
    // 25.7 has no exact float value, so the pictures agree only if the dialogue and the command
    // line turn the typed text into the same number.
    w.push_back({"wlasna, dwie reguly, kat ulamkowy", "2\nFX\n2\nX\nX+YF+\nY\n-FX-Y\n25.7\n",
                 {"--axiom=FX", "--rule=X=X+YF+", "--rule=Y=-FX-Y", "--angle=25.7"}});
    // Covers the symbol that moves without drawing and closing brackets with nothing saved, which
    // the turtle ignores. The rule adds another ] at each replaced F, so the word closes far more
    // often than it opens.
    w.push_back({"wlasna, f i ] bez [", "2\nF]f[+F\n1\nF\nF-f+F]\n33.3\n",
                 {"--axiom=F]f[+F", "--rule=F=F-f+F]", "--angle=33.3"}});
    return w;
}

// The rest of the answers, shared by all figures. dlugosc is signed because zero and negative
// lengths are valid input.
struct Odpowiedz {
    int przebiegi, dlugosc;
    unsigned szer, wys;
};

// Adds nothing to the session fixture; it only gives these tests a suite name of their own.
class WierszPolecen : public SesjaProgramu {};

}  // namespace

// The PNG and the SVG of the command line show exactly what the window shows
// for the same answers and screen size.
TEST_F(WierszPolecen, PlikiToObrazOkna) {
    // Besides an ordinary case, these cover a negative length on an odd-sized screen, a zero
    // length that puts every line on one point, and a higher pass count.
    const Odpowiedz odpowiedzi[] = {{5, 10, 1366, 768}, {4, -7, 801, 601}, {3, 0, 1920, 1080}, {6, 3, 1920, 1080}};
    Folder folder;
    // Runs across both loops, so each file name is used once. Its parity also picks the bit depth,
    // and with four answers per figure the first and third are written with 1 bit and the second
    // and fourth with 8. An odd number of answers would make the depths alternate between figures.
    int nr = 0;
    for (const Figura& f : figury()) {
        for (const Odpowiedz& o : odpowiedzi) {
            ++nr;
            const std::string opis = std::string(f.nazwa) + " " + f.argumenty[0] + " n=" +
                                     std::to_string(o.przebiegi) + " l=" + std::to_string(o.dlugosc) + " " +
                                     std::to_string(o.szer) + "x" + std::to_string(o.wys);
            // A fresh window for each run, so that the count of openings and the picture checked
            // below belong to this run alone. The size must be set after the reset.
            okno = OknoBezEkranu{};
            okno.szer = o.szer;
            okno.wys = o.wys;
            // For catalogue row 3 and the first answers the input is 1, 3, 5, 10 and n, a line
            // each, then an Escape byte. \x1b has to end its literal, because a hex escape
            // swallows any hex digits that follow it.
            const Wynik w = uruchom(f.odpowiedzi + std::to_string(o.przebiegi) + "\n" +
                                    std::to_string(o.dlugosc) + "\nn\n\x1b");
            ASSERT_EQ(w.status, 0) << opis;
            ASSERT_EQ(okno.otwarcia, 1) << opis;

            std::vector<std::string> a = f.argumenty;
            a.push_back("--passes=" + std::to_string(o.przebiegi));
            a.push_back("--length=" + std::to_string(o.dlugosc));
            a.push_back("--size=" + std::to_string(o.szer) + "x" + std::to_string(o.wys));
            const std::string png = folder / ("f" + std::to_string(nr) + ".png");
            const int bity = nr % 2 ? 1 : 8;
            // Both outputs start from the same list, so the PNG and SVG runs differ only in their
            // output options.
            std::vector<std::string> a_png = a;
            a_png.push_back("--output=" + png);
            a_png.push_back("--bits=" + std::to_string(bity));
            const Wywolanie p = wywolaj(a_png);
            ASSERT_EQ(p.status, 0) << opis << ": " << p.bledy;
            EXPECT_EQ(p.bledy, "") << opis;
            Obraz z_pliku;
            int bity_pliku = 0;
            ASSERT_TRUE(czytaj_png(png, z_pliku, bity_pliku)) << opis;
            EXPECT_EQ(bity_pliku, bity) << opis;
            ASSERT_EQ(z_pliku.szer, static_cast<int>(o.szer)) << opis;
            ASSERT_EQ(z_pliku.wys, static_cast<int>(o.wys)) << opis;
            EXPECT_TRUE(z_pliku.piksele == okno.obraz.piksele) << opis;

            const std::string svg = folder / ("f" + std::to_string(nr) + ".svg");
            std::vector<std::string> a_svg = a;
            a_svg.push_back("-o");
            a_svg.push_back(svg);
            const Wywolanie s = wywolaj(a_svg);
            if (s.status == 2) {
                // Only a word with too many lines for an SVG is refused.
                EXPECT_NE(s.bledy.find("za duze na SVG"), std::string::npos) << opis << ": " << s.bledy;
                // A refusal must come without leaving a file under the requested name.
                EXPECT_EQ(access(svg.c_str(), F_OK), -1) << opis;
                continue;
            }
            ASSERT_EQ(s.status, 0) << opis << ": " << s.bledy;
            Obraz z_svg;
            ASSERT_TRUE(rasteryzuj_svg(czytaj_plik(svg), static_cast<int>(o.szer), static_cast<int>(o.wys), z_svg))
                << opis;
            // The dialogue's picture is still the reference here, so both file formats are held to
            // the same pixels and not merely to each other.
            EXPECT_TRUE(z_svg.piksele == okno.obraz.piksele) << opis;
        }
    }
}

// Without --size the image has the screen's size, or 1920x1080 without one.
TEST_F(WierszPolecen, RozmiarEkranu) {
    Folder folder;
    okno.szer = 1024;
    okno.wys = 600;
    ASSERT_EQ(wywolaj({"-p", "6", "-n", "3", "-l", "5", "-o", folder / "a.png"}).status, 0);
    Obraz img;
    int bity = 0;
    ASSERT_TRUE(czytaj_png(folder / "a.png", img, bity));
    EXPECT_EQ(img.szer, 1024);
    EXPECT_EQ(img.wys, 600);
    // The window keeps its 1024x600 here, so a result of 1920x1080 shows that the size comes from
    // the fallback and not from stale screen values.
    okno.jest_ekran = false;
    ASSERT_EQ(wywolaj({"-p", "6", "-n", "3", "-l", "5", "-o", folder / "b.svg"}).status, 0);
    EXPECT_NE(czytaj_plik(folder / "b.svg").find("width=\"1920\" height=\"1080\""), std::string::npos);
}

// --fit: the drawing lies within the margin and fills the image on at least
// one axis, up to one step of the length; --measure names the same length,
// and the longest length from the middle that keeps the figure on screen.
TEST_F(WierszPolecen, DopasowanieWypelniaObraz) {
    struct Rozmiar {
        int szer, wys, margines;
    };
    // Two wide screens with a margin, and a tall image without one, where height and width change
    // roles and the drawing may touch the edge.
    const Rozmiar rozmiary[] = {{1920, 1080, 10}, {1366, 768, 10}, {500, 900, 0}};
    Folder folder;
    for (int r = 1; r <= ILE_WIERSZY; ++r) {
        for (const int n : {4, 6}) {
        for (const Rozmiar& m : rozmiary) {
            const std::string opis = "wiersz " + std::to_string(r) + " n=" + std::to_string(n) + " " +
                                     std::to_string(m.szer) + "x" + std::to_string(m.wys) + " margines " +
                                     std::to_string(m.margines);
            const std::string przebiegi = std::to_string(n);
            Slowo s;
            const Wiersz& wr = KATALOG[r - 1];
            // The word is prepared once per image size and then measured at several lengths, since
            // the length does not change the word.
            ASSERT_EQ(s.przygotuj(wr.zbior, reguly_wiersza(wr), n),
                      Slowo::Stan::gotowe);
            // Measured from far inside, where every place is positive as it
            // is in the image (truncation toward zero rounds negative places
            // the other way): whether length `d` is too large for the free
            // area on some axis, wherever it starts, give or take a pixel.
            auto za_duza = [&](int d) {
                const Ramka b = ramka_rysunku(s, wr.przyrost_kat, m.szer, m.wys, d, true, 8192, 8192);
                // With a width of 1920 and a margin of 10 the usable columns are 10 to 1909, a
                // span of 1899. A figure counts as too large from 1898 on, the last -1 being the
                // pixel of tolerance.
                return b.maxx - b.minx >= m.szer - 1 - 2 * m.margines - 1 ||
                       b.maxy - b.miny >= m.wys - 1 - 2 * m.margines - 1;
            };
            const std::string rozmiar = "--size=" + std::to_string(m.szer) + "x" + std::to_string(m.wys);
            const std::string margines = "--margin=" + std::to_string(m.margines);
            const std::string png = folder / "fit.png";
            const Wywolanie w = wywolaj({"-p", std::to_string(r), "-n", przebiegi, "--fit", rozmiar, margines, "-o", png});
            // The same figure, size and margin as the run above, so the length reported here must
            // be the one the PNG was drawn with.
            const Wywolanie z = wywolaj({"-p", std::to_string(r), "-n", przebiegi, "--measure", rozmiar, margines});
            ASSERT_EQ(z.status, 0) << opis;
            std::smatch t;
            // When no length fits, measuring still succeeds and says so, while drawing is refused.
            // za_duza(1) confirms it by a separate measurement. The loop has to move on here,
            // because fit.png may still be there from an earlier size.
            if (z.wyjscie.find("z --fit: zadna\n") != std::string::npos) {
                EXPECT_EQ(w.status, 2) << opis;
                EXPECT_NE(w.bledy.find("nie miesci sie"), std::string::npos) << opis << w.bledy;
                EXPECT_TRUE(za_duza(1)) << opis;
                continue;
            }
            ASSERT_EQ(w.status, 0) << opis << ": " << w.bledy;
            ASSERT_TRUE(std::regex_search(z.wyjscie, t, std::regex("z --fit: ([0-9]+)\n"))) << z.wyjscie;
            // Converted before t is used for the second search below, which overwrites the match.
            const int dl = std::stoi(t[1]);
            ASSERT_GE(dl, 1) << opis;

            Obraz img;
            int bity = 0;
            ASSERT_TRUE(czytaj_png(png, img, bity)) << opis;
            // The SVG of --fit has the same lines.
            const std::string svg = folder / "fit.svg";
            const Wywolanie v = wywolaj({"-p", std::to_string(r), "-n", przebiegi, "--fit", rozmiar, margines, "-o", svg});
            if (v.status == 0) {
                Obraz z_svg;
                ASSERT_TRUE(rasteryzuj_svg(czytaj_plik(svg), m.szer, m.wys, z_svg)) << opis;
                EXPECT_TRUE(z_svg.piksele == img.piksele) << opis << ": SVG";
            } else {
                EXPECT_NE(v.bledy.find("za duze na SVG"), std::string::npos) << opis << v.bledy;
            }
            // The box starts inside out, so the first lit pixel sets all four sides. An image with
            // nothing drawn leaves x2 at -1, which the check after the loop catches.
            int x1 = img.szer, x2 = -1, y1 = img.wys, y2 = -1;
            for (int y = 0; y < img.wys; ++y)
                for (int x = 0; x < img.szer; ++x)
                    if (img.at(x, y)) {
                        x1 = std::min(x1, x);
                        x2 = std::max(x2, x);
                        y1 = std::min(y1, y);
                        y2 = std::max(y2, y);
                    }
            ASSERT_GE(x2, 0) << opis;
            EXPECT_GE(x1, m.margines) << opis;
            EXPECT_GE(y1, m.margines) << opis;
            EXPECT_LE(x2, m.szer - 1 - m.margines) << opis;
            EXPECT_LE(y2, m.wys - 1 - m.margines) << opis;
            // One more pixel of length would widen the figure by its size in
            // segments; the space left on the fuller axis is less than that.
            const double luz_x = (m.szer - 1 - 2 * m.margines) - (x2 - x1);
            const double luz_y = (m.wys - 1 - 2 * m.margines) - (y2 - y1);
            // Span divided by length is roughly how many pixels the figure grows when the length
            // goes up by one, and 2 allows for rounding. A span of 1880 at length 10 gives 188 + 2
            // = 190, so the 19 columns left are too few for another step. One full axis is enough,
            // because the tighter one limits the length.
            const double krok_x = static_cast<double>(x2 - x1) / dl + 2, krok_y = static_cast<double>(y2 - y1) / dl + 2;
            EXPECT_TRUE(luz_x <= krok_x || luz_y <= krok_y)
                << opis << ": length " << dl << ", box " << x1 << ".." << x2 << " x " << y1 << ".." << y2;

            // Centred: the space left is split evenly, to a pixel.
            EXPECT_LE(std::abs((x1 - m.margines) - (m.szer - 1 - m.margines - x2)), 1) << opis;
            // For a height of 1080 and a margin of 10, a drawing in rows 15 to 1063 leaves 5 above
            // and 1069 - 1063 = 6 below, a difference of 1 that passes. An odd number of spare
            // rows cannot be split evenly.
            EXPECT_LE(std::abs((y1 - m.margines) - (m.wys - 1 - m.margines - y2)), 1) << opis;

            // From the middle, as in the window: the claimed length keeps the
            // drawing on the screen and one more does not.
            ASSERT_TRUE(std::regex_search(z.wyjscie, t, std::regex("od srodka: ([0-9]+|zadna)\n"))) << z.wyjscie;
            // No fitting length counts as 0, so the last check of this loop then asks that even
            // length 1 leaves the screen.
            const int od_srodka = t[1] == "zadna" ? 0 : std::stoi(t[1]);
            auto na_ekranie = [&](int d) {
                // The upper bounds are strict because the last column is szer - 1 and the last row
                // wys - 1. No margin applies to this measurement.
                const Ramka b = ramka_rysunku(s, wr.przyrost_kat, m.szer, m.wys, d);
                return b.minx >= 0 && b.miny >= 0 && b.maxx < m.szer && b.maxy < m.wys;
            };
            // Together with the margin checks this makes the reported length the largest one: it
            // fits, and one more would not, wherever the figure were placed.
            EXPECT_TRUE(za_duza(dl + 1)) << opis << ": length " << dl + 1 << " would fit too";
            if (od_srodka > 0) {
                EXPECT_TRUE(na_ekranie(od_srodka)) << opis;
            }
            EXPECT_FALSE(na_ekranie(od_srodka + 1)) << opis;
        }
        }
    }
}

// A figure too large for the image even at length 1 is refused, as is a
// margin that leaves no room.
TEST_F(WierszPolecen, DopasowanieNiemozliwe) {
    Folder folder;
    // The first figure is too large for its image. In the second a margin of 50 on both sides of a
    // height of 60 leaves 60 - 1 - 100 = -41 rows, so the free area is negative and must be
    // refused rather than used.
    const std::vector<std::vector<std::string>> przypadki = {
        {"-p", "5", "-n", "6", "--fit", "-s", "300x300", "-o", folder / "a.png"},
        {"-p", "3", "-n", "2", "--fit", "--margin=50", "-s", "100x60", "-o", folder / "a.png"},
    };
    for (const auto& a : przypadki) {
        const Wywolanie w = wywolaj(a);
        EXPECT_EQ(w.status, 2) << a[1];
        EXPECT_NE(w.bledy.find("nie miesci sie"), std::string::npos) << w.bledy;
        EXPECT_TRUE(folder.pliki().empty());
    }
}

// Every bad argument: status 2, one line on standard error, nothing written.
TEST_F(WierszPolecen, ZleArgumenty) {
    Folder folder;
    const std::string png = folder / "x.png";
    struct Przypadek {
        std::vector<std::string> argumenty;
        const char* w_komunikacie;
    };
    const Przypadek tabela[] = {
        {{"--bogus"}, "nieznana opcja: --bogus"},
        {{"-x"}, "nieznana opcja: -x"},
        {{"-p"}, "opcja -p wymaga wartosci"},
        {{"--passes"}, "opcja --passes wymaga wartosci"},
        {{"--fit=3"}, "opcja --fit nie przyjmuje wartosci"},
        {{"-p", "13", "-n", "1", "-l", "1", "-o", png}, "--preset: '13'"},
        {{"-p", "0", "-n", "1", "-l", "1", "-o", png}, "--preset: '0'"},
        {{"-p", "3x", "-n", "1", "-l", "1", "-o", png}, "--preset: '3x'"},
        {{"-p", "3", "-n", "-1", "-l", "1", "-o", png}, "--passes: '-1'"},
        {{"-p", "3", "-n", "abc", "-l", "1", "-o", png}, "--passes: 'abc'"},
        {{"-p", "3", "-n", "99999999999", "-l", "1", "-o", png}, "--passes: '99999999999'"},
        {{"-p", "3", "-n", "1", "-l", "1.5", "-o", png}, "--length: '1.5'"},
        {{"-p", "3", "-n", "1", "-l", "", "-o", png}, "--length: ''"},
        {{"-p", "3", "-n", "1", "-l", "1", "-s", "100", "-o", png}, "--size: '100'"},
        {{"-p", "3", "-n", "1", "-l", "1", "-s", "0x100", "-o", png}, "--size: '0x100'"},
        {{"-p", "3", "-n", "1", "-l", "1", "-s", "16385x100", "-o", png}, "--size: '16385x100'"},
        {{"-p", "3", "-n", "1", "-l", "1", "-s", "100x-5", "-o", png}, "--size: '100x-5'"},
        {{"-p", "3", "-n", "1", "-l", "1", "--bits=4", "-o", png}, "--bits: '4'"},
        {{"-p", "3", "-n", "1", "-l", "1", "--format=gif", "-o", png}, "--format: 'gif'"},
        {{"-p", "3", "-n", "1", "-l", "1", "-o", folder / "x.gif"}, "nieznany format pliku"},
        {{"-p", "3", "-n", "1", "-l", "1", "--bits=8", "-o", folder / "x.svg"}, "--bits dotyczy tylko PNG"},
        {{"-p", "3", "-n", "1", "-l", "1"}, "brak --output"},
        {{"-p", "3", "-n", "1", "-l", "1", "-o", ""}, "pusta nazwa pliku"},
        {{"-p", "3", "-l", "1", "-o", png}, "brak --passes"},
        {{"-p", "3", "-n", "1", "-o", png}, "brak --length"},
        {{"-p", "3", "-n", "1", "-l", "3", "--fit", "-o", png}, "nie laczy sie z --length"},
        {{"-p", "3", "-n", "1", "-l", "3", "--margin=5", "-o", png}, "--margin dziala tylko"},
        {{"-p", "3", "-n", "1", "--measure", "-o", png}, "--measure nie laczy sie"},
        {{"-n", "1", "-l", "1", "-o", png}, "brak figury"},
        {{"-p", "3", "--axiom=F", "-n", "1", "-l", "1", "-o", png}, "--preset nie laczy sie"},
        {{"--rule=F=FF", "--angle=90", "-n", "1", "-l", "1", "-o", png}, "wymaga --axiom"},
        {{"--axiom=F", "--angle=90", "-n", "1", "-l", "1", "-o", png}, "wymaga --rule"},
        {{"--axiom=F", "--rule=F=FF", "-n", "1", "-l", "1", "-o", png}, "wymaga --angle"},
        {{"--axiom=", "--rule=F=FF", "--angle=90", "-n", "1", "-l", "1", "-o", png}, "pusty aksjomat"},
        {{"--axiom=F", "--rule=F=", "--angle=90", "-n", "1", "-l", "1", "-o", png}, "--rule: 'F='"},
        {{"--axiom=F", "--rule=FF", "--angle=90", "-n", "1", "-l", "1", "-o", png}, "--rule: 'FF'"},
        {{"--axiom=F", "--rule=F=F", "--rule=G=G", "--rule=H=H", "--angle=90", "-n", "1", "-l", "1", "-o", png},
         "najwyzej dwie reguly"},
        {{"--axiom=F", "--rule=F=FF", "--angle=nan", "-n", "1", "-l", "1", "-o", png}, "--angle: 'nan'"},
        {{"--axiom=F", "--rule=F=FF", "--angle=1e39", "-n", "1", "-l", "1", "-o", png}, "--angle: '1e39'"},
        {{"--axiom=F", "--rule=F=FF", "--angle=9O", "-n", "1", "-l", "1", "-o", png}, "--angle: '9O'"},
        {{"-p", "3", "-n", "1", "-l", "1", "-o", png, "zbedny"}, "nieoczekiwany argument: 'zbedny'"},
        // A word too long to be counted at all: over the limit, said in readable numbers.
        {{"-p", "1", "-n", "40", "--measure"},
         "slowo mialoby ponad 1 000 000 000 000 symboli, a najwiecej mozna 1 000 000 000 000\n"},
        {{"-p", "1", "-n", "40", "-l", "1", "-o", png}, "slowo mialoby ponad 1 000 000 000 000 symboli"},
        // Numbers as the dialogue reads them: no hex, no blanks around them.
        {{"--axiom=F", "--rule=F=FF", "--angle=0x10", "-n", "1", "-l", "1", "-o", png}, "--angle: '0x10'"},
        {{"--axiom=F", "--rule=F=FF", "--angle=0x1p4", "-n", "1", "-l", "1", "-o", png}, "--angle: '0x1p4'"},
        {{"--axiom=F", "--rule=F=FF", "--angle= 90", "-n", "1", "-l", "1", "-o", png}, "--angle: ' 90'"},
        {{"--axiom=F", "--rule=F=FF", "--angle=90 ", "-n", "1", "-l", "1", "-o", png}, "--angle: '90 '"},
        {{"-p", "3", "-n", "0x2", "-l", "1", "-o", png}, "--passes: '0x2'"},
        {{"-p", "3", "-n", " 2", "-l", "1", "-o", png}, "--passes: ' 2'"},
        {{"-p", "5", "-n", "13", "-l", "1", "-o", png}, "slowo mialoby 6 354 664 570 821 symboli, a najwiecej mozna 1 000 000 000 000"},
        {{"-p", "5", "-n", "8", "-l", "1", "-o", folder / "x.svg"}, "slowo ma 43 046 720 odcinkow F, a SVG moze ich miec najwyzej 2 000 000"},
        {{"--axiom=FY", "--rule=F=[F[F", "--rule=Y=Y]Y", "--angle=90", "-n", "21", "-l", "1", "-o", png},
         "pamietac naraz ponad 1 048 576 miejsc"},
    };
    for (const Przypadek& p : tabela) {
        std::string opis;
        for (const std::string& a : p.argumenty) opis += a + " ";
        const Wywolanie w = wywolaj(p.argumenty);
        EXPECT_EQ(w.status, 2) << opis;
        EXPECT_EQ(w.wyjscie, "") << opis;
        EXPECT_EQ(w.bledy.rfind("fraktale: ", 0), 0u) << opis << w.bledy;
        EXPECT_NE(w.bledy.find(p.w_komunikacie), std::string::npos) << opis << " -> " << w.bledy;
        EXPECT_EQ(std::count(w.bledy.begin(), w.bledy.end(), '\n'), 1) << opis << w.bledy;
        EXPECT_TRUE(folder.pliki().empty()) << opis;
    }
}

// A number is read alike on the command line and in the dialogue: the same
// texts are taken, as the same values, and the same are refused.
TEST_F(WierszPolecen, LiczbyJakWRozmowie) {
    struct Przypadek {
        const char* tekst;
        bool calkowita;  // taken as a whole number (--length, the dialogue's zapytaj_int)
        int c;
        bool ulamek;     // taken as an angle (--angle, the dialogue's zapytaj_float)
        float u;
    };
    const Przypadek tabela[] = {
        {"16", true, 16, true, 16.0f},
        {"+5", true, 5, true, 5.0f},
        {"-0", true, 0, true, 0.0f},
        {"-2147483648", true, INT_MIN, true, -2147483648.0f},
        {"2147483647", true, INT_MAX, true, 2147483647.0f},
        {"2147483648", false, 0, true, 2147483648.0f},
        {"25.7", false, 0, true, 25.7f},
        {".5", false, 0, true, 0.5f},
        {"5.", false, 0, true, 5.0f},
        {"1e3", false, 0, true, 1000.0f},
        {"1e-400", false, 0, true, 0.0f},  // too small for a float: 0
        {"1e39", false, 0, false, 0.0f},   // too large for a float
        {"0x10", false, 0, false, 0.0f},
        {"0x1p4", false, 0, false, 0.0f},
        {"inf", false, 0, false, 0.0f},
        {"nan", false, 0, false, 0.0f},
        {"1e+", false, 0, false, 0.0f},
        {"1,5", false, 0, false, 0.0f},
        {"7abc", false, 0, false, 0.0f},
        {"-", false, 0, false, 0.0f},
    };
    for (const Przypadek& p : tabela) {
        Zlecenie z;
        std::string blad;
        const std::string l = std::string("--length=") + p.tekst;
        const std::string k = std::string("--angle=") + p.tekst;
        std::vector<std::string> a1 = {"fraktale", "-p", "3", "-n", "1", l, "-o", "a.png"};
        std::vector<std::string> a2 = {"fraktale", "--axiom=F", "--rule=F=FF", k, "-n", "1", "-l", "1", "-o", "a.png"};
        auto czytaj = [&](std::vector<std::string>& a) {
            std::vector<char*> argv;
            for (std::string& x : a) argv.push_back(&x[0]);
            argv.push_back(nullptr);
            return czytaj_argumenty(static_cast<int>(a.size()), argv.data(), z, blad);
        };
        EXPECT_EQ(czytaj(a1), p.calkowita) << p.tekst << ": " << blad;
        if (p.calkowita) {
            EXPECT_EQ(z.dlugosc, p.c) << p.tekst;
        }
        EXPECT_EQ(czytaj(a2), p.ulamek) << p.tekst << ": " << blad;
        if (p.ulamek) {
            EXPECT_EQ(z.kat, p.u) << p.tekst;
        }

        // The dialogue: the text, then a good answer taken when it is refused.
        std::ostringstream out;
        auto* stare_out = std::cout.rdbuf(out.rdbuf());
        std::istringstream in1(std::string(p.tekst) + "\n-7\n");
        auto* stare_in = std::cin.rdbuf(in1.rdbuf());
        const int c = zapytaj_int("?");
        std::istringstream in2(std::string(p.tekst) + "\n-7\n");
        std::cin.rdbuf(in2.rdbuf());
        const float u = zapytaj_float("?");
        std::cin.rdbuf(stare_in);
        std::cout.rdbuf(stare_out);
        std::cin.clear();
        EXPECT_EQ(c, p.calkowita ? p.c : -7) << p.tekst;
        EXPECT_EQ(u, p.ulamek ? p.u : -7.0f) << p.tekst;
    }
}

// Help and version: standard output, status 0, even after other options.
TEST_F(WierszPolecen, PomocIWersja) {
    for (const char* o : {"--help", "-h"}) {
        const Wywolanie w = wywolaj({"-p", "3", o});
        EXPECT_EQ(w.status, 0);
        EXPECT_EQ(w.wyjscie.rfind("Uzycie: fraktale [OPCJA]...\n", 0), 0u);
        EXPECT_EQ(w.bledy, "");
    }
    for (const char* o : {"--version", "-V"}) {
        const Wywolanie w = wywolaj({o});
        EXPECT_EQ(w.status, 0);
        // The usual form: the name and version, then the copyright, the licence
        // and the warranty, one line each.
        EXPECT_TRUE(std::regex_match(w.wyjscie, std::regex("fraktale [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"
                                                           "Copyright \\(C\\) 20[0-9][0-9] [^\n]+\n"
                                                           "Licencja MIT [^\n]+\n"
                                                           "[^\n]+\n"
                                                           "Nie ma ZADNEJ GWARANCJI[^\n]+\n")))
            << w.wyjscie;
        EXPECT_EQ(w.bledy, "");
    }
}

// A file that cannot be written: status 1, one line, and nothing under the
// name (what stood there before is kept whole).
TEST_F(WierszPolecen, NieudanyZapis) {
    Folder folder;
    ASSERT_EQ(mkdir((folder / "folder").c_str(), 0755), 0);
    { std::ofstream(folder / "plik") << "x"; }
    // Opening a pipe for writing waits until somebody reads from it. The program has to recognise
    // the kind of file first, or this test would hang instead of failing.
    ASSERT_EQ(mkfifo((folder / "kolejka.png").c_str(), 0644), 0);
    struct Przypadek {
        std::string plik;
        std::vector<std::string> dodatkowe;
        const char* powod;
    };
    // --format is given where the name has no ending to tell the format from. /dev/full is a Linux
    // device whose writes fail for lack of space, but the expected message shows that it must be
    // refused for its kind, not for a failed write.
    const std::vector<Przypadek> tabela = {
        {folder / "nie_ma/a.png", {}, "nie ma takiego folderu"},
        {folder / "plik/a.png", {}, "czesc sciezki nie jest folderem"},
        {folder / "folder", {"--format=png"}, "to jest folder"},
        {"/dev/full", {"--format=svg"}, "to nie jest zwykly plik"},
        {folder / "kolejka.png", {}, "to nie jest zwykly plik"},
    };
    for (const Przypadek& p : tabela) {
        std::vector<std::string> a = {"-p", "3", "-n", "3", "-l", "5", "-s", "300x200", "-o", p.plik};
        a.insert(a.end(), p.dodatkowe.begin(), p.dodatkowe.end());
        const Wywolanie w = wywolaj(a);
        EXPECT_EQ(w.status, 1) << p.plik;
        EXPECT_EQ(w.bledy, "fraktale: nie mozna zapisac '" + p.plik + "': " + p.powod + "\n");
    }
    std::vector<std::string> zostalo = folder.pliki();
    // The order of ls depends on the locale, so the names are sorted before comparing. The exact
    // list shows that no failed run left a temporary file or removed what was there.
    std::sort(zostalo.begin(), zostalo.end());
    EXPECT_EQ(zostalo, (std::vector<std::string>{"folder", "kolejka.png", "plik"}));
    EXPECT_EQ(czytaj_plik(folder / "plik"), "x");

    // A folder without the right to write (root has every right anyway).
    if (geteuid() != 0) {
        { std::ofstream(folder / "folder/stary.png") << "stary"; }
        // Without write permission on the folder no entry can be created or replaced in it, though
        // the old file itself stays writable. Writing straight into that file would succeed, so
        // the expected failure ties the program to replacing files through the folder.
        ASSERT_EQ(chmod((folder / "folder").c_str(), 0555), 0);
        const Wywolanie w = wywolaj({"-p", "3", "-n", "3", "-l", "5", "-o", folder / "folder/stary.png"});
        EXPECT_EQ(w.status, 1);
        EXPECT_EQ(w.bledy, "fraktale: nie mozna zapisac '" + folder / "folder/stary.png" + "': brak uprawnien\n");
        EXPECT_EQ(czytaj_plik(folder / "folder/stary.png"), "stary");
        // The rights must come back before the Folder is destroyed, or rm could not remove
        // stary.png. The checks since the chmod are EXPECTs, which do not leave the test, so this
        // line is reached even when they fail.
        ASSERT_EQ(chmod((folder / "folder").c_str(), 0755), 0);
    }
}

// A file written over an existing one replaces it whole, with the mode a new
// file gets.
TEST_F(WierszPolecen, ZastepujePlik) {
    Folder folder;
    const std::string png = folder / "a.png";
    { std::ofstream(png) << "stary"; }
    ASSERT_EQ(wywolaj({"-p", "3", "-n", "3", "-l", "5", "-s", "300x200", "-o", png}).status, 0);
    Obraz img;
    int bity = 0;
    ASSERT_TRUE(czytaj_png(png, img, bity));
    // A single name left means that no temporary file stayed beside the finished one.
    EXPECT_EQ(folder.pliki(), std::vector<std::string>{"a.png"});
    struct stat st {};
    ASSERT_EQ(stat(png.c_str(), &st), 0);
    // The mask can be read only by setting it, so it is set to 0 and put back at once.
    const mode_t maska = umask(0);
    umask(maska);
    // With a mask of 022 the mode must be 0666 & ~022 = 0644. A temporary file made by mkstemp has
    // 0600, and merely renaming it into place would fail here.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~maska);
}

// A symbolic link as -o: its target is written, as a shell's > does, the
// link kept as it was; a link to nothing makes its target; a link to what is
// no regular file, or links that go round, are refused with nothing written.
TEST_F(WierszPolecen, ZapisPrzezDowiazanie) {
    Folder folder;
    ASSERT_EQ(mkdir((folder / "a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder / "b").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder / "b/folder").c_str(), 0755), 0);
    { std::ofstream(folder / "b/cel.png") << "stary"; }
    struct Dowiazanie {
        const char* nazwa;  // in a/
        const char* cel;    // what it points to
    };
    const Dowiazanie dowiazania[] = {
        {"do_pliku.png", "../b/cel.png"},      // relative, to another folder
        {"do_niczego.png", "../b/nowy.png"},   // dangling
        {"lancuch.png", "do_pliku.png"},       // a link to a link
        {"bezwzgledne.png", ""},               // absolute (filled in below)
        {"do_urzadzenia.png", "/dev/full"},
        {"do_folderu.png", "../b/folder"},
        {"kolo1.png", "kolo2.png"},
        {"kolo2.png", "kolo1.png"},
    };
    const std::string bezwzgledny = folder / "b/bezwzgledny.png";
    for (const Dowiazanie& d : dowiazania)
        ASSERT_EQ(symlink(*d.cel ? d.cel : bezwzgledny.c_str(), (folder / "a/" + d.nazwa).c_str()), 0) << d.nazwa;

    struct Przypadek {
        const char* nazwa;
        const char* zapisany;  // the file that must hold the picture, in b/ (nullptr: refused)
        const char* powod;
    };
    const Przypadek tabela[] = {
        {"do_pliku.png", "cel.png", nullptr},
        {"do_niczego.png", "nowy.png", nullptr},
        {"lancuch.png", "cel.png", nullptr},
        {"bezwzgledne.png", "bezwzgledny.png", nullptr},
        {"do_urzadzenia.png", nullptr, "to nie jest zwykly plik"},
        {"do_folderu.png", nullptr, "to jest folder"},
        {"kolo1.png", nullptr, "za dlugi lancuch dowiazan symbolicznych"},
    };
    for (const Przypadek& p : tabela) {
        const std::string nazwa = folder / "a/" + p.nazwa;
        { std::ofstream(folder / "b/cel.png") << "stary"; }
        const Wywolanie w = wywolaj({"-p", "3", "-n", "3", "-l", "5", "-s", "300x200", "-o", nazwa});
        if (p.zapisany) {
            EXPECT_EQ(w.status, 0) << p.nazwa << ": " << w.bledy;
            EXPECT_EQ(w.bledy, "") << p.nazwa;
            Obraz img;
            int bity = 0;
            EXPECT_TRUE(czytaj_png(folder / "b/" + p.zapisany, img, bity)) << p.nazwa;
        } else {
            EXPECT_EQ(w.status, 1) << p.nazwa;
            EXPECT_EQ(w.bledy, "fraktale: nie mozna zapisac '" + nazwa + "': " + p.powod + "\n");
            EXPECT_EQ(czytaj_plik(folder / "b/cel.png"), "stary");
        }
    }
    // Every link still stands, pointing where it did; no new file was left
    // beside a link or a target.
    for (const Dowiazanie& d : dowiazania) {
        struct stat st {};
        ASSERT_EQ(lstat((folder / "a/" + d.nazwa).c_str(), &st), 0) << d.nazwa;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << d.nazwa;
        char cel[4096] = {};
        ASSERT_GT(readlink((folder / "a/" + d.nazwa).c_str(), cel, sizeof cel - 1), 0);
        EXPECT_EQ(std::string(cel), *d.cel ? d.cel : bezwzgledny) << d.nazwa;
    }
    auto nazwy = [](const std::string& f) {
        std::vector<std::string> w;
        if (DIR* d = opendir(f.c_str())) {
            while (const dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") w.push_back(e->d_name);
            closedir(d);
        }
        std::sort(w.begin(), w.end());
        return w;
    };
    EXPECT_EQ(nazwy(folder / "a").size(), std::size(dowiazania));
    EXPECT_EQ(nazwy(folder / "b"),
              (std::vector<std::string>{"bezwzgledny.png", "cel.png", "folder", "nowy.png"}));
}
