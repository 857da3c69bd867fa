// bench_fraktale: the drawing path of the program against the literal way of
// doing the same thing, case by case over the catalogue.
//
//   real:     Slowo::przygotuj + rysuj_slowo into a 1920x1080 Obraz
//   baseline: the word rewritten literally (one std::string per pass, copied
//             back), then a plain turtle (cos/sin after every turn, std::stack
//             for saves, line() for every F) into a 1920x1080 Obraz
//
// Every path runs in a child process of its own, forked while this process is
// still small, so that its peak resident size (ru_maxrss from wait4) is its
// own. The children leave their images in a scratch directory and the parent
// compares them byte for byte.
//
// Usage: bench_fraktale [options] [ROW:COUNT ...]
//   ROW:COUNT        a case (row 1..12 of the catalogue, COUNT passes);
//                    ROW alone takes the row's comfortable count
//   --no-baseline    run the real path only
//   --budget-gib=G   memory the baseline may use (default 16)
//   --factor=K       baseline memory estimate, bytes per symbol (default 3)
//   --len=N          segment length in pixels (default 1)
//   --repeat=R       run each path up to R times while a run takes under a
//                    second, and keep the fastest (default 3); a real path
//                    that short is run so again after the baseline
//   --detail         also print the time split of each path
//   --sizes          print word sizes of every row and exit
//   --edges          only the edge cases (see krawedzie below)
//   --refusals       only prepare the words of a table of very deep or
//                    refused counts, timing each (see pokaz_odmowy)
//   --language       only the command line's language: stochastic plants,
//                    three rules and more, drawing symbols, each with every
//                    shortcut on and with none (bench/jezyk.cpp)
//   --shortcuts      only the table of the real path with each of the
//                    turtle's shortcuts switched off in turn (see
//                    pokaz_skroty); without it that table follows the first
//   --styles         only the table of the real path in the styles of the
//                    command line (smooth lines 2 wide, a gradient, both)
//                    against its plain drawing, every row at 10 passes by
//                    default (see pokaz_style), and the brush alone on a
//                    walk of short lines
//   --tmp=DIR        scratch directory for the images (default $TMPDIR or /tmp)
//   --random         only the random set: big own fractals from fixed seeds,
//                    all shortcuts on against all off (see losowe)
//   --random-commands[=N]  print, for each case of the random set, its seed
//                    and the command line's options that draw it (for the
//                    whole program's peak: bench/peak_random.sh), and exit
//   --no-pin         let the paths run on any processor (by default the
//                    benchmark and every child stay on the one it starts on,
//                    so that both paths of a case meet the same core)
// Without cases: every row at its comfortable count, then rows 1, 5, 8 and 10
// at the largest count (up to 10) whose baseline fits the budget, then the
// edge cases (row 5 at 10 passes among them).

#include <sched.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <memory>
#include <stack>
#include <string>
#include <vector>

#include "lsystem.h"
#include "katalog.h"
#include "obraz.h"
#include "pedzel.h"
#include "skroty.h"
#include "prowadzenie.h"
#include "turtle.h"

int bench_jezyka(int powtorzenia);  // bench/jezyk.cpp

