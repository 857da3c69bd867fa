// The table of tries every prepared piece goes through, and the accounts
// that keep back a try that does not pay.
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
// SPOSOBY; the driver (prowadzenie.cpp) offers each expansion to the float
// repeat (powtorka_zmienna) and the subtree jump before it is opened.
#include "skroty/wspolne.h"

namespace skr {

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
// A try that notes what it misses, for a jump the next time (piece again,
// the repeat), has no account (`notuje`): its chances pay later, not at
// once, and an account judging each chance alone would keep it back before
// it had noted anything (the repeat on `F` -> `F[+F]F]-F[F` at 90 degrees:
// 1.2 times as slow). Its miss is a look-up.
struct Proba {
    Skrot skrot;
    bool (*straz)(const Stan&);
    bool (*sposob)(Stan&);
    bool notuje = false;
};
constexpr Proba TABELA[] = {
    // balanced, from the very floats it was drawn from before: one jump to where it ended
    {SKROT_ZMIENNE_PONOWNIE, zrownowazony, [](Stan& s) { return przeskok_ponowny(s.sk, s.z, s.p, s.j, s.img); }, true},
    // wholly off the image by a whole pixel, on the lattice: one jump by its traces
    {SKROT_KRATA, na_kracie_mozna, [](Stan& s) { return przeskok_na_kracie(s.sk, s.z, s.p, s.j, s.img); }},
    // on the lattice, from a start it was drawn from before: one jump by its traces
    {SKROT_POWTORKA, na_kracie_mozna, [](Stan& s) { return powtorka(s.sk, s.z, s.p, s.j, s.img); }, true},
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


// What a start noted for piece again may take, about: the entry and the
// map's own bookkeeping. They are noted while they fit the shortcuts'
// budget (Skroty::zmiesci).
constexpr std::size_t BAJTY_PONOWNEGO =
    sizeof(std::pair<const Skroty::StartKawalka, Skroty::KoniecKawalka>) + Skroty::NARZUT_WEZLA;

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
    sk.do_obrazu(img);
    const auto it = sk.ponowne.find(st);
    if (it == sk.ponowne.end()) return false;
    const Skroty::KoniecKawalka& k = it->second;
    z.odloz(k.x, k.y, k.b, k.a);
    z.kat = k.kat;
    return true;
}

// Notes where the balanced piece that started at `st` left the turtle.
void zapamietaj_kawalek(Skroty& sk, const Zolw& z, const Skroty::StartKawalka& st) {
    if (!sk.zmiesci(BAJTY_PONOWNEGO, sk.ponowne_bajty, Skroty::PONOWNE_NAJWIECEJ)) return;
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
        if (!proba.notuje && !sz.szansa(sk, proba.skrot)) continue;
        if (proba.sposob(st)) {
            ++sk.odpalenia[proba.skrot];
            // All but the box tests leave the piece's lines undrawn: a brush still counts them.
            if (st.img.pedzel && proba.skrot != SKROT_RAMKA && proba.skrot != SKROT_ZMIENNE_RAMKA)
                pomin_linie(*st.img.pedzel, st.p.ile_F);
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

}  // namespace skr

using namespace skr;

const char* const NAZWY_SKROTOW[ILE_SKROTOW] = {"exact headings", "lattice jump", "far jump", "dry run",
                                                "box test", "zero steps", "subtree jump", "shared stack",
                                                "repeat", "float moves",
                                                "float far jump", "float box test", "float step memo",
                                                "whole-degree steps", "float repeat", "net-turn steps",
                                                "piece again", "float repeat on axes"};


void UsunSkroty::operator()(Skroty* s) const { delete s; }

Skroty& SkrotyRysunku::zacznij(Zolw& z) {
    z.stopnie.ustaw(z.dlugosc, (wlaczone & bit(SKROT_STOPNIE)) != 0);
    dane.reset(new Skroty(z, wlaczone));
    return *dane;
}

void SkrotyRysunku::zakoncz(const Zolw& z) {
    if (dane) dane->odpalenia[SKROT_STOPNIE] = z.stopnie.trafienia();
}

Konto* konto(Skroty& sk, Skrot s) { return (sk.wlaczone & WYCOFYWANIE) ? &sk.konta[s] : nullptr; }
void odmowa(Skroty& sk, Skrot s, unsigned powod) { ++sk.odmowy[s][powod]; }

Odpalenia odpalenia(const SkrotyRysunku& r) { return r.dane ? r.dane->odpalenia : Odpalenia{}; }
Odmowy odmowy(const SkrotyRysunku& r) { return r.dane ? r.dane->odmowy : Odmowy{}; }
const char* const NAZWY_POWODOW[ILE_POWODOW] = {"guard", "backed off", "refused"};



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
        if (dokl) narysuj_dokladnie(sk, z, p, j, img);
        else narysuj_zmiennie(sk, z, p, img);
    }
    if (dokl) zapamietaj_start(sk);
    if (wziety != SKROT_ZMIENNE_PONOWNIE && p.zrownowazony && wlaczony(sk, SKROT_ZMIENNE_PONOWNIE))
        zapamietaj_kawalek(sk, z, start);
    sz.rozlicz(sk, kw.tekst.size());
    return true;
}
