// The drawing's driver: feeds a word to the turtle (turtle.h) through the
// table of the shortcuts' tries (skroty.h), then the turtle's plain loop;
// and, from outside, who watches a drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "skroty.h"
#include "turtle.h"

class Slowo;

// Who watches a drawing from outside (the session: the window, the pause of
// slow mode, the progress line, Ctrl+C). A hook that returns false stops the
// drawing there.
struct Obserwator {
    virtual ~Obserwator() = default;
    // Before each symbol of a slow drawing.
    virtual void przed_symbolem() = 0;
    // After each symbol of a slow drawing.
    virtual bool po_symbolu() = 0;
    // Now and then: every CO_ILE symbols or so of a fast drawing, after every
    // run of a slow one; `zrobione` symbols are done.
    virtual bool przeglad(std::uint64_t zrobione) = 0;
};
// Symbols between two looks of a fast drawing's watcher.
constexpr std::uint64_t CO_ILE = 1u << 16;

// Draws the whole word with the turtle `z` (started by the caller) into
// `img`, through the shortcuts `skroty` allows (all of them when null; their
// data is made afresh, and left there for its counters to be read);
// symbol by symbol when `wolno`. Without a watcher it touches no window and
// no console: this is how a prepared word becomes a picture. Returns false
// when the watcher stopped it.
bool rysuj_slowo(const Slowo& s, Zolw& z, Obraz& img, bool wolno, Obserwator* obserwator = nullptr,
                 SkrotyRysunku* skroty = nullptr);

// Carries out `n` symbols at `s` as a drawing does: by the shortcuts' exact
// headings while they hold (sk made for z by SkrotyRysunku::zacznij), then
// the plain loop; writing the lines down, or drawing into `img`.
void wykonaj(Skroty& sk, Zolw& z, const char* s, std::size_t n, std::vector<Odcinek>& linie);
void wykonaj_w_obrazie(Skroty& sk, Zolw& z, const char* s, std::size_t n, Obraz& img);
