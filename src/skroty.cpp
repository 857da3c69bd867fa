// The words of this file, one line each:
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
//
// Every prepared piece goes through one table of tries (TABELA below), in
// its order, for both families: the exact family while its heading is
// whole turns within the exact range (for a piece going back past its own
// saves, with the shared stack, every stretch's too), else the float family
// (its float moves, with the turtle's own float sums, turn by turn, and
// steps by heading through the turtle's cache). Each try has its guard and
// its account (skroty/konto.h), which keeps it back while it costs more
// than it spares; the first that fires ends the piece, and when none does,
// its moves are drawn noting rows line by line by its family's way (the
// float family's from the step memo, or by its net turns from the step
// window, where they hold). The ways that are not tries are listed in
// SPOSOBY; the driver (turtle.cpp) offers each expansion to the float
// repeat (powtorka_zmienna) and the subtree jump before it is opened.
#include "skroty.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lsystem.h"
#include "skroty/konto.h"
#include "stopnie.h"


const char* const NAZWY_SKROTOW[ILE_SKROTOW] = {"exact headings", "lattice jump", "far jump", "dry run",
                                                "box test", "zero steps", "subtree jump", "shared stack",
                                                "repeat", "float moves",
                                                "float far jump", "float box test", "float step memo",
                                                "whole-degree steps", "float repeat", "net-turn steps",
                                                "piece again", "float repeat on axes"};

namespace {

struct Skompilowany;
bool przeskok_ponowny(Skroty&, Zolw&, const Skompilowany&, int, Obraz&);
bool przeskok_na_kracie(Skroty&, Zolw&, const Skompilowany&, int, Obraz&);
bool powtorka(Skroty&, Zolw&, const Skompilowany&, int, Obraz&);
bool przeskok_daleki(Skroty&, Zolw&, const Skompilowany&, int, Obraz&);
bool na_sucho(Skroty&, Zolw&, const Skompilowany&, int, Obraz&);
bool w_ramce(Skroty&, Zolw&, const Skompilowany&, int, Obraz&);
bool przeskok_zmienny(Skroty&, Zolw&, const Skompilowany&, Obraz&);
bool w_ramce_zmienny(Skroty&, Zolw&, const Skompilowany&, Obraz&);

// A piece as the table's tries see it: its moves, and whether its heading
// is whole turns within the exact range (then j of them, its table filled
// for every heading it takes: the exact family) or not (the float family,
// its float moves made).
struct Stan {
    Skroty& sk;
    Zolw& z;
    const Skompilowany& p;
    Obraz& img;
    const bool dokladny;
    const int j;
};
bool zrownowazony(const Stan& s);
bool na_kracie_mozna(const Stan& s);
bool zmienny_poza(const Stan& s);
bool dokladny_poza_kraty(const Stan& s);
bool dokladny_poza(const Stan& s);
bool dokladny(const Stan& s);
bool zmienny_zrownowazony(const Stan& s);

// The table: the tries a piece is offered, in order; the first that fires
// does the piece's whole job (an attempt that refuses leaves the turtle and
// the image as they were); when none does, its moves are drawn noting rows
// line by line, by its family's way. Each try: its guard (cheap: whether it
// may apply at all) and its attempt. Before every attempt the try's account
// (skroty/konto.h) says whether it is paying; a guard's no, the account's
// and the attempt's are counted apart (Odmowy). The order is by measurement
// (bench --shortcuts): the cheap jumps first, the dearer ones after.
struct Proba {
    Skrot skrot;
    bool (*straz)(const Stan&);
    bool (*sposob)(Stan&);
};
constexpr Proba TABELA[] = {
    // balanced, from the very floats it was drawn from before: one jump to where it ended
    {SKROT_ZMIENNE_PONOWNIE, zrownowazony, [](Stan& s) { return przeskok_ponowny(s.sk, s.z, s.p, s.j, s.img); }},
    // wholly off the image by a whole pixel, on the lattice: one jump by its traces
    {SKROT_KRATA, na_kracie_mozna, [](Stan& s) { return przeskok_na_kracie(s.sk, s.z, s.p, s.j, s.img); }},
    // on the lattice, from a start it was drawn from before: one jump by its traces
    {SKROT_POWTORKA, na_kracie_mozna, [](Stan& s) { return powtorka(s.sk, s.z, s.p, s.j, s.img); }},
    // balanced, starting off the image, its reach's widened box missing it: the spine alone
    {SKROT_ZMIENNE_DALEKO, zmienny_poza, [](Stan& s) { return przeskok_zmienny(s.sk, s.z, s.p, s.img); }},
    // off the lattice, starting off the image, its traces' widened box missing it: the spine alone
    {SKROT_DALEKO, dokladny_poza_kraty, [](Stan& s) { return przeskok_daleki(s.sk, s.z, s.p, s.j, s.img); }},
    // starting off the image: followed without drawing, kept if it never reached it
    {SKROT_NA_SUCHO, dokladny_poza, [](Stan& s) { return na_sucho(s.sk, s.z, s.p, s.j, s.img); }},
    // its traces' widened box known: the rows marked at once, the moves drawn without noting them
    {SKROT_RAMKA, dokladny, [](Stan& s) { return w_ramce(s.sk, s.z, s.p, s.j, s.img); }},
    // balanced, its reach's widened box known: the same by its float moves
    {SKROT_ZMIENNE_RAMKA, zmienny_zrownowazony, [](Stan& s) { return w_ramce_zmienny(s.sk, s.z, s.p, s.img); }},
};

// The shortcuts that are not tries of the table but ways of carrying the
// word out, with where they act; with the table, every shortcut once.
constexpr Skrot SPOSOBY[] = {
    SKROT_KIERUNKI,          // exact headings: a piece (and a run of symbols) by its compiled moves, a turn a look-up
    SKROT_WSPOLNY,           // shared stack: the exact family for a piece going back past its own saves
    SKROT_ZMIENNE,           // float moves: the float family, a piece's moves with the turtle's float sums
    SKROT_ZMIENNE_PAMIEC,    // float step memo: the float family's drawing, from a heading it came from before
    SKROT_ZMIENNE_OBROTY,    // net-turn steps: the float family's drawing past 2^24, its steps by net turns
    SKROT_STOPNIE,           // whole-degree steps: every step the library would compute, where they know it
    SKROT_ZERO,              // zero steps: length 0, the whole drawing the start pixel (the driver)
    SKROT_DRZEWO,            // subtree jump: a whole expansion off the image on the lattice (the driver)
    SKROT_ZMIENNE_POWTORKA,  // float repeat: an expansion from a start drawn from before (the driver)
    SKROT_ZMIENNE_OSIE,      // float repeat on the axes: the float repeat's headings on an axis
};
constexpr bool kazdy_raz() {
    for (unsigned k = 0; k < ILE_SKROTOW; ++k) {
        int ile = 0;
        for (const Proba& p : TABELA) ile += p.skrot == k;
        for (const Skrot s : SPOSOBY) ile += s == k;
        if (ile != 1) return false;
    }
    return true;
}
static_assert(kazdy_raz(), "every shortcut once: a try of TABELA or a way of SPOSOBY");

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

// The walk that learns a piece's turn range, truncations and spine.
struct Pomiar {
    Skompilowany& p;
    struct Zapis {
        std::int32_t netto, obciete;
    };
    std::vector<Zapis> zapisane;
    std::int32_t netto = 0, obciete = 0, na_wierzchu = 0;
    std::size_t ruchow = 0;

    void obrot(std::int32_t d) {
        ++ruchow;  // once for each move
        netto += d;
        if (zapisane.empty()) na_wierzchu += d;
        Przedzial& t = p.przedzialy.back();
        t.obrot_min = std::min(t.obrot_min, netto);
        t.obrot_max = std::max(t.obrot_max, netto);
    }
    void do_kregoslupa(int rodzaj) {
        if (!zapisane.empty()) return;
        p.kregoslup.push_back(ruch(na_wierzchu, rodzaj));
        na_wierzchu = 0;
    }
    void naprzod(bool rysuje) { do_kregoslupa(rysuje ? RUCH_F : RUCH_f); }
    void zapisz() {
        do_kregoslupa(RUCH_ZAPISZ);
        zapisane.push_back({netto, obciete});
    }
    bool wroc() {
        if (zapisane.empty()) {
            // Past the piece's saves: a new stretch, from a heading known
            // only when the piece is carried out.
            p.samodzielny = false;
            p.przedzialy.back().koniec = netto;
            p.przedzialy.push_back({ruchow, 0, 0, 0});
            netto = 0;
            return true;
        }
        netto = zapisane.back().netto;
        obciete = zapisane.back().obciete + 1;
        zapisane.pop_back();
        p.obciecia = std::max(p.obciecia, obciete);
        return true;
    }
};

// The spine of a piece that is not balanced: its moves without those
// between a save and the going back to it (which undoes their turns).
void kregoslup_niezrownowazony(Skompilowany& p) {
    const std::size_t n = p.ruchy.size();
    std::vector<int> wewnatrz(n + 1, 0);  // +1 where a part to leave out begins, -1 past its end
    std::vector<std::size_t> zapisy;
    for (std::size_t i = 0; i < n; ++i) {
        const int rodzaj = p.ruchy[i] & 7;
        if (rodzaj == RUCH_ZAPISZ) zapisy.push_back(i);
        if (rodzaj != RUCH_WROC || zapisy.empty()) continue;
        ++wewnatrz[zapisy.back() + 1];
        --wewnatrz[i];
        zapisy.pop_back();
    }
    p.kregoslup.clear();
    int glebokosc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        glebokosc += wewnatrz[i];
        if (glebokosc == 0) p.kregoslup.push_back(p.ruchy[i]);
    }
}

void skompiluj(const Kawalek& kw, Skompilowany& p) {
    p = Skompilowany{};
    p.kw = &kw;
    std::int32_t obroty = 0;
    for (const char ch : kw.polecenia) {
        int rodzaj;
        switch (ch) {
            case '+': ++obroty; continue;
            case '-': --obroty; continue;
            case 'F': rodzaj = RUCH_F; p.ma_F = true; break;
            case 'f': rodzaj = RUCH_f; break;
            case '[': rodzaj = RUCH_ZAPISZ; break;
            default: rodzaj = RUCH_WROC; break;
        }
        p.ruchy.push_back(ruch(obroty, rodzaj));
        obroty = 0;
    }
    if (obroty != 0) p.ruchy.push_back(ruch(obroty, RUCH_OBROT));

    Pomiar m{p, {}};
    przejdz(p.ruchy, m);
    p.przedzialy.back().koniec = m.netto;
    p.obrot_min = p.przedzialy.front().obrot_min;
    p.obrot_max = p.przedzialy.front().obrot_max;
    p.zrownowazony = p.samodzielny && m.zapisane.empty();
    if (!p.zrownowazony) {
        kregoslup_niezrownowazony(p);
    } else if (m.na_wierzchu != 0) {
        p.kregoslup.push_back(ruch(m.na_wierzchu, RUCH_OBROT));
    }
    if (p.zrownowazony) p.netto = m.netto;
}

// The heading of j turns. Never -0 (j = 0 with a negative angle): the plain
// turtle's heading never is, its sums of nonzero terms giving +0.
inline float kat_obrotow(int j, float przyrost) { return static_cast<float>(j) * przyrost + 0.0f; }

// The step for heading j from a filled part of the table at `srodek`.
__attribute__((always_inline)) inline void krok_z(const float* srodek, int j, float& sb, float& sa) {
    sb = srodek[2 * static_cast<std::ptrdiff_t>(j)];
    sa = srodek[2 * static_cast<std::ptrdiff_t>(j) + 1];
}

