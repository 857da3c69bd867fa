#include "turtle.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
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
    // An all-ones key is a NaN heading, and NaN is exactly the step it gets.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    pamiec.assign(ROZMIAR_PAMIECI, Wpis{0xFFFFFFFFu, nan, nan});
    przelicz_krok();
}

namespace {

// Conversion toward zero; on x86 the hardware answer INT_MIN flags values
// out of range, which then take the careful path.
inline int obetnij_szybko(float v) {
#if defined(__SSE__) || defined(__x86_64__)
    const int r = _mm_cvtt_ss2si(_mm_set_ss(v));
    if (__builtin_expect(r != (-2147483647 - 1), 1)) return r;
#endif
    return obetnij(v);
}

// A line wholly inside the image, longer than one pixel (see `line`).
inline void linia_wewnatrz(int x1, int y1, int x2, int y2, std::uint8_t* pix, int row) {
    const int adx = x2 > x1 ? x2 - x1 : x1 - x2;
    const int ady = y2 > y1 ? y2 - y1 : y1 - y2;
    if (adx >= ady) {
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int sn = y2 >= y1 ? row : -row;
        std::uint8_t* p = pix + static_cast<std::ptrdiff_t>(y1) * row + x1;
        int rem = adx;
        for (int i = 0; i <= adx; ++i) {
            *p = 255;
            ++p;
            rem += 2 * ady;
            if (rem >= 2 * adx) { rem -= 2 * adx; p += sn; }
        }
    } else {
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int sn = x2 >= x1 ? 1 : -1;
        std::uint8_t* p = pix + static_cast<std::ptrdiff_t>(y1) * row + x1;
        int rem = ady;
        for (int i = 0; i <= ady; ++i) {
            *p = 255;
            p += row;
            rem += 2 * adx;
            if (rem >= 2 * ady) { rem -= 2 * ady; p += sn; }
        }
    }
}

}  // namespace

void wykonaj_w_obrazie(Zolw& z, const char* s, std::size_t n, Obraz& img) {
    float x = z.px, y = z.py, sb = z.b, sa = z.a;
    int cx = obetnij(x), cy = obetnij(y);
    const int W = img.szer, H = img.wys;
    std::uint8_t* const pix = img.piksele.data();
    int ymin = img.brudne_od, ymax = img.brudne_do;
    for (std::size_t k = 0; k < n; ++k) {
        switch (s[k]) {
            case 'F': {
                const float nx = x + sb, ny = y + sa;
                const int ex = obetnij_szybko(nx), ey = obetnij_szybko(ny);
                if (static_cast<unsigned>(cx) < static_cast<unsigned>(W) &&
                    static_cast<unsigned>(ex) < static_cast<unsigned>(W) &&
                    static_cast<unsigned>(cy) < static_cast<unsigned>(H) &&
                    static_cast<unsigned>(ey) < static_cast<unsigned>(H)) {
                    const int ddx = ex - cx, ddy = ey - cy;
                    if (static_cast<unsigned>(ddx + 1) <= 2u && static_cast<unsigned>(ddy + 1) <= 2u) {
                        pix[static_cast<std::ptrdiff_t>(cy) * W + cx] = 255;
                        pix[static_cast<std::ptrdiff_t>(ey) * W + ex] = 255;
                    } else {
                        linia_wewnatrz(cx, cy, ex, ey, pix, W);
                    }
                    ymin = std::min(ymin, std::min(cy, ey));
                    ymax = std::max(ymax, std::max(cy, ey));
                } else if (!((cx < 0 && ex < 0) || (cx >= W && ex >= W) || (cy < 0 && ey < 0) ||
                             (cy >= H && ey >= H))) {
                    img.brudne_od = ymin;
                    img.brudne_do = ymax;
                    line_przycinana(cx, cy, ex, ey, img);
                    ymin = img.brudne_od;
                    ymax = img.brudne_do;
                }
                x = nx;
                y = ny;
                cx = ex;
                cy = ey;
                break;
            }
            case 'f':
                if (z.f_chodzi) {
                    x += sb;
                    y += sa;
                    cx = obetnij(x);
                    cy = obetnij(y);
                }
                break;
            case '+':
                z.kat = z.kat + z.przyrost;
                z.przelicz_krok();
                sb = z.b;
                sa = z.a;
                break;
            case '-':
                z.kat = z.kat - z.przyrost;
                z.przelicz_krok();
                sb = z.b;
                sa = z.a;
                break;
            case '[':
                z.stos_x.push_back(cx);
                z.stos_y.push_back(cy);
                z.stos_kat.push_back(z.kat);
                break;
            case ']':
                if (z.stos_x.empty()) break;
                x = static_cast<float>(z.stos_x.back());
                y = static_cast<float>(z.stos_y.back());
                z.kat = z.stos_kat.back();
                z.stos_x.pop_back();
                z.stos_y.pop_back();
                z.stos_kat.pop_back();
                z.przelicz_krok();
                sb = z.b;
                sa = z.a;
                cx = obetnij(x);
                cy = obetnij(y);
                break;
            default:
                break;
        }
    }
    z.px = x;
    z.py = y;
    z.b = sb;
    z.a = sa;
    img.brudne_od = ymin;
    img.brudne_do = ymax;
}

namespace {

// The pause before every symbol in slow mode.
constexpr int PAUZA_POWOLI_MS = 1;
// Symbols between two looks at the clock, the window and Ctrl+C.
constexpr std::uint64_t CO_ILE = 1u << 16;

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
    RysikObrazu rysik;
    bool wolno;
    Postep& postep;
    std::uint64_t zrobione = 0;
    std::uint64_t nastepny_przeglad = CO_ILE;

    bool tekst(const char* p, std::size_t n) {
        if (!wolno) {
            wykonaj_w_obrazie(z, p, n, *rysik.img);
            return po(n);
        }
        for (std::size_t i = 0; i < n; ++i) {
            uspij_ms(PAUZA_POWOLI_MS);
            wykonaj(z, p + i, 1, rysik);
            kit_odswiez();
            ++zrobione;
            if (przerwano()) return false;
        }
        return po(0);
    }

    bool kawalek(const Kawalek& k) {
        if (wolno) return tekst(k.tekst.data(), k.tekst.size());
        wykonaj_w_obrazie(z, k.polecenia.data(), k.polecenia.size(), *rysik.img);
        return po(k.tekst.size());
    }

    bool po(std::size_t n) {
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
    Postep postep(s.dlugosc().w);
    Rysowanie r{z, RysikObrazu{&img}, wolno, postep};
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