namespace {

constexpr int SZER = 1920, WYS = 1080;
// A word this long or shorter is drawn by the baseline in a few seconds.
constexpr std::uint64_t WYGODNE_SLOWO = 50000000ULL;
// The largest count tried for the big cases.
constexpr int NAJWIEKSZE_N = 10;

using Zegar = std::chrono::steady_clock;

double sekundy(Zegar::time_point a, Zegar::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

struct Ustawienia {
    bool wzorzec = true;
    double budzet_gib = 16.0;
    double mnoznik = 3.0;
    int dl = 1;
    bool szczegoly = false;
    int powtorzenia = 3;
    bool rozmiary = false;
    std::string tmp;
};

// A fractal definition: a catalogue row, or one of the edge cases below.
struct Definicja {
    std::string zbior, regula, regula_wzor, regula2, regula_wzor2;
    float przyrost_kat;
};

Definicja z_wiersza(const Wiersz& w) {
    return {w.zbior, w.regula, w.regula_wzor, w.regula2, w.regula_wzor2, w.przyrost_kat};
}

struct Przypadek {
    std::string nazwa;  // "row 5", or the edge case's rule
    Definicja d;
    int n;
    int dl;  // segment length
};

// Words the catalogue's big rows do not cover: brackets that go back before
// they save or never go back, headings that leave float's exact range,
// fractional angles, length 0, deep words mostly off the image.
std::vector<Przypadek> krawedzie(int dl) {
    auto wlasny = [](const char* wzor, float kat) { return Definicja{"F", "F", wzor, "~", "~", kat}; };
    return {
        {"F->F[+F]F]-F[F", wlasny("F[+F]F]-F[F", 90.0f), 10, dl},
        {"F->F[+F[-F]F", wlasny("F[+F[-F]F", 45.0f), 12, dl},
        {"row 12", z_wiersza(KATALOG[11]), 10, dl},
        {"F->tree 2 at 25.7", wlasny(KATALOG[9].regula_wzor, 25.7f), 8, dl},
        {"F->F[+F]F[-F][F]", wlasny("F[+F]F[-F][F]", 25.7f), 10, dl},
        {"row 5 length 0", z_wiersza(KATALOG[4]), 9, 0},
        {"row 5", z_wiersza(KATALOG[4]), 10, dl},
    };
}

Reguly reguly_wiersza(const Definicja& w) {
    return zbuduj_reguly(w.regula, w.regula_wzor, w.regula2, w.regula_wzor2);
}

// Symbols and F of a row's word after n passes, by the length recurrence
// over single symbols; saturates at UINT64_MAX.
struct Rozmiar {
    std::uint64_t symbole = 0, f = 0;
};

std::uint64_t dodaj_nas(std::uint64_t x, std::uint64_t y) {
    std::uint64_t z;
    return __builtin_add_overflow(x, y, &z) ? UINT64_MAX : z;
}

Rozmiar rozmiar(const Definicja& w, int n) {
    const Reguly r = reguly_wiersza(w);
    std::vector<std::uint64_t> dl(256, 1), f(256, 0), ndl(256), nf(256);
    f['F'] = 1;
    for (int k = 0; k < n; ++k) {
        for (int c = 0; c < 256; ++c) {
            if (!r.jest[static_cast<std::size_t>(c)]) {
                ndl[c] = dl[c];
                nf[c] = f[c];
                continue;
            }
            std::uint64_t l = 0, ff = 0;
            for (char ch : r.wzor[static_cast<std::size_t>(c)]) {
                const unsigned char d = static_cast<unsigned char>(ch);
                l = dodaj_nas(l, dl[d]);
                ff = dodaj_nas(ff, f[d]);
            }
            ndl[c] = l;
            nf[c] = ff;
        }
        dl.swap(ndl);
        f.swap(nf);
    }
    Rozmiar z;
    for (char ch : w.zbior) {
        const unsigned char d = static_cast<unsigned char>(ch);
        z.symbole = dodaj_nas(z.symbole, dl[d]);
        z.f = dodaj_nas(z.f, f[d]);
    }
    return z;
}

// ---- the two paths, each run in a child ----

// What a child sends back through its pipe.
struct Wynik {
    int gotowe = 0;           // 1 when the path ran to the end
    std::uint64_t symbole = 0, f = 0;
    double sek = 0;           // the whole path
    double sek_slowo = 0;     // preparing / building the word
    double sek_rysowanie = 0; // the turtle
    char blad[160] = {};
};

bool zapisz_obraz(const Obraz& img, const std::string& plik) {
    FILE* f = std::fopen(plik.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(img.piksele.data(), 1, img.piksele.size(), f) == img.piksele.size();
    return std::fclose(f) == 0 && ok;
}

// The times of a path (start, word ready, drawing done) and its picture.
void zakoncz(Wynik& wy, Zegar::time_point t0, Zegar::time_point t1, Zegar::time_point t2, const Obraz& img,
             const std::string& plik) {
    wy.sek = sekundy(t0, t2);
    wy.sek_slowo = sekundy(t0, t1);
    wy.sek_rysowanie = sekundy(t1, t2);
    if (!zapisz_obraz(img, plik)) std::snprintf(wy.blad, sizeof wy.blad, "cannot write %s", plik.c_str());
    else wy.gotowe = 1;
}

const char* nazwa_stanu(Slowo::Stan s) {
    switch (s) {
        case Slowo::Stan::gotowe: return "accepted";
        case Slowo::Stan::za_dlugie: return "too long";
        case Slowo::Stan::za_glebokie: return "too deep";
        case Slowo::Stan::za_duzo_zapisow: return "too many saves";
    }
    return "?";
}

// `maska`: the turtle's shortcuts allowed (skroty.h); `styl`: drawn by the
// brush in that style as the command line draws it (null: plainly).
Wynik sciezka_prawdziwa(const Definicja& w, int n, int dl, const std::string& plik,
                        std::uint32_t maska = WSZYSTKIE_SKROTY | WYCOFYWANIE, const Styl* styl = nullptr) {
    Wynik wy;
    const Reguly r = reguly_wiersza(w);
    Obraz img(SZER, WYS);
    const auto t0 = Zegar::now();
    Slowo s;
    const Slowo::Stan st = s.przygotuj(w.zbior, r, n);
    const auto t1 = Zegar::now();
    if (st != Slowo::Stan::gotowe) {
        std::snprintf(wy.blad, sizeof wy.blad, "refused (%s)", nazwa_stanu(st));
        return wy;
    }
    Zolw z;
    SkrotyRysunku skroty;
    skroty.wlaczone = maska;
    z.start(SZER, WYS, dl, w.przyrost_kat);
    std::unique_ptr<Pedzel> pedzel;
    if (styl) {
        pedzel = std::make_unique<Pedzel>(img, *styl, s.ile_F().w);
        if (styl->gradient) skroty.wlaczone &= ~SKROTY_POMIJAJACE;
    }
    rysuj_slowo(s, z, img, false, nullptr, &skroty);
    const auto t2 = Zegar::now();
    wy.symbole = s.dlugosc().w;
    wy.f = s.ile_F().w;
    zakoncz(wy, t0, t1, t2, img, plik);
    return wy;
}

// The turtle as plain as it gets.
void zolw_plain(const std::string& slowo_, int dl, float przyrost, Obraz& img) {
    float x = static_cast<float>(SZER / 2), y = static_cast<float>(WYS / 2), k = 0.0f;
    float sb = 0.0f, sa = 0.0f;
    auto krok = [&] {
        const double rad = static_cast<double>(k) * 3.141592653589793 / 180.0;
        sb = static_cast<float>(std::cos(rad) * dl);
        sa = static_cast<float>(std::sin(rad) * dl);
    };
    krok();
    std::stack<int> sx, sy;
    std::stack<float> sk;
    for (char c : slowo_) {
        switch (c) {
            case 'F': {
                const float nx = x + sb, ny = y + sa;
                line(obetnij(x), obetnij(y), obetnij(nx), obetnij(ny), img);
                x = nx;
                y = ny;
                break;
            }
            case 'f':
                x = x + sb;
                y = y + sa;
                break;
            case '+':
                k = k + przyrost;
                krok();
                break;
            case '-':
                k = k - przyrost;
                krok();
                break;
            case '[':
                sx.push(obetnij(x));
                sy.push(obetnij(y));
                sk.push(k);
                break;
            case ']':
                if (sx.empty()) break;
                x = static_cast<float>(sx.top());
                y = static_cast<float>(sy.top());
                k = sk.top();
                sx.pop();
                sy.pop();
                sk.pop();
                krok();
                break;
            default:
                break;
        }
    }
}

Wynik sciezka_wzorcowa(const Definicja& w, int n, int dl, const std::string& plik) {
    Wynik wy;
    const Reguly r = reguly_wiersza(w);
    Obraz img(SZER, WYS);
    const auto t0 = Zegar::now();
    std::string s = w.zbior, nast;
    for (int i = 0; i < n; ++i) {
        przebieg(s, r, nast);
        s = nast;
    }
    const auto t1 = Zegar::now();
    zolw_plain(s, dl, w.przyrost_kat, img);
    const auto t2 = Zegar::now();
    wy.symbole = s.size();
    wy.f = static_cast<std::uint64_t>(std::count(s.begin(), s.end(), 'F'));
    zakoncz(wy, t0, t1, t2, img, plik);
    return wy;
}

// ---- running a path in a child ----

struct Pomiar {
    Wynik w;
    long maxrss_kib = 0;
    double cpu = 0;          // user + system seconds of the child
    std::string opis;        // why it did not finish, if it did not
    bool ok() const { return w.gotowe == 1; }
};

template <class F>
Pomiar w_dziecku(F&& praca) {
    Pomiar p;
    int rury[2];
    if (pipe(rury) != 0) {
        p.opis = std::string("pipe: ") + std::strerror(errno);
        return p;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        p.opis = std::string("fork: ") + std::strerror(errno);
        close(rury[0]);
        close(rury[1]);
        return p;
    }
    if (pid == 0) {
        close(rury[0]);
        const Wynik w = praca();
        const char* q = reinterpret_cast<const char*>(&w);
        std::size_t zostalo = sizeof w;
        while (zostalo > 0) {
            const ssize_t k = write(rury[1], q, zostalo);
            if (k < 0 && errno == EINTR) continue;
            if (k <= 0) _exit(3);
            q += k;
            zostalo -= static_cast<std::size_t>(k);
        }
        _exit(0);
    }
    close(rury[1]);
    char* q = reinterpret_cast<char*>(&p.w);
    std::size_t mam = 0;
    while (mam < sizeof p.w) {
        const ssize_t k = read(rury[0], q + mam, sizeof p.w - mam);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) break;
        mam += static_cast<std::size_t>(k);
    }
    close(rury[0]);
    if (mam != sizeof p.w) p.w = Wynik{};
    int status = 0;
    struct rusage ru {};
    while (wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
    }
    p.maxrss_kib = ru.ru_maxrss;
    p.cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
            static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    if (WIFSIGNALED(status)) {
        p.opis = "killed by signal " + std::to_string(WTERMSIG(status));
        p.w.gotowe = 0;
    } else if (!p.ok()) {
        p.opis = p.w.blad[0] ? p.w.blad : "no result";
    }
    return p;
}

// A short path is run again (up to `razy` runs in all) and the fastest run
// counts; the peak is the largest seen.
constexpr double KROTKI_PRZEBIEG_S = 1.0;

// Two measurements of one path as one: the faster, with the larger peak; a
// failed one wins.
Pomiar lepszy(Pomiar a, const Pomiar& b) {
    if (!b.ok()) return b;
    const long rss = std::max(a.maxrss_kib, b.maxrss_kib);
    if (b.w.sek < a.w.sek) a = b;
    a.maxrss_kib = rss;
    return a;
}

template <class F>
Pomiar najlepszy(int razy, F&& praca) {
    Pomiar best = w_dziecku(praca);
    for (int i = 1; i < razy && best.ok() && best.w.sek < KROTKI_PRZEBIEG_S; ++i) best = lepszy(best, w_dziecku(praca));
    return best;
}

// Byte-for-byte comparison of two files, in small pieces.
bool takie_same(const std::string& a, const std::string& b) {
    FILE* fa = std::fopen(a.c_str(), "rb");
    FILE* fb = std::fopen(b.c_str(), "rb");
    bool same = fa && fb;
    static char ba[1 << 16], bb[1 << 16];
    while (same) {
        const std::size_t na = std::fread(ba, 1, sizeof ba, fa);
        const std::size_t nb = std::fread(bb, 1, sizeof bb, fb);
        if (na != nb || std::memcmp(ba, bb, na) != 0) same = false;
        if (na == 0) break;
    }
    if (fa) std::fclose(fa);
    if (fb) std::fclose(fb);
    return same;
}

// ---- output ----

std::string z_przecinkami(std::uint64_t v) {
    std::string s = std::to_string(v), z;
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) z += ',';
        z += s[static_cast<std::size_t>(i)];
    }
    return z;
}

