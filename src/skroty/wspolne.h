// What the shortcuts' rooms share: the moves a piece is compiled into and
// the one walk over them, a compiled piece, the shortcuts' data of one
// drawing (Skroty), the turtle's stacks as the shortcuts use them, and the
// declarations each room offers the others.
//
// The words of the shortcuts' rooms (src/skroty/), one line each:
// exact range: within `zakres` net turns of a whole angle, every heading j * przyrost is a whole float, sums exact.
// exact-heading table: the step (b, a) of each j of the exact range; a turn is then j +- 1 and a look-up.
// heading class: the heading modulo 360 as whole turns in [0, klasy); a piece's shape depends on nothing else.
// lattice: an angle of a multiple of 90 whose every step is +-dlugosc along an axis: whole positions stay whole.
// move: a compiled piece's command with its net turns before it (F, f, save, go back, or turns alone at its end).
// spine: a piece's moves outside the brackets it goes back from, each such part standing as the truncation it amounts to.
// stretch: a piece's moves up to a going back past its own saves, or from one to the next, or to its end.
// shared stack: a piece going back past its own saves pops the turtle's saves; saves it leaves open stay there.
// trace: a stretch's path in exact geometry for one heading class, in segment lengths: where it ends, its box.
// start: where a piece starts on the lattice, its heading class, and the turtle's saves it goes back to.
// dry run: a piece followed with the turtle's own float sums, drawing nothing, to see whether it meets the image.
// subtree: a symbol's whole expansion at one level of the word; its lattice trace is made from those one level down.
// zero steps: length 0: every step is exactly zero, the turtle never leaves the start, only its heading changes.
// float moves: a piece's moves for a heading that is not whole turns: each move's turns as written, one float sum each.
// reach: the most steps on the way from a piece's start to any of its places: none lies farther, whatever the heading.
// step memo: a balanced piece's steps, move by move, from one start heading: its float sums depend on nothing else.
// whole-degree step: a heading of whole degrees off the exact range, its step's floats known from its class's cos and sin.
// float repeat: past 2^24, an expansion from a place whose every heading has a steady class, drawn once: a jump.
// net turns: past 2^24 in one binade, every heading is the start's plus q times the net turns there.
// step window: the steps of headings k + j q for a run of j, worked out a run at a time, j's slot j mod its size.
// piece again: a balanced piece from the same floats (place, heading, step) as before: the same walk, its pixels white.
// axis: a class of 0, 90, 180 or 270 degrees past 2^24: one step component steady, the other tiny, each heading's own.
// walk (Droga): what the float repeat notes of an expansion drawn from a start: where it ends, the saves it leaves open.
// balance (Bilans): what an expansion does to the heading's net turns: their range, the saves it leaves open.
// account: a try's mean cost per symbol with it and without it; the chances go to the cheaper (konto.h).
// box (ramka): the rectangle that surely holds every place a piece takes the turtle to.
//
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lsystem.h"
#include "skroty.h"
#include "skroty/konto.h"
#include "stopnie.h"
#include "turtle.h"

