#include "turtle.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>
#include <cstdio>
#include <limits>
#include <string>

#include "graphics.h"
#include "konsola.h"
#include "lsystem.h"
#include "platform.h"
#include "teksty.h"

float px = 0.0f, py = 0.0f;
float kat = 0.0f;
float b = 0.0f, a = 0.0f;
int dlugosc = 0;
char powoli = 'n';

void Zolw::start(std::uint32_t w, std::uint32_t h, int dl, float przyrost_kata) {
    px = static_cast<float>(w / 2);
    py = static_cast<float>(h / 2);
    kat = 0.0f;
    dlugosc = dl;
    przyrost = przyrost_kata;
    stos_x.clear();
    stos_y.clear();
    stos_kat.clear();
    zasieg_zapisow = prog_zapisow = SIZE_MAX;
    // An all-ones key is a NaN heading, and NaN is exactly the step it gets.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    pamiec.assign(ROZMIAR_PAMIECI, Wpis{0xFFFFFFFFu, nan, nan});
    przelicz_krok();
    zakres = 0;
    kroki_j.reset();
    srodek = nullptr;
    wypelnione_od = 1;
    wypelnione_do = 0;
    klasy = 0;
    krata = false;
    obrysy.clear();
    // Headings up to 2^24 are exact whole numbers in float; keep a margin
    // for the longest run of turns inside one prepared piece.
    const double p = std::fabs(static_cast<double>(przyrost_kata));
    if (p > 0.0 && std::floor(p) == p) {
        const double j = std::floor(16777216.0 / p) - static_cast<double>(NAJWIEKSZY_KAWALEK);
        if (j >= 1.0) {
            zakres = static_cast<int>(std::min(j, static_cast<double>(1 << 18)));
            // Left unwritten (so untouched) until the drawing needs it.
            kroki_j.reset(new float[2 * (2 * static_cast<std::size_t>(zakres) + 1)]);
            srodek = kroki_j.get() + 2 * static_cast<std::ptrdiff_t>(zakres);
            const long long q = static_cast<long long>(std::fmod(p, 360.0));
            long long g = 360, r = q;
            while (r != 0) {
                const long long t = g % r;
                g = r;
                r = t;
            }
            klasy = static_cast<int>(360 / g);
            krata = q % 90 == 0 && std::abs(dl) < (1 << 22);
        }
    }
}

void Zolw::ustaw_zasieg(std::int64_t zasieg) {
    zasieg_zapisow = static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(zasieg, INT64_MAX / 4)));
    // Dropping waits until there is a fair amount to drop, so that it costs
    // little per save.
    const std::size_t zapas = zapas_zapisow != SIZE_MAX ? zapas_zapisow : std::max<std::size_t>(zasieg_zapisow, 4096);
    prog_zapisow = zasieg_zapisow + zapas;
}

void Zolw::zapomnij_stare() {
    const std::size_t zbedne = stos_x.size() - zasieg_zapisow;
    stos_x.erase(stos_x.begin(), stos_x.begin() + static_cast<std::ptrdiff_t>(zbedne));
    stos_y.erase(stos_y.begin(), stos_y.begin() + static_cast<std::ptrdiff_t>(zbedne));
    stos_kat.erase(stos_kat.begin(), stos_kat.begin() + static_cast<std::ptrdiff_t>(zbedne));
}

void Zolw::wypelnij(int od, int do_) {
    auto licz = [this](int j) {
        float* e = srodek + 2 * static_cast<std::ptrdiff_t>(j);
        krok_dla(static_cast<float>(j) * przyrost, dlugosc, e[0], e[1]);
        if (krata) {
            // The step must be exactly the length along the expected axis,
            // with a remainder across it too small to move any whole-number
            // coordinate but 0.
            const long long m = static_cast<long long>(std::fmod(static_cast<double>(przyrost), 360.0)) / 90;
            const int o = static_cast<int>((((m * j) % 4) + 4) % 4);
            const float d = static_cast<float>(dlugosc), eps = 1.0f / 33554432.0f;
            const float glowna = o == 0 ? e[0] : o == 1 ? e[1] : o == 2 ? -e[0] : -e[1];
            const float boczna = (o & 1) ? e[0] : e[1];
            if (!(glowna == d && std::fabs(boczna) < eps)) krata = false;
        }
    };
    if (wypelnione_od > wypelnione_do) {
        for (int j = od; j <= do_; ++j) licz(j);
        wypelnione_od = od;
        wypelnione_do = do_;
        return;
    }
    for (int j = od; j < wypelnione_od; ++j) licz(j);
    for (int j = wypelnione_do + 1; j <= do_; ++j) licz(j);
    wypelnione_od = std::min(wypelnione_od, od);
    wypelnione_do = std::max(wypelnione_do, do_);
}

