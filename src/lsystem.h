// The fractal definition and its rewriting. The rewritten word is never
// stored: `Slowo` knows its exact size from the rules and hands it out piece
// by piece, depth first, in exactly the order the literal rewriting gives.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "losowanie.h"

// ---- the fractal definition (program-wide) ----

// The axiom as set or typed in; the drawn word is its rewriting by `it` passes.
extern std::string zbior;
// Symbol of rule 1 (only its first character counts).
extern std::string regula;
// Replacement word of rule 1.
extern std::string regula_wzor;
// Symbol of rule 2 (only its first character counts).
extern std::string regula2;
// Replacement word of rule 2.
extern std::string regula_wzor2;
// Turning angle in degrees, used by `+` and `-`.
extern float przyrost_kat;
// Number of rules the user chose to enter.
extern int ilosc_regul;
// The iteration count last typed in.
extern int it;

// ---- pure rewriting ----

// Every byte meaning itself to the turtle.
std::array<unsigned char, 256> polecenia_wprost();

// The rules as the rewriting sees them: for every byte its replacement word,
// or none. Rule 1 wins over rule 2; a rule that maps a symbol to itself is
// no rule at all (it changes nothing).
struct Reguly {
    std::array<std::string, 256> wzor;   // replacement words
    std::array<bool, 256> jest{};        // whether the byte is rewritten
    // A byte with two or more weighted words (losowanie.h) takes one of them
    // at every occurrence, drawn with `ziarno`; then `jest` is set and `wzor`
    // holds its first.
    std::array<std::vector<Wariant>, 256> warianty;
    std::uint64_t ziarno = 1;
    // What each byte means to the turtle: F, f, + - [ ] or anything else
    // (nothing); by default the byte itself.
    std::array<unsigned char, 256> polecenie = polecenia_wprost();
};
Reguly zbuduj_reguly(const std::string& r1, const std::string& w1,
                     const std::string& r2, const std::string& w2);

// One literal pass: every symbol of `slowo` replaced at once into `wynik`.
void przebieg(const std::string& slowo, const Reguly& r, std::string& wynik);
// `n` literal passes (n <= 0: none). For tests and the benchmark baseline.
std::string przepisz(const std::string& aksjomat, const Reguly& r, int n);

// Saturating size: `nasycony` when the true value exceeds UINT64_MAX.
struct Liczba {
    std::uint64_t w = 0;
    bool nasycony = false;
};

// The longest word we agree to draw.
constexpr std::uint64_t NAJDLUZSZE_SLOWO = 1000000000000ULL;
// The deepest effective rewriting we expand (memory grows with it).
constexpr int NAJWIEKSZA_GLEBOKOSC = 1000000;

// The most saved turtle states a drawing may need to keep at once.
constexpr std::uint64_t NAJWIECEJ_ZAPISOW = 1u << 20;

// The levels whose expansion lengths a word keeps (see Slowo::rozwin).
constexpr int POZIOMY_DLUGOSCI = 64;

// Symbols in one prepared piece, at most.
constexpr std::size_t NAJWIEKSZY_KAWALEK = 1u << 14;

// A prepared last-level expansion of one rule symbol.
struct Kawalek {
    std::string tekst;       // the exact symbols, as they mean to the turtle
    std::string polecenia;   // only F f + - [ ] of `tekst`, in order
    std::uint32_t nr = 0;    // its place among the word's pieces
    unsigned char symbol = 0;  // the symbol it is the expansion of
    int poziom = 0;            // ... at this level
};

// The word after some passes, expanded on demand.
class Slowo {
public:
    enum class Stan { gotowe, za_dlugie, za_glebokie, za_duzo_zapisow };

    Slowo();
    // Prepares the word `aksjomat` rewritten `n` times. Returns za_dlugie when
    // it would exceed NAJDLUZSZE_SLOWO symbols (see dlugosc()), za_glebokie
    // when it would need more than NAJWIEKSZA_GLEBOKOSC effective passes,
    // za_duzo_zapisow when the turtle might have to keep more than
    // NAJWIECEJ_ZAPISOW saved states at once (see zapisy()); in every case
    // but gotowe the previous word is kept.
    // `kawalek` bounds the prepared pieces (tests use small ones).
    Stan przygotuj(const std::string& aksjomat, const Reguly& r, int n,
                   std::size_t kawalek = NAJWIEKSZY_KAWALEK);

