#include "losowanie.h"

#include <algorithm>
#include <bitset>
#include <climits>

namespace {

// ---- sizes that saturate ----

struct Ile {
    std::uint64_t w = 0;
    bool nas = false;  // the true value exceeds UINT64_MAX
    bool operator==(const Ile& o) const { return w == o.w && nas == o.nas; }
};

Ile plus(Ile x, Ile y) {
    Ile z;
    z.nas = x.nas || y.nas || __builtin_add_overflow(x.w, y.w, &z.w);
    if (z.nas) z.w = UINT64_MAX;
    return z;
}

// ---- the brackets over every choice ----

// Bounds of what a stretch of the word does to the stack of saves, over
// every choice of its alternatives (the quantities of Slowo's brackets, with
// the end's height above the lowest point r and below the highest q): the
// net sum between bmin and bmax, its lowest value at least dmin, its highest
// at most gmax, and the rest at most as given. Each bound of a
// concatenation grows with the bounds above and falls with those below, so
// bounds of the parts give bounds of the whole.
struct Koperta {
    std::int64_t bmin = 0, bmax = 0, dmin = 0, gmax = 0, rmax = 0, qmax = 0, wmax = 0, smax = 0;
    bool operator==(const Koperta& o) const {
        return bmin == o.bmin && bmax == o.bmax && dmin == o.dmin && gmax == o.gmax && rmax == o.rmax &&
               qmax == o.qmax && wmax == o.wmax && smax == o.smax;
    }
};

constexpr std::int64_t GRANICA = std::int64_t{1} << 62;
std::int64_t nas(std::int64_t v) { return std::max(-GRANICA, std::min(GRANICA, v)); }

Koperta koperta_symbolu(unsigned char polecenie) {
    if (polecenie == '[') return Koperta{1, 1, 0, 1, 1, 0, 1, 0};
    if (polecenie == ']') return Koperta{-1, -1, -1, 0, 0, 1, 0, 1};
    return Koperta{};
}

// x then y.
Koperta po_sobie(const Koperta& x, const Koperta& y) {
    Koperta z;
    z.bmin = nas(x.bmin + y.bmin);
    z.bmax = nas(x.bmax + y.bmax);
    z.dmin = std::min(x.dmin, nas(x.bmin + y.dmin));
    z.gmax = std::max(x.gmax, nas(x.bmax + y.gmax));
    z.rmax = std::max(nas(x.rmax + y.bmax), y.rmax);
    z.qmax = std::max(nas(x.qmax - y.bmin), y.qmax);
    z.wmax = std::max({x.wmax, y.wmax, nas(x.rmax + y.gmax)});
    z.smax = std::max({x.smax, y.smax, nas(x.qmax - y.dmin)});
    return z;
}

// x or y.
Koperta albo(const Koperta& x, const Koperta& y) {
    return Koperta{std::min(x.bmin, y.bmin), std::max(x.bmax, y.bmax), std::min(x.dmin, y.dmin),
                   std::max(x.gmax, y.gmax),  std::max(x.rmax, y.rmax), std::max(x.qmax, y.qmax),
                   std::max(x.wmax, y.wmax),  std::max(x.smax, y.smax)};
}

// ---- the rules as the level by level bounds need them ----

// A word: runs of plain symbols, each followed by a rewritten one (its
// index among the reachable ones, -1 after the last run).
struct Opis {
    struct Element {
        Koperta przed;  // the plain run before it
        int sym;
    };
    std::uint64_t zwykle = 0, zwykle_f = 0;
    std::vector<Element> el;
};

Opis opisz(const std::string& w, const std::array<Warianty, 256>& war, const std::array<int, 256>& indeks,
           const std::array<unsigned char, 256>& polecenie) {
    Opis o;
    Koperta run;
    for (const char ch : w) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (!war[c].wzory.empty()) {
            o.el.push_back({run, indeks[c]});
            run = Koperta{};
        } else {
            ++o.zwykle;
            if (polecenie[c] == 'F') ++o.zwykle_f;
            run = po_sobie(run, koperta_symbolu(polecenie[c]));
        }
    }
    o.el.push_back({run, -1});
    return o;
}

// Every bound of one level, for every reachable rewritten symbol.
struct Poziom {
    std::vector<Ile> lmax, lmin, fmax;
    std::vector<Koperta> kop;
    std::vector<double> srednia;  // the length to be expected, for the progress line only
    bool operator==(const Poziom& o) const { return lmax == o.lmax && lmin == o.lmin && fmax == o.fmax && kop == o.kop; }
};

