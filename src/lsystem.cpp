#include "lsystem.h"

#include <algorithm>
#include <climits>
#include <utility>


std::string zbior;
std::string regula;
std::string regula_wzor;
std::string regula2;
std::string regula_wzor2;
float przyrost_kat = 0.0f;
int ilosc_regul = 0;
int it = 0;
Slowo slowo;

std::array<unsigned char, 256> polecenia_wprost() {
    std::array<unsigned char, 256> t{};
    for (std::size_t c = 0; c < t.size(); ++c) t[c] = static_cast<unsigned char>(c);
    return t;
}

Reguly zbuduj_reguly(const std::string& r1, const std::string& w1,
                     const std::string& r2, const std::string& w2) {
    Reguly r;
    auto dodaj = [&r](const std::string& sym, const std::string& wz) {
        if (sym.empty()) return;
        const unsigned char c = static_cast<unsigned char>(sym[0]);
        r.wzor[c] = wz;
        r.jest[c] = !(wz.size() == 1 && static_cast<unsigned char>(wz[0]) == c);
    };
    dodaj(r2, w2);  // rule 1 is tested first, so it overrides rule 2
    dodaj(r1, w1);
    return r;
}

void przebieg(const std::string& slowo_we, const Reguly& r, std::string& wynik) {
    wynik.clear();
    for (const char ch : slowo_we) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (r.jest[c]) wynik += r.wzor[c];
        else wynik += ch;
    }
}

std::string przepisz(const std::string& aksjomat, const Reguly& r, int n) {
    std::string s = aksjomat, nast;
    for (int i = 0; i < n; ++i) {
        przebieg(s, r, nast);
        s.swap(nast);
    }
    return s;
}