namespace {

// Conversion toward zero as the hardware does it: INT_MIN for anything out
// of int's range (on x86; elsewhere the careful conversion, which also gives
// INT_MIN for NaN and saturates the rest, and so is as good here).
inline int obetnij_sprzetowo(float v) {
#if defined(__SSE__) || defined(__x86_64__)
    return _mm_cvtt_ss2si(_mm_set_ss(v));
#else
    return obetnij(v);
#endif
}

// The pen of the fast loops: the image and the pixel the turtle stands on.
template <bool Sledz>
struct PioroT {
    Obraz& img;
    std::uint8_t* const pix;
    const int W, H;
    int cx, cy;      // trunc of the turtle's position
    bool w_obrazie;  // (cx, cy) is a pixel of the image
    bool postawiony = false;  // ... and it is white, a line having ended there
    int ymin, ymax;  // rows touched so far

    // The row the turtle stands on counts as touched whenever it is placed
    // anew (here, after a jump): then each line need only add its end row.
    PioroT(Obraz& o, float x, float y)
        : img(o), pix(o.piksele.data()), W(o.szer), H(o.wys), cx(0), cy(0), w_obrazie(false),
          ymin(o.brudne_od), ymax(o.brudne_do) {
        stan(x, y);
    }

    // A line from where the turtle stands to (trunc nx, trunc ny), which
    // becomes its place.
    __attribute__((always_inline)) inline void do_(float nx, float ny) {
        // The hardware conversion; a value out of int's range comes out as
        // INT_MIN, which is off the image and is put right below.
        int ex = obetnij_sprzetowo(nx), ey = obetnij_sprzetowo(ny);
        const bool koniec_w = static_cast<unsigned>(ex) < static_cast<unsigned>(W) &&
                              static_cast<unsigned>(ey) < static_cast<unsigned>(H);
        if (__builtin_expect(w_obrazie && koniec_w, 1)) {
            const int ddx = ex - cx, ddy = ey - cy;
            if (static_cast<unsigned>(ddx + 1) <= 2u && static_cast<unsigned>(ddy + 1) <= 2u) {
                // The start is the end of the line before, set already,
                // unless the turtle was placed anew.
                if (__builtin_expect(!postawiony, 0)) pix[static_cast<std::ptrdiff_t>(cy) * W + cx] = 255;
                pix[static_cast<std::ptrdiff_t>(ey) * W + ex] = 255;
            } else {
                line_wewnatrz(cx, cy, ex, ey, pix, W);
            }
            if (Sledz) {
                ymin = std::min(ymin, ey);
                ymax = std::max(ymax, ey);
            }
        } else {
            if (ex == INT_MIN) ex = obetnij(nx);
            if (ey == INT_MIN) ey = obetnij(ny);
            if (!((cx < 0 && ex < 0) || (cx >= W && ex >= W) || (cy < 0 && ey < 0) || (cy >= H && ey >= H))) {
                img.brudne_od = ymin;
                img.brudne_do = ymax;
                line_przycinana(cx, cy, ex, ey, img);
                ymin = img.brudne_od;
                ymax = img.brudne_do;
            }
        }
        cx = ex;
        cy = ey;
        w_obrazie = koniec_w;
        postawiony = koniec_w;
    }
    void stan(float x, float y) {
        cx = obetnij(x);
        cy = obetnij(y);
        w_obrazie = static_cast<unsigned>(cx) < static_cast<unsigned>(W) &&
                    static_cast<unsigned>(cy) < static_cast<unsigned>(H);
        postawiony = false;
        if (w_obrazie) {
            ymin = std::min(ymin, cy);
            ymax = std::max(ymax, cy);
        }
    }
    void oddaj() {
        img.brudne_od = ymin;
        img.brudne_do = ymax;
    }
};
// The pen that notes the rows it touches, line by line.
using Pioro = PioroT<true>;
// The pen for a piece whose rows were marked beforehand from its trace.
using PioroBezWierszy = PioroT<false>;

// A pen that only writes the lines down (tests).
struct PioroZapisu {
    std::vector<Odcinek>& linie;
    int cx, cy;
    PioroZapisu(std::vector<Odcinek>& l, float x, float y) : linie(l), cx(obetnij(x)), cy(obetnij(y)) {}
    void do_(float nx, float ny) {
        const int ex = obetnij(nx), ey = obetnij(ny);
        linie.push_back({cx, cy, ex, ey});
        cx = ex;
        cy = ey;
    }
    void stan(float x, float y) {
        cx = obetnij(x);
        cy = obetnij(y);
    }
    void oddaj() {}
};

// The step for heading j * przyrost from a filled part of the table.
__attribute__((always_inline)) inline void krok_z(const float* srodek, int j, float& sb, float& sa) {
    sb = srodek[2 * static_cast<std::ptrdiff_t>(j)];
    sa = srodek[2 * static_cast<std::ptrdiff_t>(j) + 1];
}

// The same, filling the table there first if need be (see Zolw::zakres).
__attribute__((always_inline)) inline void krok_j(Zolw& z, int j, float& sb, float& sa) {
    if (__builtin_expect(j < z.wypelnione_od || j > z.wypelnione_do, 0)) z.wypelnij(j, j);
    krok_z(z.srodek, j, sb, sa);
}

// Leaves the turtle at (x, y) with heading j turns and its step (sb, sa).
inline void odloz(Zolw& z, float x, float y, int j, float sb, float sa) {
    z.px = x;
    z.py = y;
    z.kat = static_cast<float>(j) * z.przyrost;
    z.b = sb;
    z.a = sa;
}

// Whether a heading is a whole number of turns within the table; j if so.
inline bool wielokrotnosc(const Zolw& z, float k, int& j) {
    if (z.zakres == 0) return false;
    const float q = k / z.przyrost;
    if (!(std::fabs(q) <= static_cast<float>(z.zakres) && std::floor(q) == q)) return false;
    j = static_cast<int>(q);
    return static_cast<float>(j) * z.przyrost == k;
}

// The turtle loop: the one place that gives the symbols their meaning. With Dokladny, the heading is kept as
// a whole number of turns j (see Zolw::zakres); the loop returns early, at
// the symbol where that stops holding, for the general loop to go on.
template <bool Dokladny, class Pen>
std::size_t petla(Zolw& z, const char* s, std::size_t k, std::size_t n, Pen& pen) {
    float x = z.px, y = z.py, sb = z.b, sa = z.a;
    // After a turn the step is only due at the next move: a run of turns
    // costs one step, which is the same one (it depends on the heading alone).
    bool nieaktualny = false;
    auto krok_teraz = [&] {
        if (nieaktualny) {
            z.przelicz_krok();
            sb = z.b;
            sa = z.a;
            nieaktualny = false;
        }
    };
    const int J = z.zakres;
    int j = 0;
    if (Dokladny) wielokrotnosc(z, z.kat, j);
    for (; k < n; ++k) {
        switch (s[k]) {
            case 'F': {
                if (!Dokladny) krok_teraz();
                const float nx = x + sb, ny = y + sa;
                pen.do_(nx, ny);
                x = nx;
                y = ny;
                break;
            }
            case 'f':
                if (z.f_chodzi) {
                    if (!Dokladny) krok_teraz();
                    x += sb;
                    y += sa;
                    pen.stan(x, y);
                }
                break;
            case '+':
            case '-':
                if (Dokladny) {
                    const int nj = s[k] == '+' ? j + 1 : j - 1;
                    if (nj < -J || nj > J) goto wyjscie;
                    j = nj;
                    krok_j(z, j, sb, sa);
                    z.kat = static_cast<float>(j) * z.przyrost;
                } else {
                    z.kat = s[k] == '+' ? z.kat + z.przyrost : z.kat - z.przyrost;
                    nieaktualny = true;
                }
                break;
            case '[':
                z.stos_x.push_back(static_cast<int>(pen.cx));  // a copy: a reference would pin the pen in memory
                z.stos_y.push_back(static_cast<int>(pen.cy));
                z.stos_kat.push_back(z.kat);
                break;
            case ']': {
                if (z.stos_x.empty()) break;
                const float nk = z.stos_kat.back();
                if (Dokladny) {
                    // A heading saved by the general loop need not be a multiple.
                    if (!wielokrotnosc(z, nk, j)) goto wyjscie;
                    krok_j(z, j, sb, sa);
                }
                x = static_cast<float>(z.stos_x.back());
                y = static_cast<float>(z.stos_y.back());
                z.kat = nk;
                z.stos_x.pop_back();
                z.stos_y.pop_back();
                z.stos_kat.pop_back();
                if (!Dokladny) nieaktualny = true;
                pen.stan(x, y);
                break;
            }
            default:
                break;
        }
    }
wyjscie:
    if (!Dokladny) krok_teraz();
    z.px = x;
    z.py = y;
    z.b = sb;
    z.a = sa;
    return k;
}

// Whether the heading is now a whole number of turns within the table.
bool w_zakresie(const Zolw& z) {
    int j;
    return wielokrotnosc(z, z.kat, j);
}

// n symbols at s with the given pen: by whole turns while that is exact,
// then symbol by symbol as written.
template <class Pen>
void wykonaj_piorem(Zolw& z, const char* s, std::size_t k, std::size_t n, Pen& pen) {
    if (w_zakresie(z)) k = petla<true>(z, s, k, n, pen);
    if (k < n) petla<false>(z, s, k, n, pen);
    pen.oddaj();
}

}  // namespace