// One word's bounds from the bounds of the level before.
struct Wynik {
    Ile lmax, lmin, fmax;
    Koperta kop;
    double srednia = 0;
};
Wynik zloz(const Opis& o, const Poziom& p) {
    Wynik w{{o.zwykle, false}, {o.zwykle, false}, {o.zwykle_f, false}, {}, static_cast<double>(o.zwykle)};
    for (const Opis::Element& e : o.el) {
        w.kop = po_sobie(w.kop, e.przed);
        if (e.sym < 0) break;
        const std::size_t s = static_cast<std::size_t>(e.sym);
        w.lmax = plus(w.lmax, p.lmax[s]);
        w.lmin = plus(w.lmin, p.lmin[s]);
        w.fmax = plus(w.fmax, p.fmax[s]);
        w.kop = po_sobie(w.kop, p.kop[s]);
        w.srednia += p.srednia[s];
    }
    return w;
}

// The work we agree to spend on the bounds, in elements times levels.
constexpr std::uint64_t BUDZET = 100000000ULL;

// The passes that matter: none after the first word without a rewritten
// symbol, which then stays. A rewritten symbol still there after as many
// passes as there are symbols (and one more) came through a cycle of the
// rules, which keeps bringing one in: then every pass matters.
int potrzebne_przebiegi(const std::string& aksjomat, const std::array<Warianty, 256>& war, int n) {
    std::array<std::bitset<256>, 256> daje;
    for (int c = 0; c < 256; ++c)
        for (const std::string& w : war[static_cast<std::size_t>(c)].wzory)
            for (const char ch : w) daje[static_cast<std::size_t>(c)].set(static_cast<unsigned char>(ch));
    std::bitset<256> jest, przepisywane;
    for (int c = 0; c < 256; ++c) przepisywane[static_cast<std::size_t>(c)] = !war[static_cast<std::size_t>(c)].wzory.empty();
    for (const char ch : aksjomat) jest.set(static_cast<unsigned char>(ch));
    for (int k = 0; k < n; ++k) {
        if ((jest & przepisywane).none()) return k;
        if (k > 257) return n;
        std::bitset<256> nast = jest & ~przepisywane;
        for (int c = 0; c < 256; ++c)
            if (jest[static_cast<std::size_t>(c)] && przepisywane[static_cast<std::size_t>(c)]) nast |= daje[static_cast<std::size_t>(c)];
        jest = nast;
    }
    return n;
}

}  // namespace

void SlowoLosowe::zbuduj_pule() {
    pula.clear();
    najdluzszy = 1;
    for (Warianty& w : warianty) {
        w.od.clear();
        for (const std::string& t : w.polecenia) {
            w.od.push_back(static_cast<std::uint32_t>(pula.size()));
            pula.insert(pula.end(), t.begin(), t.end());
            pula.resize(pula.size() + BLOK_PULI - t.size() % BLOK_PULI, '.');
            najdluzszy = std::max(najdluzszy, t.size());
        }
    }
}

namespace {

// The rewritten symbols in reach, through every alternative, each with its
// place in the list, and every alternative of each described.
struct Zasieg {
    std::vector<unsigned char> lista;
    std::array<int, 256> indeks{};
    std::vector<std::vector<Opis>> opisy;
    std::uint64_t koszt = 1;  // elements of all the descriptions, and one
};

Zasieg w_zasiegu(const std::string& aksjomat, const std::array<Warianty, 256>& war,
                 const std::array<unsigned char, 256>& polecenie) {
    Zasieg z;
    std::array<bool, 256> widziany{};
    auto odwiedz = [&](const std::string& w) {
        for (const char ch : w) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (!war[c].wzory.empty() && !widziany[c]) {
                widziany[c] = true;
                z.indeks[c] = static_cast<int>(z.lista.size());
                z.lista.push_back(c);
            }
        }
    };
    odwiedz(aksjomat);
    for (std::size_t i = 0; i < z.lista.size(); ++i)
        for (const std::string& w : war[z.lista[i]].wzory) odwiedz(w);
    z.opisy.resize(z.lista.size());
    for (std::size_t i = 0; i < z.lista.size(); ++i)
        for (const std::string& w : war[z.lista[i]].wzory) {
            z.opisy[i].push_back(opisz(w, war, z.indeks, polecenie));
            z.koszt += z.opisy[i].back().el.size();
        }
    return z;
}