namespace {

Liczba dodaj(Liczba x, Liczba y) {
    Liczba z;
    z.nasycony = x.nasycony || y.nasycony || __builtin_add_overflow(x.w, y.w, &z.w);
    if (z.nasycony) z.w = UINT64_MAX;
    return z;
}

Liczba iloczyn(Liczba x, Liczba y) {
    if ((x.w == 0 && !x.nasycony) || (y.w == 0 && !y.nasycony)) return Liczba{};
    Liczba z;
    z.nasycony = x.nasycony || y.nasycony || __builtin_mul_overflow(x.w, y.w, &z.w);
    if (z.nasycony) z.w = UINT64_MAX;
    return z;
}

// Polynomial hash modulo the Mersenne prime 2^61 - 1; a word's hash and
// base^length combine under concatenation without the words themselves.
constexpr std::uint64_t MOD = (1ULL << 61) - 1;
constexpr std::uint64_t BAZA = 1000003ULL * 7919ULL + 12345ULL;

std::uint64_t mulmod(std::uint64_t a, std::uint64_t b) {
    __extension__ typedef unsigned __int128 u128;
    const u128 p = static_cast<u128>(a) * b;
    std::uint64_t lo = static_cast<std::uint64_t>(p & MOD), hi = static_cast<std::uint64_t>(p >> 61);
    std::uint64_t s = lo + hi;
    if (s >= MOD) s -= MOD;
    return s;
}

struct Hasz {
    std::uint64_t h = 0;   // hash of the word
    std::uint64_t pw = 1;  // BAZA^length
    void dopisz(const Hasz& o) {
        h = mulmod(h, o.pw) + o.h;
        if (h >= MOD) h -= MOD;
        pw = mulmod(pw, o.pw);
    }
};

Hasz hasz_symbolu(unsigned char c) { return Hasz{static_cast<std::uint64_t>(c) + 1, BAZA}; }

// One rule symbol's replacement, reduced to what the size recurrences need.
struct Opis {
    std::uint64_t zwykle = 0;     // symbols that are not rewritten
    std::uint64_t zwykle_f = 0;   // ... of which F
    std::vector<int> kolejne;     // the rewritten symbols, as indexes into the symbol list, in order
    std::vector<Hasz> przerwy;    // hash of the plain run before each of them, and after the last
};

constexpr std::size_t BUDZET_KAWALKOW = 1u << 22;    // symbols in all prepared pieces
constexpr int OKNO_POWTORZEN = 64;                   // levels watched for a repeating word

bool jest_poleceniem(char c) {
    return c == 'F' || c == 'f' || c == '+' || c == '-' || c == '[' || c == ']';
}

// The size recurrences are linear: with the symbols' lengths (or F counts)
// and a 1 as the vector v, one level is v' = T v for T = [[M, c], [0, 1]],
// M counting the rewritten symbols in each replacement and c the others.
// Moves `len` and `fs` on by `kroki` levels with T^kroki, by squaring.
using Macierz = std::vector<std::vector<Liczba>>;

Macierz razy_m(const Macierz& a, const Macierz& b) {
    const std::size_t n = a.size();
    Macierz c(n, std::vector<Liczba>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t j = 0; j < n; ++j) c[i][j] = dodaj(c[i][j], iloczyn(a[i][k], b[k][j]));
    return c;
}

void dalej_o(const std::vector<Opis>& opis, long long kroki, std::vector<Liczba>& len, std::vector<Liczba>& fs) {
    const std::size_t m = opis.size();
    auto potega = [&](bool f) {
        Macierz t(m + 1, std::vector<Liczba>(m + 1)), wynik(m + 1, std::vector<Liczba>(m + 1));
        for (std::size_t i = 0; i < m; ++i) {
            for (int j : opis[i].kolejne) t[i][static_cast<std::size_t>(j)] = dodaj(t[i][static_cast<std::size_t>(j)], Liczba{1, false});
            t[i][m] = Liczba{f ? opis[i].zwykle_f : opis[i].zwykle, false};
        }
        t[m][m] = Liczba{1, false};
        for (std::size_t i = 0; i <= m; ++i) wynik[i][i] = Liczba{1, false};
        for (long long e = kroki; e > 0; e >>= 1) {
            if (e & 1) wynik = razy_m(wynik, t);
            t = razy_m(t, t);
        }
        return wynik;
    };
    for (bool f : {false, true}) {
        const Macierz p = potega(f);
        std::vector<Liczba>& v = f ? fs : len;
        std::vector<Liczba> nowe(m);
        for (std::size_t i = 0; i < m; ++i) {
            Liczba x = p[i][m];
            for (std::size_t j = 0; j < m; ++j) x = dodaj(x, iloczyn(p[i][j], v[j]));
            nowe[i] = x;
        }
        v = nowe;
    }
}

// ---- the steps of Slowo::przygotuj ----

// The rule symbols that can ever appear: those in the axiom and, through the
// replacements, those they bring in; each with its place in that list.
struct Symbole {
    std::vector<unsigned char> lista;
    std::array<int, 256> indeks{};
};

Symbole osiagalne_symbole(const std::string& aksjomat, const Reguly& r) {
    Symbole s;
    std::array<bool, 256> osiagalny{};
    auto odwiedz = [&](const std::string& w) {
        for (char ch : w) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (r.jest[c] && !osiagalny[c]) {
                osiagalny[c] = true;
                s.lista.push_back(c);
            }
        }
    };
    odwiedz(aksjomat);
    for (std::size_t i = 0; i < s.lista.size(); ++i) odwiedz(r.wzor[s.lista[i]]);
    for (std::size_t i = 0; i < s.lista.size(); ++i) s.indeks[s.lista[i]] = static_cast<int>(i);
    return s;
}