namespace {

// A piece that goes back only to states saved within it and whose headings
// all lie in the table, which is filled beforehand: no checks left in the loop.
template <class Pen>
void ruchy_bez_sprawdzania(Zolw& z, const Kawalek& kw, Obraz& img, int j) {
    float x = z.px, y = z.py, sb = z.b, sa = z.a;
    Pen pen(img, x, y);
    const float przyrost = z.przyrost;
    const bool f_chodzi = z.f_chodzi;
    const float* const srodek = z.srodek;
    const std::int32_t* const r = kw.ruchy.data();
    const std::size_t n = kw.ruchy.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t v = r[i];
        j += v >> 3;
        krok_z(srodek, j, sb, sa);
        const int rodzaj = v & 7;
        if (__builtin_expect(rodzaj == RUCH_F, 1)) {
            const float nx = x + sb, ny = y + sa;
            pen.do_(nx, ny);
            x = nx;
            y = ny;
        } else if (rodzaj == RUCH_f) {
            if (f_chodzi) {
                x += sb;
                y += sa;
                pen.stan(x, y);
            }
        } else if (rodzaj == RUCH_ZAPISZ) {
            z.stos_x.push_back(static_cast<int>(pen.cx));
            z.stos_y.push_back(static_cast<int>(pen.cy));
            z.stos_kat.push_back(static_cast<float>(j) * przyrost);
            z.stos_j.push_back(static_cast<int>(j));
        } else if (rodzaj == RUCH_WROC) {
            j = z.stos_j.back();
            krok_z(srodek, j, sb, sa);
            x = static_cast<float>(z.stos_x.back());
            y = static_cast<float>(z.stos_y.back());
            z.stos_j.pop_back();
            z.stos_x.pop_back();
            z.stos_y.pop_back();
            z.stos_kat.pop_back();
            pen.stan(x, y);
        }
    }
    odloz(z, x, y, j, sb, sa);
    pen.oddaj();
}

}  // namespace