std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

std::string mib(long kib) { return fmt("%.1f", static_cast<double>(kib) / 1024.0); }

std::string na_sekunde(std::uint64_t sym, double s) {
    if (s <= 0) return "-";
    return fmt("%.3g", static_cast<double>(sym) / s);
}

int komfortowe_n(const Definicja& w) {
    int n = 1;
    while (n < 40 && rozmiar(w, n + 1).symbole <= WYGODNE_SLOWO) ++n;
    return n;
}

bool miesci_sie(const Ustawienia& u, std::uint64_t symbole) {
    return static_cast<double>(symbole) * u.mnoznik <= u.budzet_gib * 1024.0 * 1024.0 * 1024.0;
}

// ---- preparing alone: refusals and very deep words ----

// A word that is only prepared: how long that takes, and what comes of it.
struct Odmowa {
    const char* opis;
    Definicja d;
    int n;
    Slowo::Stan oczekiwany;
};


int pokaz_odmowy() {
    const std::string y10000 = "X" + std::string(10000, 'Y');
    const std::string y3000 = "X" + std::string(3000, 'Y');
    const std::vector<Odmowa> tabela = {
        {"X->X+10,000 Y, Y->F", {"X", "X", y10000, "Y", "F", 90.0f}, 2147483647, Slowo::Stan::za_dlugie},
        {"X->X+10,000 Y, Y->F", {"X", "X", y10000, "Y", "F", 90.0f}, 1000000, Slowo::Stan::gotowe},
        {"X->X+10,000 Y, Y->[", {"X", "X", y10000, "Y", "[", 90.0f}, 1000000, Slowo::Stan::gotowe},
        {"X->X+3,000 Y, Y->F", {"X", "X", y3000, "Y", "F", 90.0f}, 2147483647, Slowo::Stan::za_dlugie},
        {"X->X+3,000 Y, Y->F", {"X", "X", y3000, "Y", "F", 90.0f}, 1000001, Slowo::Stan::za_glebokie},
        {"A->AF", {"A", "A", "AF", "~", "~", 90.0f}, 2147483647, Slowo::Stan::za_glebokie},
        {"row 5", z_wiersza(KATALOG[4]), 2147483647, Slowo::Stan::za_dlugie},
        {"F->[F[F", {"F", "F", "[F[F", "~", "~", 90.0f}, 38, Slowo::Stan::gotowe},
        {"X->X[[, Y->Y]], XY", {"XY", "X", "X[[", "Y", "Y]]", 90.0f}, 600000, Slowo::Stan::za_duzo_zapisow},
        {"X->XX[, Y->YY], XY", {"XY", "X", "XX[", "Y", "YY]", 90.0f}, 30, Slowo::Stan::za_duzo_zapisow},
    };
    std::printf("| definition | count | outcome | symbols | prepare s | MiB |\n|:---|---:|:---|---:|---:|---:|\n");
    int zle = 0;
    for (const Odmowa& o : tabela) {
        const Reguly r = reguly_wiersza(o.d);
        Slowo::Stan st = Slowo::Stan::gotowe;
        const Pomiar p = w_dziecku([&] {
            Wynik w;
            const auto t0 = Zegar::now();
            Slowo s;
            const Slowo::Stan wy = s.przygotuj(o.d.zbior, r, o.n);
            w.sek = sekundy(t0, Zegar::now());
            w.symbole = s.dlugosc().nasycony ? UINT64_MAX : s.dlugosc().w;
            w.f = static_cast<std::uint64_t>(wy);
            w.gotowe = 1;
            return w;
        });
        st = static_cast<Slowo::Stan>(p.w.f);
        const bool ok = p.ok() && st == o.oczekiwany;
        if (!ok) ++zle;
        const std::string ile = p.w.symbole == UINT64_MAX ? "> 2^64" : z_przecinkami(p.w.symbole);
        std::printf("| %s | %d | %s%s | %s | %.4g | %s |\n", o.opis, o.n, p.ok() ? nazwa_stanu(st) : p.opis.c_str(),
                    ok ? "" : " (UNEXPECTED)", st == Slowo::Stan::za_glebokie ? "-" : ile.c_str(), p.w.sek,
                    mib(p.maxrss_kib).c_str());
        std::fflush(stdout);
    }
    return zle == 0 ? 0 : 1;
}