bool wlaczony(const Skroty& sk, Skrot s);



}  // namespace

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
    // for the word `slady_slowa`.
    struct SladDrzewa {
        bool ok = false;  // balanced: every `]` goes back to a save of its own, every save is gone back to
        long long dx = 0, dy = 0, minx = 0, maxx = 0, miny = 0, maxy = 0;
        int koniec = 0, obrot_min = 0, obrot_max = 0;  // net turns at the end, and their range on the way
    };
    std::unordered_map<std::uint64_t, SladDrzewa> slady;
    const Slowo* slady_slowa = nullptr;
    // The repeat's starts of pieces drawn into `starty_obrazu`, and the one
    // a piece now being drawn has, if it is to be noted.
    std::unordered_set<std::string> starty;
    const Obraz* starty_obrazu = nullptr;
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
    std::size_t pamietane_liczby = 0;  // floats kept in it
    std::vector<int> stos_pamieci;     // the saves of a piece drawn from it
    // The float repeat: what an expansion does to the heading's net turns
    // (by piece, or by symbol and level), and the walks noted from starts
    // in `przejscia_obrazu`, about `przejscia_bajty` bytes in all.
    struct Przebieg {
        bool ok = false;                // it never goes back past its start, and is not too long to follow
        bool wraca = false;             // it goes back to a save (whose place starts the parts after it anew)
        std::int64_t tmin = 0, tmax = 0;  // the range of its net turns
        std::size_t otwarte = 0;          // the saves it leaves open
        // What its headings' classes ask, by binade, sign and the start's
        // class (KLASY_*, see powtorka_zmienna).
        std::unordered_map<std::uint32_t, std::uint8_t> stale;
    };
    std::unordered_map<std::uint64_t, Przebieg> przebiegi;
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
    // Piece again: where balanced pieces drawn into `ponowne_obrazu` ended,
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
    const Obraz* ponowne_obrazu = nullptr;
    std::size_t ponowne_bajty = 0;
    struct OtwartyZapis {
        int x, y;
        double dk;  // its heading, less the start's
    };
    struct Przejscie {
        float x = 0, y = 0;  // where the expansion ends
        double dk = 0;       // its heading there, less the start's
        std::vector<OtwartyZapis> otwarte;  // the newest of the saves it leaves open, oldest first
        bool nie = false;    // not to be jumped: a step on an axis comes too near 0 (see PoKlasach)
    };
    std::unordered_map<std::string, Przejscie> przejscia;
    const Obraz* przejscia_obrazu = nullptr;
    std::size_t przejscia_bajty = 0;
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

Skroty::Skroty(Zolw& z, std::uint32_t maska)
    : przyrost(z.przyrost), dlugosc(z.dlugosc),
      wlaczone(maska), stopnie(z.stopnie) {
    // Headings up to 2^24 are exact whole numbers in float; keep a margin
    // for the longest run of turns inside one prepared piece.
    const double p = std::fabs(static_cast<double>(przyrost));
    if (!(p > 0.0 && std::floor(p) == p)) return;
    const double j = std::floor(16777216.0 / p) - static_cast<double>(NAJWIEKSZY_KAWALEK);
    if (j < 1.0) return;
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
    krata = q % 90 == 0 && dlugosc > -(1 << 22) && dlugosc < (1 << 22);
}

// Heading k's step from the whole-degree steps of sk, if it takes them.

