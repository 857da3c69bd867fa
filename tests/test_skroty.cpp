// The turtle's shortcuts against the plain reference turtle: random
// definitions drawn with every shortcut on, with each one off and with all
// off must give the reference's picture and leave the turtle bit for bit in
// the reference's end state; and on the catalogue each shortcut fires where
// it is meant to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lsystem.h"
#include "main.h"
#include "pedzel.h"
#include "reference.h"
#include "prowadzenie.h"
#include "skroty.h"
#include "stopnie.h"
#include "turtle.h"

namespace {

struct Definicja {
    std::string aksjomat, r1, w1, r2, w2;
    float kat;
    int dl;
    unsigned szer, wys;
    std::size_t kawalek;
    int n;
};

std::string opis(const Definicja& d) {
    std::ostringstream o;
    o.precision(9);
    o << "axiom '" << d.aksjomat << "' " << d.r1 << "->'" << d.w1 << "' " << d.r2 << "->'" << d.w2 << "' angle "
      << d.kat << " length " << d.dl << " image " << d.szer << "x" << d.wys << " pieces " << d.kawalek << " passes "
      << d.n;
    return o.str();
}

std::uint32_t bity(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

std::vector<std::uint32_t> bity(const std::vector<float>& v) {
    std::vector<std::uint32_t> u;
    for (float x : v) u.push_back(bity(x));
    return u;
}

// Random definitions over F f + - [ ] X Y, made so that every shortcut has
// its chance: small images (most pieces start off them), small pieces, and
// angles and lengths from every class the turtle treats apart.
class Losowanie {
public:
    explicit Losowanie(std::uint32_t ziarno) : los_(ziarno) {}

    Definicja definicja() {
        Definicja d;
        d.aksjomat = slowo(1, 6);
        d.r1 = std::string(1, z("FXY"));
        d.w1 = slowo(1, 12);
        if (los_() % 3 == 0) {
            d.r2 = d.w2 = "~";
        } else {
            d.r2 = std::string(1, z("FXYf"));
            d.w2 = slowo(0, 10);
        }
        d.kat = kat();
        d.dl = dlugosc();
        const unsigned male[] = {1, 2, 3, 7, 16, 33, 64, 100, 200, 300};
        if (los_() % 16 == 0) {
            d.szer = 1366;
            d.wys = 768;
        } else {
            d.szer = male[los_() % 10];
            d.wys = male[los_() % 10];
        }
        const std::size_t kawalki[] = {2, 4, 8, 16, 48, 256, NAJWIEKSZY_KAWALEK};
        d.kawalek = kawalki[los_() % 7];
        return d;
    }

    std::uint32_t operator()() { return los_(); }

private:
    std::mt19937 los_;

    char z(const char* zbior) { return zbior[los_() % std::strlen(zbior)]; }

    // Balanced brackets half of the time; otherwise any, and a quarter of
    // the time with a `]` and a `[` put in besides, so that pieces go back
    // past their own saves and leave saves open (as F[+F]F]-F[F does). Empty
    // and short brackets are frequent: each going back truncates the
    // position, and chains of them move the turtle far from its exact trace.
    std::string slowo(int od, int do_) {
        const int n = od + static_cast<int>(los_() % static_cast<unsigned>(do_ - od + 1));
        const unsigned rodzaj = los_() % 4;
        const bool zrownowazone = rodzaj < 2;
        static const char* const kawalki[] = {"F", "F", "F", "f", "+", "+", "-", "-", "[", "]",
                                              "X", "Y", "[]", "F[]", "F[]", "[F]", "f[]", "F[]F"};
        std::string s;
        int glebokosc = 0;
        for (int i = 0; i < n; ++i) {
            std::string c = kawalki[los_() % (sizeof kawalki / sizeof kawalki[0])];
            if (zrownowazone && c == "]" && glebokosc == 0) c = "[";
            if (c == "[") ++glebokosc;
            if (c == "]") --glebokosc;
            s += c;
        }
        if (zrownowazone)
            for (; glebokosc > 0; --glebokosc) s += ']';
        if (rodzaj == 3) {
            s.insert(los_() % (s.size() + 1), 1, ']');
            s.insert(los_() % (s.size() + 1), 1, '[');
        }
        return s;
    }

    float kat() {
        switch (los_() % 8) {
            case 0: {
                const float prosty[] = {90, -90, 180, 270, 360, 450, -270, 0};
                return prosty[los_() % 8];
            }
            case 1: {
                const float znane[] = {60, 45, 120, 72, 25, 22, -45, 135};
                return znane[los_() % 8];
            }
            case 2: return static_cast<float>(static_cast<int>(los_() % 801) - 400);
            case 3: return static_cast<float>(static_cast<int>(los_() % 100001) - 50000) / 100.0f;
            case 4: {
                const float wielkie[] = {1e7f, 16777216.0f, 16777217.0f, 3.3e8f, -1e9f, 1e20f, -1e30f, 65537.0f};
                return wielkie[los_() % 8];
            }
            case 5: {
                const float male[] = {1e-3f, 0.5f, -0.25f, 1.0f / 3.0f, 1e-30f, 2.5f, 7.0f, 1.0f};
                return male[los_() % 8];
            }
            default: {
                const float zwykle[] = {90, 60, 45, 25.7f, 22.5f, 120, 30, 36};
                return zwykle[los_() % 8];
            }
        }
    }

    int dlugosc() {
        const int d[] = {1, 1, 2, 3, 1, 2, 5, 10, 40, -1, -2, -7, 0, 300, -5000, 4194303,
                         4194304, 100000000, -1000000, std::numeric_limits<int>::max(),
                         std::numeric_limits<int>::min(), 1, 2, 3};
        return d[los_() % (sizeof d / sizeof d[0])];
    }
};

// The masks every definition is drawn with: all shortcuts, each one off, none.
std::vector<std::uint32_t> maski() {
    // All of them, the accounts keeping back those that do not pay (as a
    // drawing has them), then every one tried wherever it can be.
    std::vector<std::uint32_t> m{WSZYSTKIE_SKROTY | WYCOFYWANIE, WSZYSTKIE_SKROTY};
    for (unsigned s = 0; s < ILE_SKROTOW; ++s) m.push_back(WSZYSTKIE_SKROTY & ~bit(static_cast<Skrot>(s)));
    m.push_back(0);
    return m;
}

std::string nazwa_maski(std::uint32_t m) {
    if (m == WSZYSTKIE_SKROTY) return "all shortcuts";
    if (m == (WSZYSTKIE_SKROTY | WYCOFYWANIE)) return "all shortcuts, backing off";
    if (m == 0) return "no shortcuts";
    for (unsigned s = 0; s < ILE_SKROTOW; ++s)
        if (m == (WSZYSTKIE_SKROTY & ~bit(static_cast<Skrot>(s)))) return std::string("all but ") + NAZWY_SKROTOW[s];
    return "mask " + std::to_string(m);
}

// Whether the saves left are the reference's newest ones (the drawing may
// have dropped old saves that nothing could go back to any more).
template <class T>
bool na_wierzchu(const std::vector<T>& zostalo, const std::vector<T>& wzor) {
    return zostalo.size() <= wzor.size() && std::equal(zostalo.begin(), zostalo.end(), wzor.end() - static_cast<std::ptrdiff_t>(zostalo.size()));
}

// What differs between a drawing and the reference, or "" when nothing does.
std::string porownaj(const Obraz& img, const Obraz& ref, const Zolw& z, const Wzorzec& w) {
    if (img.piksele != ref.piksele) {
        int ile = 0;
        for (std::size_t i = 0; i < img.piksele.size(); ++i) ile += img.piksele[i] != ref.piksele[i];
        return std::to_string(ile) + " pixels differ";
    }
    // The window copies out only the rows the drawing marked.
    for (int y = 0; y < img.wys; ++y)
        for (int x = 0; x < img.szer; ++x)
            if (img.at(x, y) && (y < img.brudne_od || y > img.brudne_do))
                return "row " + std::to_string(y) + " drawn but not marked";
    std::ostringstream o;
    o.precision(9);
    if (bity(z.px) != bity(w.px) || bity(z.py) != bity(w.py))
        o << "ends at (" << z.px << ", " << z.py << "), not (" << w.px << ", " << w.py << ")";
    else if (bity(z.kat) != bity(w.kat))
        o << "heading " << z.kat << ", not " << w.kat;
    else if (bity(z.b) != bity(w.b) || bity(z.a) != bity(w.a))
        o << "step (" << z.b << ", " << z.a << "), not (" << w.b << ", " << w.a << ")";
    else if (!na_wierzchu(z.stos_x, w.stos_x) || !na_wierzchu(z.stos_y, w.stos_y) ||
             !na_wierzchu(bity(z.stos_kat), bity(w.stos_kat)))
        o << "saves differ (" << z.stos_x.size() << " against " << w.stos_x.size() << ")";
    return o.str();
}

// The number of random definitions: FRAKTALE_LOSOWE, or a default that
// keeps the test to a few seconds; FRAKTALE_ZIARNO picks another sequence.
int ile_losowych() {
    const char* e = std::getenv("FRAKTALE_LOSOWE");
    return e ? std::atoi(e) : 3000;
}
std::uint32_t ziarno() {
    const char* e = std::getenv("FRAKTALE_ZIARNO");
    return e ? static_cast<std::uint32_t>(std::strtoul(e, nullptr, 10)) : 20261224u;
}

constexpr std::size_t NAJDLUZSZE_LOSOWE = 20000;  // symbols of the literal word, at most


// The styles the brush draws with in the random test, one a definition in
// turn: wide and smooth, wide, thin and smooth, and gradients (which every
// line must reach, in order), thin and wide.
std::vector<Styl> style_losowe() {
    std::vector<Styl> st(8);
    st[0].wygladzanie = true;
    st[0].szerokosc = 2;
    st[1].szerokosc = 3;
    st[2].wygladzanie = true;
    st[2].szerokosc = 0.7;
    st[3].szerokosc = 4;
    for (int i = 4; i < 6; ++i) {
        st[i].gradient = true;
        st[i].linia = {255, 0, 0};
        st[i].koniec = {0, 0, 255};
    }
    st[5].wygladzanie = true;
    st[5].szerokosc = 2.5;
    // Wide enough to be filled in the middle.
    st[6].wygladzanie = true;
    st[6].szerokosc = 6.5;
    st[7] = st[4];
    st[7].szerokosc = 7;
    return st;
}

// Draws `d` in style `st` with every mask (less the ones a gradient does
// without) and compares each with the reference's lines drawn by the brush
// in order; returns how many differed.
int sprawdz_styl(const Definicja& d, const Slowo& s, const Wzorzec& w, const Styl& st) {
    const int W = static_cast<int>(d.szer), H = static_cast<int>(d.wys);
    Obraz ref(W, H);
    std::vector<std::uint8_t> ref_kolory;
    {
        Pedzel p(ref, st, w.linie.size());
        for (const Odcinek& o : w.linie) p.linia(o.x1, o.y1, o.x2, o.y2);
        if (p.kolory()) ref_kolory.assign(p.kolory(), p.kolory() + 3 * ref.piksele.size());
    }
    int bledy = 0;
    if (s.ile_F().w != w.linie.size()) {
        ADD_FAILURE() << "the word has " << s.ile_F().w << " F, the reference draws " << w.linie.size() << "\n  " << opis(d);
        ++bledy;
    }
    for (std::uint32_t maska : maski()) {
        Zolw z;
        SkrotyRysunku skroty;
        skroty.wlaczone = st.gradient ? maska & ~SKROTY_POMIJAJACE : maska;
        z.start(d.szer, d.wys, d.dl, d.kat);
        Obraz img(W, H);
        Pedzel p(img, st, s.ile_F().w);
        rysuj_slowo(s, z, img, false, nullptr, &skroty);
        std::string roznica;
        if (img.piksele != ref.piksele) roznica = "coverage differs";
        else if (st.gradient && !std::equal(ref_kolory.begin(), ref_kolory.end(), p.kolory()))
            roznica = "colours differ";
        else if (st.gradient && p.odcinki() != w.linie.size()) roznica = std::to_string(p.odcinki()) + " lines drawn";
        if (!roznica.empty()) {
            ADD_FAILURE() << "width " << st.szerokosc << (st.wygladzanie ? " smooth" : "") << (st.gradient ? " gradient" : "")
                          << ", " << nazwa_maski(maska) << ": " << roznica << "\n  " << opis(d);
            ++bledy;
        }
    }
    return bledy;
}

// Draws `d` with every mask and compares each drawing with the reference;
// reports what differs and returns how many did. Adds the fires with all
// shortcuts on to `razem`.
int sprawdz(const Definicja& d, Odpalenia& razem, const Styl* styl = nullptr) {
    const Reguly r = zbuduj_reguly(d.r1, d.w1, d.r2, d.w2);
    const std::string dosl = przepisz(d.aksjomat, r, d.n);
    const Wzorzec w = wzorzec(dosl, d.szer, d.wys, d.dl, d.kat);
    Obraz ref(static_cast<int>(d.szer), static_cast<int>(d.wys));
    for (const Odcinek& o : w.linie) line(o.x1, o.y1, o.x2, o.y2, ref);

    int bledy = 0;
    Slowo s;
    EXPECT_EQ(s.przygotuj(d.aksjomat, r, d.n, d.kawalek), Slowo::Stan::gotowe) << opis(d);
    for (std::uint32_t maska : maski()) {
        Zolw z;
        SkrotyRysunku skroty;
        skroty.wlaczone = maska;
        z.start(d.szer, d.wys, d.dl, d.kat);
        Obraz img(static_cast<int>(d.szer), static_cast<int>(d.wys));
        rysuj_slowo(s, z, img, false, nullptr, &skroty);
        const std::string roznica = porownaj(img, ref, z, w);
        if (!roznica.empty()) {
            ADD_FAILURE() << "with " << nazwa_maski(maska) << ": " << roznica << "\n  " << opis(d);
            ++bledy;
        }
        const Odpalenia o = odpalenia(skroty);
        for (unsigned k = 0; k < ILE_SKROTOW; ++k) {
            if (!(maska & bit(static_cast<Skrot>(k))) && o[k] != 0) {
                ADD_FAILURE() << NAZWY_SKROTOW[k] << " fired while off\n  " << opis(d);
                ++bledy;
            }
            if (maska == WSZYSTKIE_SKROTY) razem[k] += o[k];
        }
    }
    if (styl) bledy += sprawdz_styl(d, s, w, *styl);
    // The lines themselves, written down, and the slow drawing, symbol by
    // symbol.
    {
        Zolw z;
        z.start(d.szer, d.wys, d.dl, d.kat);
        SkrotyRysunku skroty;
        std::vector<Odcinek> linie;
        wykonaj(skroty.zacznij(z), z, dosl.data(), dosl.size(), linie);
        if (linie != w.linie) {
            ADD_FAILURE() << "lines differ\n  " << opis(d);
            ++bledy;
        }
    }
    if (dosl.size() <= 2000) {
        Zolw z;
        z.start(d.szer, d.wys, d.dl, d.kat);
        Obraz img(static_cast<int>(d.szer), static_cast<int>(d.wys));
        rysuj_slowo(s, z, img, true);
        const std::string roznica = porownaj(img, ref, z, w);
        if (!roznica.empty()) {
            ADD_FAILURE() << "slowly: " << roznica << "\n  " << opis(d);
            ++bledy;
        }
    }
    return bledy;
}

}  // namespace

TEST(Skroty, LosoweRowneWzorcowemu) {
    Losowanie los(ziarno());
    Odpalenia razem{};
    int bledy = 0;
    const int ile = ile_losowych();
    const std::vector<Styl> style = style_losowe();
    for (int nr = 0; nr < ile && bledy < 10; ++nr) {
        Definicja d = los.definicja();
        const Reguly r = zbuduj_reguly(d.r1, d.w1, d.r2, d.w2);
        // As many passes as the literal word allows, or fewer.
        int najwiecej = 0;
        while (najwiecej < 14 && przepisz(d.aksjomat, r, najwiecej + 1).size() <= NAJDLUZSZE_LOSOWE) ++najwiecej;
        d.n = static_cast<int>(los() % static_cast<unsigned>(najwiecej + 1));
        if (los() % 2 == 0) d.n = najwiecej;
        bledy += sprawdz(d, razem, &style[static_cast<std::size_t>(nr) % style.size()]);
    }
    // The definitions reached every shortcut, many times over.
    for (unsigned k = 0; k < ILE_SKROTOW; ++k)
        EXPECT_GE(razem[k], 20u) << NAZWY_SKROTOW[k] << " hardly fired: the random definitions miss it";
}

// Chains of goings back, each truncating the position, take the turtle
// pixels away from its exact trace (toward zero, so away from the trace
// where it heads toward zero): the boxes must allow for every one of them.
TEST(Skroty, ObcieciaOdsuwajaOdSladu) {
    const Definicja tabela[] = {
        {"-F", "F", "F[]F", "~", "~", 45, 1, 200, 200, 256, 6},    // up and right: rows above the box
        {"+++F", "F", "F[]F", "~", "~", 45, 1, 200, 200, 256, 6},  // down and left
        {"-F", "F", "F[]F", "~", "~", 60, 2, 300, 300, 256, 7},
        {"--F", "F", "f[]F[]", "~", "~", 30, 1, 100, 100, 48, 5},
    };
    Odpalenia razem{};
    for (const Definicja& d : tabela) sprawdz(d, razem);
}

namespace {

// A definition, and the shortcut it is there to reach.
struct Cel {
    Definicja d;
    Skrot skrot;
};

// Each definition as the reference has it with every mask, its shortcut
// fired.
void sprawdz_cele(const std::vector<Cel>& tabela) {
    for (const Cel& p : tabela) {
        Odpalenia razem{};
        EXPECT_EQ(sprawdz(p.d, razem), 0);
        EXPECT_GT(razem[p.skrot], 0u) << NAZWY_SKROTOW[p.skrot] << " never fired\n  " << opis(p.d);
    }
}

}  // namespace

// Pieces that go back past their own saves (to the turtle's, or to none at
// the start) and pieces that leave saves open: their moves run against the
// turtle's one stack, with every mask as the reference has it.
TEST(Skroty, KawalkiNiesamodzielne) {
    sprawdz_cele({
        {{"F", "F", "F[+F]F]-F[F", "~", "~", 90, 1, 300, 300, 256, 5}, SKROT_WSPOLNY},
        {{"F", "F", "F[+F]F]-F[F", "~", "~", 90, 3, 64, 48, 48, 5}, SKROT_WSPOLNY},   // off the image too
        {{"[[F", "F", "F]-F]]+F[F", "~", "~", 45, 2, 200, 100, 256, 5}, SKROT_WSPOLNY},
        {{"F", "F", "F]]]", "~", "~", 90, 1, 100, 100, 48, 6}, SKROT_WSPOLNY},          // only goings back
        {{"F", "F", "F[+F[-F]F", "~", "~", 45, 1, 300, 300, 256, 6}, SKROT_KIERUNKI},  // saves left open
        {{"X", "X", "F[+X]F]-X[f", "~", "~", 60, 2, 100, 300, 16, 6}, SKROT_WSPOLNY},
        {{"F", "F", "F[+F]F]-F[F", "~", "~", 90, 1, 300, 300, 256, 6}, SKROT_POWTORKA},
        // Hundreds of stretches a piece, at one of 360 heading classes each
        // time: more traces than they may keep, forgotten and made again.
        {{"X", "X", "XYF[+", "Y", "YF]F", 1, 1, 300, 300, NAJWIEKSZY_KAWALEK, 600}, SKROT_WSPOLNY},
        // The same start twice, then once more with only the save gone back
        // to other than before (its x, its y, its heading): no repeat.
        {{"[fX++f--[fXf[++f--X", "X", "]F", "~", "~", 90, 1, 100, 100, 256, 1}, SKROT_POWTORKA},
        {{"[fX++f--[fX++f+f+[+f-fX", "X", "]F", "~", "~", 90, 1, 100, 100, 256, 1}, SKROT_POWTORKA},
        {{"[fX++f--[fX++f[++fX", "X", "]F", "~", "~", 90, 1, 100, 100, 256, 1}, SKROT_POWTORKA},
    });
}

// Pieces whose heading is not whole turns run their float moves: fractional
// angles, huge ones whose sums round, a heading that drifts out of the exact
// range on the way, pieces off and across the image's edges, and pieces
// going back past their own saves; with every mask as the reference has it.
TEST(Skroty, ZmienneKierunki) {
    sprawdz_cele({
        // the second tree at a fractional angle across a small image: spines and boxes
        {{"F", "F", "FF+[+F-F-F]-[-F+F+F]", "~", "~", 25.7f, 3, 40, 30, 48, 4}, SKROT_ZMIENNE_DALEKO},
        {{"F", "F", "FF+[+F-F-F]-[-F+F+F]", "~", "~", 25.7f, 1, 100, 60, 256, 4}, SKROT_ZMIENNE_RAMKA},
        // the same pieces from the same headings again and again: their steps from the memo
        {{"F", "F", "FF+[+F-F-F]-[-F+F+F]", "~", "~", 25.7f, 1, 100, 60, 256, 4}, SKROT_ZMIENNE_PAMIEC},
        {{"F", "F", "F[+F]F[-F][F]", "~", "~", 25.7f, 2, 200, 200, 48, 5}, SKROT_ZMIENNE_PAMIEC},
        // ... and from the very floats they were drawn from before: jumps,
        // across the image's edges too
        {{"F", "F", "F[+F]F[-F][F]", "~", "~", 25.7f, 1, 200, 200, 48, 6}, SKROT_ZMIENNE_PONOWNIE},
        {{"F", "F", "F[+F]F[-F][F]", "~", "~", -22.5f, 3, 120, 50, 16, 6}, SKROT_ZMIENNE_PONOWNIE},
        {{"--F", "F", "F[+F]F[-F][F]", "~", "~", -22.5f, 3, 300, 40, 16, 5}, SKROT_ZMIENNE_DALEKO},
        // a heading that leaves the exact range: 2 turns a step at 1000 degrees
        {{"F", "F", "F+F+F-F", "~", "~", 1000.0f, 1, 300, 300, 256, 6}, SKROT_ZMIENNE},
        // ... whole degrees, stepped from their class; negative and long steps too
        {{"F", "F", "F+F+F-F", "~", "~", 1000.0f, 1, 300, 300, 256, 6}, SKROT_STOPNIE},
        {{"-F", "F", "F-F-F+F", "~", "~", 65537.0f, -7, 200, 200, 48, 6}, SKROT_STOPNIE},
        {{"F", "F", "F+F+F-F", "~", "~", 3.3e8f, 40000, 100, 100, 256, 6}, SKROT_STOPNIE},
        // sums that round at once, lines leaving the image and coming back
        {{"F", "F", "F+F+F-F", "~", "~", 7777777.0f, 3, 64, 64, 16, 6}, SKROT_ZMIENNE_RAMKA},
        {{"X", "X", "FfFF-[X]+[X]", "~", "~", 3.3e8f, 5, 30, 30, 48, 8}, SKROT_ZMIENNE_DALEKO},
        // going back past the piece's own saves, and saves left open
        {{"F", "F", "F[+F]F]-F[F", "~", "~", 25.7f, 1, 300, 300, 256, 5}, SKROT_ZMIENNE},
        {{"[[F", "F", "F]-F]]+F[F", "~", "~", 0.25f, 2, 200, 100, 48, 5}, SKROT_ZMIENNE},
        // a piece off the image that comes back by steps without lines: its reach counts them
        {{"ffffffffffffffffffffffffffffffX", "X", "++++++ffffffffffffffffffffffffffF", "~", "~", 30.0001f, 1, 10, 10,
          256, 1},
         SKROT_ZMIENNE},
        // headings past 2^24 of whole degrees, in places gone back to and
        // not: an expansion from a place and heading class it was drawn
        // from before; turns of 4104 degrees add 4104 in every binade up
        // to 2^27, of 65544 as much up to 2^28
        {{"F", "F", "F[+F[-F]F", "~", "~", 4104.0f, 1, 300, 300, 48, 8}, SKROT_ZMIENNE_POWTORKA},
        {{"F", "F", "F[-F[+F]F", "~", "~", 4104.0f, 3, 64, 48, 16, 8}, SKROT_ZMIENNE_POWTORKA},
        {{"F", "F", "F[+F[-F]F", "~", "~", -4104.0f, 1, 1000, 30, 16, 9}, SKROT_ZMIENNE_POWTORKA},
        {{"F", "F", "F[+F[-F]F", "~", "~", 65544.0f, -2, 200, 100, 256, 8}, SKROT_ZMIENNE_POWTORKA},
        // ... of 4097.5 degrees 4098 below 2^25, 4096 above; of 4100
        // degrees, from 2^26 on, 4096 or 4104 by the heading's last bit
        {{"F", "F", "F[+F[-F]F", "~", "~", 4097.5f, 1, 300, 300, 16, 8}, SKROT_ZMIENNE_POWTORKA},
        {{"F", "F", "F[+F[-F]F", "~", "~", 4100.0f, 1, 300, 300, 16, 9}, SKROT_ZMIENNE_POWTORKA},
        // ... which only holds from an even heading: 14 turns of 4793492
        // degrees make an odd multiple of 8 past 2^26, 4 more an even one
        // of the same class; X from the same place after each draws
        // differently, and only the second is drawn again at once
        {{"++++++++++++++[X]++++[X]X", "X", "F+F", "~", "~", 4793492.0f, 50, 300, 300, 256, 1},
         SKROT_ZMIENNE_POWTORKA},
        // balanced pieces past 2^24, their headings by net turns and their
        // steps a run at a time: turns of 4104 degrees add 4104 up to 2^27,
        // of 65544 as much up to 2^28, of 4100 from 2^26 on 4096 or 4104 by
        // the heading's last bit; with saves, long and negative steps
        {{"F", "F", "F+F+F-F", "~", "~", 4104.0f, 1, 300, 300, 256, 7}, SKROT_ZMIENNE_OBROTY},
        {{"F", "F", "F+[+F-F]F-F+F", "~", "~", -65544.0f, -1, 300, 300, 48, 5}, SKROT_ZMIENNE_OBROTY},
        {{"F", "F", "F+F+F-F", "~", "~", 4100.0f, 2, 300, 300, 16, 8}, SKROT_ZMIENNE_OBROTY},
        {{"X", "X", "F+[X]F+XFX-", "~", "~", 65544.0f, 7, 200, 100, 256, 9}, SKROT_ZMIENNE_OBROTY},
        // ... back, by a save, to headings whose steps the window held
        // 10,922 turns before (either way round): it holds fewer, and has
        // them anew
        {{"YY[Y]X", "Y", "FY+FY+FY-FY+", "X", "F-F+F", 1000.0f, 1, 1920, 1080, 16384, 7}, SKROT_ZMIENNE_OBROTY},
        {{"YY[Y]X", "Y", "FY-FY-FY+FY-", "X", "F+F-F", 1000.0f, 1, 1920, 1080, 16384, 7}, SKROT_ZMIENNE_OBROTY},
        // ... out of the binade (where 3355442 degrees add 3355444) and
        // back to a heading 2 off the multiples of q it held
        {{"+++++++X++++-X", "X", "F-F+F", "~", "~", 3355442.0f, 1, 300, 300, 256, 1}, SKROT_ZMIENNE_OBROTY},
        // ... with a move of the most turns a float move holds, the last a
        // '+' (1023 turns of 16562 degrees first take the heading past 2^24)
        {{"YX", "Y", "Y+Y", "X", "F++++++++++++++++++++++++F", 16562.0f, 1, 300, 300, 256, 10}, SKROT_ZMIENNE_OBROTY},
        // long runs of turns, split into moves of turns alone
        {{"F", "F", "F+++++++++++++++++++++++++++++++F[---------------------------------F]", "~", "~", 33.3f, 2,
          200, 200, 256, 3},
         SKROT_ZMIENNE},
        // ... in pieces without brackets off the image, each from heading
        // 0: their spine is all their moves, by the memo's steps
        {{"F", "F", "F" + std::string(30, '+') + std::string(30, '-') + "F", "~", "~", 90.5f, 3, 8, 8, 256, 5},
         SKROT_ZMIENNE_DALEKO},
        // The float repeat through headings on an axis, each with a tiny
        // step component of its own. X from the same place at two headings
        // of class 0 (after 8191 turns of 3600 degrees, and one more): at
        // y = 8 that component never counts, and the second X is a jump
        // (its end's own step too); at y = 0 it leaves y tiny at the end,
        // and the second must be drawn.
        {{"Y[X]+X", "Y", "Y+Y", "X", "F", 3600.0f, 1, 16, 16, 4096, 13}, SKROT_ZMIENNE_OSIE},
        {{"Y[X]+X", "Y", "Y+Y", "X", "F", 3600.0f, 1, 16, 1, 4096, 13}, SKROT_ZMIENNE},
        // ... at 16562 degrees (2 a class) from (0, 0): steps of 182 and 0
        // degrees take x to 1 - cos 2 degrees, where the tiny x component
        // of a step of 270 degrees does count; or, in the second, steps of
        // 2 and 180 degrees to cos 2 degrees - 1.
        {{"Y" + std::string(58, '+') + "[X]" + std::string(180, '+') + "X", "Y", "Y+Y", "X",
          std::string(90, '+') + "F" + std::string(91, '-') + "F" + std::string(45, '-') + "F", 16562.0f, 1, 1, 1,
          4096, 10},
         SKROT_ZMIENNE},
        {{"Y" + std::string(57, '+') + "[X]" + std::string(180, '+') + "X", "Y", "Y+Y", "X",
          "+F" + std::string(89, '+') + "F" + std::string(135, '-') + "F", 16562.0f, 1, 1, 1, 4096, 10},
         SKROT_ZMIENNE},
    });
}

// Each shortcut fires on the catalogue figures it was made for, at the
// sizes they are drawn at, and switched off it leaves the same picture.
TEST(Skroty, OdpalajaGdzieTrzeba) {
    struct Przypadek {
        int wiersz, n;
        Skrot skrot;
        int dl = 1;
    };
    const Przypadek tabela[] = {
        {5, 9, SKROT_KRATA},      // Peano, mostly off the screen, on the lattice
        {3, 10, SKROT_KRATA},     // Hilbert
        {10, 9, SKROT_DALEKO},    // the second tree, off the lattice
        {8, 10, SKROT_DALEKO},    // the pentadendrite
        {10, 9, SKROT_NA_SUCHO},  // the second tree's pieces near the screen
        {11, 10, SKROT_NA_SUCHO},
        {1, 10, SKROT_RAMKA},     // Sierpinski, on the screen
        {5, 9, SKROT_RAMKA},
        {1, 10, SKROT_KIERUNKI},
        {12, 7, SKROT_KIERUNKI},
        {5, 10, SKROT_DRZEWO},    // Peano: whole subtrees far off the screen
        {4, 10, SKROT_DRZEWO},    // Moore
        {5, 9, SKROT_ZERO, 0},    // length 0
        {10, 8, SKROT_ZERO, 0},
        {12, 8, SKROT_ZMIENNE},   // its heading drifts out of the exact range
        {12, 8, SKROT_ZMIENNE_RAMKA},
        {12, 8, SKROT_STOPNIE},   // ... its headings whole degrees
    };
    for (const Przypadek& p : tabela) {
        const Wiersz& w = KATALOG[p.wiersz - 1];
        const Reguly r = reguly_wiersza(w);
        Slowo s;
        ASSERT_EQ(s.przygotuj(w.zbior, r, p.n), Slowo::Stan::gotowe);
        Obraz obrazy[2] = {Obraz(1920, 1080), Obraz(1920, 1080)};
        for (int wylaczony = 0; wylaczony < 2; ++wylaczony) {
            Zolw z;
            SkrotyRysunku skroty;
            // Every one tried wherever it can be, so that it fires wherever it can.
            skroty.wlaczone = wylaczony ? WSZYSTKIE_SKROTY & ~bit(p.skrot) : WSZYSTKIE_SKROTY;
            z.start(1920, 1080, p.dl, w.przyrost_kat);
            rysuj_slowo(s, z, obrazy[wylaczony], false, nullptr, &skroty);
            const std::uint64_t ile = odpalenia(skroty)[p.skrot];
            if (wylaczony) EXPECT_EQ(ile, 0u) << NAZWY_SKROTOW[p.skrot] << " row " << p.wiersz;
            else EXPECT_GT(ile, 0u) << NAZWY_SKROTOW[p.skrot] << " never fired on row " << p.wiersz << " at " << p.n;
        }
        EXPECT_TRUE(obrazy[0].piksele == obrazy[1].piksele)
            << "row " << p.wiersz << " at " << p.n << " differs without " << NAZWY_SKROTOW[p.skrot];
    }
}

// The whole-degree steps against the turtle's own: for every whole float
// heading below 2^31 (and, by symmetry, above -2^31), delta within the
// bound they take for granted for its binade; for every one on an axis and
// every 7th of the rest, at two lengths, each step they give bit for bit
// the one krok_dla computes.
TEST(Skroty, StopnieKazdegoCalegoKierunku) {
    // Every whole float from 0 to 2^31: each integer below 2^24, then one every ulp.
    auto nastepny = [](std::int64_t i) {
        return i + (i < (1 << 24) ? 1 : std::int64_t{1} << (63 - __builtin_clzll(static_cast<unsigned long long>(i)) - 23));
    };
    constexpr std::int64_t KONIEC = std::int64_t{1} << 31;
    std::uint64_t zle = 0, ponad = 0;
    for (std::int64_t i = 0; i < KONIEC; i = nastepny(i)) {
        const float k = static_cast<float>(i);
        const double d = delta_stopni(k);
        if (!(std::fabs(d) <= delta_stopni_najwiecej(k))) ++ponad;
        if (delta_stopni(-k) != -d) ++zle;
    }
    EXPECT_EQ(ponad, 0u) << "delta past its binade's bound";
    EXPECT_EQ(zle, 0u) << "delta not odd";
    for (const int dl : {1, -1000}) {
        std::uint64_t ktory = 0, proby = 0, dane = 0, zle_wsadem = 0, wsady = 0, wektorowo = 0;
        // The same headings a run at a time, against one at a time: the
        // same steps bit for bit, where either gives one.
        std::vector<float> wsad;
        auto porownaj_wsad = [&] {
            std::vector<float> kroki(2 * wsad.size());
            std::vector<std::uint8_t> ok(wsad.size());
            ++wsady;
            wektorowo += kroki_stopni(wsad.data(), wsad.size(), dl, kroki.data(), ok.data(), true);
            for (std::size_t j = 0; j < wsad.size(); ++j) {
                float b = 0, a = 0;
                const bool jest = krok_stopni(wsad[j], dl, b, a);
                if (jest != (ok[j] != 0) || (jest && (std::memcmp(&b, &kroki[2 * j], sizeof b) != 0 ||
                                                      std::memcmp(&a, &kroki[2 * j + 1], sizeof a) != 0)))
                    ++zle_wsadem;
            }
            wsad.clear();
        };
        for (std::int64_t i = 0; i < KONIEC; i = nastepny(i)) {
            // Every heading on an axis (a multiple of 90 degrees), whose
            // sine or cosine is about delta, and every 7th of the rest; each
            // both ways round.
            if (ktory++ % 7 != 0 && i % 90 != 0) continue;
            for (const float k : {static_cast<float>(i), -static_cast<float>(i)}) {
                float b, a, wb, wa;
                ++proby;
                wsad.push_back(k);
                if (wsad.size() == 4099) porownaj_wsad();
                if (!krok_stopni(k, dl, b, a)) continue;
                ++dane;
                krok_dla(k, dl, wb, wa);
                if (std::memcmp(&b, &wb, sizeof b) != 0 || std::memcmp(&a, &wa, sizeof a) != 0) ++zle;
            }
        }
        // ... and headings they never take, among them.
        const float inf = std::numeric_limits<float>::infinity();
        for (const float k : {0.0f, -0.0f, 0.5f, -1.5f, 1e-40f, 16777217.5f, 2147483520.0f, -2147483520.0f, 2147483648.0f,
                              -2147483648.0f, 3e9f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), 7.0f})
            wsad.push_back(k);
        porownaj_wsad();
        EXPECT_EQ(zle, 0u) << "length " << dl;
        EXPECT_GT(dane, proby / 10 * 9) << "length " << dl;  // the shortcut takes almost all of them
        EXPECT_EQ(zle_wsadem, 0u) << "length " << dl << ", a run at a time";
        // Where the processor has AVX2, every run was taken four at a time.
        if (wektorowo != 0) {
            EXPECT_EQ(wektorowo, wsady);
        }
    }
}