// Every reachable symbol's replacement, reduced to what the recurrences need.
std::vector<Opis> opisz_wzory(const Symbole& s, const Reguly& r) {
    std::vector<Opis> opis(s.lista.size());
    for (std::size_t i = 0; i < s.lista.size(); ++i) {
        Opis& o = opis[i];
        Hasz run;
        for (char ch : r.wzor[s.lista[i]]) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (r.jest[c]) {
                o.kolejne.push_back(s.indeks[c]);
                o.przerwy.push_back(run);
                run = Hasz{};
            } else {
                ++o.zwykle;
                if (r.polecenie[c] == 'F') ++o.zwykle_f;
                run.dopisz(hasz_symbolu(c));
            }
        }
        o.przerwy.push_back(run);
    }
    return opis;
}

// The axiom as the recurrences see it: its plain symbols (and F among them),
// and how often each rule symbol occurs in it.
struct OpisAksjomatu {
    std::uint64_t zwykle = 0, zwykle_f = 0;
    std::vector<std::uint64_t> ile;

    // The word's size for the symbols' sizes `v` (lengths or F counts).
    Liczba suma(const std::vector<Liczba>& v, bool f) const {
        Liczba t{f ? zwykle_f : zwykle, false};
        for (std::size_t i = 0; i < ile.size(); ++i) t = dodaj(t, iloczyn(Liczba{ile[i], false}, v[i]));
        return t;
    }
};

OpisAksjomatu opisz_aksjomat(const std::string& aksjomat, const Reguly& r, const Symbole& s) {
    OpisAksjomatu ax;
    ax.ile.assign(s.lista.size(), 0);
    for (char ch : aksjomat) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (r.jest[c]) ++ax.ile[static_cast<std::size_t>(s.indeks[c])];
        else {
            ++ax.zwykle;
            if (r.polecenie[c] == 'F') ++ax.zwykle_f;
        }
    }
    return ax;
}

// One more level: every symbol's length and F count from the level before.
void dlugosci_dalej(const std::vector<Opis>& opis, const std::vector<Liczba>& len, const std::vector<Liczba>& fs,
                    std::vector<Liczba>& nlen, std::vector<Liczba>& nfs) {
    for (std::size_t i = 0; i < opis.size(); ++i) {
        Liczba l{opis[i].zwykle, false}, f{opis[i].zwykle_f, false};
        for (int j : opis[i].kolejne) {
            l = dodaj(l, len[static_cast<std::size_t>(j)]);
            f = dodaj(f, fs[static_cast<std::size_t>(j)]);
        }
        nlen[i] = l;
        nfs[i] = f;
    }
}

// One more level: every symbol's expansion's hash from the level before.
void hasze_dalej(const std::vector<Opis>& opis, const std::vector<Hasz>& hs, std::vector<Hasz>& nhs) {
    for (std::size_t i = 0; i < opis.size(); ++i) {
        Hasz h = opis[i].przerwy[0];
        for (std::size_t q = 0; q < opis[i].kolejne.size(); ++q) {
            h.dopisz(hs[static_cast<std::size_t>(opis[i].kolejne[q])]);
            h.dopisz(opis[i].przerwy[q + 1]);
        }
        nhs[i] = h;
    }
}

// What the measure found: the verdict, the passes that matter, the word's size.
struct Miara {
    Slowo::Stan stan = Slowo::Stan::gotowe;
    int glebokosc = 0;
    Liczba dl, f;
};

// The levels within which lengths that are going to stop changing have
// stopped: those of symbols outside any cycle of the rules settle after as
// many levels as the rules have symbols, and a cycle that lets its lengths
// grow once lets them grow for ever. Generous beyond that.
int poziomy_do_osiadania(std::size_t m) { return 4 * static_cast<int>(m) + 16; }