// ---- the random set ----

// A big own fractal of the random set, with the screen it is drawn on.
struct Losowy {
    std::uint32_t ziarno;
    Definicja d;
    int n, dl;
    int szer, wys;
    std::uint64_t symbole;
};

// Words over F f + - [ ] X Y from seed `ziarno`: balanced brackets or not
// (a `]` with no save, a save never gone back to), a whole, fractional or
// huge angle, a length from -2 to 50, either screen, and the count that
// takes the word to between 10^8 and 10^10 symbols (none: not a case).
bool losowy(std::uint32_t ziarno, Losowy& l) {
    std::mt19937 los(ziarno);
    auto slowo = [&los](int od, int do_, bool zrownowazone) {
        static const char* const kawalki[] = {"F", "F", "F", "f", "+", "+", "-", "-", "[", "]", "X", "Y", "F[+F]", "[-F]"};
        const int n = od + static_cast<int>(los() % static_cast<unsigned>(do_ - od + 1));
        std::string w;
        int glebokosc = 0;
        for (int i = 0; i < n; ++i) {
            std::string c = kawalki[los() % (sizeof kawalki / sizeof kawalki[0])];
            if (zrownowazone && c == "]" && glebokosc == 0) c = "[";
            glebokosc += c == "[" ? 1 : c == "]" ? -1 : 0;
            w += c;
        }
        for (; zrownowazone && glebokosc > 0; --glebokosc) w += ']';
        return w;
    };
    const bool zrownowazone = los() % 2 == 0;
    l.ziarno = ziarno;
    l.d.zbior = slowo(1, 4, zrownowazone);
    l.d.regula = std::string(1, "FXY"[los() % 3]);
    l.d.regula_wzor = slowo(3, 9, zrownowazone);
    l.d.regula2 = std::string(1, "XYF"[los() % 3]);
    if (l.d.regula2 == l.d.regula) l.d.regula2 = l.d.regula == "Y" ? "X" : "Y";
    l.d.regula_wzor2 = slowo(2, 8, zrownowazone);
    static const float cale[] = {1, 5, 15, 22, 30, 45, 60, 72, 90, 120, 137, 270};
    static const float ulamkowe[] = {25.7f, 22.5f, 12.3f, 0.5f, 3.14159f, 89.99f};
    static const float ogromne[] = {330000000.0f, 16777217.0f, 1e9f, 4e7f};
    switch (los() % 3) {
        case 0: l.d.przyrost_kat = cale[los() % 12]; break;
        case 1: l.d.przyrost_kat = ulamkowe[los() % 6]; break;
        default: l.d.przyrost_kat = ogromne[los() % 4]; break;
    }
    if (los() % 2) l.d.przyrost_kat = -l.d.przyrost_kat;
    static const int dlugosci[] = {-2, -1, 0, 1, 1, 2, 3, 5, 10, 50};
    l.dl = dlugosci[los() % 10];
    const bool duzy = los() % 2 == 0;
    l.szer = duzy ? 1920 : 1366;
    l.wys = duzy ? 1080 : 768;
    // The largest count whose word stays below a size drawn evenly on a log
    // scale from 10^8 to 10^10; none if even the smallest above 10^8 passes 10^10.
    const double cel = std::pow(10.0, 8.0 + 2.0 * static_cast<double>(los() % 1000) / 999.0);
    l.n = 0;
    for (int n = 1; n <= 60; ++n) {
        const std::uint64_t sym = rozmiar(l.d, n).symbole;
        if (sym > 10000000000ULL || (static_cast<double>(sym) > cel && l.n > 0)) break;
        l.n = n;
        l.symbole = sym;
        if (static_cast<double>(sym) > cel) break;
    }
    return l.n > 0 && l.symbole >= 100000000ULL && l.symbole <= 10000000000ULL;
}