    // Exact number of symbols and of F in the word (for za_dlugie and
    // za_duzo_zapisow: of the refused word, possibly saturated).
    Liczba dlugosc() const { return dl_; }
    Liczba ile_F() const { return f_; }
    // The exact number of F: ile_F() but for a stochastic word, which is
    // expanded to count them (as long as drawing it, near enough).
    std::uint64_t ile_F_dokladnie() const;
    // Passes actually needed: fewer than asked when the words repeat.
    int glebokosc() const { return n_; }

    // The word's brackets, for the turtle's stack of saved states (a `]`
    // with nothing saved is ignored). `szczyt`: the deepest the stack gets.
    // `zasieg`: from any place of the word, how many of the states saved
    // before it the rest of the word can still go back to; older saves never
    // matter again. Both saturate (at 2^62); `znane` is false when the rules
    // were too costly to follow, and then neither bounds anything.
    struct Zapisy {
        std::int64_t szczyt = 0, zasieg = 0;
        bool znane = true;
        // The most states the turtle must keep at once.
        std::int64_t potrzebne() const { return znane ? std::min(szczyt, zasieg) : INT64_MAX; }
    };
    Zapisy zapisy() const { return zapisy_; }

    // Hands the word to `sink` in order: sink.tekst(const char*, size_t) for
    // runs of symbols and sink.kawalek(const Kawalek&) for prepared pieces.
    // Each returns false to stop early; then rozwin returns false. A sink
    // that has poddrzewo(const Slowo&, unsigned char c, int poziom,
    // uint64_t symbole) is first offered every expansion of a symbol c at
    // `poziom` (of `symbole` symbols) that has no prepared piece, before it
    // is opened: it returns 1 when it took the whole expansion, 0 when not,
    // -1 to stop.
    template <class Sink>
    bool rozwin(Sink& sink) const;

    // For a sink that takes whole expansions: whether c is rewritten, its
    // replacement, and the prepared piece of its expansion at `poziom`.
    bool rozwija(unsigned char c) const { return rozwija_[c]; }
    const std::string& wzor(unsigned char c) const { return wzor_[c]; }
    // The length of symbol c's expansion at `poziom`, where known (see
    // rozwin: below POZIOMY_DLUGOSCI).
    bool symbole_na(unsigned char c, int poziom, std::uint64_t& n) const {
        if (poziom < 0 || static_cast<std::size_t>(poziom) >= dl_poziomu_[c].size()) return false;
        n = dl_poziomu_[c][static_cast<std::size_t>(poziom)];
        return true;
    }
    // The prepared piece of symbol c's expansion at `poziom`, or none.
    const Kawalek* kawalek_na(unsigned char c, int poziom) const {
        const std::size_t k = static_cast<std::size_t>(std::min(poziom, staly_od_[c]));
        return k < kawalki_[c].size() ? &kawalki_[c][k] : nullptr;
    }

    // The whole word as a string (tests; small words only), each symbol as
    // it means to the turtle.
    std::string tekst() const;