namespace skr {

// ---- moves ----

enum : int { RUCH_F = 0, RUCH_f = 1, RUCH_ZAPISZ = 2, RUCH_WROC = 3, RUCH_OBROT = 4 };

inline std::int32_t ruch(std::int32_t obroty, int rodzaj) { return obroty * 8 + rodzaj; }

// The one walk over moves, and the one place that reads them. For each move
// c.obrot(d) with its net turns (0 too), then c.naprzod(true) for F,
// c.naprzod(false) for f, c.zapisz() for a save, c.wroc() for a going back
// (false ends the walk), nothing for turns alone.
// The moves [od, n) of r; a vector's all.
template <class C>
__attribute__((always_inline)) inline void przejdz(const std::int32_t* const r, std::size_t od, std::size_t n, C& c) {
    for (std::size_t i = od; i < n; ++i) {
        const std::int32_t v = r[i];
        c.obrot(v >> 3);
        const int rodzaj = v & 7;
        if (__builtin_expect(rodzaj == RUCH_F, 1)) c.naprzod(true);
        else if (rodzaj == RUCH_f) c.naprzod(false);
        else if (rodzaj == RUCH_ZAPISZ) c.zapisz();
        else if (rodzaj == RUCH_WROC && !c.wroc()) return;
    }
}
template <class C>
__attribute__((always_inline)) inline void przejdz(const std::vector<std::int32_t>& ruchy, C& c) {
    // The bounds taken once: a pixel written may alias the vector's own.
    przejdz(ruchy.data(), 0, ruchy.size(), c);
}

// A place on a trace, and the net turns there.
struct Miejsce {
    double u, w;
    long long obrot;
};

// A stretch's trace for one heading class (see the top of the file).
struct Obrys {
    bool gotowy = false;
    double dx = 0, dy = 0;                          // from start to end
    double minx = 0, maxx = 0, miny = 0, maxy = 0;  // every place it stands on
    int koniec = 0;                                 // net turns at the end
    std::vector<Miejsce> otwarte;                   // the saves it leaves open, oldest first
};

// A stretch of a piece's moves: from its start or a going back past its
// own saves to the next such going back or its end. Its first move, its
// net turns at its end, and their range on the way, from the heading it
// starts with.
struct Przedzial {
    std::size_t od = 0;
    std::int32_t koniec = 0, obrot_min = 0, obrot_max = 0;
};

// A piece as the shortcuts see it.
struct Skompilowany {
    const Kawalek* kw = nullptr;
    std::vector<std::int32_t> ruchy;
    // Whether every going back returns to a state saved within the piece.
    bool samodzielny = true;
    // Its stretches, one for a self-contained piece.
    std::vector<Przedzial> przedzialy = std::vector<Przedzial>(1);
    // Whether, besides, every state it saves it also goes back to (the
    // stacks end as they began).
    bool zrownowazony = true;
    // The lowest and highest net turn count, from the piece's start, that the
    // turtle has after any move of its first stretch.
    std::int32_t obrot_min = 0, obrot_max = 0;
    // Its spine. For a balanced piece each bracketed part at the top stands
    // as one save (the truncation it amounts to), walked by Kregoslup; for
    // another, a part it goes back from is left empty (a save and a going
    // back), and its saves left open and goings back past its own saves
    // stay, walked by Sucho.
    std::vector<std::int32_t> kregoslup;
    // The most truncations at going back that lie on the way to any place
    // of the piece (each moves the turtle by less than a pixel).
    std::int32_t obciecia = 0;
    std::int32_t netto = 0;  // a balanced piece's net turns, start to end
    bool ma_F = false;       // whether it draws a line
    std::uint64_t ile_F = 0;  // ... and how many
    // Its stretches' traces, by stretch i and heading class c (key i * klasy
    // + c), made as needed: a piece rarely meets more than a few classes.
    mutable std::unordered_map<std::uint32_t, Obrys> obrysy;
    // Float moves, and for a balanced piece their spine and its reach; made
    // as needed (skompiluj_zmienne).
    mutable bool zmienne = false;
    mutable std::vector<std::int32_t> ruchy_z, kregoslup_z;
    mutable std::int32_t zasieg = 0;
    mutable std::int32_t glebokosc = 0;  // of its brackets, at the most
    // For a balanced piece: the net turns at each of its float moves (after
    // the move's own turns), and their range.
    mutable std::vector<std::int32_t> obroty_z;
    mutable std::int32_t obroty_min = 0, obroty_max = 0;
};

struct Skompilowany;
// A piece's moves, and their stretches, spine and the rest (ruchy.cpp).
void skompiluj(const Kawalek& kw, Skompilowany& p);
// Its float moves, and for a balanced piece their spine, reach and net
// turns (ruchy.cpp).
void skompiluj_zmienne(const Skompilowany& p);

// The heading of j turns. Never -0 (j = 0 with a negative angle): the plain
// turtle's heading never is, its sums of nonzero terms giving +0.
inline float kat_obrotow(int j, float przyrost) { return static_cast<float>(j) * przyrost + 0.0f; }

// The step for heading j from a filled part of the table at `srodek`.
__attribute__((always_inline)) inline void krok_z(const float* srodek, int j, float& sb, float& sa) {
    sb = srodek[2 * static_cast<std::ptrdiff_t>(j)];
    sa = srodek[2 * static_cast<std::ptrdiff_t>(j) + 1];
}

// ---- the shortcuts' data ----

struct Skroty {
    Odpalenia odpalenia{};
    Odmowy odmowy{};
    // Each try's account (see skroty/konto.h), by its shortcut.
    std::array<Konto, ILE_SKROTOW> konta{};
    const float przyrost;
    const int dlugosc;
    const std::uint32_t wlaczone;  // which shortcuts the drawing may take (the bits of skroty.h)
    KrokiStopni& stopnie;          // the turtle's whole-degree steps
    // The exact-heading table: (b, a) for j in [-zakres, zakres]; zakres 0:
    // not available. Only [wypelnione_od, wypelnione_do] is filled.
    int zakres = 0;
    std::unique_ptr<float[]> kroki_j;
    float* srodek = nullptr;  // the entry of j = 0
    int wypelnione_od = 1, wypelnione_do = 0;
    int klasy = 0;       // heading classes; 0: no tracing (angle not whole)
    int klasa(int j) const { return ((j % klasy) + klasy) % klasy; }  // the heading class of j
    bool krata = false;  // on the lattice
    std::vector<Skompilowany> kawalki;  // by Kawalek::nr
    std::size_t obrysy_bajty = 0;       // what the pieces' traces take, about, since last forgotten
    std::vector<int> stos_j;            // j of the saves made within one piece
    std::vector<int> sprzed;            // j of the turtle's saves one piece goes back to, newest first
    struct Zapis {
        int x, y, j;
    };
    std::vector<Zapis> stos_na_sucho;  // saves of a dry run
    bool bez_ruchu_F = false;          // zero steps: an F came, the start pixel is drawn
    // Traces of subtrees on the lattice, by symbol, level and heading class,
    // for the word `obrysy_slowa`.
    struct ObrysDrzewa {
        bool ok = false;  // balanced: every `]` goes back to a save of its own, every save is gone back to
        long long dx = 0, dy = 0, minx = 0, maxx = 0, miny = 0, maxy = 0;
        int koniec = 0, obrot_min = 0, obrot_max = 0;  // net turns at the end, and their range on the way
    };
    std::unordered_map<std::uint64_t, ObrysDrzewa> obrysy_drzew;
    std::unordered_map<std::uint64_t, std::uint64_t> f_drzew;  // F of an expansion, by symbol and level (ile_F_drzewa)
    const Slowo* obrysy_slowa = nullptr;
    // What the repeat, piece again and the float repeat note holds for
    // the pixels of one image, `obraz`: forgotten all at once with another
    // (do_obrazu).
    const Obraz* obraz = nullptr;
    // The repeat's starts of pieces drawn into the image, and the one
    // a piece now being drawn has, if it is to be noted.
    std::unordered_set<std::string> starty;
    std::size_t starty_bajty = 0;
    std::string start;
    bool start_czeka = false;
    // The float step memo: balanced pieces' float moves as they came out
    // from one start heading (by piece and the heading's bits), made when a
    // piece comes a second time from a heading; `widziane` the first times.
    struct Pamietane {
        const Kawalek* kw = nullptr;
        std::vector<float> kroki;  // two a move: its step (F, f), or the heading it saves (first)
        float kat = 0, sb = 0, sa = 0;  // where it leaves the heading, and its step
    };
    std::unordered_map<std::uint64_t, Pamietane> pamietane;
    std::unordered_set<std::uint64_t> widziane;
    std::size_t pamietane_bajty = 0, widziane_bajty = 0;  // what each takes, about
    std::vector<int> stos_pamieci;     // the saves of a piece drawn from it
    // The float repeat: what an expansion does to the heading's net turns
    // (by piece, or by symbol and level), and the walks noted from starts
    // in the image, about `drogi_bajty` bytes in all.
    struct Bilans {
        bool ok = false;                // it never goes back past its start, and is not too long to follow
        bool wraca = false;             // it goes back to a save (whose place starts the parts after it anew)
        std::int64_t tmin = 0, tmax = 0;  // the range of its net turns
        std::size_t otwarte = 0;          // the saves it leaves open
        // What its headings' classes ask, by binade, sign and the start's
        // class (KLASY_*, see powtorka_zmienna).
        std::unordered_map<std::uint32_t, std::uint8_t> stale;
    };
    std::unordered_map<std::uint64_t, Bilans> bilanse;
    // The binade of exponent e the float repeat last met: whether a turn
    // there adds the same q (at a tie, from an even heading), and the
    // headings a unit off its ends.
    struct Binada {
        int e = INT_MIN;
        bool ok = false;
        bool remis = false;  // the angle lies halfway between two multiples of the unit
        double q = 0, lo = 0, hi = 0;
    } binada;
    // The step window: the steps of headings kb + j q, j in [jlo, jhi], at
    // slot j mod OKNO_KROKOW, in the binade of exponent e and sign `ujemne`.
    struct OknoKrokow {
        int e = INT_MIN;
        bool ujemne = false;
        double kb = 0, q = 0;
        std::int64_t jlo = 0, jhi = -1;
        std::vector<float> kroki;  // two a slot
        // A run of headings being worked out, and whether each has its step
        // from the whole-degree steps.
        std::vector<float> k;
        std::vector<std::uint8_t> ok;
    };
    std::unique_ptr<OknoKrokow> okno;  // made when first needed
    // Piece again: where balanced pieces drawn into the image ended,
    // by piece and the floats they started from, about `ponowne_bajty`
    // bytes in all.
    struct StartKawalka {
        std::uint32_t nr;          // the piece's Kawalek::nr
        std::uint32_t x, y, k, b, a;  // the bits of the turtle's floats: place, heading, step
        bool operator==(const StartKawalka& o) const {
            return nr == o.nr && x == o.x && y == o.y && k == o.k && b == o.b && a == o.a;
        }
    };
    struct SkrotStartu {
        std::size_t operator()(const StartKawalka& s) const {
            std::uint64_t h = s.nr;
            for (const std::uint32_t v : {s.x, s.y, s.k, s.b, s.a}) h = (h ^ v) * 0x9e3779b97f4a7c15ull;
            return static_cast<std::size_t>(h ^ (h >> 32));
        }
    };
    struct KoniecKawalka {
        float x, y, kat, b, a;
    };
    std::unordered_map<StartKawalka, KoniecKawalka, SkrotStartu> ponowne;
    std::size_t ponowne_bajty = 0;
    struct OtwartyZapis {
        int x, y;
        double dk;  // its heading, less the start's
    };
    struct Droga {
        float x = 0, y = 0;  // where the expansion ends
        double dk = 0;       // its heading there, less the start's
        std::vector<OtwartyZapis> otwarte;  // the newest of the saves it leaves open, oldest first
        bool nie = false;    // not to be jumped: a step on an axis comes too near 0 (see PoKlasach)
    };
    std::unordered_map<std::string, Droga> drogi;
    std::size_t drogi_bajty = 0;
    // The float repeat's walk by classes (PoKlasach): its steps by net
    // turns and its saves, kept from walk to walk.
    struct KrokKlasy {
        float b, a;
        std::uint8_t os;  // KLASY_OS_Y or KLASY_OS_X on an axis, else 0
    };
    struct ZapisKlasy {
        int x, y;
        std::int64_t t;
    };
    std::vector<KrokKlasy> kroki_klas;
    std::vector<ZapisKlasy> zapisy_klas;