// The random set: the first `ile` seeds from 1 that give a case.
std::vector<Losowy> losowe(int ile) {
    std::vector<Losowy> v;
    for (std::uint32_t z = 1; static_cast<int>(v.size()) < ile && z < 100000; ++z) {
        Losowy l;
        if (!losowy(z, l)) continue;
        Slowo s;
        if (s.przygotuj(l.d.zbior, reguly_wiersza(l.d), l.n) != Slowo::Stan::gotowe) continue;
        v.push_back(l);
    }
    return v;
}

// The real path on a case of the random set, with the shortcuts `maska`.
Wynik sciezka_losowa(const Losowy& l, const std::string& plik, std::uint32_t maska) {
    Wynik wy;
    Obraz img(l.szer, l.wys);
    const auto t0 = Zegar::now();
    Slowo s;
    s.przygotuj(l.d.zbior, reguly_wiersza(l.d), l.n);
    const auto t1 = Zegar::now();
    Zolw z;
    SkrotyRysunku skroty;
    skroty.wlaczone = maska;
    z.start(static_cast<std::uint32_t>(l.szer), static_cast<std::uint32_t>(l.wys), l.dl, l.d.przyrost_kat);
    rysuj_slowo(s, z, img, false, nullptr, &skroty);
    const auto t2 = Zegar::now();
    wy.symbole = s.dlugosc().w;
    wy.f = s.ile_F().w;
    zakoncz(wy, t0, t1, t2, img, plik);
    return wy;
}

std::string opis_losowego(const Losowy& l) {
    std::string o = "`" + l.d.zbior + "`, " + l.d.regula + " -> `" + l.d.regula_wzor + "`, " + l.d.regula2 + " -> `" +
                    l.d.regula_wzor2 + "`";
    return o;
}

// Each case all on (the accounts keeping back what does not pay, as the
// program draws) and all off, in turns, `razy` runs of each; the median.
// Returns the number of cases whose pictures differ.
int pokaz_losowe(const Ustawienia& u, const std::string& katalog, int ile) {
    std::printf("| seed | definition | angle | length | screen | count | symbols | all on s | all off s | on / off |"
                " on MiB | off MiB | image |\n|---:|:---|---:|---:|:---|---:|---:|---:|---:|---:|---:|---:|:---|\n");
    int zle = 0;
    for (const Losowy& l : losowe(ile)) {
        const std::string plik = katalog + "/on.raw", plik_bez = katalog + "/off.raw";
        std::vector<double> on, off;
        long rss_on = 0, rss_off = 0;
        bool ok = true;
        for (int i = 0; i < u.powtorzenia && ok; ++i) {
            const Pomiar a = w_dziecku([&] { return sciezka_losowa(l, plik, WSZYSTKIE_SKROTY | WYCOFYWANIE); });
            const Pomiar b = w_dziecku([&] { return sciezka_losowa(l, plik_bez, 0); });
            ok = a.ok() && b.ok() && takie_same(plik, plik_bez);
            on.push_back(a.w.sek);
            off.push_back(b.w.sek);
            rss_on = std::max(rss_on, a.maxrss_kib);
            rss_off = std::max(rss_off, b.maxrss_kib);
            // A long case once: its run is long enough to be steady.
            if (std::min(a.w.sek, b.w.sek) > 5.0) break;
        }
        std::remove(plik.c_str());
        std::remove(plik_bez.c_str());
        auto mediana = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const double m_on = mediana(on), m_off = mediana(off);
        if (!ok) ++zle;
        std::printf("| %u | %s | %.9g | %d | %dx%d | %d | %s | %.4g | %.4g | %.2f | %s | %s | %s |\n", l.ziarno,
                    opis_losowego(l).c_str(), static_cast<double>(l.d.przyrost_kat), l.dl, l.szer, l.wys, l.n,
                    z_przecinkami(l.symbole).c_str(), m_on, m_off, m_off > 0 ? m_on / m_off : 0.0, mib(rss_on).c_str(),
                    mib(rss_off).c_str(), ok ? "OK" : "DIFF");
        std::fflush(stdout);
    }
    return zle;
}

// The random set as the command line's options, one case a line: the seed,
// a tab, then the options (each word in single quotes, none holds one).
void pokaz_polecenia_losowych(int ile) {
    for (const Losowy& l : losowe(ile)) {
        std::printf("%u\t--axiom='%s' --rule='%s=%s' --rule='%s=%s' --angle=%.9g -n %d -l %d -s %dx%d\n", l.ziarno,
                    l.d.zbior.c_str(), l.d.regula.c_str(), l.d.regula_wzor.c_str(), l.d.regula2.c_str(),
                    l.d.regula_wzor2.c_str(), static_cast<double>(l.d.przyrost_kat), l.n, l.dl, l.szer, l.wys);
    }
}

void uzycie() {
    std::fprintf(stderr,
                 "usage: bench_fraktale [--no-baseline] [--budget-gib=G] [--factor=K] [--len=N]\n"
                 "                      [--repeat=R] [--detail] [--sizes] [--tmp=DIR] [--edges] [--refusals]\n"
                 "                      [--shortcuts] [--styles] [--random[=N]] [--random-commands[=N]] [--language]\n"
                 "                      [--no-pin] [ROW[:COUNT] ...]\n");
}