namespace {

// The piece's trace in exact geometry for the heading class of j (the
// heading modulo 360, as turns in [0, klasy)), cached per piece and class.
// At multiples of 90 degrees the directions are whole unit steps, so the
// trace is whole numbers; otherwise they come from the class's angle in
// double.
const Zolw::Obrys& obrys(Zolw& z, const Kawalek& kw, int j) {
    const int klasa = ((j % z.klasy) + z.klasy) % z.klasy;
    std::vector<Zolw::Obrys>& wszystkie = z.obrysy[&kw];
    if (wszystkie.empty()) wszystkie.resize(static_cast<std::size_t>(z.klasy));
    Zolw::Obrys& o = wszystkie[static_cast<std::size_t>(klasa)];
    if (o.gotowy) return o;
    const double p = static_cast<double>(z.przyrost);
    const long long stopnie = static_cast<long long>(std::fmod(p, 360.0));
    const bool prosty = stopnie % 90 == 0;
    double u = 0, w = 0;
    long long obrot = 0;
    struct Zapis {
        double u, w;
        long long obrot;
    };
    std::vector<Zapis> stos;
    for (const std::int32_t v : kw.ruchy) {
        obrot += v >> 3;
        const int rodzaj = v & 7;
        if (rodzaj == RUCH_F || (rodzaj == RUCH_f && z.f_chodzi)) {
            if (prosty) {
                const long long kier = ((((stopnie / 90) * (klasa + obrot)) % 4) + 4) % 4;
                u += kier == 0 ? 1 : kier == 2 ? -1 : 0;
                w += kier == 1 ? 1 : kier == 3 ? -1 : 0;
            } else {
                const double st = std::fmod(static_cast<double>(klasa + obrot) * p, 360.0) * 3.141592653589793 / 180.0;
                u += std::cos(st);
                w += std::sin(st);
            }
            o.minx = std::min(o.minx, u);
            o.maxx = std::max(o.maxx, u);
            o.miny = std::min(o.miny, w);
            o.maxy = std::max(o.maxy, w);
        } else if (rodzaj == RUCH_ZAPISZ) {
            stos.push_back({u, w, obrot});
        } else if (rodzaj == RUCH_WROC) {
            u = stos.back().u;
            w = stos.back().w;
            obrot = stos.back().obrot;
            stos.pop_back();
        }
    }
    o.dx = u;
    o.dy = w;
    o.koniec = static_cast<int>(obrot);
    o.gotowy = true;
    return o;
}

// Whether [lo, hi] x [dol, gora] (whole pixels) misses the image.
bool poza(double lo, double hi, double dol, double gora, const Obraz& img) {
    return hi < 0 || lo >= img.szer || gora < 0 || dol >= img.wys;
}

// A piece wholly off the image on the lattice: positions are whole numbers
// that never pass 0 nor 2^24, so each step adds exactly the length and its
// tiny remainder across is absorbed; the piece is one jump.
bool przeskocz_na_kracie(Zolw& z, const Kawalek& kw, int j, const Obraz& img) {
    if (!z.krata || z.px != std::floor(z.px) || z.py != std::floor(z.py)) return false;
    const Zolw::Obrys& o = obrys(z, kw, j);
    const double d = z.dlugosc, x = z.px, y = z.py;
    const double x1 = x + d * o.minx, x2 = x + d * o.maxx, y1 = y + d * o.miny, y2 = y + d * o.maxy;
    const double lox = std::min(x1, x2), hix = std::max(x1, x2), loy = std::min(y1, y2), hiy = std::max(y1, y2);
    constexpr double GRANICA = 16777216.0 - 1.0;
    if (lox <= 0 && hix >= 0) return false;
    if (loy <= 0 && hiy >= 0) return false;
    if (lox < -GRANICA || hix > GRANICA || loy < -GRANICA || hiy > GRANICA) return false;
    // Off the image by a whole pixel: the lines' ends are these whole numbers.
    if (!poza(lox, hix, loy, hiy, img)) return false;
    const int nj = j + o.koniec;
    float sb, sa;
    krok_j(z, nj, sb, sa);
    odloz(z, static_cast<float>(x + d * o.dx), static_cast<float>(y + d * o.dy), nj, sb, sa);
    return true;
}

// The box, in pixels, that surely holds every place a balanced piece takes
// the turtle to from here: its exact trace, widened by all the float and
// truncation error it could gather. False when that cannot be vouched for.
bool ramka(Zolw& z, const Kawalek& kw, int j, double& lox, double& hix, double& loy, double& hiy) {
    const Zolw::Obrys& o = obrys(z, kw, j);
    const double d = z.dlugosc, x = z.px, y = z.py;
    const double ruchy = static_cast<double>(kw.ruchy.size());
    const double M = std::max(std::fabs(x), std::fabs(y)) + std::fabs(d) * (ruchy + 1);
    if (!(M <= 16777216.0)) return false;
    // Each float sum is off by at most half a unit in the last place of M,
    // each step by far less than 1e-6 of the length, each truncation at
    // going back by less than a pixel.
    const double zapas = ruchy * (M * 1.2e-7 + std::fabs(d) * 1e-6) + kw.obciecia + 2.0;
    const double x1 = x + d * o.minx, x2 = x + d * o.maxx, y1 = y + d * o.miny, y2 = y + d * o.maxy;
    lox = std::min(x1, x2) - zapas;
    hix = std::max(x1, x2) + zapas;
    loy = std::min(y1, y2) - zapas;
    hiy = std::max(y1, y2) + zapas;
    return true;
}

// Marks beforehand the image's rows within [loy, hiy], so that the lines
// drawn there need not.
void oznacz_wiersze(double loy, double hiy, Obraz& img) {
    if (hiy < 0 || loy > img.wys - 1) return;
    img.brudne_od = std::min(img.brudne_od, static_cast<int>(std::max(0.0, std::floor(loy))));
    img.brudne_do = std::max(img.brudne_do, static_cast<int>(std::min(img.wys - 1.0, std::ceil(hiy))));
}

// A balanced piece whose box (ramka) misses the image, at any whole-number
// angle: nothing of it is drawn, and only its moves outside brackets are
// followed, exactly, to find where it leaves the turtle.
void przeskocz_daleko(Zolw& z, const Kawalek& kw, int j) {
    float fx = z.px, fy = z.py, sb = z.b, sa = z.a;
    const float* const srodek = z.srodek;
    const bool f_chodzi = z.f_chodzi;
    for (const std::int32_t v : kw.kregoslup) {
        j += v >> 3;
        krok_z(srodek, j, sb, sa);
        const int rodzaj = v & 7;
        if (rodzaj == RUCH_F || (rodzaj == RUCH_f && f_chodzi)) {
            fx += sb;
            fy += sa;
        } else if (rodzaj == RUCH_ZAPISZ) {
            fx = static_cast<float>(obetnij(fx));
            fy = static_cast<float>(obetnij(fy));
        }
    }
    odloz(z, fx, fy, j, sb, sa);
}

// A piece that starts off the image is first followed without drawing, the
// float sums exactly as always; when no place it stood on reaches the image,
// that was all, and true is returned. Otherwise nothing has changed and the
// piece must be drawn.
bool na_sucho(Zolw& z, const Kawalek& kw, const Obraz& img, int j) {
    float x = z.px, y = z.py, sb = z.b, sa = z.a;
    float minx = x, maxx = x, miny = y, maxy = y;
    const float* const srodek = z.srodek;
    const bool f_chodzi = z.f_chodzi;
    std::vector<Zolw::Zapis>& stos = z.stos_na_sucho;
    stos.clear();
    for (const std::int32_t v : kw.ruchy) {
        j += v >> 3;
        krok_z(srodek, j, sb, sa);
        const int rodzaj = v & 7;
        if (rodzaj == RUCH_F || (rodzaj == RUCH_f && f_chodzi)) {
            x += sb;
            y += sa;
        } else if (rodzaj == RUCH_ZAPISZ) {
            stos.push_back({static_cast<float>(obetnij(x)), static_cast<float>(obetnij(y)), j});
            continue;
        } else if (rodzaj == RUCH_WROC) {
            x = stos.back().x;
            y = stos.back().y;
            j = stos.back().j;
            krok_z(srodek, j, sb, sa);
            stos.pop_back();
        } else {
            continue;
        }
        minx = std::min(minx, x);
        maxx = std::max(maxx, x);
        miny = std::min(miny, y);
        maxy = std::max(maxy, y);
    }
    // Truncation keeps order, so every line end lies in this box.
    if (!(obetnij(maxx) < 0 || obetnij(minx) >= img.szer || obetnij(maxy) < 0 || obetnij(miny) >= img.wys))
        return false;
    odloz(z, x, y, j, sb, sa);
    return true;
}

}  // namespace