// Every symbol's bounds at level 0: itself.
Poziom poziom_zero(const Zasieg& z, const std::array<unsigned char, 256>& polecenie) {
    const std::size_t ile = z.lista.size();
    Poziom p;
    p.lmax.assign(ile, Ile{1, false});
    p.lmin = p.lmax;
    p.fmax.resize(ile);
    p.kop.resize(ile);
    p.srednia.assign(ile, 1.0);
    for (std::size_t i = 0; i < ile; ++i) {
        p.fmax[i].w = polecenie[z.lista[i]] == 'F' ? 1 : 0;
        p.kop[i] = koperta_symbolu(polecenie[z.lista[i]]);
    }
    return p;
}

// Every symbol's bounds one level on, over its alternatives: the most, the
// least, either's brackets, and the length expected by the weights.
void poziom_dalej(const Zasieg& z, const std::array<Warianty, 256>& war, const Poziom& p, Poziom& nast) {
    for (std::size_t i = 0; i < z.lista.size(); ++i) {
        const Warianty& wr = war[z.lista[i]];
        auto udzial = [&](std::size_t j) {
            return static_cast<double>(wr.progi[j] - (j ? wr.progi[j - 1] : 0)) / static_cast<double>(wr.suma);
        };
        Wynik w = zloz(z.opisy[i][0], p);
        double srednia = w.srednia * udzial(0);
        for (std::size_t j = 1; j < z.opisy[i].size(); ++j) {
            const Wynik v = zloz(z.opisy[i][j], p);
            if (v.lmax.nas || v.lmax.w > w.lmax.w) w.lmax = v.lmax;
            if (!v.lmin.nas && (w.lmin.nas || v.lmin.w < w.lmin.w)) w.lmin = v.lmin;
            if (v.fmax.nas || v.fmax.w > w.fmax.w) w.fmax = v.fmax;
            w.kop = albo(w.kop, v.kop);
            srednia += v.srednia * udzial(j);
        }
        nast.srednia[i] = srednia;
        nast.lmax[i] = w.lmax;
        nast.lmin[i] = w.lmin;
        nast.fmax[i] = w.fmax;
        nast.kop[i] = w.kop;
    }
}

}  // namespace

MiaraLosowa zmierz_losowe(const std::string& aksjomat, const std::array<Warianty, 256>& war,
                          const std::array<unsigned char, 256>& polecenie, int n, std::uint64_t najdluzsze,
                          std::int64_t najwiecej_zapisow) {
    MiaraLosowa m;
    const int efekt = potrzebne_przebiegi(aksjomat, war, std::max(n, 0));
    const Zasieg z = w_zasiegu(aksjomat, war, polecenie);
    m.najwiecej = static_cast<int>(std::min<std::uint64_t>(NAJWIEKSZA_GLEBOKOSC_LOSOWA, BUDZET / z.koszt));
    Poziom p = poziom_zero(z, polecenie), nast = p;
    const Opis ax = opisz(aksjomat, war, z.indeks, polecenie);
    Wynik calosc = zloz(ax, p);
    bool staly = false;
    for (int k = 1; k <= std::min(efekt, m.najwiecej) && !staly; ++k) {
        poziom_dalej(z, war, p, nast);
        staly = nast == p;  // and so at every level after
        std::swap(p, nast);
        calosc = zloz(ax, p);
        if (calosc.lmax.nas || calosc.lmax.w > najdluzsze) {
            m.werdykt = MiaraLosowa::Werdykt::za_dlugie;
            m.przed_koncem = k < efekt;
            break;
        }
    }
    m.dl = calosc.lmax.w;
    m.dl_nasycony = calosc.lmax.nas;
    m.f = calosc.fmax.w;
    m.f_nasycony = calosc.fmax.nas;
    m.gorna = !(calosc.lmax == calosc.lmin);
    m.srednia = calosc.srednia;
    m.glebokosc = efekt;
    m.szczyt = calosc.kop.wmax;
    m.zasieg = calosc.kop.smax;
    if (m.werdykt != MiaraLosowa::Werdykt::gotowe) return m;
    if (calosc.lmax.w > najdluzsze) m.werdykt = MiaraLosowa::Werdykt::za_dlugie;  // the axiom itself
    else if (efekt > m.najwiecej) m.werdykt = MiaraLosowa::Werdykt::za_glebokie;
    else if (std::min(m.szczyt, m.zasieg) > najwiecej_zapisow) m.werdykt = MiaraLosowa::Werdykt::za_duzo_zapisow;
    return m;
}