// What each of the turtle's shortcuts is worth: the real path with all of
// them, then with each one switched off (its picture checked against the
// first). Returns the number of cases that went wrong.
int pokaz_skroty(const std::vector<Przypadek>& przypadki, const Ustawienia& u, const std::string& katalog) {
    std::printf("| case | count | length | real s |");
    for (const char* nazwa : NAZWY_SKROTOW) std::printf(" without %s s |", nazwa);
    std::printf(" image |\n|:---|---:|---:|---:|");
    for (unsigned k = 0; k < ILE_SKROTOW; ++k) std::printf("---:|");
    std::printf(":---|\n");
    int zle = 0;
    for (const Przypadek& p : przypadki) {
        const std::string plik = katalog + "/all.raw", plik_bez = katalog + "/without.raw";
        const Pomiar wszystkie = najlepszy(u.powtorzenia, [&] { return sciezka_prawdziwa(p.d, p.n, p.dl, plik); });
        std::string wiersz = "| " + p.nazwa + " | " + std::to_string(p.n) + " | " + std::to_string(p.dl) + " | " +
                             (wszystkie.ok() ? fmt("%.4g", wszystkie.w.sek) : wszystkie.opis) + " |";
        bool same = wszystkie.ok();
        for (unsigned k = 0; k < ILE_SKROTOW && wszystkie.ok(); ++k) {
            const std::uint32_t maska = (WSZYSTKIE_SKROTY | WYCOFYWANIE) & ~bit(static_cast<Skrot>(k));
            const Pomiar bez = najlepszy(u.powtorzenia, [&] { return sciezka_prawdziwa(p.d, p.n, p.dl, plik_bez, maska); });
            wiersz += " " + (bez.ok() ? fmt("%.4g", bez.w.sek) : bez.opis) + " |";
            same = same && bez.ok() && takie_same(plik, plik_bez);
            std::remove(plik_bez.c_str());
        }
        std::remove(plik.c_str());
        if (!same) ++zle;
        std::printf("%s %s |\n", wiersz.c_str(), same ? "OK" : "DIFF");
        std::fflush(stdout);
    }
    return zle;
}

// The brush alone: `ile` lines of one step each on a random walk about the
// middle of the image (a dense figure), nanoseconds a line.
double pedzel_na_spacerze(const Styl& st, long ile) {
    Obraz img(SZER, WYS);
    Pedzel p(img, st, static_cast<std::uint64_t>(ile));
    unsigned r = 1;
    int x = SZER / 2, y = WYS / 2;
    const auto t0 = Zegar::now();
    for (long i = 0; i < ile; ++i) {
        r = r * 1103515245u + 12345u;
        const int d = static_cast<int>((r >> 16) & 3);
        const int nx = std::min(SZER - 1, std::max(0, x + (d == 0) - (d == 1)));
        const int ny = std::min(WYS - 1, std::max(0, y + (d == 2) - (d == 3)));
        p.linia(x, y, nx, ny);
        x = nx;
        y = ny;
    }
    return sekundy(t0, Zegar::now()) / static_cast<double>(ile) * 1e9;
}

// What the styles cost: the real path plainly, then with smooth lines 2
// pixels wide, a gradient, and both, each with its ratio to the plain one
// and its peak. Returns the number of cases that went wrong.
int pokaz_style(const std::vector<Przypadek>& przypadki, const Ustawienia& u, const std::string& katalog) {
    Styl gladki, gradient, oba;
    gladki.wygladzanie = oba.wygladzanie = true;
    gladki.szerokosc = oba.szerokosc = 2;
    gradient.gradient = oba.gradient = true;
    gradient.linia = oba.linia = {255, 0, 0};
    gradient.koniec = oba.koniec = {0, 0, 255};
    const Styl* style[] = {&gladki, &gradient, &oba};
    std::printf("| case | count | length | plain s | MiB | smooth, width 2 s | x | MiB | gradient s | x | MiB | "
                "both s | x | MiB |\n|:---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    int zle = 0;
    for (const Przypadek& p : przypadki) {
        const std::string plik = katalog + "/styl.raw";
        const Pomiar zwykly = najlepszy(u.powtorzenia, [&] { return sciezka_prawdziwa(p.d, p.n, p.dl, plik); });
        std::string wiersz = "| " + p.nazwa + " | " + std::to_string(p.n) + " | " + std::to_string(p.dl) + " | " +
                             (zwykly.ok() ? fmt("%.4g", zwykly.w.sek) + " | " + mib(zwykly.maxrss_kib) : zwykly.opis + " | -") +
                             " |";
        bool ok = zwykly.ok();
        for (const Styl* st : style) {
            const Pomiar m = najlepszy(u.powtorzenia, [&] {
                return sciezka_prawdziwa(p.d, p.n, p.dl, plik, WSZYSTKIE_SKROTY | WYCOFYWANIE, st);
            });
            ok = ok && m.ok();
            wiersz += m.ok() && zwykly.ok() ? " " + fmt("%.4g", m.w.sek) + " | " + fmt("%.2f", m.w.sek / zwykly.w.sek) +
                                                  " | " + mib(m.maxrss_kib) + " |"
                                            : " " + m.opis + " | - | - |";
        }
        std::remove(plik.c_str());
        if (!ok) ++zle;
        std::printf("%s\n", wiersz.c_str());
        std::fflush(stdout);
    }
    const long ile = 10000000;
    std::printf("\nthe brush alone, %ld lines of one step on a random walk: smooth, width 2: %.1f ns a line; "
                "width 3: %.1f ns; gradient, one pixel: %.1f ns; gradient, smooth, width 2: %.1f ns\n",
                ile, pedzel_na_spacerze(gladki, ile), [] { Styl s; s.szerokosc = 3; return pedzel_na_spacerze(s, ile); }(),
                pedzel_na_spacerze(gradient, ile), pedzel_na_spacerze(oba, ile));
    return zle;
}

}  // namespace