void wykonaj_kawalek(Zolw& z, const Kawalek& kw, Obraz& img) {
    int j = 0;
    // The moves need a heading that is a whole number of turns and a piece
    // whose every heading stays in the table; otherwise (rare: a word going
    // back past its saves, or a heading near the table's end) the symbols
    // themselves, which leave the table exactly where it stops holding.
    if (kw.ruchy.empty() || !wielokrotnosc(z, z.kat, j) || !kw.samodzielny ||
        j + kw.obrot_min < -z.zakres || j + kw.obrot_max > z.zakres) {
        wykonaj_w_obrazie(z, kw.polecenia.data(), kw.polecenia.size(), img);
        return;
    }
    if (j + kw.obrot_min < z.wypelnione_od || j + kw.obrot_max > z.wypelnione_do)
        z.wypelnij(j + kw.obrot_min, j + kw.obrot_max);
    z.stos_j.clear();
    if (!kw.zrownowazony) {
        ruchy_bez_sprawdzania<Pioro>(z, kw, img, j);
        return;
    }
    if (przeskocz_na_kracie(z, kw, j, img)) return;
    double lox, hix, loy, hiy;
    const bool ma_ramke = ramka(z, kw, j, lox, hix, loy, hiy);
    const int cx = obetnij(z.px), cy = obetnij(z.py);
    if (static_cast<unsigned>(cx) >= static_cast<unsigned>(img.szer) ||
        static_cast<unsigned>(cy) >= static_cast<unsigned>(img.wys)) {
        if (ma_ramke && !z.krata && poza(lox, hix, loy, hiy, img)) {
            przeskocz_daleko(z, kw, j);
            return;
        }
        if (na_sucho(z, kw, img, j)) return;
    }
    if (ma_ramke) {
        oznacz_wiersze(loy, hiy, img);
        ruchy_bez_sprawdzania<PioroBezWierszy>(z, kw, img, j);
    } else {
        ruchy_bez_sprawdzania<Pioro>(z, kw, img, j);
    }
}