    // What symbol c means to the turtle (Reguly::polecenie), and symbol c's
    // replacement so, symbol for symbol (the same as wzor(c) when every
    // symbol means itself).
    char polecenie(unsigned char c) const { return static_cast<char>(polecenie_[c]); }
    const std::string& wzor_polecen(unsigned char c) const { return tlumaczy_ ? wzor_t_[c] : wzor_[c]; }
    // Whether some symbol of the word takes one of several words at random;
    // and whether dlugosc() and ile_F() are then only the most they can be.
    bool losowe() const { return static_cast<bool>(los_); }
    bool dlugosc_gorna() const { return gorna_; }
    // The length to be expected: dlugosc() but for a stochastic word, where
    // it is estimated from the weights (for the progress line).
    std::uint64_t dlugosc_spodziewana() const { return los_ ? spodziewana_ : dl_.w; }
    // For za_dlugie of a stochastic word: found before the last pass (the
    // word would be longer still); for za_glebokie: the most passes allowed.
    bool za_dlugie_wczesniej() const { return przed_koncem_; }
    int najwiecej_przebiegow() const { return najwiecej_; }

private:
    // Where the reading of one replacement stands: the next symbol, and the end.
    struct Pozycja {
        const char* p;
        const char* e;
    };
    // The steps of przygotuj after the word is measured and accepted: keep
    // the word (`syms` are the rule symbols in reach, `glebokosc` the passes
    // that matter), then prepare the pieces of its last levels.
    void przyjmij(const std::string& aksjomat, const Reguly& r, const std::vector<unsigned char>& syms,
                  int glebokosc, Liczba dl, Liczba f);
    void przygotuj_kawalki(const std::vector<unsigned char>& syms, std::size_t kawalek);
    std::string aksjomat_;
    std::array<std::string, 256> wzor_;
    std::array<bool, 256> rozwija_{};
    std::array<std::vector<Kawalek>, 256> kawalki_;  // [symbol][level]: levels 1.. prepared (0 unused)
    // The level from which a symbol's expansion no longer changes (a symbol
    // whose rules lead to no cycle); pieces are kept up to that level only.
    std::array<int, 256> staly_od_{};
    // The length of every rule symbol's expansion at levels 0.. (the first
    // POZIOMY_DLUGOSCI of them), for the sinks that take whole expansions.
    std::array<std::vector<std::uint64_t>, 256> dl_poziomu_;
    int n_ = 0;
    Liczba dl_, f_;
    Zapisy zapisy_;
    // The turtle's meaning of each symbol; tlumaczy_ when some symbol means
    // another, and then the replacements so (wzor_t_) and the runs handed to
    // a sink are translated on the way (bufor_).
    std::array<unsigned char, 256> polecenie_ = polecenia_wprost();
    bool tlumaczy_ = false;
    std::array<std::string, 256> wzor_t_;
    template <class Sink>
    bool wyslij(Sink& sink, const char* p, std::size_t n, std::string& bufor) const;
    // A stochastic word (see rozwin_losowo), or none.
    std::shared_ptr<const SlowoLosowe> los_;
    bool gorna_ = false, przed_koncem_ = false;
    std::uint64_t spodziewana_ = 0;
    int najwiecej_ = NAJWIEKSZA_GLEBOKOSC;
    Stan przygotuj_losowe(const std::string& aksjomat, const Reguly& r, int n);
    template <class Sink>
    bool rozwin_losowo(Sink& sink) const;
};

// Whether a sink takes whole expansions (see Slowo::rozwin).
template <class S, class = void>
struct BierzePoddrzewa : std::false_type {};
template <class S>
struct BierzePoddrzewa<S, std::void_t<decltype(std::declval<S&>().poddrzewo(
                              std::declval<const Slowo&>(), static_cast<unsigned char>(0), 0, std::uint64_t{0}))>>
    : std::true_type {};

template <class Sink>
bool Slowo::wyslij(Sink& sink, const char* p, std::size_t n, std::string& bufor) const {
    if (!tlumaczy_) return sink.tekst(p, n);
    bufor.resize(n);
    for (std::size_t i = 0; i < n; ++i) bufor[i] = static_cast<char>(polecenie_[static_cast<unsigned char>(p[i])]);
    return sink.tekst(bufor.data(), n);
}