int main(int argc, char** argv) {
    Ustawienia u;
    const char* tmpdir = std::getenv("TMPDIR");
    u.tmp = tmpdir && *tmpdir ? tmpdir : "/tmp";
    std::vector<Przypadek> przypadki;
    std::vector<std::string> wiersze;  // ROW[:COUNT] as given, read once the options are known
    bool same_krawedzie = false, odmowy = false, same_skroty = false, przypnij = true, style = false, jezyk = false;
    int ile_losowych = 0, ile_polecen = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto wartosc = [&](const char* pre) -> const char* {
            const std::size_t n = std::strlen(pre);
            return a.compare(0, n, pre) == 0 ? a.c_str() + n : nullptr;
        };
        if (a == "--no-baseline") u.wzorzec = false;
        else if (a == "--detail") u.szczegoly = true;
        else if (a == "--sizes") u.rozmiary = true;
        else if (a == "--edges") same_krawedzie = true;
        else if (a == "--refusals") odmowy = true;
        else if (a == "--shortcuts") same_skroty = true;
        else if (a == "--styles") style = true;
        else if (a == "--language") jezyk = true;
        else if (a == "--no-pin") przypnij = false;
        else if (a == "--random") ile_losowych = 24;
        else if (const char* v6 = wartosc("--random=")) ile_losowych = std::max(1, std::atoi(v6));
        else if (a == "--random-commands") ile_polecen = 24;
        else if (const char* v7 = wartosc("--random-commands=")) ile_polecen = std::max(1, std::atoi(v7));
        else if (const char* v = wartosc("--budget-gib=")) u.budzet_gib = std::atof(v);
        else if (const char* v2 = wartosc("--factor=")) u.mnoznik = std::atof(v2);
        else if (const char* v3 = wartosc("--len=")) u.dl = std::atoi(v3);
        else if (const char* v4 = wartosc("--tmp=")) u.tmp = v4;
        else if (const char* v5 = wartosc("--repeat=")) u.powtorzenia = std::max(1, std::atoi(v5));
        else if (a == "-h" || a == "--help") { uzycie(); return 0; }
        else wiersze.push_back(a);
    }
    auto wiersz = [&u](int r, int n) {
        return Przypadek{"row " + std::to_string(r), z_wiersza(KATALOG[r - 1]), n, u.dl};
    };
    for (const std::string& a : wiersze) {
        int r = 0, n = -1;
        char reszta = 0;
        const int k = std::sscanf(a.c_str(), "%d:%d%c", &r, &n, &reszta);
        if (!(k == 2 || (k == 1 && a.find(':') == std::string::npos)) || r < 1 || r > ILE_WIERSZY ||
            (k == 2 && n < 0)) {
            std::fprintf(stderr, "bad case '%s'\n", a.c_str());
            uzycie();
            return 2;
        }
        if (k == 1) n = komfortowe_n(z_wiersza(KATALOG[r - 1]));
        przypadki.push_back(wiersz(r, n));
    }

    if (ile_polecen > 0) {
        pokaz_polecenia_losowych(ile_polecen);
        return 0;
    }
    if (u.rozmiary) {
        for (int r = 1; r <= ILE_WIERSZY; ++r) {
            std::printf("row %2d:", r);
            for (int n = 1; n <= 12; ++n)
                std::printf(" %d:%s", n, z_przecinkami(rozmiar(z_wiersza(KATALOG[r - 1]), n).symbole).c_str());
            std::printf("\n");
        }
        return 0;
    }

    // On one processor (the children inherit it): both paths of a case meet
    // the same core, not whichever the scheduler finds.
    int procesor = -1;
#ifdef __linux__
    if (przypnij) {
        const int c = sched_getcpu();
        cpu_set_t zbior;
        CPU_ZERO(&zbior);
        if (c >= 0) CPU_SET(c, &zbior);
        if (c >= 0 && sched_setaffinity(0, sizeof zbior, &zbior) == 0) procesor = c;
        else std::fprintf(stderr, "bench_fraktale: cannot stay on one processor: %s\n", std::strerror(errno));
    }