void wykonaj_w_obrazie(Zolw& z, const char* s, std::size_t n, Obraz& img) {
    Pioro pen(img, z.px, z.py);
    wykonaj_piorem(z, s, 0, n, pen);
}

void wykonaj(Zolw& z, const char* s, std::size_t n, std::vector<Odcinek>& linie) {
    PioroZapisu pen(linie, z.px, z.py);
    wykonaj_piorem(z, s, 0, n, pen);
}

namespace {

// The pause before every symbol in slow mode.
constexpr int PAUZA_POWOLI_MS = 1;
// Symbols between two looks at the clock, the window and Ctrl+C.
constexpr std::uint64_t CO_ILE = 1u << 16;
// The longest run of plain symbols carried out at once.
constexpr std::size_t ODCINEK_TEKSTU = 1u << 16;

// A one-line progress indicator on standard error, for long drawings only.
class Postep {
public:
    explicit Postep(std::uint64_t calosc)
        : calosc_(calosc), aktywny_(blad_to_terminal()), start_(Zegar::now()) {}

    void pokaz(std::uint64_t zrobione) {
        if (!aktywny_ || calosc_ == 0) return;
        const auto teraz = Zegar::now();
        const double minelo = std::chrono::duration<double>(teraz - start_).count();
        if (minelo < 1.0 || teraz - ostatnio_ < std::chrono::milliseconds(200)) return;
        ostatnio_ = teraz;
        const double czesc = static_cast<double>(zrobione) / static_cast<double>(calosc_);
        const double zostalo = czesc > 0 ? minelo * (1.0 - czesc) / czesc : 0.0;
        const std::string t = std::string(POSTEP_1) + std::to_string(static_cast<int>(czesc * 100)) +
                              POSTEP_2 + std::to_string(static_cast<long long>(zostalo + 0.5)) + POSTEP_3;
        pisz(t);
        widoczny_ = true;
    }