// The word's size after `n` passes, at once: the recurrences raised to the
// n-th power. Then, level by level but only over the first levels: the
// lengths and the hashes of every symbol's expansion, watched for the words
// to cycle (then the passes that matter are fewer). Neither grows with `n`,
// nor the levels' work with the rules' length beyond the few levels where
// the hashes are needed.
Miara zmierz(const std::vector<Opis>& opis, const OpisAksjomatu& ax, const std::vector<unsigned char>& syms, int n,
            const std::array<unsigned char, 256>& polecenie) {
    const std::size_t m = syms.size();
    std::vector<Liczba> len(m, Liczba{1, false}), fs(m), nlen(m), nfs(m);
    for (std::size_t i = 0; i < m; ++i) fs[i].w = polecenie[syms[i]] == 'F' ? 1 : 0;

    Miara wynik;
    if (m == 0) n = 0;  // no rule symbol in reach: the axiom stays
    {
        std::vector<Liczba> l = len, f = fs;
        dalej_o(opis, n, l, f);
        wynik.dl = ax.suma(l, false);
        wynik.f = ax.suma(f, true);
    }
    if (wynik.dl.nasycony || wynik.dl.w > NAJDLUZSZE_SLOWO) {
        wynik.stan = Slowo::Stan::za_dlugie;
        return wynik;
    }

    std::vector<Hasz> hs(m), nhs(m);
    for (std::size_t i = 0; i < m; ++i) hs[i] = hasz_symbolu(syms[i]);
    int efekt = n;
    struct Zapis {
        int k;
        std::vector<Hasz> h;
    };
    std::vector<Zapis> zapisy;
    bool stale = false;  // lengths stopped changing: the words may repeat
    const int osiadaja = poziomy_do_osiadania(m);
    for (int k = 1; k <= n; ++k) {
        if (!stale && k > osiadaja) break;  // still growing: they never repeat
        dlugosci_dalej(opis, len, fs, nlen, nfs);
        bool rowne = true;
        for (std::size_t i = 0; i < m; ++i)
            rowne = rowne && !nlen[i].nasycony && nlen[i].w == len[i].w;
        len.swap(nlen);
        fs.swap(nfs);
        if (rowne && !stale) {
            // From here on the lengths stay as they are, so the words can only
            // cycle: watch their hashes for a repeat.
            stale = true;
            zapisy.push_back({k - 1, hs});
        }
        hasze_dalej(opis, hs, nhs);
        hs.swap(nhs);
        if (!stale) continue;
        if (static_cast<int>(zapisy.size()) > OKNO_POWTORZEN) break;  // settled, but no repeat in sight
        for (const Zapis& z : zapisy) {
            bool same = true;
            for (std::size_t i = 0; i < m && same; ++i) same = z.h[i].h == hs[i].h && z.h[i].pw == hs[i].pw;
            if (same) {
                const int okres = k - z.k;
                efekt = z.k + (n - z.k) % okres;
                break;
            }
        }
        if (efekt != n) break;
        zapisy.push_back({k, hs});
    }
    if (efekt > NAJWIEKSZA_GLEBOKOSC) {
        wynik.stan = Slowo::Stan::za_glebokie;
        return wynik;
    }
    wynik.glebokosc = efekt;
    return wynik;
}

// ---- the brackets of a word, for the turtle's saved states ----

// What a stretch of the word does to the stack of saves, read as running sums
// of +1 for `[` and -1 for `]` from its start: the net sum, its lowest and
// highest value (0 counts, for the empty start), the most the stack can rise
// above its lowest point so far (with a `]` on an empty stack ignored, that
// is how deep a stack empty at the start gets), and the deepest any stretch
// that ends where this one ends goes below its own start. Saturating.
struct Nawiasy {
    std::int64_t bilans = 0, dol = 0, gora = 0, wzrost = 0, spadek = 0;
    bool operator==(const Nawiasy& o) const {
        return bilans == o.bilans && dol == o.dol && gora == o.gora && wzrost == o.wzrost && spadek == o.spadek;
    }
};

constexpr std::int64_t NAWIASY_MAX = std::int64_t{1} << 62;

std::int64_t nas(std::int64_t v) { return std::max(-NAWIASY_MAX, std::min(NAWIASY_MAX, v)); }