#endif

    if (odmowy) return pokaz_odmowy();
    if (jezyk) return bench_jezyka(u.powtorzenia) == 0 ? 0 : 1;

    if (same_krawedzie) {
        for (const Przypadek& p : krawedzie(u.dl)) przypadki.push_back(p);
    } else if (przypadki.empty()) {
        auto jest = [&przypadki](int r, int n) {
            return std::any_of(przypadki.begin(), przypadki.end(), [&](const Przypadek& p) {
                return p.nazwa == "row " + std::to_string(r) && p.n == n && p.dl != 0;
            });
        };
        for (int r = 1; r <= ILE_WIERSZY; ++r) przypadki.push_back(wiersz(r, komfortowe_n(z_wiersza(KATALOG[r - 1]))));
        for (int r : {1, 5, 8, 10}) {
            int n = NAJWIEKSZE_N;
            while (n > 1 && !miesci_sie(u, rozmiar(z_wiersza(KATALOG[r - 1]), n).symbole)) --n;
            if (!jest(r, n)) przypadki.push_back(wiersz(r, n));
        }
        for (const Przypadek& p : krawedzie(u.dl))
            if (p.nazwa.compare(0, 4, "row ") != 0 || !jest(std::atoi(p.nazwa.c_str() + 4), p.n) || p.dl != u.dl)
                przypadki.push_back(p);
    }

    std::string katalog = u.tmp + "/bench_fraktale.XXXXXX";
    std::vector<char> bufor(katalog.begin(), katalog.end());
    bufor.push_back('\0');
    if (!mkdtemp(bufor.data())) {
        std::fprintf(stderr, "cannot create a scratch directory under %s: %s\n", u.tmp.c_str(), std::strerror(errno));
        return 1;
    }
    katalog = bufor.data();
    if (ile_losowych > 0) {
        const int zle = pokaz_losowe(u, katalog, ile_losowych);
        rmdir(katalog.c_str());
        return zle == 0 ? 0 : 1;
    }
    if (style) {
        if (wiersze.empty() && !same_krawedzie) {
            przypadki.clear();
            for (int r = 1; r <= ILE_WIERSZY; ++r) przypadki.push_back(wiersz(r, NAJWIEKSZE_N));
        }
        const int zle = pokaz_style(przypadki, u, katalog);
        rmdir(katalog.c_str());
        return zle == 0 ? 0 : 1;
    }
    if (same_skroty) {
        const int zle = pokaz_skroty(przypadki, u, katalog);
        rmdir(katalog.c_str());
        return zle == 0 ? 0 : 1;
    }

    // What an empty child weighs: the floor under every peak below.
    const Pomiar pusty = w_dziecku([] {
        Wynik w;
        w.gotowe = 1;
        return w;
    });
    std::printf("segment length %d, image %dx%d, baseline budget %.1f GiB (%.1f bytes/symbol), "
                "empty child %s MiB, best of up to %d runs under %.0f s, %s\n\n",
                u.dl, SZER, WYS, u.budzet_gib, u.mnoznik, mib(pusty.maxrss_kib).c_str(), u.powtorzenia,
                KROTKI_PRZEBIEG_S,
                procesor >= 0 ? ("on processor " + std::to_string(procesor)).c_str() : "on any processor");
    std::printf("| case | count | length | symbols | F | real s | real symbols/s | real MiB | base s | base symbols/s | "
                "base MiB | ratio | image |\n");
    std::printf("|:---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|:---|\n");

    std::vector<std::string> uwagi, szczegoly;
    int zle = 0;
    for (const Przypadek& p : przypadki) {
        const Definicja& w = p.d;
        const Rozmiar rz = rozmiar(w, p.n);
        const std::string plik_r = katalog + "/real.raw", plik_b = katalog + "/base.raw";
        const int dl = p.dl;
        const std::string kto = p.nazwa + " count " + std::to_string(p.n) + " length " + std::to_string(p.dl);
        const int n = p.n;
        Pomiar pr = najlepszy(u.powtorzenia, [&] { return sciezka_prawdziwa(w, n, dl, plik_r); });
        Pomiar pb;
        bool wzorzec = u.wzorzec && miesci_sie(u, rz.symbole);
        if (u.wzorzec && !wzorzec) {
            uwagi.push_back(kto +
                            ": baseline skipped, it would need about " +
                            fmt("%.1f", static_cast<double>(rz.symbole) * u.mnoznik / (1 << 30)) +
                            " GiB (budget " + fmt("%.1f", u.budzet_gib) + " GiB)");
        }
        if (wzorzec) pb = najlepszy(u.powtorzenia, [&] { return sciezka_wzorcowa(w, n, dl, plik_b); });
        // A short real path is timed again after the baseline: its best run
        // then comes from the same stretch of the machine's time as the
        // baseline's, not only from the second before it.
        if (wzorzec && pb.ok() && pr.ok() && pr.w.sek < KROTKI_PRZEBIEG_S)
            pr = lepszy(pr, najlepszy(u.powtorzenia, [&] { return sciezka_prawdziwa(w, n, dl, plik_r); }));

        std::string obraz = "-";
        if (pr.ok() && wzorzec && pb.ok()) {
            const bool liczby = pr.w.symbole == pb.w.symbole && pr.w.f == pb.w.f;
            const bool same = takie_same(plik_r, plik_b);
            obraz = same && liczby ? "OK" : (same ? "DIFF (counts)" : "DIFF");
            if (obraz != "OK") ++zle;
        }
        if (pr.ok() && (pr.w.symbole != rz.symbole || pr.w.f != rz.f)) {
            obraz += " (sizes differ from the recurrence)";
            ++zle;
        }
        if (!pr.ok()) {
            uwagi.push_back(kto + ": real path " + pr.opis);
            ++zle;
        }
        if (wzorzec && !pb.ok()) {
            uwagi.push_back(kto + ": baseline " + pb.opis);
            ++zle;
        }
        std::remove(plik_r.c_str());
        std::remove(plik_b.c_str());

        std::string kol_r_s = "-", kol_r_v = "-", kol_r_m = "-", kol_b_s = "-", kol_b_v = "-", kol_b_m = "-",
                    kol_ratio = "-";
        if (pr.ok()) {
            kol_r_s = fmt("%.4g", pr.w.sek);
            kol_r_v = na_sekunde(rz.symbole, pr.w.sek);
            kol_r_m = mib(pr.maxrss_kib);
        }
        if (wzorzec && pb.ok()) {
            kol_b_s = fmt("%.4g", pb.w.sek);
            kol_b_v = na_sekunde(rz.symbole, pb.w.sek);
            kol_b_m = mib(pb.maxrss_kib);
            if (pr.ok() && pr.w.sek > 0) kol_ratio = fmt("%.1f", pb.w.sek / pr.w.sek);
        }
        std::printf("| %s | %d | %d | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", p.nazwa.c_str(), p.n, p.dl,
                    z_przecinkami(rz.symbole).c_str(), z_przecinkami(rz.f).c_str(), kol_r_s.c_str(),
                    kol_r_v.c_str(), kol_r_m.c_str(), kol_b_s.c_str(), kol_b_v.c_str(), kol_b_m.c_str(),
                    kol_ratio.c_str(), obraz.c_str());
        std::fflush(stdout);
        if (u.szczegoly) {
            std::string t = kto + ": real prepare " +
                            fmt("%.4f", pr.w.sek_slowo) + " s, draw " + fmt("%.3f", pr.w.sek_rysowanie) +
                            " s, cpu " + fmt("%.3f", pr.cpu) + " s";
            if (wzorzec && pb.ok())
                t += "; baseline word " + fmt("%.3f", pb.w.sek_slowo) + " s, draw " +
                     fmt("%.3f", pb.w.sek_rysowanie) + " s, cpu " + fmt("%.3f", pb.cpu) + " s";
            szczegoly.push_back(t);
        }
    }
    std::printf("\n");
    zle += pokaz_skroty(przypadki, u, katalog);
    rmdir(katalog.c_str());

    if (!uwagi.empty() || !szczegoly.empty()) std::printf("\n");
    for (const std::string& t : uwagi) std::printf("- %s\n", t.c_str());
    for (const std::string& t : szczegoly) std::printf("- %s\n", t.c_str());
    return zle == 0 ? 0 : 1;
}