    void zmaz() {
        if (widoczny_) pisz(POSTEP_ZMAZ);
        widoczny_ = false;
    }

private:
    using Zegar = std::chrono::steady_clock;
    static void pisz(const std::string& t) {
        ssize_t r = write(STDERR_FILENO, t.data(), t.size());
        (void)r;
    }
    std::uint64_t calosc_;
    bool aktywny_;
    bool widoczny_ = false;
    Zegar::time_point start_, ostatnio_{};
};

// Feeds the word to the turtle, keeps the window and the progress line up to
// date and stops at Ctrl+C.
struct Rysowanie {
    Zolw& z;
    Obraz& img;
    bool wolno;
    Postep& postep;
    std::uint64_t zrobione = 0;
    std::uint64_t nastepny_przeglad = CO_ILE;

    bool tekst(const char* p, std::size_t n) {
        if (!wolno) {
            // A long run in stretches, so that saves no later `]` can reach
            // are dropped between them.
            for (std::size_t i = 0; i < n; i += ODCINEK_TEKSTU) {
                const std::size_t k = std::min(ODCINEK_TEKSTU, n - i);
                wykonaj_w_obrazie(z, p + i, k, img);
                if (!po(k)) return false;
            }
            return true;
        }
        for (std::size_t i = 0; i < n; ++i) {
            uspij_ms(PAUZA_POWOLI_MS);
            wykonaj_w_obrazie(z, p + i, 1, img);
            z.zapomnij_niepotrzebne();
            kit_odswiez();
            ++zrobione;
            if (przerwano()) return false;
        }
        return po(0);
    }