void Skroty::wypelnij(int od, int do_) {
    auto licz = [this](int j) {
        float* e = srodek + 2 * static_cast<std::ptrdiff_t>(j);
        const float k = kat_obrotow(j, przyrost);
        if (!krok_z_tablicy(stopnie.tablica(), k, e[0], e[1])) krok_dla(k, dlugosc, e[0], e[1]);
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

bool wlaczony(const Skroty& sk, Skrot s) { return (sk.wlaczone & bit(s)) != 0; }

// Leaves the turtle at (x, y) with heading j turns and its step (sb, sa).
void zostaw(Zolw& z, float x, float y, int j, float sb, float sa) {
    z.odloz(x, y, sb, sa);
    z.kat = kat_obrotow(j, z.przyrost);
}

// The saves of the turtle's stack a piece goes back to (its stretches but
// the first, as far as there are saves).
std::size_t zdjete_zapisy(const Zolw& z, const Skompilowany& p) {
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
void zdejmij_zapisy(Zolw& z, std::size_t zdjete) {
    const std::size_t n = z.stos_x.size() - zdjete;
    z.stos_x.resize(n);
    z.stos_y.resize(n);
    z.stos_kat.resize(n);
}

// The heading kept as a whole number of turns j (a policy of turtle.h's
// loop): a turn is j +- 1 and a look-up, as long as j stays in the range.
struct KatDokladny {
    Skroty& sk;
    const int zakres;
    int j;
    bool obrot(Zolw& z, int znak, float& sb, float& sa) {
        const int nj = j + znak;
        if (nj < -zakres || nj > zakres) return false;
        j = nj;
        sk.krok_j(j, sb, sa);
        z.kat = kat_obrotow(j, z.przyrost);
        return true;
    }
    bool wroc(Zolw&, float nk, float& sb, float& sa) {
        // A heading saved by the plain loop need not be whole turns.
        if (!sk.wielokrotnosc(nk, j)) return false;
        sk.krok_j(j, sb, sa);
        return true;
    }
    void krok(Zolw&, float&, float&) {}
};

template <class Pen, class Cel>
std::size_t po_obrotach(Skroty& sk, Zolw& z, const char* s, std::size_t n, Cel& cel) {
    if (!wlaczony(sk, SKROT_KIERUNKI)) return 0;
    KatDokladny kierunek{sk, sk.zakres, 0};
    if (!sk.wielokrotnosc(z.kat, kierunek.j)) return 0;
    ++sk.odpalenia[SKROT_KIERUNKI];
    Pen pen(cel, z.px, z.py);
    const std::size_t k = petla(z, kierunek, s, 0, n, pen);
    pen.oddaj();
    return k;
}

// The walk that draws a piece's moves with `Pen`, its headings all in the
// filled table: no checks left in the loop. It works on the caller's locals
// (a walk that held them itself would keep them in memory, not registers).
// `Wspolny`: the piece goes back past its own saves, to the turtle's.
template <class Pen, bool Wspolny>
struct Rysik {
    float &x, &y, &sb, &sa;
    int& j;
    Pen& pen;
    Zolw& z;
    std::vector<int>& stos_j;
    // Copies: a pixel written may alias any memory.
    const float* const srodek;
    const float przyrost;
    const int* sprzed;  // the headings of the turtle's saves it goes back to, in turn

    __attribute__((always_inline)) void obrot(std::int32_t d) {
        j += d;
        krok_z(srodek, j, sb, sa);
    }
    __attribute__((always_inline)) void naprzod(bool rysuje) {
        x += sb;
        y += sa;
        if (rysuje) pen.do_(x, y);
        else pen.stan(x, y);
    }
    __attribute__((always_inline)) void zapisz() {
        dopisz_zapis(z, pen.cx, pen.cy, kat_obrotow(j, przyrost));
        stos_j.push_back(j);
    }
    __attribute__((always_inline)) bool wroc() {
        if (Wspolny && stos_j.empty()) {
            // As in the plain loop, a going back with nothing saved does nothing.
            if (z.stos_x.empty()) return true;
            j = *sprzed++;
        } else {
            j = stos_j.back();
            stos_j.pop_back();
        }
        krok_z(srodek, j, sb, sa);
        wez_zapis(z, x, y, pen);
        return true;
    }
};

template <class Pen, bool Wspolny>
void narysuj_ruchy(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img) {
    float x = z.px, y = z.py, sb = z.b, sa = z.a;
    Pen pen(img, x, y);
    Rysik<Pen, Wspolny> r{x, y, sb, sa, j, pen, z, sk.stos_j, sk.srodek, z.przyrost, sk.sprzed.data()};
    przejdz(p.ruchy, r);
    zostaw(z, x, y, j, sb, sa);
    pen.oddaj();
}
template <class Pen>
void narysuj_ruchy(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img) {
    if (p.samodzielny) narysuj_ruchy<Pen, false>(sk, z, p, j, img);
    else narysuj_ruchy<Pen, true>(sk, z, p, j, img);
}

// The walk that traces a piece in exact geometry for one heading class. At
// multiples of 90 degrees the directions are whole unit steps, so the trace
// is whole numbers; otherwise they come from the class's angle in double.
struct Slad {
    Obrys& o;
    const double p;
    const long long stopnie, klasa;
    const bool prosty;
    double u = 0, w = 0;
    long long obrot_ = 0;
    std::vector<Miejsce>& stos;

    void obrot(std::int32_t d) { obrot_ += d; }
    void naprzod(bool) {
        if (prosty) {
            const long long kier = ((((stopnie / 90) * (klasa + obrot_)) % 4) + 4) % 4;
            u += kier == 0 ? 1 : kier == 2 ? -1 : 0;
            w += kier == 1 ? 1 : kier == 3 ? -1 : 0;
        } else {
            const double st = std::fmod(static_cast<double>(klasa + obrot_) * p, 360.0) * 3.141592653589793 / 180.0;
            u += std::cos(st);
            w += std::sin(st);
        }
        o.minx = std::min(o.minx, u);
        o.maxx = std::max(o.maxx, u);
        o.miny = std::min(o.miny, w);
        o.maxy = std::max(o.maxy, w);
    }
    void zapisz() { stos.push_back({u, w, obrot_}); }
    bool wroc() {
        if (stos.empty()) return false;  // the stretch's end
        u = stos.back().u;
        w = stos.back().w;
        obrot_ = stos.back().obrot;
        stos.pop_back();
        return true;
    }
};

// The pieces' traces are kept up to PAMIEC_OBRYSOW bytes; past that they
// are all forgotten before the next piece (zapomnij_obrysy), and made again
// as needed. NARZUT_OBRYSU: a map node's own bookkeeping.
constexpr std::size_t PAMIEC_OBRYSOW = std::size_t{16} << 20;
constexpr std::size_t NARZUT_OBRYSU = 32;

void zapomnij_obrysy(Skroty& sk) {
    if (sk.obrysy_bajty <= PAMIEC_OBRYSOW) return;
    for (Skompilowany& p : sk.kawalki) std::unordered_map<std::uint32_t, Obrys>().swap(p.obrysy);
    sk.obrysy_bajty = 0;
}

// The trace of stretch i of a piece for the heading class of j, made once
// per stretch and class (until forgotten).
const Obrys& obrys(Skroty& sk, const Skompilowany& p, std::size_t i, int j) {
    const int klasa = sk.klasa(j);
    const auto klucz =
        static_cast<std::uint32_t>(i * static_cast<std::size_t>(sk.klasy) + static_cast<std::size_t>(klasa));
    Obrys& o = p.obrysy[klucz];
    if (o.gotowy) return o;
    const double kat_ = static_cast<double>(sk.przyrost);
    const long long stopnie = static_cast<long long>(std::fmod(kat_, 360.0));
    Slad s{o, kat_, stopnie, klasa, stopnie % 90 == 0, 0, 0, 0, o.otwarte};
    przejdz(p.ruchy.data(), p.przedzialy[i].od, p.ruchy.size(), s);
    o.dx = s.u;
    o.dy = s.w;
    o.koniec = static_cast<int>(s.obrot_);
    o.gotowy = true;
    sk.obrysy_bajty +=
        sizeof(std::pair<const std::uint32_t, Obrys>) + NARZUT_OBRYSU + o.otwarte.capacity() * sizeof(Miejsce);
    return o;
}

// The headings a piece's moves take from heading j: [od, do_]. A piece that
// goes back past its own saves starts each later stretch with the heading
// of the turtle's save it goes back to (newest first, noted in sk.sprzed),
// or, with none left, with the one it has there. False when they leave the
// exact range, or such a save's heading is not whole turns.
bool obroty_ruchow(Skroty& sk, const Zolw& z, const Skompilowany& p, int j, int& od, int& do_) {
    sk.sprzed.clear();
    const std::size_t zapisy = z.stos_kat.size();
    od = do_ = j;
    for (std::size_t i = 0; i < p.przedzialy.size(); ++i) {
        const Przedzial& t = p.przedzialy[i];
        if (i > 0 && i <= zapisy) {
            if (!sk.wielokrotnosc(z.stos_kat[zapisy - i], j)) return false;
            sk.sprzed.push_back(j);
        }
        if (j + t.obrot_min < -sk.zakres || j + t.obrot_max > sk.zakres) return false;
        od = std::min(od, j + t.obrot_min);
        do_ = std::max(do_, j + t.obrot_max);
        j += t.koniec;
    }
    return true;
}

// Whether [lo, hi] x [dol, gora] (whole pixels) misses the image.
bool poza(double lo, double hi, double dol, double gora, const Obraz& img) {
    return hi < 0 || lo >= img.szer || gora < 0 || dol >= img.wys;
}

// A trace's box (its extremes in segment lengths) drawn from (x, y) with
// segments of length d, in pixels.
struct Pudlo {
    double lox, hix, loy, hiy;
};
Pudlo pudlo(double x, double y, double d, double minx, double maxx, double miny, double maxy) {
    const double x1 = x + d * minx, x2 = x + d * maxx, y1 = y + d * miny, y2 = y + d * maxy;
    return {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
}

// Whether a walk on the lattice within box b is exactly its trace: it never
// reaches an axis through 0 nor leaves the whole floats.
bool krata_mozna(const Pudlo& b) {
    constexpr double GRANICA = 16777216.0 - 1.0;
    if ((b.lox <= 0 && b.hix >= 0) || (b.loy <= 0 && b.hiy >= 0)) return false;
    return !(b.lox < -GRANICA || b.hix > GRANICA || b.loy < -GRANICA || b.hiy > GRANICA);
}

// Whether the turtle stands off the image.
bool stoi_poza(const Zolw& z, const Obraz& img) {
    const int cx = obetnij(z.px), cy = obetnij(z.py);
    return static_cast<unsigned>(cx) >= static_cast<unsigned>(img.szer) ||
           static_cast<unsigned>(cy) >= static_cast<unsigned>(img.wys);
}

// The stretches of a piece from heading j, each with the place it starts
// at in exact geometry and its trace: the first where the turtle stands, a
// later one at the turtle's save it goes back to (heading from sk.sprzed)
// or, with none left, where the one before ends. f(x, y, j, trace).
template <class F>
void po_przedzialach(Skroty& sk, const Zolw& z, const Skompilowany& p, int j, F&& f) {
    const std::size_t zapisy = z.stos_x.size();
    const double d = z.dlugosc;
    double x = z.px, y = z.py;
    for (std::size_t i = 0; i < p.przedzialy.size(); ++i) {
        if (i > 0 && i <= zapisy) {
            x = z.stos_x[zapisy - i];
            y = z.stos_y[zapisy - i];
            j = sk.sprzed[i - 1];
        }
        const Obrys& o = obrys(sk, p, i, j);
        f(x, y, j, o);
        x += d * o.dx;
        y += d * o.dy;
        j += o.koniec;
    }
}

// Widens a box, in pixels, of a piece's places in exact geometry from here
// by all the float and truncation error they could gather; M: the largest
// coordinate of the places its stretches start at. False when that cannot
// be vouched for.
bool poszerz(const Zolw& z, const Skompilowany& p, double M, double& lox, double& hix, double& loy, double& hiy) {
    const double d = z.dlugosc;
    const double ruchy = static_cast<double>(p.ruchy.size());
    M += std::fabs(d) * (ruchy + 1);
    if (!(M <= 16777216.0)) return false;
    // Each float sum is off by at most half a unit in the last place of M,
    // each step by far less than 1e-6 of the length, each truncation at
    // going back by less than a pixel.
    const double zapas = ruchy * (M * 1.2e-7 + std::fabs(d) * 1e-6) + p.obciecia + 2.0;
    lox -= zapas;
    hix += zapas;
    loy -= zapas;
    hiy += zapas;
    return true;
}

// The box, in pixels, that surely holds every place a piece takes the
// turtle to from here: its stretches' exact traces, widened by all the
// float and truncation error it could gather. False when that cannot be
// vouched for.
bool ramka(Skroty& sk, const Zolw& z, const Skompilowany& p, int j, double& lox, double& hix, double& loy,
           double& hiy) {
    const double d = z.dlugosc;
    double M = 0;
    lox = loy = HUGE_VAL;
    hix = hiy = -HUGE_VAL;
    po_przedzialach(sk, z, p, j, [&](double x, double y, int, const Obrys& o) {
        M = std::max(M, std::max(std::fabs(x), std::fabs(y)));
        const Pudlo b = pudlo(x, y, d, o.minx, o.maxx, o.miny, o.maxy);
        lox = std::min(lox, b.lox);
        hix = std::max(hix, b.hix);
        loy = std::min(loy, b.loy);
        hiy = std::max(hiy, b.hiy);
    });
    return poszerz(z, p, M, lox, hix, loy, hiy);
}

// Where a piece followed on the lattice leaves the turtle: its last
// stretch's start, heading and trace; and whether every stretch stays off
// the image by a whole pixel.
struct NaKracie {
    double x = 0, y = 0;
    int j = 0;
    const Obrys* o = nullptr;
    bool poza = true;
};

// On the lattice, positions are whole numbers that never pass 0 nor 2^24,
// so each step adds exactly the length and its tiny remainder across is
// absorbed: the turtle's float walk is exactly its traces. Whether it is so
// for this piece from here.
bool na_kracie(Skroty& sk, const Zolw& z, const Skompilowany& p, int j, const Obraz& img, NaKracie& k) {
    if (!sk.krata || z.px != std::floor(z.px) || z.py != std::floor(z.py)) return false;
    const double d = z.dlugosc;
    bool mozna = true;
    po_przedzialach(sk, z, p, j, [&](double x, double y, int js, const Obrys& o) {
        const Pudlo b = pudlo(x, y, d, o.minx, o.maxx, o.miny, o.maxy);
        if (!krata_mozna(b)) mozna = false;
        // Off the image by a whole pixel: the lines' ends are these whole numbers.
        if (!poza(b.lox, b.hix, b.loy, b.hiy, img)) k.poza = false;
        k.x = x;
        k.y = y;
        k.j = js;
        k.o = &o;
    });
    return mozna;
}

// The piece at once, as na_kracie found it: the saves it goes back to
// gone, those it leaves open where its trace has them, the turtle at its
// end.
void skok_na_kracie(Skroty& sk, Zolw& z, const Skompilowany& p, const NaKracie& k) {
    const double d = z.dlugosc;
    zdejmij_zapisy(z, zdjete_zapisy(z, p));
    for (const Miejsce& m : k.o->otwarte)
        dopisz_zapis(z, static_cast<int>(k.x + d * m.u), static_cast<int>(k.y + d * m.w),
                     kat_obrotow(k.j + static_cast<int>(m.obrot), z.przyrost));
    const int nj = k.j + k.o->koniec;
    float sb, sa;
    sk.krok_j(nj, sb, sa);
    zostaw(z, static_cast<float>(k.x + d * k.o->dx), static_cast<float>(k.y + d * k.o->dy), nj, sb, sa);
}

// A piece wholly off the image on the lattice: one jump by its traces.
bool przeskok_na_kracie(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img) {
    NaKracie k;
    if (!na_kracie(sk, z, p, j, img, k) || !k.poza) return false;
    skok_na_kracie(sk, z, p, k);
    return true;
}

// A number's bytes appended to a start's key.
void dopisz_do_klucza(std::string& klucz, long long v) { klucz.append(reinterpret_cast<const char*>(&v), sizeof v); }

// The repeat's memory: starts are noted for pieces going back to at most
// NAJWIECEJ_ZDJETYCH of the turtle's saves, up to PAMIEC_STARTOW bytes in
// all, NARZUT_STARTU of them counted for the set's own bookkeeping of each.
constexpr std::size_t NAJWIECEJ_ZDJETYCH = 64;
constexpr std::size_t PAMIEC_STARTOW = std::size_t{1} << 20;
constexpr std::size_t NARZUT_STARTU = 64;

// The repeat: on the lattice, where the piece starts, the heading classes
// and the turtle's saves it goes back to settle every line it draws. Once
// drawn from such a start, its pixels stay white; from the same start again
// it would draw nothing new, so it is one jump by its traces. Starts not
// seen yet are noted once the piece is done (see zapamietaj_start); its
// rows were marked then.
bool powtorka(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img) {
    NaKracie k;
    const std::size_t zdjete = zdjete_zapisy(z, p);
    if (zdjete > NAJWIECEJ_ZDJETYCH || !na_kracie(sk, z, p, j, img, k)) return false;
    std::string& s = sk.start;
    s.clear();
    const auto dopisz = [&s](long long v) { dopisz_do_klucza(s, v); };
    dopisz(p.kw->nr);
    dopisz(static_cast<long long>(z.px));
    dopisz(static_cast<long long>(z.py));
    dopisz(sk.klasa(j));
    const std::size_t zapisy = z.stos_x.size();
    dopisz(static_cast<long long>(zdjete));
    for (std::size_t i = 1; i <= zdjete; ++i) {
        dopisz(z.stos_x[zapisy - i]);
        dopisz(z.stos_y[zapisy - i]);
        dopisz(sk.klasa(sk.sprzed[i - 1]));
    }
    if (sk.starty_obrazu != &img) {
        sk.starty.clear();
        sk.starty_bajty = 0;
        sk.starty_obrazu = &img;
    }
    if (sk.starty.count(s) == 0) {
        sk.start_czeka = true;
        return false;
    }
    skok_na_kracie(sk, z, p, k);
    return true;
}

// Notes the start the repeat has just missed, now that the piece is drawn.
void zapamietaj_start(Skroty& sk) {
    if (!sk.start_czeka) return;
    sk.start_czeka = false;
    if (sk.starty_bajty + sk.start.size() + NARZUT_STARTU > PAMIEC_STARTOW) return;
    sk.starty_bajty += sk.start.size() + NARZUT_STARTU;
    sk.starty.insert(sk.start);
}

// The walk along a spine, with the turtle's own float sums.
struct Kregoslup {
    const float* const srodek;
    float x, y, sb, sa;
    int j;
    void obrot(std::int32_t d) {
        j += d;
        krok_z(srodek, j, sb, sa);
    }
    void naprzod(bool) {
        x += sb;
        y += sa;
    }
    void zapisz() {
        x = static_cast<float>(obetnij(x));
        y = static_cast<float>(obetnij(y));
    }
    bool wroc() { return true; }  // a spine has none
};

// The walk of a dry run: the turtle's float sums, and the box of the places
// it stands on. The turtle's own saves it goes back to are only read.
struct Sucho {
    std::vector<Skroty::Zapis>& stos;
    const Zolw& z;
    const int* const sprzed;
    const float* const srodek;
    float x, y, sb, sa;
    int j;
    float minx, maxx, miny, maxy;
    std::size_t zdjete = 0;  // of the turtle's saves
    void obrot(std::int32_t d) {
        j += d;
        krok_z(srodek, j, sb, sa);
    }
    void stoi() {
        minx = std::min(minx, x);
        maxx = std::max(maxx, x);
        miny = std::min(miny, y);
        maxy = std::max(maxy, y);
    }
    void naprzod(bool) {
        x += sb;
        y += sa;
        stoi();
    }
    void zapisz() { stos.push_back({obetnij(x), obetnij(y), j}); }
    bool wroc() {
        if (stos.empty()) {
            const std::size_t zapisy = z.stos_x.size();
            if (zdjete == zapisy) return true;  // nothing saved: nothing done
            ++zdjete;
            x = static_cast<float>(z.stos_x[zapisy - zdjete]);
            y = static_cast<float>(z.stos_y[zapisy - zdjete]);
            j = sprzed[zdjete - 1];
        } else {
            x = static_cast<float>(stos.back().x);
            y = static_cast<float>(stos.back().y);
            j = stos.back().j;
            stos.pop_back();
        }
        krok_z(srodek, j, sb, sa);
        stoi();
        return true;
    }
};

// `ruchy` followed from heading j without drawing.
Sucho po_suchu(Skroty& sk, const Zolw& z, const std::vector<std::int32_t>& ruchy, int j) {
    sk.stos_na_sucho.clear();
    Sucho s{sk.stos_na_sucho, z, sk.sprzed.data(), sk.srodek, z.px, z.py, z.b, z.a, j, z.px, z.px, z.py, z.py};
    przejdz(ruchy, s);
    return s;
}

// The turtle where a walk without drawing left it: the saves it went back
// to gone, those it left open kept.
void zostaw_po_suchu(Skroty& sk, Zolw& z, const Sucho& s) {
    zdejmij_zapisy(z, s.zdjete);
    for (const Skroty::Zapis& e : sk.stos_na_sucho) dopisz_zapis(z, e.x, e.y, kat_obrotow(e.j, z.przyrost));
    zostaw(z, s.x, s.y, s.j, s.sb, s.sa);
}

// Nothing of the piece is drawn, and only its spine is followed, exactly,
// to find where it leaves the turtle.
bool przeskok_daleki(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img) {
    if (sk.krata || !stoi_poza(z, img)) return false;
    double lox, hix, loy, hiy;
    if (!ramka(sk, z, p, j, lox, hix, loy, hiy) || !poza(lox, hix, loy, hiy, img)) return false;
    if (!p.zrownowazony) {
        zostaw_po_suchu(sk, z, po_suchu(sk, z, p.kregoslup, j));
        return true;
    }
    Kregoslup k{sk.srodek, z.px, z.py, z.b, z.a, j};
    przejdz(p.kregoslup, k);
    zostaw(z, k.x, k.y, k.j, k.sb, k.sa);
    return true;
}

// The dry run: the piece followed without drawing, kept if it never
// reached the image.
bool na_sucho(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img) {
    const Sucho s = po_suchu(sk, z, p.ruchy, j);
    // Truncation keeps order, so every line end lies in this box.
    if (!(obetnij(s.maxx) < 0 || obetnij(s.minx) >= img.szer || obetnij(s.maxy) < 0 || obetnij(s.miny) >= img.wys))
        return false;
    zostaw_po_suchu(sk, z, s);
    return true;
}

// Marks the image's rows within [loy, hiy] as touched.
void oznacz_wiersze(Obraz& img, double loy, double hiy) {
    if (hiy < 0 || loy > img.wys - 1) return;
    img.brudne_od = std::min(img.brudne_od, static_cast<int>(std::max(0.0, std::floor(loy))));
    img.brudne_do = std::max(img.brudne_do, static_cast<int>(std::min(img.wys - 1.0, std::ceil(hiy))));
}

// Marks at once the image's rows within the box, so that the lines drawn
// there need not.
bool w_ramce(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img) {
    double lox, hix, loy, hiy;
    if (!ramka(sk, z, p, j, lox, hix, loy, hiy)) return false;
    oznacz_wiersze(img, loy, hiy);
    narysuj_ruchy<PioroBezWierszy>(sk, z, p, j, img);
    return true;
}

// ---- float moves ----

// A float move: as a move, but with its turns as written, one by one: how
// many in bits 3-7, and in bits 8-31, from the lowest, whether each is a
// '+' (set) or a '-'. A longer run of turns is split by moves of turns alone.
constexpr std::uint32_t NAJDLUZSZY_OBROT = 24;

inline std::int32_t ruch_zmienny(std::uint32_t znaki, std::uint32_t ile, int rodzaj) {
    return static_cast<std::int32_t>(znaki << 8 | ile << 3 | static_cast<std::uint32_t>(rodzaj));
}

// Float moves being written down: the turns are gathered until a move
// takes them.
struct ZapisZmienny {
    std::vector<std::int32_t>& ruchy;
    std::uint32_t znaki = 0, ile = 0;
    void obrot(bool plus) {
        if (ile == NAJDLUZSZY_OBROT) dodaj(RUCH_OBROT);
        znaki |= static_cast<std::uint32_t>(plus) << ile;
        ++ile;
    }
    void dodaj(int rodzaj) {
        ruchy.push_back(ruch_zmienny(znaki, ile, rodzaj));
        znaki = ile = 0;
    }
    void koniec() {
        if (ile != 0) dodaj(RUCH_OBROT);
    }
};

// The walk that notes a balanced piece's net turns at each float move.
struct ObrotyNetto {
    std::vector<std::int32_t>& obroty;
    std::vector<std::int32_t> zapisane{};  // at its saves still open
    std::int32_t t = 0, tmin = 0, tmax = 0;
    void obrot(std::int32_t d) {
        // Its signs alone: the move's shift copies the last one (bit 31 of
        // the move, at NAJDLUZSZY_OBROT turns) into the bits above them.
        const std::uint32_t ile = static_cast<std::uint32_t>(d) & 31;
        const std::uint32_t znaki = (static_cast<std::uint32_t>(d) >> 5) & ((1u << ile) - 1);
        const std::int32_t plus = __builtin_popcount(znaki);
        t += plus - (static_cast<std::int32_t>(ile) - plus);
        tmin = std::min(tmin, t);
        tmax = std::max(tmax, t);
        obroty.push_back(t);
    }
    void naprzod(bool) {}
    void zapisz() { zapisane.push_back(t); }
    bool wroc() {
        t = zapisane.back();
        zapisane.pop_back();
        return true;
    }
};

// A piece's float moves, and (used for balanced pieces only) their spine,
// its reach and their net turns.
void skompiluj_zmienne(const Skompilowany& p) {
    ZapisZmienny wszystkie{p.ruchy_z}, kregoslup{p.kregoslup_z};
    std::vector<std::int32_t> kroki_zapisane;  // the steps on the way at each save still open
    std::int32_t kroki = 0;
    for (const char ch : p.kw->polecenia) {
        const bool na_wierzchu = kroki_zapisane.empty();
        int rodzaj;
        switch (ch) {
            case '+':
            case '-':
                wszystkie.obrot(ch == '+');
                if (na_wierzchu) kregoslup.obrot(ch == '+');
                continue;
            case 'F': rodzaj = RUCH_F; ++kroki; break;
            case 'f': rodzaj = RUCH_f; ++kroki; break;
            case '[': rodzaj = RUCH_ZAPISZ; kroki_zapisane.push_back(kroki); break;
            default:
                rodzaj = RUCH_WROC;
                if (!na_wierzchu) {
                    kroki = kroki_zapisane.back();
                    kroki_zapisane.pop_back();
                }
                break;
        }
        p.zasieg = std::max(p.zasieg, kroki);
        p.glebokosc = std::max(p.glebokosc, static_cast<std::int32_t>(kroki_zapisane.size()));
        wszystkie.dodaj(rodzaj);
        if (na_wierzchu) kregoslup.dodaj(rodzaj);
    }
    wszystkie.koniec();
    kregoslup.koniec();
    if (p.zrownowazony) {
        ObrotyNetto w{p.obroty_z};
        przejdz(p.ruchy_z, w);
        p.obroty_min = w.tmin;
        p.obroty_max = w.tmax;
    }
    p.zmienne = true;
}

// The heading along float moves: the turtle's float sums, turn by turn as
// the plain loop makes them, and the step of a heading fetched (through the
// turtle's cache) only when a move needs it. On the caller's locals, as
// Rysik.
struct KursZmienny {
    float &kat, &sb, &sa;
    bool& nieaktualny;
    Zolw::Wpis* const pamiec;  // a copy: a pixel written may alias the turtle's
    const int dlugosc;
    const float przyrost;
    Stopnie* const stopnie;  // whole-degree steps, if on
    __attribute__((always_inline)) void obrot(std::int32_t d) {
        const std::uint32_t ile = static_cast<std::uint32_t>(d) & 31, znaki = static_cast<std::uint32_t>(d) >> 5;
        // The first turn, or none, as an addition: x - p is x + -p, and
        // x + 0 is x, the heading never being -0 (nor the angle NaN: see
        // wykonaj_kawalek_zmienny). The rest, rare, as the plain loop has them.
        kat += ile == 0 ? 0.0f : (znaki & 1) ? przyrost : -przyrost;
        for (std::uint32_t i = 1; i < ile; ++i) kat = (znaki >> i & 1) ? kat + przyrost : kat - przyrost;
        nieaktualny = nieaktualny || ile != 0;
    }
    __attribute__((always_inline)) void krok() {
        if (nieaktualny) {
            krok_z_pamieci(pamiec, kat, sb, sa, [this](float k, float& b_, float& a_) {
                if (!krok_z_tablicy(stopnie, k, b_, a_)) krok_dla(k, dlugosc, b_, a_);
            });
            nieaktualny = false;
        }
    }
    // Leaves the turtle at (x, y) with this heading and its step.
    void zostaw(Zolw& z, float x, float y) {
        krok();
        z.odloz(x, y, sb, sa);
        z.kat = kat;
    }
};

// The turtle's float heading for a walk on the caller's locals.
KursZmienny kurs_zmienny(Skroty& sk, Zolw& z, float& kat, float& sb, float& sa, bool& nieaktualny) {
    return {kat, sb, sa, nieaktualny, z.pamiec.data(), z.dlugosc, z.przyrost, sk.stopnie.tablica()};
}

// The walk that draws float moves with `Pen`, against the turtle's own
// stacks (so a piece may go back past its saves, as in the plain loop).
template <class Pen>
struct RysikZmienny {
    float &x, &y;
    KursZmienny k;
    Pen& pen;
    Zolw& z;
    __attribute__((always_inline)) void obrot(std::int32_t d) { k.obrot(d); }
    __attribute__((always_inline)) void naprzod(bool rysuje) {
        k.krok();
        x += k.sb;
        y += k.sa;
        if (rysuje) pen.do_(x, y);
        else pen.stan(x, y);
    }
    __attribute__((always_inline)) void zapisz() { dopisz_zapis(z, pen.cx, pen.cy, k.kat); }
    __attribute__((always_inline)) bool wroc() {
        if (z.stos_x.empty()) return true;  // as in the plain loop: nothing
        k.kat = z.stos_kat.back();
        k.nieaktualny = true;
        wez_zapis(z, x, y, pen);
        return true;
    }
};

// The walk that writes down a balanced piece's float moves for the memo.
struct Zapamietanie {
    KursZmienny k;
    std::vector<float>& kroki;
    std::vector<float>& zapisane;  // the headings of its saves still open
    void obrot(std::int32_t d) {
        k.obrot(d);
        kroki.push_back(k.kat);
        kroki.push_back(0.0f);
    }
    void naprzod(bool) {
        k.krok();
        kroki[kroki.size() - 2] = k.sb;
        kroki.back() = k.sa;
    }
    void zapisz() { zapisane.push_back(k.kat); }
    bool wroc() {
        k.kat = zapisane.back();
        k.nieaktualny = true;
        zapisane.pop_back();
        return true;
    }
};

// A balanced piece's steps move by move, as the memo holds them: two floats
// a move.
struct KrokiPamieci {
    const float* nastepny;  // the next move's two
    __attribute__((always_inline)) const float* ruch() {
        const float* e = nastepny;
        nastepny += 2;
        return e;
    }
};

// The walk that draws a balanced piece's float moves with the steps
// `Kroki` gives move by move (its ruch(): the move's two floats).
template <class Pen, class Kroki>
struct RysikKrokow {
    float &x, &y;
    Kroki kroki;
    const float* e;  // this move's step
    Pen& pen;
    // Its saves, all its own and gone back to within it, need not reach the
    // turtle's stacks: (x, y) pairs on a stack as deep as its brackets.
    int* stos;
    __attribute__((always_inline)) void obrot(std::int32_t) { e = kroki.ruch(); }
    __attribute__((always_inline)) void naprzod(bool rysuje) {
        x += e[0];
        y += e[1];
        if (rysuje) pen.do_(x, y);
        else pen.stan(x, y);
    }
    __attribute__((always_inline)) void zapisz() {
        stos[0] = pen.cx;
        stos[1] = pen.cy;
        stos += 2;
    }
    __attribute__((always_inline)) bool wroc() {
        stos -= 2;
        x = static_cast<float>(stos[0]);
        y = static_cast<float>(stos[1]);
        pen.wroc_na(stos[0], stos[1]);
        return true;
    }
};

// The most floats the memo keeps.
constexpr std::size_t NAJWIECEJ_PAMIETANYCH = 1u << 22;

// The memo of piece p from the turtle's heading, made now if this is the
// second time it comes from there; null if there is none.
const Skroty::Pamietane* z_pamieci(Skroty& sk, Zolw& z, const Skompilowany& p) {
    if (!p.zrownowazony || !wlaczony(sk, SKROT_ZMIENNE_PAMIEC)) return nullptr;
    const std::uint64_t klucz = static_cast<std::uint64_t>(p.kw->nr) << 32 | bity_liczby(z.kat);
    const auto it = sk.pamietane.find(klucz);
    if (it != sk.pamietane.end()) return it->second.kw == p.kw ? &it->second : nullptr;
    if (sk.pamietane_liczby + 2 * p.ruchy_z.size() > NAJWIECEJ_PAMIETANYCH) return nullptr;
    if (sk.widziane.size() > NAJWIECEJ_PAMIETANYCH) sk.widziane.clear();
    if (sk.widziane.insert(klucz).second) return nullptr;
    Skroty::Pamietane& m = sk.pamietane[klucz];
    m.kw = p.kw;
    m.kroki.reserve(2 * p.ruchy_z.size());
    std::vector<float> zapisane;
    bool nieaktualny = false;
    Zapamietanie w{kurs_zmienny(sk, z, m.kat, m.sb, m.sa, nieaktualny), m.kroki, zapisane};
    m.kat = z.kat;
    m.sb = z.b;
    m.sa = z.a;
    przejdz(p.ruchy_z, w);
    w.k.krok();
    sk.pamietane_liczby += m.kroki.size();
    return &m;
}

// ---- net turns and the step window ----

// Whether heading k lies past 2^24 and below 2^31 (in magnitude), where the
// float repeat and the steps by net turns take binades.
inline bool miedzy_binadami(float k) { return std::fabs(k) >= 16777216.0f && std::fabs(k) < 2147483648.0f; }

// The binade of heading k (normal, its exponent e) as the float repeat and
// the steps by net turns take it: a turn there adds q, the angle rounded to
// the binade's unit u. At a tie the sum rounds to the even multiple of u:
// from an even heading that is always the even one of the two multiples
// around the angle, and the heading stays even (from an odd one the first
// turn would differ). Worked out when the exponent is new.
const Skroty::Binada& binada(Skroty& sk, float k) {
    const int e = wykladnik(k);
    Skroty::Binada& b = sk.binada;
    if (b.e != e) {
        const double u = std::ldexp(1.0, e - 23);
        const double n = static_cast<double>(sk.przyrost) / u;
        b.e = e;
        b.ok = std::isfinite(n);
        b.remis = b.ok && n - std::floor(n) == 0.5;
        // To nearest, a tie to even: as the turn's sum itself rounds.
        b.q = b.ok ? std::nearbyint(n) * u : 0;
        b.lo = std::ldexp(1.0, e) + u;
        b.hi = std::ldexp(1.0, e + 1) - u;
    }
    return b;
}

// Whether from heading k every heading k + q t, t in [tmin, tmax], is that
// exactly: each in the binade a unit off its ends, with k's sign (so that
// each turn's exact sum is in it too, and rounds to the next multiple of u),
// and k even at a tie.
bool w_binadzie(const Skroty::Binada& b, float k, double tmin, double tmax) {
    if (!b.ok || (b.remis && (bity_liczby(k) & 1))) return false;
    for (const double v : {static_cast<double>(k) + b.q * tmin, static_cast<double>(k) + b.q * tmax})
        if (!(std::fabs(v) >= b.lo && std::fabs(v) <= b.hi) || (v < 0) != (k < 0)) return false;
    return true;
}

constexpr std::int64_t OKNO_KROKOW = 8192;  // the step window's slots

// The step window's steps for j in [od, do_], worked out as one run, into
// their slots.
void wypelnij_okno(Skroty& sk, Zolw& z, Skroty::OknoKrokow& o, std::int64_t od, std::int64_t do_) {
    Stopnie* t = sk.stopnie.tablica();
    // At most two stretches of slots: to the window's end, and on from its start.
    while (od <= do_) {
        const std::size_t slot = static_cast<std::size_t>(od & (OKNO_KROKOW - 1));
        const std::size_t n = std::min(static_cast<std::size_t>(do_ - od + 1), static_cast<std::size_t>(OKNO_KROKOW) - slot);
        o.k.resize(n);
        o.ok.assign(n, 0);
        const double k0 = o.kb + o.q * static_cast<double>(od);  // every k0 + q i exact, within the binade
        for (std::size_t i = 0; i < n; ++i) o.k[i] = static_cast<float>(k0 + o.q * static_cast<double>(static_cast<std::int32_t>(i)));
        float* kroki = o.kroki.data() + 2 * slot;
        if (t) kroki_ze_stopni(*t, o.k.data(), kroki, o.ok.data(), n);
        std::size_t ze_stopni = 0;
        for (std::size_t i = 0; i < n; ++i) {
            ze_stopni += o.ok[i];
            if (!o.ok[i]) krok_dla(o.k[i], z.dlugosc, kroki[2 * i], kroki[2 * i + 1]);
        }
        if (t) t->trafienia += ze_stopni;
        od += static_cast<std::int64_t>(n);
    }
}

// Makes the step window hold the steps of headings k + q t, t in [tmin,
// tmax] (in binade b, q not 0): j in j0 + [tmin, tmax], j0 k's own j,
// working out only those it does not hold yet. False when they are more
// than it holds.
bool okno_dla(Skroty& sk, Zolw& z, const Skroty::Binada& b, float k, std::int32_t tmin, std::int32_t tmax, std::int64_t& j0) {
    if (!sk.okno) {
        sk.okno.reset(new Skroty::OknoKrokow);
        sk.okno->kroki.resize(2 * OKNO_KROKOW);
    }
    Skroty::OknoKrokow& o = *sk.okno;
    // Within a binade a heading turns only by q: those it holds are k's
    // plus a multiple of q, or it starts anew at k.
    double jd = (static_cast<double>(k) - o.kb) / b.q;
    if (o.e != b.e || o.ujemne != (k < 0) || jd != std::nearbyint(jd)) {
        o.e = b.e;
        o.ujemne = k < 0;
        o.q = b.q;
        o.kb = k;
        o.jlo = 0;
        o.jhi = -1;
        jd = 0;
    }
    j0 = static_cast<std::int64_t>(jd);
    const std::int64_t od = j0 + tmin, do_ = j0 + tmax;
    if (do_ - od + 1 > OKNO_KROKOW) return false;
    if (o.jhi < o.jlo || do_ < o.jlo - 1 || od > o.jhi + 1) {
        wypelnij_okno(sk, z, o, od, do_);
        o.jlo = od;
        o.jhi = do_;
        return true;
    }
    // Grown at either end, it forgets the far end's slots it writes over.
    if (od < o.jlo) {
        wypelnij_okno(sk, z, o, od, o.jlo - 1);
        o.jlo = od;
        o.jhi = std::min(o.jhi, o.jlo + OKNO_KROKOW - 1);
    }
    if (do_ > o.jhi) {
        wypelnij_okno(sk, z, o, o.jhi + 1, do_);
        o.jhi = do_;
        o.jlo = std::max(o.jlo, o.jhi - OKNO_KROKOW + 1);
    }
    return true;
}

// A balanced piece's steps move by move from the step window, by the net
// turns at each move.
struct KrokiOkna {
    const float* okno;           // the window's slots
    const std::int32_t* obroty;  // the next move's net turns
    std::int64_t j0;             // the piece's start's j
    __attribute__((always_inline)) const float* ruch() {
        return okno + 2 * ((j0 + *obroty++) & (OKNO_KROKOW - 1));
    }
};

// Steps by net turns: a balanced piece past 2^24 whose headings all stay
// exactly its start's plus q times its net turns, drawn with `Pen` with no
// float sum for its turns, its steps from the window. False, with nothing
// changed, when it cannot be drawn so.
template <class Pen>
bool narysuj_po_obrotach(Skroty& sk, Zolw& z, const Skompilowany& p, Obraz& img) {
    if (!p.zrownowazony || !wlaczony(sk, SKROT_ZMIENNE_OBROTY)) return false;
    const float k = z.kat;
    if (!miedzy_binadami(k)) return false;
    const Skroty::Binada& b = binada(sk, k);
    std::int64_t j0 = 0;
    if (!w_binadzie(b, k, p.obroty_min, p.obroty_max) || b.q == 0 || !okno_dla(sk, z, b, k, p.obroty_min, p.obroty_max, j0))
        return false;
    ++sk.odpalenia[SKROT_ZMIENNE_OBROTY];
    float x = z.px, y = z.py;
    Pen pen(img, x, y);
    std::vector<int>& stos = sk.stos_pamieci;
    stos.resize(2 * static_cast<std::size_t>(p.glebokosc));
    const float* okno = sk.okno->kroki.data();
    RysikKrokow<Pen, KrokiOkna> r{x, y, {okno, p.obroty_z.data(), j0}, nullptr, pen, stos.data()};
    przejdz(p.ruchy_z, r);
    const float* e = okno + 2 * ((j0 + p.netto) & (OKNO_KROKOW - 1));
    z.odloz(x, y, e[0], e[1]);
    z.kat = static_cast<float>(static_cast<double>(k) + b.q * p.netto);
    pen.oddaj();
    return true;
}

template <class Pen>
void narysuj_zmienne(Skroty& sk, Zolw& z, const Skompilowany& p, Obraz& img) {
    if (const Skroty::Pamietane* m = z_pamieci(sk, z, p)) {
        ++sk.odpalenia[SKROT_ZMIENNE_PAMIEC];
        float x = z.px, y = z.py;
        Pen pen(img, x, y);
        std::vector<int>& stos = sk.stos_pamieci;
        stos.resize(2 * static_cast<std::size_t>(p.glebokosc));
        RysikKrokow<Pen, KrokiPamieci> r{x, y, {m->kroki.data()}, nullptr, pen, stos.data()};
        przejdz(p.ruchy_z, r);
        z.odloz(x, y, m->sb, m->sa);
        z.kat = m->kat;
        pen.oddaj();
        return;
    }
    if (narysuj_po_obrotach<Pen>(sk, z, p, img)) return;
    float x = z.px, y = z.py, kat = z.kat, sb = z.b, sa = z.a;
    bool nieaktualny = false;
    Pen pen(img, x, y);
    RysikZmienny<Pen> r{x, y, kurs_zmienny(sk, z, kat, sb, sa, nieaktualny), pen, z};
    przejdz(p.ruchy_z, r);
    r.k.zostaw(z, x, y);
    pen.oddaj();
}

// The walk along a float spine.
struct KregoslupZmienny {
    float &x, &y;
    KursZmienny k;
    void obrot(std::int32_t d) { k.obrot(d); }
    void naprzod(bool) {
        k.krok();
        x += k.sb;
        y += k.sa;
    }
    void zapisz() {
        x = static_cast<float>(obetnij(x));
        y = static_cast<float>(obetnij(y));
    }
    bool wroc() { return true; }  // a spine has none
};

// The box that surely holds a balanced piece's every place from here,
// whatever its headings: its reach every way, widened.
bool ramka_zasiegu(const Zolw& z, const Skompilowany& p, double& lox, double& hix, double& loy, double& hiy) {
    const double r = std::fabs(static_cast<double>(z.dlugosc)) * p.zasieg;
    lox = z.px - r;
    hix = z.px + r;
    loy = z.py - r;
    hiy = z.py + r;
    return poszerz(z, p, std::max(std::fabs(z.px), std::fabs(z.py)), lox, hix, loy, hiy);
}

// Nothing of the piece is drawn, and only its spine is followed, with the
// turtle's float sums, to find where it leaves the turtle.
bool przeskok_zmienny(Skroty& sk, Zolw& z, const Skompilowany& p, Obraz& img) {
    double lox, hix, loy, hiy;
    if (!ramka_zasiegu(z, p, lox, hix, loy, hiy) || !poza(lox, hix, loy, hiy, img)) return false;
    // A piece without brackets is its own spine: from a heading it came from
    // before, its steps are the memo's.
    if (p.glebokosc == 0) {
        if (const Skroty::Pamietane* m = z_pamieci(sk, z, p)) {
            ++sk.odpalenia[SKROT_ZMIENNE_PAMIEC];
            float x = z.px, y = z.py;
            const float* e = m->kroki.data();
            for (const std::int32_t r : p.ruchy_z) {
                if ((r & 7) <= RUCH_f) {
                    x += e[0];
                    y += e[1];
                }
                e += 2;
            }
            z.odloz(x, y, m->sb, m->sa);
            z.kat = m->kat;
            return true;
        }
    }
    float x = z.px, y = z.py, kat = z.kat, sb = z.b, sa = z.a;
    bool nieaktualny = false;
    KregoslupZmienny w{x, y, kurs_zmienny(sk, z, kat, sb, sa, nieaktualny)};
    przejdz(p.kregoslup_z, w);
    w.k.zostaw(z, x, y);
    return true;
}

// Marks at once the image's rows within the reach's box, so that the lines
// drawn there need not.
bool w_ramce_zmienny(Skroty& sk, Zolw& z, const Skompilowany& p, Obraz& img) {
    double lox, hix, loy, hiy;
    if (!ramka_zasiegu(z, p, lox, hix, loy, hiy)) return false;
    oznacz_wiersze(img, loy, hiy);
    narysuj_zmienne<PioroBezWierszy>(sk, z, p, img);
    return true;
}

// ---- the subtree jump ----

// The lattice trace of symbol c's expansion at `poziom` for heading class
// `klasa`, from the traces one level down (made once each).
Skroty::SladDrzewa slad_drzewa(Skroty& sk, const Slowo& s, unsigned char c, int poziom, int klasa) {
    const std::uint64_t klucz = (static_cast<std::uint64_t>(c) << 40) | (static_cast<std::uint64_t>(poziom) << 20) |
                                static_cast<std::uint64_t>(klasa);
    const auto it = sk.slady.find(klucz);
    if (it != sk.slady.end()) return it->second;
    const long long cwierci = static_cast<long long>(std::fmod(static_cast<double>(sk.przyrost), 360.0)) / 90;
    Skroty::SladDrzewa t;
    long long u = 0, w = 0;
    int obrot = 0;
    struct Zapis {
        long long u, w;
        int obrot;
    };
    std::vector<Zapis> stos;
    bool ok = true;
    auto krok = [&](const char ch) {
        switch (ch) {
            case 'F':
            case 'f': {
                const long long kier = (((cwierci * (klasa + obrot)) % 4) + 4) % 4;
                u += kier == 0 ? 1 : kier == 2 ? -1 : 0;
                w += kier == 1 ? 1 : kier == 3 ? -1 : 0;
                t.minx = std::min(t.minx, u);
                t.maxx = std::max(t.maxx, u);
                t.miny = std::min(t.miny, w);
                t.maxy = std::max(t.maxy, w);
                break;
            }
            case '+':
            case '-':
                obrot += ch == '+' ? 1 : -1;
                t.obrot_min = std::min(t.obrot_min, obrot);
                t.obrot_max = std::max(t.obrot_max, obrot);
                break;
            case '[': stos.push_back({u, w, obrot}); break;
            case ']':
                if (stos.empty()) {
                    ok = false;
                    break;
                }
                u = stos.back().u;
                w = stos.back().w;
                obrot = stos.back().obrot;
                stos.pop_back();
                break;
            default: break;
        }
    };
    if (poziom == 0 || !s.rozwija(c)) {
        krok(static_cast<char>(c));
    } else {
        for (const char ch : s.wzor(c)) {
            const unsigned char d = static_cast<unsigned char>(ch);
            if (poziom == 1 || !s.rozwija(d)) {
                krok(ch);
            } else {
                const int k = sk.klasa(klasa + obrot);
                const Skroty::SladDrzewa p = slad_drzewa(sk, s, d, poziom - 1, k);
                if (!p.ok) ok = false;
                t.minx = std::min(t.minx, u + p.minx);
                t.maxx = std::max(t.maxx, u + p.maxx);
                t.miny = std::min(t.miny, w + p.miny);
                t.maxy = std::max(t.maxy, w + p.maxy);
                t.obrot_min = std::min(t.obrot_min, obrot + p.obrot_min);
                t.obrot_max = std::max(t.obrot_max, obrot + p.obrot_max);
                u += p.dx;
                w += p.dy;
                obrot += p.koniec;
            }
            // Far beyond any image or exact range: no use going on.
            if (!ok || std::max(std::max(-t.minx, t.maxx), std::max(-t.miny, t.maxy)) > (1LL << 40) ||
                std::max(-t.obrot_min, t.obrot_max) > (1 << 24)) {
                ok = false;
                break;
            }
        }
    }
    t.ok = ok && stos.empty();
    t.dx = u;
    t.dy = w;
    t.koniec = obrot;
    sk.slady.emplace(klucz, t);
    return t;
}

// ---- zero steps ----

// The heading of the zero-step turtle: the float sums as written, and no
// step ever needed (every one is zero).
struct KatBezKroku {
    bool obrot(Zolw& z, int znak, float&, float&) {
        z.kat = znak > 0 ? z.kat + z.przyrost : z.kat - z.przyrost;
        return true;
    }
    bool wroc(Zolw& z, float nk, float&, float&) {
        z.kat = nk;
        return true;
    }
    void krok(Zolw&, float&, float&) {}
};

// The pen of a turtle that never moves: it only notes that a line came.
struct PioroBezRuchu {
    bool& rysuje;
    int cx, cy;
    void do_(float, float) { rysuje = true; }
    void stan(float, float) {}
    void oddaj() {}
};

}  // namespace

bool przeskocz_drzewo(Skroty& sk, Zolw& z, const Slowo& s, unsigned char c, int poziom, const Obraz& img) {
    if (!wlaczony(sk, SKROT_DRZEWO) || !wlaczony(sk, SKROT_KIERUNKI)) return false;
    int j = 0;
    if (!sk.krata || !sk.wielokrotnosc(z.kat, j)) return false;
    if (z.px != std::floor(z.px) || z.py != std::floor(z.py)) return false;
    if (sk.slady_slowa != &s) {
        sk.slady.clear();
        sk.slady_slowa = &s;
    }
    const Skroty::SladDrzewa t = slad_drzewa(sk, s, c, poziom, sk.klasa(j));
    if (!t.ok || j + t.obrot_min < -sk.zakres || j + t.obrot_max > sk.zakres) return false;
    // As the lattice jump of a piece (przeskok_na_kracie), with the subtree's trace.
    const double d = z.dlugosc, x = z.px, y = z.py;
    const Pudlo b = pudlo(x, y, d, static_cast<double>(t.minx), static_cast<double>(t.maxx),
                          static_cast<double>(t.miny), static_cast<double>(t.maxy));
    if (!krata_mozna(b) || !poza(b.lox, b.hix, b.loy, b.hiy, img)) return false;
    // Every step on the way must be on the lattice too.
    if (j + t.obrot_min < sk.wypelnione_od || j + t.obrot_max > sk.wypelnione_do)
        sk.wypelnij(j + t.obrot_min, j + t.obrot_max);
    if (!sk.krata) return false;
    const int nj = j + t.koniec;
    float sb, sa;
    sk.krok_j(nj, sb, sa);
    zostaw(z, static_cast<float>(x + d * static_cast<double>(t.dx)), static_cast<float>(y + d * static_cast<double>(t.dy)),
           nj, sb, sa);
    ++sk.odpalenia[SKROT_DRZEWO];
    return true;
}

bool bez_ruchu_mozna(Skroty& sk, Zolw& z) {
    // With length 0 a step is cos and sin times 0: exactly zero while the
    // heading is finite. It stays so: once it is 2^26 turns large, adding a
    // turn no longer changes it.
    if (!wlaczony(sk, SKROT_ZERO) || z.dlugosc != 0 || !(std::fabs(z.przyrost) <= 1e29f)) return false;
    if (!(std::fabs(z.px) < 2147483648.0f && std::fabs(z.py) < 2147483648.0f)) return false;
    if (z.px != std::floor(z.px) || z.py != std::floor(z.py)) return false;  // a save keeps it as it is
    if (!(z.b == 0.0f && z.a == 0.0f)) return false;
    sk.bez_ruchu_F = false;
    return true;
}

void bez_ruchu(Skroty& sk, Zolw& z, const char* s, std::size_t n) {
    PioroBezRuchu pen{sk.bez_ruchu_F, obetnij(z.px), obetnij(z.py)};
    petla(z, KatBezKroku{}, s, 0, n, pen);
}

void bez_ruchu(Skroty& sk, Zolw& z, const Kawalek& kw) {
    int j = 0;
    // A balanced piece within the exact range ends at its net turns.
    if (sk.wielokrotnosc(z.kat, j)) {
        const Skompilowany& p = sk.skompilowany(kw);
        if (p.zrownowazony && j + p.obrot_min >= -sk.zakres && j + p.obrot_max <= sk.zakres) {
            z.kat = kat_obrotow(j + p.netto, z.przyrost);
            sk.bez_ruchu_F = sk.bez_ruchu_F || p.ma_F;
            return;
        }
    }
    bez_ruchu(sk, z, kw.polecenia.data(), kw.polecenia.size());
}

void bez_ruchu_koniec(Skroty& sk, Zolw& z, Obraz& img) {
    ++sk.odpalenia[SKROT_ZERO];
    if (sk.bez_ruchu_F) {
        const int x = obetnij(z.px), y = obetnij(z.py);
        line(x, y, x, y, img);
    }
    z.przelicz_krok();
}

void UsunSkroty::operator()(Skroty* s) const { delete s; }

Skroty& SkrotyRysunku::zacznij(Zolw& z) {
    z.stopnie.ustaw(z.dlugosc, (wlaczone & bit(SKROT_STOPNIE)) != 0);
    dane.reset(new Skroty(z, wlaczone));
    return *dane;
}

void SkrotyRysunku::zakoncz(const Zolw& z) {
    if (dane) dane->odpalenia[SKROT_STOPNIE] = z.stopnie.trafienia();
}

Odpalenia odpalenia(const SkrotyRysunku& r) { return r.dane ? r.dane->odpalenia : Odpalenia{}; }
Odmowy odmowy(const SkrotyRysunku& r) { return r.dane ? r.dane->odmowy : Odmowy{}; }
const char* const NAZWY_POWODOW[ILE_POWODOW] = {"guard", "backed off", "refused"};

std::size_t po_calych_obrotach(Skroty& sk, Zolw& z, const char* s, std::size_t n, Obraz& img) {
    return po_obrotach<Pioro>(sk, z, s, n, img);
}
std::size_t po_calych_obrotach(Skroty& sk, Zolw& z, const char* s, std::size_t n, std::vector<Odcinek>& linie) {
    return po_obrotach<PioroZapisu>(sk, z, s, n, linie);
}

namespace {

// What a start noted for piece again may take, about: the entry and the
// map's own bookkeeping.
constexpr std::size_t BAJTY_PONOWNEGO = sizeof(Skroty::StartKawalka) + sizeof(Skroty::KoniecKawalka) + 32;
constexpr std::size_t PAMIEC_PONOWNYCH = std::size_t{1} << 20;  // bytes of them, at most

// The turtle's start for piece again.
Skroty::StartKawalka start_kawalka(const Zolw& z, const Kawalek& kw) {
    return {static_cast<std::uint32_t>(kw.nr), bity_liczby(z.px), bity_liczby(z.py), bity_liczby(z.kat),
            bity_liczby(z.b), bity_liczby(z.a)};
}

// Piece again: a balanced piece drawn into `img` before from the very
// floats the turtle has now walks the same way, whichever way it was
// carried out, its every pixel white by then: the turtle goes straight to
// where it ended. The starts are forgotten with another image.
bool kawalek_ponownie(Skroty& sk, Zolw& z, const Skroty::StartKawalka& st, const Obraz& img) {
    if (sk.ponowne_obrazu != &img) {
        sk.ponowne.clear();
        sk.ponowne_bajty = 0;
        sk.ponowne_obrazu = &img;
    }
    const auto it = sk.ponowne.find(st);
    if (it == sk.ponowne.end()) return false;
    const Skroty::KoniecKawalka& k = it->second;
    z.odloz(k.x, k.y, k.b, k.a);
    z.kat = k.kat;
    return true;
}

// Notes where the balanced piece that started at `st` left the turtle.
void zapamietaj_kawalek(Skroty& sk, const Zolw& z, const Skroty::StartKawalka& st) {
    if (sk.ponowne_bajty + BAJTY_PONOWNEGO > PAMIEC_PONOWNYCH) return;
    if (sk.ponowne.emplace(st, Skroty::KoniecKawalka{z.px, z.py, z.kat, z.b, z.a}).second)
        sk.ponowne_bajty += BAJTY_PONOWNEGO;
}

bool przeskok_ponowny(Skroty& sk, Zolw& z, const Skompilowany& p, int, Obraz& img) {
    return kawalek_ponownie(sk, z, start_kawalka(z, *p.kw), img);
}

// The guards of the table.
bool zrownowazony(const Stan& s) { return s.p.zrownowazony; }
bool na_kracie_mozna(const Stan& s) {
    return s.dokladny && s.sk.krata && s.z.px == std::floor(s.z.px) && s.z.py == std::floor(s.z.py);
}
bool zmienny_poza(const Stan& s) {
    return s.p.zrownowazony && wlaczony(s.sk, SKROT_ZMIENNE) && s.p.zmienne && stoi_poza(s.z, s.img);
}
bool dokladny_poza_kraty(const Stan& s) { return s.dokladny && !s.sk.krata && stoi_poza(s.z, s.img); }
bool dokladny_poza(const Stan& s) { return s.dokladny && stoi_poza(s.z, s.img); }
bool dokladny(const Stan& s) { return s.dokladny; }
bool zmienny_zrownowazony(const Stan& s) { return !s.dokladny && s.p.zrownowazony; }

// The chances one piece gave the tries of the table: which were tried, and
// the clock when each came. Once the piece is done, each try's account is
// charged the time from its chance to the end, per symbol of the piece.
struct Szanse {
    struct Szansa {
        Skrot skrot;
        bool sprobowany;
        std::uint64_t od;
    };
    Szansa s[ILE_SKROTOW];
    int n = 0;
    // Whether the try is to be tried at this chance (its guard held): as
    // its account says, where the drawing lets the accounts keep tries back.
    const bool rozliczane;
    bool szansa(Skroty& sk, Skrot skrot) {
        const bool sprobowac = !rozliczane || sk.konta[skrot].probowac();
        s[n++] = {skrot, sprobowac, rozliczane ? tiki() : 0};
        if (!sprobowac) ++sk.odmowy[skrot][POWOD_WYCOFANY];
        return sprobowac;
    }
    void rozlicz(Skroty& sk, std::size_t symbole) const {
        if (!rozliczane) return;
        const std::uint64_t koniec = tiki();
        const double na = 1.0 / static_cast<double>(std::max<std::size_t>(symbole, 1));
        for (int i = 0; i < n; ++i) sk.konta[s[i].skrot].rozlicz(s[i].sprobowany, static_cast<double>(koniec - s[i].od) * na);
    }
};

// The tries of the table in order, each switched on, its guard holding and
// its account willing, until one fires: which one (ILE_SKROTOW: none).
Skrot przez_tabele(Stan& st, Szanse& sz) {
    Skroty& sk = st.sk;
    for (const Proba& proba : TABELA) {
        if (!wlaczony(st.sk, proba.skrot)) continue;
        if (!proba.straz(st)) {
            ++sk.odmowy[proba.skrot][POWOD_STRAZ];
            continue;
        }
        if (!sz.szansa(sk, proba.skrot)) continue;
        if (proba.sposob(st)) {
            ++sk.odpalenia[proba.skrot];
            return proba.skrot;
        }
        ++sk.odmowy[proba.skrot][POWOD_ODMOWA];
    }
    return ILE_SKROTOW;
}

// Whether the piece's heading is whole turns that the exact family can
// follow through all of it (j then, the table filled for every heading it
// takes, the shortcuts' per-piece state reset).
bool dokladnie(Skroty& sk, Zolw& z, const Skompilowany& p, int& j) {
    if (!wlaczony(sk, SKROT_KIERUNKI) || !sk.wielokrotnosc(z.kat, j)) return false;
    if (!p.samodzielny && !wlaczony(sk, SKROT_WSPOLNY)) return false;
    zapomnij_obrysy(sk);
    // Rare: a heading near the table's end; its symbols leave the table
    // exactly where it stops holding.
    int od = 0, do_ = 0;
    if (!obroty_ruchow(sk, z, p, j, od, do_)) return false;
    if (od < sk.wypelnione_od || do_ > sk.wypelnione_do) sk.wypelnij(od, do_);
    sk.stos_j.clear();
    sk.start_czeka = false;
    ++sk.odpalenia[SKROT_KIERUNKI];
    if (!p.samodzielny) ++sk.odpalenia[SKROT_WSPOLNY];
    return true;
}

// Whether the float family may take the piece (its float moves made then).
bool zmiennie(const Skroty& sk, const Zolw& z, const Skompilowany& p) {
    // A NaN angle would come out with its sign flipped as -p (KursZmienny).
    if (!wlaczony(sk, SKROT_ZMIENNE) || std::isnan(z.przyrost)) return false;
    if (!p.zmienne) skompiluj_zmienne(p);
    return true;
}

}  // namespace

bool wykonaj_kawalek(Skroty& sk, Zolw& z, const Kawalek& kw, Obraz& img) {
    if (!(sk.wlaczone & (bit(SKROT_KIERUNKI) | bit(SKROT_ZMIENNE)))) return false;
    const Skompilowany& p = sk.skompilowany(kw);
    if (p.ruchy.empty()) return false;
    int j = 0;
    const bool dokl = dokladnie(sk, z, p, j);
    // The float moves, for the float family, and for a balanced piece of
    // the exact family its float tries (made once a piece).
    const bool zmienne = (!dokl || p.zrownowazony) && zmiennie(sk, z, p);
    if (!dokl && !zmienne) return false;
    if (!dokl) ++sk.odpalenia[SKROT_ZMIENNE];
    Stan st{sk, z, p, img, dokl, j};
    const Skroty::StartKawalka start = start_kawalka(z, kw);
    Szanse sz{{}, 0, (sk.wlaczone & WYCOFYWANIE) != 0};
    const Skrot wziety = przez_tabele(st, sz);
    if (wziety == ILE_SKROTOW) {
        if (dokl) narysuj_ruchy<Pioro>(sk, z, p, j, img);
        else narysuj_zmienne<Pioro>(sk, z, p, img);
    }
    if (dokl) zapamietaj_start(sk);
    if (wziety != SKROT_ZMIENNE_PONOWNIE && p.zrownowazony && wlaczony(sk, SKROT_ZMIENNE_PONOWNIE))
        zapamietaj_kawalek(sk, z, start);
    sz.rozlicz(sk, kw.tekst.size());
    return true;
}


// ---- the float repeat ----

namespace {

constexpr std::uint64_t PRZEBIEG_NAJWIECEJ = 1u << 18;  // symbols an expansion's summary follows, at most
constexpr std::int64_t ROZPIETOSC_NAJWIECEJ = 1024;      // the widest range of net turns taken
constexpr std::size_t PAMIEC_PRZEJSC = std::size_t{2} << 20;  // bytes of walks noted, at most

// What noting a walk with n open saves from start `klucz` costs, about.
std::size_t bajty_przejscia(const std::string& klucz, std::size_t n) {
    return klucz.size() + 64 + n * sizeof(Skroty::OtwartyZapis);
}

// An expansion followed for its net turns and brackets only.
struct SkanPrzebiegu {
    std::vector<std::int64_t> stos;  // the net turns of its saves still open
    std::int64_t t = 0, tmin = 0, tmax = 0;
    std::uint64_t ile = 0;
    bool ok = true, wraca = false;
    void symbol(char ch) {
        ++ile;
        switch (ch) {
            case '+': ++t; break;
            case '-': --t; break;
            case '[': stos.push_back(t); return;
            case ']':
                if (stos.empty()) {
                    ok = false;  // back past its start
                    return;
                }
                t = stos.back();
                stos.pop_back();
                wraca = true;
                break;
            default: return;
        }
        tmin = std::min(tmin, t);
        tmax = std::max(tmax, t);
    }
    bool tekst(const std::string& p) {
        if (ile + p.size() > PRZEBIEG_NAJWIECEJ) ok = false;
        for (std::size_t i = 0; ok && i < p.size(); ++i) symbol(p[i]);
        return ok;
    }
};

// Symbol c's expansion at `poziom` (below POZIOMY_DLUGOSCI) into k.
bool skanuj(const Slowo& s, unsigned char c, int poziom, SkanPrzebiegu& k) {
    if (poziom == 0 || !s.rozwija(c)) {
        k.symbol(static_cast<char>(c));
        return k.ok;
    }
    if (const Kawalek* kw = s.kawalek_na(c, poziom)) return k.tekst(kw->polecenia);
    for (char ch : s.wzor(c)) {
        if (!skanuj(s, static_cast<unsigned char>(ch), poziom - 1, k)) return false;
        if (k.ile > PRZEBIEG_NAJWIECEJ) return k.ok = false;
    }
    return k.ok;
}

Skroty::Przebieg& przebieg(Skroty& sk, const Slowo& s, unsigned char c, int poziom, const Kawalek* kw,
                           std::uint64_t klucz) {
    const auto it = sk.przebiegi.find(klucz);
    if (it != sk.przebiegi.end()) return it->second;
    SkanPrzebiegu k;
    const bool ok = kw ? k.tekst(kw->polecenia) : skanuj(s, c, poziom, k);
    Skroty::Przebieg p;
    p.ok = ok && k.tmax - k.tmin <= ROZPIETOSC_NAJWIECEJ;
    p.tmin = k.tmin;
    p.tmax = k.tmax;
    p.otwarte = k.stos.size();
    p.wraca = k.wraca;
    return sk.przebiegi.emplace(klucz, p).first->second;
}

// Heading k's class.
int klasa_stopni(double k) {
    const long long c = static_cast<long long>(k) % 360;
    return static_cast<int>(c < 0 ? c + 360 : c);
}

// What the classes of an expansion's headings ask of the float repeat: all
// steady; or some not; or, besides steady ones, some on an axis, where the
// step's long component is steady too and the other one (about delta) tiny:
// the y step at 0 and 180 degrees, the x step at 90 and 270.
enum : std::uint8_t { KLASY_STALE = 0, KLASY_ZMIENNE = 1, KLASY_OS_Y = 2, KLASY_OS_X = 4 };

std::uint8_t co_klasa(const Stopnie& t, int g, int c) {
    if (t.wpis(g, c).staly) return KLASY_STALE;
    if (c % 90 != 0 || !t.osie_pewne) return KLASY_ZMIENNE;
    return c % 180 == 0 ? KLASY_OS_Y : KLASY_OS_X;
}

// The float repeat's name for symbol c's expansion at `poziom` (kw its
// piece, or null).
std::uint64_t nr_przebiegu(unsigned char c, int poziom, const Kawalek* kw) {
    return kw ? (std::uint64_t{1} << 63 | kw->nr) : (std::uint64_t{c} << 8 | static_cast<unsigned>(poziom));
}

// The float repeat's key: expansion kp from (x, y) at a heading of exponent
// e, its sign and class kl.
void klucz_przejscia(std::string& klucz, std::uint64_t kp, float x, float y, int e, bool ujemny, int kl) {
    klucz.clear();
    dopisz_do_klucza(klucz, static_cast<long long>(kp));
    dopisz_do_klucza(klucz, static_cast<long long>(std::uint64_t{bity_liczby(x)} << 32 | bity_liczby(y)));
    dopisz_do_klucza(klucz, e * 2 + ujemny);
    dopisz_do_klucza(klucz, kl);
}

// An expansion drawn once, followed again from its start with its classes'
// steps, to see whether every heading of the start's class draws it alike:
// on an axis each has its own tiny component (about delta, at most
// `drobny`). Such a component leaves a coordinate at least `prog` (od_osi)
// off 0 as it is. From 0 it leaves one tiny, which truncates to 0 (the same
// pixel, the same save), until a step that is not tiny leaves it that step
// exactly, being less than half the floats' spacing there. A coordinate
// still tiny at the end, or one nearer 0 than `prog` but not 0, turns `ok`
// false. The walk takes each tiny component as 0 and keeps how tiny each
// coordinate may be (0: not); a part with a walk noted from where it stands
// (not tiny) it takes by that, as a jump would.
struct PoKlasach {
    Skroty& sk;
    const Slowo& s;
    const Skroty::KrokKlasy* kroki;  // by net turns
    std::vector<Skroty::ZapisKlasy>& stos;
    float prog;
    double drobny;
    float k;     // the start's heading
    double q;    // what a turn adds to it (not 0)
    int e;       // its exponent
    float x, y;
    double mx = 0, my = 0;  // how tiny x and y may be
    std::int64_t t = 0;     // net turns
    std::string klucz{};
    bool ok = true;

    // Coordinate v (m how tiny it may be) moved by a step's component d,
    // `maly` when that is an axis's tiny one.
    void przesun(float& v, double& m, float d, bool maly) {
        if (maly) {
            if (m > 0 || v == 0) m += drobny;
            else if (!(std::fabs(v) >= prog)) ok = false;
        } else if (m == 0) {
            v += d;
        } else if (d != 0) {
            // Within half the spacing below |d| (of 2^(e - 24) at 2^e, the least).
            if (!(m < std::ldexp(1.0, std::ilogb(d) - 25))) ok = false;
            v = d;
            m = 0;
        }
    }
    void symbol(char ch) {
        switch (ch) {
            case 'F':
            case 'f': {
                const Skroty::KrokKlasy& d = kroki[t];
                przesun(x, mx, d.b, d.os & KLASY_OS_X);
                przesun(y, my, d.a, d.os & KLASY_OS_Y);
                break;
            }
            case '+': ++t; break;
            case '-': --t; break;
            case '[': stos.push_back({obetnij(x), obetnij(y), t}); break;
            case ']':
                // Never past the start (the float repeat takes no such
                // expansion), but maybe past the saves a part's noted walk
                // keeps.
                if (stos.empty()) {
                    ok = false;
                    break;
                }
                x = static_cast<float>(stos.back().x);
                y = static_cast<float>(stos.back().y);
                mx = my = 0;
                t = stos.back().t;
                stos.pop_back();
                break;
            default: break;
        }
    }
    std::int64_t obroty(double dk) const { return static_cast<std::int64_t>(std::nearbyint(dk / q)); }
    // Symbol c's expansion at `poziom` >= 1 from here.
    void czesc(unsigned char c, int poziom) {
        const Kawalek* kw = s.kawalek_na(c, poziom);
        if (mx == 0 && my == 0) {
            const std::uint64_t kp = nr_przebiegu(c, poziom, kw);
            klucz_przejscia(klucz, kp, x, y, e, k < 0, klasa_stopni(static_cast<double>(k) + q * static_cast<double>(t)));
            const auto it = sk.przejscia.find(klucz);
            if (it != sk.przejscia.end()) {
                const Skroty::Przejscie& w = it->second;
                if (w.nie) {
                    ok = false;
                    return;
                }
                // With only the newest noted, every older save is out of reach.
                const auto pz = sk.przebiegi.find(kp);
                if (pz == sk.przebiegi.end() || w.otwarte.size() < pz->second.otwarte) stos.clear();
                for (const Skroty::OtwartyZapis& z : w.otwarte) stos.push_back({z.x, z.y, t + obroty(z.dk)});
                x = w.x;
                y = w.y;
                t += obroty(w.dk);
                return;
            }
        }
        rozwin(c, poziom);
    }
    // Its parts.
    void rozwin(unsigned char c, int poziom) {
        for (const char ch : s.wzor(c)) {
            const unsigned char u = static_cast<unsigned char>(ch);
            if (poziom == 1 || !s.rozwija(u)) symbol(ch);
            else czesc(u, poziom - 1);
            if (!ok) return;
        }
    }
};

// Whether the expansion noted at `st` may be jumped from every heading of
// its start's class: see PoKlasach.
bool po_klasach(Skroty& sk, const Slowo& s, const StartZmienny& st) {
    Stopnie* t = sk.stopnie.tablica();
    const auto pz = sk.przebiegi.find(st.kp);
    if (!t || pz == sk.przebiegi.end()) return false;
    const Skroty::Przebieg& p = pz->second;
    const Skroty::Binada& b = binada(sk, st.kat);
    if (b.q == 0) return false;
    const int g = grupa_stopni(st.kat);
    std::vector<Skroty::KrokKlasy>& kroki = sk.kroki_klas;
    kroki.clear();
    for (std::int64_t i = p.tmin; i <= p.tmax; ++i) {
        const int kl = klasa_stopni(static_cast<double>(st.kat) + b.q * static_cast<double>(i));
        // Steady, or on an axis (powtorka_zmienna took no other): there its
        // long component, the tiny one taken as 0.
        Skroty::KrokKlasy d{t->wpis(g, kl).b, t->wpis(g, kl).a, co_klasa(*t, g, kl)};
        if (d.os != KLASY_STALE) na_osi(kl, t->os_dl, 0.0f, d.b, d.a);
        kroki.push_back(d);
    }
    sk.zapisy_klas.clear();
    PoKlasach w{sk, s, kroki.data() - p.tmin, sk.zapisy_klas, static_cast<float>(t->od_osi(g)), t->drobny(g),
                st.kat, b.q, b.e, st.x, st.y};
    w.rozwin(st.c, st.poziom);
    return w.ok && w.mx == 0 && w.my == 0;
}

}  // namespace

bool powtorka_zmienna_mozliwa(Skroty& sk, const Zolw& z) {
    return DELTA_STOPNI_ZNANA && wlaczony(sk, SKROT_ZMIENNE_POWTORKA) && z.dlugosc != 0 &&
           miedzy_binadami(z.kat);
}

Powtorka powtorka_zmienna(Skroty& sk, Zolw& z, const Slowo& s, unsigned char c, int poziom, const Kawalek* kw, const Obraz& img,
                          StartZmienny& st) {
    if (!powtorka_zmienna_mozliwa(sk, z) || poziom < 1 || poziom >= POZIOMY_DLUGOSCI) return Powtorka::nie;
    Stopnie* t = sk.stopnie.tablica();
    if (!t) return Powtorka::nie;
    // A turn adds q, the angle rounded to the binade's unit u. At a tie the
    // sum rounds to the even multiple of u: from an even heading that is
    // always the even one of the two multiples around the angle, and the
    // heading stays even (from an odd one the first turn would differ).
    const float k = z.kat;
    const int e = wykladnik(k);
    const Skroty::Binada& b = binada(sk, k);
    if (!b.ok) return Powtorka::nie;
    const double q = b.q;
    const std::uint64_t kp = nr_przebiegu(c, poziom, kw);
    Skroty::Przebieg& p = przebieg(sk, s, c, poziom, kw, kp);
    // Where it cannot be taken whole, its parts may be, if it goes back to
    // saves, in a binade where most classes are steady.
    const int g = grupa_stopni(k);
    const Powtorka inaczej = p.wraca && 4 * t->stale_[g] >= 3 * 360 ? Powtorka::czesci : Powtorka::nie;
    if (!p.ok || !w_binadzie(b, k, p.tmin, p.tmax)) return inaczej;
    // ... and of a class whose step needs no delta, or on an axis (see
    // PoKlasach).
    const std::uint32_t kl = static_cast<std::uint32_t>((e * 2 + (k < 0)) * 360 + klasa_stopni(k));
    auto sc = p.stale.find(kl);
    if (sc == p.stale.end()) {
        std::uint8_t klasy = KLASY_STALE;
        for (std::int64_t i = p.tmin; i <= p.tmax && !(klasy & KLASY_ZMIENNE); ++i)
            klasy |= co_klasa(*t, g, klasa_stopni(static_cast<double>(k) + q * static_cast<double>(i)));
        sc = p.stale.emplace(kl, klasy).first;
    }
    const bool osie = sc->second != KLASY_STALE;
    if ((sc->second & KLASY_ZMIENNE) || (osie && !wlaczony(sk, SKROT_ZMIENNE_OSIE))) return inaczej;
    // The start by its floats' bits: from the same ones, the same sums.
    if (!std::isfinite(z.px) || !std::isfinite(z.py)) return Powtorka::czesci;
    klucz_przejscia(st.klucz, kp, z.px, z.py, e, k < 0, klasa_stopni(k));
    if (sk.przejscia_obrazu != &img) {
        sk.przejscia.clear();
        sk.przejscia_bajty = 0;
        sk.przejscia_obrazu = &img;
    }
    const auto it = sk.przejscia.find(st.klucz);
    if (it == sk.przejscia.end()) {
        if (sk.przejscia_bajty + bajty_przejscia(st.klucz, std::min(p.otwarte, z.zasieg_zapisow)) > PAMIEC_PRZEJSC)
            return Powtorka::czesci;
        st.kat = k;
        st.x = z.px;
        st.y = z.py;
        st.otwarte = p.otwarte;
        st.kp = kp;
        st.c = c;
        st.poziom = poziom;
        st.osie = osie;
        return Powtorka::zapisz;
    }
    const Skroty::Przejscie& w = it->second;
    if (w.nie) return inaczej;
    // With only the newest noted, every older save is out of reach.
    if (w.otwarte.size() < p.otwarte) zdejmij_zapisy(z, z.stos_x.size());
    for (const Skroty::OtwartyZapis& o : w.otwarte)
        dopisz_zapis(z, o.x, o.y, static_cast<float>(static_cast<double>(k) + o.dk));
    const double nk = static_cast<double>(k) + w.dk;
    const Stopnie::Wpis& wk = t->wpis(g, klasa_stopni(nk));
    z.kat = static_cast<float>(nk);
    // The end's step: its class's, or on an axis its own.
    float kb = wk.b, ka = wk.a;
    if (!wk.staly && !krok_z_tablicy(t, z.kat, kb, ka)) krok_dla(z.kat, z.dlugosc, kb, ka);
    z.odloz(w.x, w.y, kb, ka);
    ++sk.odpalenia[SKROT_ZMIENNE_POWTORKA];
    if (osie) ++sk.odpalenia[SKROT_ZMIENNE_OSIE];
    return Powtorka::skok;
}

void zapamietaj_zmienny(Skroty& sk, Zolw& z, const Slowo& s, const StartZmienny& st) {
    // Of the saves it leaves open, only as many as the rest of the word can
    // reach matter: the turtle keeps no more (Zolw::zapomnij_niepotrzebne).
    const std::size_t n = std::min(st.otwarte, z.zasieg_zapisow);
    if (z.stos_x.size() < n) return;
    const std::size_t od = z.stos_x.size() - n;
    if (sk.przejscia_bajty + bajty_przejscia(st.klucz, n) > PAMIEC_PRZEJSC) return;
    Skroty::Przejscie w;
    // Through an axis, only if every heading of the class draws it alike;
    // else noted as not to be jumped, so as not to be followed again.
    w.nie = st.osie && !po_klasach(sk, s, st);
    const std::size_t bajty = bajty_przejscia(st.klucz, w.nie ? 0 : n);
    if (!w.nie) {
        w.x = z.px;
        w.y = z.py;
        w.dk = static_cast<double>(z.kat) - static_cast<double>(st.kat);
        w.otwarte.reserve(n);
        for (std::size_t i = od; i < z.stos_x.size(); ++i)
            w.otwarte.push_back(
                {z.stos_x[i], z.stos_y[i], static_cast<double>(z.stos_kat[i]) - static_cast<double>(st.kat)});
    }
    sk.przejscia_bajty += bajty;
    sk.przejscia.emplace(st.klucz, std::move(w));
}

// Here, where every type the shortcuts' data holds is complete.