// x then y.
Nawiasy po_sobie(const Nawiasy& x, const Nawiasy& y) {
    Nawiasy z;
    z.bilans = nas(x.bilans + y.bilans);
    z.dol = std::min(x.dol, nas(x.bilans + y.dol));
    z.gora = std::max(x.gora, nas(x.bilans + y.gora));
    z.wzrost = std::max({x.wzrost, y.wzrost, nas(nas(x.bilans - x.dol) + y.gora)});
    z.spadek = std::max({x.spadek, y.spadek, nas(nas(x.gora - x.bilans) - y.dol)});
    return z;
}

Nawiasy nawiasy_symbolu(char c) {
    if (c == '[') return Nawiasy{1, 0, 1, 1, 0};
    if (c == ']') return Nawiasy{-1, -1, 0, 0, 1};
    return Nawiasy{};
}

// x repeated `razy` times, by doubling.
Nawiasy powtorz(Nawiasy x, std::uint64_t razy) {
    Nawiasy w;
    for (; razy > 0; razy >>= 1) {
        if (razy & 1) w = po_sobie(w, x);
        if (razy > 1) x = po_sobie(x, x);
    }
    return w;
}

// A word as the recurrence sees it: runs of one plain stretch followed by
// one rewritten symbol (as its index), the same run repeated `razy` times,
// then the plain end. A long rule of few different runs costs little.
struct Grupy {
    struct Grupa {
        Nawiasy przed;
        int sym;
        std::uint64_t razy;
        Nawiasy zapas;  // (przed, sym) repeated, once sym no longer changes
        bool zapas_gotowy = false;
    };
    std::vector<Grupa> g;
    Nawiasy koniec;
};

Grupy pogrupuj(const std::string& w, const Reguly& r, const Symbole& s) {
    Grupy gr;
    Nawiasy run;
    for (char ch : w) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (!r.jest[c]) {
            run = po_sobie(run, nawiasy_symbolu(ch));
            continue;
        }
        const int j = s.indeks[c];
        if (!gr.g.empty() && gr.g.back().sym == j && gr.g.back().przed == run) ++gr.g.back().razy;
        else gr.g.push_back({run, j, 1, Nawiasy{}, false});
        run = Nawiasy{};
    }
    gr.koniec = run;
    return gr;
}

// Compositions we agree to spend on following the brackets through the levels.
constexpr std::uint64_t BUDZET_NAWIASOW = 50000000ULL;

// The word's brackets after `n` passes: every rule symbol's expansion level
// by level (`staly_od`: the level from which it no longer changes), until
// they all stop changing.
Slowo::Zapisy policz_zapisy(const std::string& aksjomat, const Reguly& r, const Symbole& s, int n,
                            const std::array<int, 256>& staly_od) {
    const std::size_t m = s.lista.size();
    std::vector<Grupy> wzory(m);
    for (std::size_t i = 0; i < m; ++i) wzory[i] = pogrupuj(r.wzor[s.lista[i]], r, s);
    std::vector<Nawiasy> nw(m), nowe(m);
    for (std::size_t i = 0; i < m; ++i) nw[i] = nawiasy_symbolu(static_cast<char>(s.lista[i]));
    std::uint64_t koszt = 0;
    Slowo::Zapisy z;
    // The expansion of a group's symbol at level k - 1 (nw), its run repeated.
    auto grupa = [&](Grupy::Grupa& g, int k) {
        if (g.zapas_gotowy) return g.zapas;
        Nawiasy x = powtorz(po_sobie(g.przed, nw[static_cast<std::size_t>(g.sym)]), g.razy);
        koszt += 2 + 2 * static_cast<std::uint64_t>(64 - __builtin_clzll(g.razy));
        if (k - 1 >= staly_od[s.lista[static_cast<std::size_t>(g.sym)]]) {
            g.zapas = x;
            g.zapas_gotowy = true;
        }
        return x;
    };
    auto zloz = [&](Grupy& gr, int k) {
        Nawiasy w;
        for (Grupy::Grupa& g : gr.g) w = po_sobie(w, grupa(g, k));
        return po_sobie(w, gr.koniec);
    };
    for (int k = 1; k <= n; ++k) {
        for (std::size_t i = 0; i < m; ++i) nowe[i] = zloz(wzory[i], k);
        const bool te_same = nowe == nw;
        nw.swap(nowe);
        if (te_same) break;  // and so at every level after
        if (koszt > BUDZET_NAWIASOW) {
            z.znane = false;
            return z;
        }
    }
    Grupy ax = pogrupuj(aksjomat, r, s);
    const Nawiasy calosc = zloz(ax, n + 1);
    z.szczyt = calosc.wzrost;
    z.zasieg = calosc.spadek;
    return z;
}