    // The one byte budget of everything the shortcuts keep: the pieces'
    // traces, the repeat's starts, the float step memo and its first times,
    // piece again's starts and the float repeat's walks, about, with their
    // maps' own bookkeeping. The notes only ever added to stop being added
    // at NOTATKI_NAJWIECEJ of it, so that the traces, forgotten all at once
    // when the whole passes PAMIEC_SKROTOW and made again, always keep room.
    // (The float step memo wants about 17 MB on big balanced pieces off the
    // lattice; the whole program stays under 32 MiB with this.)
    static constexpr std::size_t PAMIEC_SKROTOW = std::size_t{18} << 20;
    static constexpr std::size_t NOTATKI_NAJWIECEJ = PAMIEC_SKROTOW - (std::size_t{1} << 20);
    // What a map's or set's node takes besides its entry (the link, the
    // kept hash, its slot among the buckets, the allocator's header), and a
    // block of its own (a long key, a vector's floats) besides its bytes.
    static constexpr std::size_t NARZUT_WEZLA = 48, NARZUT_BLOKU = 16;
    std::size_t zajete() const {
        return obrysy_bajty + starty_bajty + pamietane_bajty + widziane_bajty + ponowne_bajty + drogi_bajty;
    }
    // Whether a note of about `bajty` more fits, its kind taking `swoje`
    // already: no kind takes more than `najwiecej` (at most NOTATKI_JEDNEGO),
    // so that the first to fill the budget (the memo's entries are large)
    // leaves the others room. Piece again's starts and the float repeat's
    // walks stop sooner: past about 1.5 and 4 MB they cost more than they
    // save (every walk noted is followed again; measured on the random set).
    static constexpr std::size_t NOTATKI_JEDNEGO = NOTATKI_NAJWIECEJ / 4 * 3;
    static constexpr std::size_t PONOWNE_NAJWIECEJ = std::size_t{3} << 19, DROGI_NAJWIECEJ = std::size_t{4} << 20;
    bool zmiesci(std::size_t bajty, std::size_t swoje, std::size_t najwiecej = NOTATKI_JEDNEGO) const {
        return zajete() + bajty <= NOTATKI_NAJWIECEJ && swoje + bajty <= std::min(najwiecej, NOTATKI_JEDNEGO);
    }

