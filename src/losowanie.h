// Stochastic rules: a symbol with several weighted replacement words takes,
// at every occurrence, one of them. The choice is a pure function of the
// seed, the pass and the occurrence's place in the word before that pass
// (integer arithmetic only, the same on every system), so however the word
// is expanded, each occurrence gets the same word.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One weighted replacement word; the weight in millionths (1.0 is 1000000).
struct Wariant {
    std::string wzor;
    std::uint64_t waga = 0;
};
constexpr std::uint64_t WAGA_JEDNOSTKA = 1000000;

// A 64-bit mix (the finaliser of splitmix64).
inline std::uint64_t wymieszaj(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return x;
}

// The salt of pass `przebieg` + 1, which rewrites the word after `przebieg`
// passes.
inline std::uint64_t sol_przebiegu(std::uint64_t ziarno, std::uint64_t przebieg) {
    return wymieszaj(wymieszaj(ziarno + 0x9E3779B97F4A7C15ULL) ^ (przebieg * 0xC2B2AE3D27D4EB4FULL));
}

// The draw for the symbol at `indeks` (from 0) of that word.
inline std::uint64_t los_wystapienia(std::uint64_t sol, std::uint64_t indeks) {
    return wymieszaj(sol + indeks * 0xD1B54A32D192ED03ULL);
}

// One symbol's alternatives as the expansion takes them: the words (as the
// rewriting sees them and, symbol by symbol, as the turtle does) and their
// weights summed up.
struct Warianty {
    std::vector<std::string> wzory, polecenia;
    std::vector<std::uint32_t> od;  // where each of polecenia lies in SlowoLosowe::pula
    std::vector<std::uint64_t> progi;  // progi[j]: the weights of 0..j
    std::uint64_t suma = 0;

    // The alternative the draw `los` falls on: los scaled onto [0, suma).
    std::size_t wybierz(std::uint64_t los) const {
        __extension__ typedef unsigned __int128 u128;
        const std::uint64_t r = static_cast<std::uint64_t>((static_cast<u128>(los) * suma) >> 64);
        std::size_t j = 0;
        while (r >= progi[j]) ++j;
        return j;
    }
};

// A stochastic word's rules, ready for Slowo::rozwin: every rewritten
// symbol's alternatives (one for a symbol without weights), the turtle's
// meaning of every symbol, and the seed.
struct SlowoLosowe {
    std::array<Warianty, 256> warianty;  // empty: the symbol is not rewritten
    std::array<unsigned char, 256> polecenie{};
    std::uint64_t ziarno = 1;
    std::string aksjomat;
    // Every alternative's polecenia, each padded to whole blocks of
    // BLOK_PULI bytes, so that they are copied a block at a time.
    std::vector<char> pula;
    std::size_t najdluzszy = 1;  // the longest of them
    void zbuduj_pule();
};
constexpr std::size_t BLOK_PULI = 16;

// The deepest stochastic word we expand: its expansion keeps a counter per
// pass, so its memory grows with the passes.
constexpr int NAJWIEKSZA_GLEBOKOSC_LOSOWA = 100000;

// What the measure of a stochastic word found. Lengths and F counts are the
// most any choice gives (exact when every choice gives as many); the saves
// are bounds over every choice.
struct MiaraLosowa {
    enum class Werdykt { gotowe, za_dlugie, za_glebokie, za_duzo_zapisow } werdykt = Werdykt::gotowe;
    std::uint64_t dl = 0, f = 0;
    bool dl_nasycony = false, f_nasycony = false;
    bool gorna = false;        // the length is only an upper bound
    bool przed_koncem = false; // za_dlugie found before the last pass: the bound is higher still
    int glebokosc = 0;         // the passes that matter
    int najwiecej = 0;         // for za_glebokie: the most passes these rules may take
    double srednia = 0;        // the length to be expected (an estimate, for the progress line)
    std::int64_t szczyt = 0, zasieg = 0;
};

// Measures the axiom rewritten `n` times with the alternatives `w` (a symbol
// with none is not rewritten) and the turtle's meaning `polecenie` of every
// symbol; `najdluzsze` is the longest word accepted, `najwiecej_zapisow` the
// most saves the turtle may keep.
MiaraLosowa zmierz_losowe(const std::string& aksjomat, const std::array<Warianty, 256>& w,
                          const std::array<unsigned char, 256>& polecenie, int n, std::uint64_t najdluzsze,
                          std::int64_t najwiecej_zapisow);