// The level from which each rule symbol's expansion no longer changes: one
// past the latest of its rewritten symbols'; within a cycle, never (INT_MAX).
// Other symbols: 0.
std::array<int, 256> ustalone_poziomy(const Reguly& r, const Symbole& s) {
    std::array<int, 256> staly_od{};
    for (unsigned char c : s.lista) staly_od[c] = INT_MAX;
    for (std::size_t runda = 0; runda < s.lista.size(); ++runda) {
        for (unsigned char c : s.lista) {
            int od = 1;
            for (char ch : r.wzor[c]) {
                const int v = staly_od[static_cast<unsigned char>(ch)];
                if (v == INT_MAX) {
                    od = INT_MAX;
                    break;
                }
                od = std::max(od, v + 1);
            }
            staly_od[c] = od;
        }
    }
    return staly_od;
}

// Every rule symbol's expansion's length at levels 0 to `n`, or up to where
// one no longer fits.
std::vector<std::vector<std::uint64_t>> dlugosci_poziomow(const std::vector<Opis>& opis, int n) {
    const std::size_t m = opis.size();
    std::vector<std::vector<std::uint64_t>> d(m);
    std::vector<Liczba> len(m, Liczba{1, false}), fs(m), nlen(m), nfs(m);
    for (int k = 0;; ++k) {
        for (std::size_t i = 0; i < m; ++i) d[i].push_back(len[i].w);
        if (k >= n) break;
        dlugosci_dalej(opis, len, fs, nlen, nfs);
        len.swap(nlen);
        fs.swap(nfs);
        if (std::any_of(len.begin(), len.end(), [](const Liczba& l) { return l.nasycony; })) break;
    }
    return d;
}

// Whether a symbol with several weighted words can appear in the word.
bool losowe_w_zasiegu(const std::string& aksjomat, const Reguly& r) {
    std::array<bool, 256> widziany{};
    std::vector<unsigned char> lista;
    auto odwiedz = [&](const std::string& w) {
        for (const char ch : w) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (r.jest[c] && !widziany[c]) {
                widziany[c] = true;
                lista.push_back(c);
            }
        }
    };
    odwiedz(aksjomat);
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const unsigned char c = lista[i];
        if (r.warianty[c].size() >= 2) return true;
        odwiedz(r.wzor[c]);
    }
    return false;
}

}  // namespace

Slowo::Slowo() = default;