    // What is noted of the pixels of an image other than `img` forgotten.
    void do_obrazu(const Obraz& img) {
        if (obraz == &img) return;
        starty.clear();
        starty_bajty = 0;
        ponowne.clear();
        ponowne_bajty = 0;
        drogi.clear();
        drogi_bajty = 0;
        obraz = &img;
    }
    Skroty(Zolw& z, std::uint32_t maska);
    void wypelnij(int od, int do_);  // fills the table for j in [od, do_]

    // The step for heading j, filling the table there first if need be.
    __attribute__((always_inline)) void krok_j(int j, float& sb, float& sa) {
        if (__builtin_expect(j < wypelnione_od || j > wypelnione_do, 0)) wypelnij(j, j);
        krok_z(srodek, j, sb, sa);
    }
    // Whether a heading is a whole number of turns within the table; j if so.
    bool wielokrotnosc(float k, int& j) const {
        if (zakres == 0) return false;
        const float q = k / przyrost;
        if (!(std::fabs(q) <= static_cast<float>(zakres) && std::floor(q) == q)) return false;
        j = static_cast<int>(q);
        return static_cast<float>(j) * przyrost == k;
    }
    const Skompilowany& skompilowany(const Kawalek& kw) {
        if (kw.nr >= kawalki.size()) kawalki.resize(kw.nr + 1);
        Skompilowany& p = kawalki[kw.nr];
        if (p.kw != &kw) skompiluj(kw, p);
        return p;
    }
};


inline bool wlaczony(const Skroty& sk, Skrot s) { return (sk.wlaczone & bit(s)) != 0; }

// ---- the turtle's stacks and the image, as the shortcuts see them ----

// Leaves the turtle at (x, y) with heading j turns and its step (sb, sa).
inline void zostaw(Zolw& z, float x, float y, int j, float sb, float sa) {
    z.odloz(x, y, sb, sa);
    z.kat = kat_obrotow(j, z.przyrost);
}

// The saves of the turtle's stack a piece goes back to (its stretches but
// the first, as far as there are saves).
inline std::size_t zdjete_zapisy(const Zolw& z, const Skompilowany& p) {
    return std::min(z.stos_x.size(), p.przedzialy.size() - 1);
}

// One save onto the turtle's stacks, as `[` makes it.
__attribute__((always_inline)) inline void dopisz_zapis(Zolw& z, int x, int y, float kat) {
    z.stos_x.push_back(x);
    z.stos_y.push_back(y);
    z.stos_kat.push_back(kat);
}

// The turtle's newest save taken back and forgotten, as `]` does, and the
// pen placed there: (x, y) its place (its heading is the caller's to read
// first).
template <class Pen>
__attribute__((always_inline)) inline void wez_zapis(Zolw& z, float& x, float& y, Pen& pen) {
    const int sx = z.stos_x.back(), sy = z.stos_y.back();
    x = static_cast<float>(sx);
    y = static_cast<float>(sy);
    z.stos_x.pop_back();
    z.stos_y.pop_back();
    z.stos_kat.pop_back();
    pen.wroc_na(sx, sy);
}

// The turtle's stacks after a piece taken at once: the saves it went back
// to gone (the newest `zdjete`).
inline void zdejmij_zapisy(Zolw& z, std::size_t zdjete) {
    const std::size_t n = z.stos_x.size() - zdjete;
    z.stos_x.resize(n);
    z.stos_y.resize(n);
    z.stos_kat.resize(n);
}

// Whether [lo, hi] x [dol, gora] (whole pixels) misses the image, widened
// by how far a line's pixels may reach (Obraz::margines).
inline bool poza(double lo, double hi, double dol, double gora, const Obraz& img) {
    const double m = img.margines;
    return hi < -m || lo >= img.szer + m || gora < -m || dol >= img.wys + m;
}

// Whether the turtle stands off the image.
inline bool stoi_poza(const Zolw& z, const Obraz& img) {
    const int cx = obetnij(z.px), cy = obetnij(z.py);
    if (img.margines) return poza(cx, cx, cy, cy, img);
    return static_cast<unsigned>(cx) >= static_cast<unsigned>(img.szer) ||
           static_cast<unsigned>(cy) >= static_cast<unsigned>(img.wys);
}

// Marks the image's rows within [loy, hiy] as touched.
inline void oznacz_wiersze(Obraz& img, double loy, double hiy) {
    if (hiy < 0 || loy > img.wys - 1) return;
    img.brudne_od = std::min(img.brudne_od, static_cast<int>(std::max(0.0, std::floor(loy))));
    img.brudne_do = std::max(img.brudne_do, static_cast<int>(std::min(img.wys - 1.0, std::ceil(hiy))));
}

// Whether heading k lies past 2^24 and below 2^31 (in magnitude), where the
// float repeat and the steps by net turns take binades.
inline bool miedzy_binadami(float k) { return std::fabs(k) >= 16777216.0f && std::fabs(k) < 2147483648.0f; }

// A number's bytes appended to a start's key.
inline void dopisz_do_klucza(std::string& klucz, long long v) {
    klucz.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// ---- what each room offers the others ----

// The exact family (krata.cpp): the traces forgotten when they take too
// much; the headings a piece takes from j (false out of the exact range);
// the repeat's start noted once its piece is drawn; the widened box of a
// piece's places; the plain drawing of its moves; and the table's tries.
void zapomnij_obrysy(Skroty& sk);
bool obroty_ruchow(Skroty& sk, const Zolw& z, const Skompilowany& p, int j, int& od, int& do_);
void zapamietaj_start(Skroty& sk);
bool poszerz(const Zolw& z, const Skompilowany& p, double M, double& lox, double& hix, double& loy, double& hiy);
void narysuj_dokladnie(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img);
bool przeskok_ponowny(Skroty&, Zolw&, const Skompilowany&, int, Obraz&);
bool przeskok_na_kracie(Skroty&, Zolw&, const Skompilowany&, int, Obraz&);
bool powtorka(Skroty&, Zolw&, const Skompilowany&, int, Obraz&);
bool przeskok_daleki(Skroty&, Zolw&, const Skompilowany&, int, Obraz&);
bool na_sucho(Skroty&, Zolw&, const Skompilowany&, int, Obraz&);
bool w_ramce(Skroty&, Zolw&, const Skompilowany&, int, Obraz&);

// The float family (zmienne.cpp): the plain drawing of a piece's float
// moves, the table's tries, and the binade of a heading past 2^24.
void narysuj_zmiennie(Skroty& sk, Zolw& z, const Skompilowany& p, Obraz& img);
bool przeskok_zmienny(Skroty&, Zolw&, const Skompilowany&, Obraz&);
bool w_ramce_zmienny(Skroty&, Zolw&, const Skompilowany&, Obraz&);
const Skroty::Binada& binada(Skroty& sk, float k);
bool w_binadzie(const Skroty::Binada& b, float k, double tmin, double tmax);

}  // namespace skr