    bool kawalek(const Kawalek& k) {
        if (wolno) return tekst(k.tekst.data(), k.tekst.size());
        wykonaj_kawalek(z, k, img);
        return po(k.tekst.size());
    }

    bool po(std::size_t n) {
        z.zapomnij_niepotrzebne();
        zrobione += n;
        if (zrobione < nastepny_przeglad && !wolno) return true;
        nastepny_przeglad = zrobione + CO_ILE;
        kit_odswiez();
        postep.pokaz(zrobione);
        return !przerwano();
    }
};

}  // namespace

void rysuj_slowo(const Slowo& s, Zolw& z, Obraz& img, bool wolno) {
    z.ustaw_zasieg(s.zapisy().zasieg);
    Postep postep(s.dlugosc().w);
    Rysowanie r{z, img, wolno, postep};
    ustaw_rysowanie(true);
    s.rozwin(r);
    ustaw_rysowanie(false);
    postep.zmaz();
}

void rysuj() {
    dlugosc = zapytaj_int(PYTANIE_DLUGOSC);
    powoli = zapytaj_znak(PYTANIE_POWOLI);

    std::uint32_t screenWidth = 0, screenHeight = 0;
    if (!rozmiar_ekranu(screenWidth, screenHeight) ||
        initwindow(static_cast<int>(screenWidth), static_cast<int>(screenHeight), TYTUL_OKNA, 0, 0) < 0) {
        zapamietaj_komunikat(std::string(BLAD_OKNA) + kit_blad() + "\n");
        return;
    }

    Zolw z;
    z.start(screenWidth, screenHeight, dlugosc, przyrost_kat);
    rysuj_slowo(slowo, z, *kit_obraz(), powoli == 't');
    px = z.px;
    py = z.py;
    kat = z.kat;
    b = z.b;
    a = z.a;
    kit_odswiez(true);

    const int klawisz = klawisz_konsoli();
    if (klawisz < 0 || klawisz == 27) {
        closegraph();
        throw Koniec{0};
    }
    getch();
    closegraph();
}
