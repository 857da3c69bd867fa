#include "lsystem.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "konsola.h"
#include "teksty.h"

std::string zbior;
std::string regula;
std::string regula_wzor;
std::string regula2;
std::string regula_wzor2;
float przyrost_kat = 0.0f;
int ilosc_regul = 0;
int it = 0;
Slowo slowo;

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

bool polecenie(char c) {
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

// The turtle's view of a piece: its commands as moves, and what the move
// loops need to know of them beforehand (see Kawalek).
void przygotuj_ruchy(Kawalek& kw) {
    std::int32_t obroty = 0;
    for (char ch : kw.tekst) {
        if (!polecenie(ch)) continue;
        kw.polecenia += ch;
        switch (ch) {
            case '+': ++obroty; continue;
            case '-': --obroty; continue;
            case 'F': kw.ruchy.push_back(obroty * 8 + RUCH_F); break;
            case 'f': kw.ruchy.push_back(obroty * 8 + RUCH_f); break;
            case '[': kw.ruchy.push_back(obroty * 8 + RUCH_ZAPISZ); break;
            default: kw.ruchy.push_back(obroty * 8 + RUCH_WROC); break;
        }
        obroty = 0;
    }
    if (obroty != 0) kw.ruchy.push_back(obroty * 8 + RUCH_OBROT);

    // One walk: the net turns after each move, the truncations on the way
    // to each place, and the moves outside brackets.
    struct Zapis {
        std::int32_t netto, obciete;
    };
    std::vector<Zapis> zapisane;
    std::int32_t netto = 0, obciete = 0, na_wierzchu = 0;
    for (std::int32_t v : kw.ruchy) {
        const std::int32_t d = v >> 3, rodzaj = v & 7;
        netto += d;
        if (zapisane.empty()) na_wierzchu += d;
        kw.obrot_min = std::min(kw.obrot_min, netto);
        kw.obrot_max = std::max(kw.obrot_max, netto);
        if (rodzaj == RUCH_ZAPISZ) {
            if (zapisane.empty()) {
                kw.kregoslup.push_back(na_wierzchu * 8 + RUCH_ZAPISZ);
                na_wierzchu = 0;
            }
            zapisane.push_back({netto, obciete});
        } else if (rodzaj == RUCH_WROC) {
            if (zapisane.empty()) {
                kw.samodzielny = false;
                break;
            }
            netto = zapisane.back().netto;
            obciete = zapisane.back().obciete + 1;
            zapisane.pop_back();
            kw.obciecia = std::max(kw.obciecia, obciete);
        } else if (zapisane.empty() && rodzaj != RUCH_OBROT) {
            kw.kregoslup.push_back(na_wierzchu * 8 + rodzaj);
            na_wierzchu = 0;
        }
    }
    kw.zrownowazony = kw.samodzielny && zapisane.empty();
    if (!kw.zrownowazony) {
        kw.kregoslup.clear();
        kw.obciecia = 0;
    } else if (na_wierzchu != 0) {
        kw.kregoslup.push_back(na_wierzchu * 8 + RUCH_OBROT);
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
                if (c == 'F') ++o.zwykle_f;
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
            if (c == 'F') ++ax.zwykle_f;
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
Miara zmierz(const std::vector<Opis>& opis, const OpisAksjomatu& ax, const std::vector<unsigned char>& syms, int n) {
    const std::size_t m = syms.size();
    std::vector<Liczba> len(m, Liczba{1, false}), fs(m), nlen(m), nfs(m);
    for (std::size_t i = 0; i < m; ++i) fs[i].w = syms[i] == 'F' ? 1 : 0;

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

}  // namespace

Slowo::Slowo() = default;

Slowo::Stan Slowo::przygotuj(const std::string& aksjomat, const Reguly& r, int n, std::size_t kawalek) {
    if (n < 0) n = 0;
    const Symbole s = osiagalne_symbole(aksjomat, r);
    const Miara miara = zmierz(opisz_wzory(s, r), opisz_aksjomat(aksjomat, r, s), s.lista, n);
    if (miara.stan == Stan::za_dlugie) {
        dl_ = miara.dl;
        f_ = miara.f;
    }
    if (miara.stan != Stan::gotowe) return miara.stan;
    przyjmij(aksjomat, r, s.lista, miara.glebokosc, miara.dl, miara.f);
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
    for (auto& k : kawalki_) k.clear();
    for (auto& w : wzor_) w.clear();
    staly_od_.fill(0);
    if (n_ == 0) return;  // the axiom itself: nothing is rewritten
    for (unsigned char c : syms) {
        rozwija_[c] = true;
        wzor_[c] = r.wzor[c];
        staly_od_[c] = INT_MAX;
    }
    // A symbol's expansion is the same at every level from 1 past the
    // latest of its rewritten symbols'; within a cycle it never settles.
    for (std::size_t runda = 0; runda < syms.size(); ++runda) {
        for (unsigned char c : syms) {
            int od = 1;
            for (char ch : wzor_[c]) {
                const int s = staly_od_[static_cast<unsigned char>(ch)];
                if (s == INT_MAX) {
                    od = INT_MAX;
                    break;
                }
                od = std::max(od, s + 1);
            }
            staly_od_[c] = od;
        }
    }
}

void Slowo::przygotuj_kawalki(const std::vector<unsigned char>& syms, std::size_t kawalek) {
    std::size_t budzet = BUDZET_KAWALKOW;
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
                if (!rozwija_[t] || k == 1) kw.tekst += ch;
                else kw.tekst += kawalek_na(t, k - 1)->tekst;
            }
            przygotuj_ruchy(kw);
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

std::string Slowo::tekst() const {
    std::string s;
    Zbieracz z{&s};
    rozwin(z);
    return s;
}

void iteracje() {
    for (;;) {
        it = zapytaj_int(PYTANIE_ITERACJE);
        const Reguly r = zbuduj_reguly(regula, regula_wzor, regula2, regula_wzor2);
        Slowo nowe;
        const Slowo::Stan st = nowe.przygotuj(zbior, r, it);
        if (st == Slowo::Stan::gotowe) {
            slowo = std::move(nowe);
            return;
        }
        if (st == Slowo::Stan::za_dlugie) napisz_za_dlugie(nowe.dlugosc().w, nowe.dlugosc().nasycony);
        else napisz_za_glebokie();
    }
}