Slowo::Stan Slowo::przygotuj_losowe(const std::string& aksjomat, const Reguly& r, int n) {
    auto los = std::make_shared<SlowoLosowe>();
    los->aksjomat = aksjomat;
    los->ziarno = r.ziarno;
    los->polecenie = r.polecenie;
    for (std::size_t c = 0; c < 256; ++c) {
        Warianty& w = los->warianty[c];
        if (r.warianty[c].size() >= 2) {
            for (const Wariant& v : r.warianty[c]) {
                w.wzory.push_back(v.wzor);
                w.suma += v.waga;
                w.progi.push_back(w.suma);
            }
        } else if (r.jest[c]) {
            w.wzory.push_back(r.wzor[c]);
            w.suma = 1;
            w.progi.push_back(1);
        }
        for (std::string t : w.wzory) {
            for (char& ch : t) ch = static_cast<char>(r.polecenie[static_cast<unsigned char>(ch)]);
            w.polecenia.push_back(std::move(t));
        }
    }
    los->zbuduj_pule();
    const MiaraLosowa m = zmierz_losowe(aksjomat, los->warianty, r.polecenie, n, NAJDLUZSZE_SLOWO,
                                        static_cast<std::int64_t>(NAJWIECEJ_ZAPISOW));
    const Liczba dl{m.dl, m.dl_nasycony}, f{m.f, m.f_nasycony};
    const Zapisy zapisy{m.szczyt, m.zasieg, true};
    switch (m.werdykt) {
    case MiaraLosowa::Werdykt::za_dlugie:
        dl_ = dl;
        f_ = f;
        gorna_ = m.gorna;
        przed_koncem_ = m.przed_koncem;
        return Stan::za_dlugie;
    case MiaraLosowa::Werdykt::za_glebokie:
        najwiecej_ = m.najwiecej;
        return Stan::za_glebokie;
    case MiaraLosowa::Werdykt::za_duzo_zapisow:
        dl_ = dl;
        f_ = f;
        gorna_ = m.gorna;
        zapisy_ = zapisy;
        return Stan::za_duzo_zapisow;
    case MiaraLosowa::Werdykt::gotowe:
        break;
    }
    przyjmij(aksjomat, r, {}, m.glebokosc, dl, f);
    for (auto& d : dl_poziomu_) d.clear();
    staly_od_ = {};
    zapisy_ = zapisy;
    gorna_ = m.gorna;
    przed_koncem_ = false;
    najwiecej_ = NAJWIEKSZA_GLEBOKOSC;
    spodziewana_ = m.srednia >= 1.8e19 ? UINT64_MAX : static_cast<std::uint64_t>(m.srednia);
    los_ = std::move(los);
    return Stan::gotowe;
}

Slowo::Stan Slowo::przygotuj(const std::string& aksjomat, const Reguly& r, int n, std::size_t kawalek) {
    if (n < 0) n = 0;
    if (losowe_w_zasiegu(aksjomat, r)) return przygotuj_losowe(aksjomat, r, n);
    const Symbole s = osiagalne_symbole(aksjomat, r);
    const std::vector<Opis> opis = opisz_wzory(s, r);
    const Miara miara = zmierz(opis, opisz_aksjomat(aksjomat, r, s), s.lista, n, r.polecenie);
    gorna_ = przed_koncem_ = false;
    najwiecej_ = NAJWIEKSZA_GLEBOKOSC;
    if (miara.stan == Stan::za_dlugie) {
        dl_ = miara.dl;
        f_ = miara.f;
    }
    if (miara.stan != Stan::gotowe) return miara.stan;
    const std::array<int, 256> staly_od = ustalone_poziomy(r, s);
    const Zapisy zapisy = policz_zapisy(aksjomat, r, s, miara.glebokosc, staly_od);
    if (zapisy.potrzebne() > static_cast<std::int64_t>(NAJWIECEJ_ZAPISOW)) {
        zapisy_ = zapisy;
        dl_ = miara.dl;
        f_ = miara.f;
        return Stan::za_duzo_zapisow;
    }
    przyjmij(aksjomat, r, s.lista, miara.glebokosc, miara.dl, miara.f);
    los_.reset();
    gorna_ = przed_koncem_ = false;
    zapisy_ = zapisy;
    staly_od_ = staly_od;
    for (auto& d : dl_poziomu_) d.clear();
    if (n_ > 0) {
        const std::vector<std::vector<std::uint64_t>> d = dlugosci_poziomow(opis, std::min(n_, POZIOMY_DLUGOSCI - 1));
        for (std::size_t i = 0; i < s.lista.size(); ++i) dl_poziomu_[s.lista[i]] = d[i];
    }
    if (n_ > 0) przygotuj_kawalki(s.lista, kawalek);
    return Stan::gotowe;
}