// A stochastic word, depth first: the frame at depth d holds symbols of the
// word after d passes, and ile[d] counts the symbols of that word passed so
// far, which gives each occurrence its place and so its draw. A symbol that
// is not rewritten stays in every later word: at its own depth it is counted
// at once, for the deeper ones it is owed (zalega[d]) and paid on the way
// down. The symbols of the last word go to the sink in long runs.
template <class Sink>
bool Slowo::rozwin_losowo(Sink& sink) const {
    const SlowoLosowe& L = *los_;
    constexpr std::size_t RUN = std::size_t{1} << 16;
    // The run handed to the sink, with room for one more replacement,
    // copied in whole blocks.
    std::vector<char> wyj(RUN + L.najdluzszy + 2 * BLOK_PULI);
    const char* const pula = L.pula.data();
    std::size_t ile_wyj = 0;
    const std::size_t n = static_cast<std::size_t>(n_);
    struct R {
        const char* p;
        const char* e;
        std::uint64_t sol;
    };
    std::vector<R> stos;
    std::vector<std::uint64_t> ile(n + 1), zalega(n + 1);
    stos.reserve(n + 1);
    stos.push_back({L.aksjomat.data(), L.aksjomat.data() + L.aksjomat.size(), sol_przebiegu(L.ziarno, 0)});
    while (!stos.empty()) {
        const std::size_t d = stos.size() - 1;
        R& r = stos.back();
        if (r.p == r.e) {
            stos.pop_back();
            continue;
        }
        if (d + 1 >= n) {
            // The last pass: the frame's symbols and replacements straight
            // into the run, until it is full.
            const char* p = r.p;
            std::uint64_t i = ile[d];
            char* o = wyj.data() + ile_wyj;
            char* const pelny = wyj.data() + RUN;
            while (p < r.e && o < pelny) {
                const unsigned char c = static_cast<unsigned char>(*p++);
                const Warianty& w = L.warianty[c];
                if (d == n || w.wzory.empty()) {
                    *o++ = static_cast<char>(L.polecenie[c]);
                } else {
                    const std::size_t j = w.wzory.size() == 1 ? 0 : w.wybierz(los_wystapienia(r.sol, i));
                    const char* t = pula + w.od[j];
                    const std::size_t dl = w.polecenia[j].size();
                    for (std::size_t k = 0; k < dl; k += BLOK_PULI) std::memcpy(o + k, t + k, BLOK_PULI);
                    o += dl;
                }
                ++i;
            }
            zalega[d] += i - ile[d];  // (owed to no deeper word: there is none)
            ile[d] = i;
            r.p = p;
            ile_wyj = static_cast<std::size_t>(o - wyj.data());
            if (ile_wyj >= RUN) {
                if (!sink.tekst(wyj.data(), ile_wyj)) return false;
                ile_wyj = 0;
            }
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(*r.p++);
        const Warianty& w = L.warianty[c];
        if (w.wzory.empty()) {
            wyj[ile_wyj++] = static_cast<char>(L.polecenie[c]);
            ++ile[d];
            ++zalega[d];
        } else {
            const std::size_t j = w.wzory.size() == 1 ? 0 : w.wybierz(los_wystapienia(r.sol, ile[d]));
            ++ile[d];
            ile[d + 1] += zalega[d];
            zalega[d + 1] += zalega[d];
            zalega[d] = 0;
            const std::string& t = w.wzory[j];
            stos.push_back({t.data(), t.data() + t.size(), sol_przebiegu(L.ziarno, d + 1)});
        }
        if (ile_wyj >= RUN) {
            if (!sink.tekst(wyj.data(), ile_wyj)) return false;
            ile_wyj = 0;
        }
    }
    return ile_wyj == 0 || sink.tekst(wyj.data(), ile_wyj);
}

template <class Sink>
bool Slowo::rozwin(Sink& sink) const {
    if (los_) return rozwin_losowo(sink);
    std::string bufor;
    std::vector<Pozycja> stos;
    stos.reserve(static_cast<std::size_t>(n_) + 1);
    stos.push_back({aksjomat_.data(), aksjomat_.data() + aksjomat_.size()});
    while (!stos.empty()) {
        Pozycja& r = stos.back();
        if (r.p == r.e) {
            stos.pop_back();
            continue;
        }
        const int poziom = n_ - static_cast<int>(stos.size() - 1);
        if (poziom == 0) {
            const char* p = r.p;
            const std::size_t n = static_cast<std::size_t>(r.e - r.p);
            stos.pop_back();
            if (!wyslij(sink, p, n, bufor)) return false;
            continue;
        }
        const char* q = r.p;
        while (q < r.e && !rozwija_[static_cast<unsigned char>(*q)]) ++q;
        if (q != r.p) {
            const char* p = r.p;
            r.p = q;
            if (!wyslij(sink, p, static_cast<std::size_t>(q - p), bufor)) return false;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(*r.p++);
        if (const Kawalek* kw = kawalek_na(c, poziom)) {
            if (!sink.kawalek(*kw)) return false;
        } else {
            if constexpr (BierzePoddrzewa<Sink>::value) {
                if (static_cast<std::size_t>(poziom) < dl_poziomu_[c].size()) {
                    const int wziete = sink.poddrzewo(*this, c, poziom, dl_poziomu_[c][static_cast<std::size_t>(poziom)]);
                    if (wziete < 0) return false;
                    if (wziete > 0) continue;
                }
            }
            const std::string& w = wzor_[c];
            stos.push_back({w.data(), w.data() + w.size()});
        }
    }
    return true;
}

// The word last prepared by `iteracje`, which `rysuj` draws.
extern Slowo slowo;
