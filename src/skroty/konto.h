// The account of one try of the shortcuts' table: whether trying it pays.
//
// A try is offered chances (pieces its guard lets it see). Trying costs
// time even when it refuses, and when it fires it may cost more than the
// plain drawing it spares, so every chance is paid for either way and
// timed to the end of the piece: with the try, and (now and then) without
// it. The account keeps the mean cost of each per symbol and gives each
// chance to the cheaper; the dearer is sampled again after 1, 2, 4, ...
// NAJRZADZIEJ chances while the choice holds, so that it costs little
// however much dearer it is, and a try that stops paying (or starts) is
// found out. Pictures never depend on it: every try arrives exactly where
// the plain drawing would.
#pragma once

#include <algorithm>
#include <cstdint>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <x86intrin.h>
#else
#include <chrono>
#endif

// A clock of fine grain, cheap to read: its ticks are only ever compared
// with each other.
inline std::uint64_t tiki() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    return __rdtsc();
#else
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

struct Konto {
    // The dearer way is sampled again after at most this many chances.
    static constexpr std::uint32_t NAJRZADZIEJ = 4096;

    // The mean cost per symbol of the chances given one way, and how many
    // were. The first sample of each is the way warming up (a cache filled,
    // a trace made): the second replaces it. A sample of the dearer way,
    // rare and so the news of it, counts for half.
    struct Srednia {
        double m = 0;
        std::uint32_t n = 0;
        void dodaj(double x, bool rzadki) {
            if (n < 2) m = x;
            else m += (x - m) * (rzadki ? 0.5 : std::max(1.0 / n, 0.25));
            n += n < UINT32_MAX;
        }
    };
    Srednia z, bez;                // with the try, and without
    std::uint32_t do_probki = 0;   // chances left before the dearer way is sampled
    std::uint32_t odstep = 1;      // the next such wait

    // Whether the try is to be tried at this chance.
    bool probowac() {
        if (z.n < 2) return true;
        if (bez.n < 2) return false;
        const bool lepiej = z.m <= bez.m;
        if (do_probki > 0) {
            --do_probki;
            return lepiej;
        }
        do_probki = odstep;
        odstep = std::min(odstep * 2, NAJRZADZIEJ);
        return !lepiej;
    }
    // The chance cost `koszt` per symbol, given `sprobowany` way.
    void rozlicz(bool sprobowany, double koszt) {
        Srednia& ta = sprobowany ? z : bez;
        const Srednia& tamta = sprobowany ? bez : z;
        const bool znane = z.n >= 2 && bez.n >= 2;
        const bool bylo = z.m <= bez.m;
        const bool rzadki = znane && (sprobowany ? !bylo : bylo);
        ta.dodaj(koszt, rzadki);
        if (znane && ((z.m <= bez.m) != bylo || (rzadki && koszt < 0.9 * tamta.m))) {
            // The choice turned, or the dearer way looks cheaper now: it is
            // sampled again at once, and then ever more rarely.
            odstep = 1;
            do_probki = 0;
        }
    }
};