void Slowo::przyjmij(const std::string& aksjomat, const Reguly& r, const std::vector<unsigned char>& syms,
                     int glebokosc, Liczba dl, Liczba f) {
    aksjomat_ = aksjomat;
    n_ = glebokosc;
    dl_ = dl;
    f_ = f;
    rozwija_ = {};
    polecenie_ = r.polecenie;
    tlumaczy_ = polecenie_ != polecenia_wprost();
    for (auto& k : kawalki_) k.clear();
    for (auto& w : wzor_) w.clear();
    for (auto& w : wzor_t_) w.clear();
    if (n_ == 0) return;  // the axiom itself: nothing is rewritten
    for (unsigned char c : syms) {
        rozwija_[c] = true;
        wzor_[c] = r.wzor[c];
        if (!tlumaczy_) continue;
        wzor_t_[c] = r.wzor[c];
        for (char& ch : wzor_t_[c]) ch = static_cast<char>(polecenie_[static_cast<unsigned char>(ch)]);
    }
}

void Slowo::przygotuj_kawalki(const std::vector<unsigned char>& syms, std::size_t kawalek) {
    std::size_t budzet = BUDZET_KAWALKOW;
    std::uint32_t nr = 0;
    for (unsigned char c : syms) kawalki_[c].resize(1);  // level 0 unused
    // A symbol's pieces run from level 1 up without a gap; one of level k is
    // made from pieces of level k - 1.
    for (int k = 1; k <= n_; ++k) {
        const std::size_t mam = static_cast<std::size_t>(k);  // pieces up to k - 1 (and the unused 0)
        bool cokolwiek = false;
        for (unsigned char c : syms) {
            if (kawalki_[c].size() != mam || k > staly_od_[c]) continue;
            std::size_t rozmiar = 0;
            bool da_sie = true;
            for (char ch : wzor_[c]) {
                const unsigned char t = static_cast<unsigned char>(ch);
                if (!rozwija_[t] || k == 1) ++rozmiar;
                else if (const Kawalek* kt = kawalek_na(t, k - 1)) rozmiar += kt->tekst.size();
                else { da_sie = false; break; }
                if (rozmiar > std::min(kawalek, NAJWIEKSZY_KAWALEK)) { da_sie = false; break; }
            }
            if (!da_sie || rozmiar > budzet) continue;
            Kawalek kw;
            kw.tekst.reserve(rozmiar);
            for (char ch : wzor_[c]) {
                const unsigned char t = static_cast<unsigned char>(ch);
                if (!rozwija_[t] || k == 1) kw.tekst += polecenie(t);
                else kw.tekst += kawalek_na(t, k - 1)->tekst;
            }
            for (char ch : kw.tekst)
                if (jest_poleceniem(ch)) kw.polecenia += ch;
            kw.nr = nr++;
            kw.symbol = c;
            kw.poziom = k;
            budzet -= rozmiar;
            kawalki_[c].push_back(std::move(kw));
            cokolwiek = true;
        }
        if (!cokolwiek) break;
    }
}

namespace {
struct Zbieracz {
    std::string* s;
    bool tekst(const char* p, std::size_t n) {
        s->append(p, n);
        return true;
    }
    bool kawalek(const Kawalek& k) {
        *s += k.tekst;
        return true;
    }
};
}  // namespace

namespace {
struct LicznikF {
    std::uint64_t n = 0;
    bool tekst(const char* p, std::size_t k) {
        n += static_cast<std::uint64_t>(std::count(p, p + k, 'F'));
        return true;
    }
    bool kawalek(const Kawalek& k) { return tekst(k.tekst.data(), k.tekst.size()); }
};
}  // namespace

std::uint64_t Slowo::ile_F_dokladnie() const {
    if (!los_) return f_.w;
    LicznikF l;
    rozwin(l);
    return l.n;
}

std::string Slowo::tekst() const {
    std::string s;
    Zbieracz z{&s};
    rozwin(z);
    return s;
}
