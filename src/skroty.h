// The turtle's shortcuts: ways of arriving, sooner, exactly where the plain
// loop of turtle.h would, with the same pixels drawn. What each one is, and
// the order they are tried in, stand in skroty/tabela.cpp (how to add one:
// skroty/README.md).
//
// Every shortcut can be switched off (SkrotyRysunku::wlaczone, for the
// tests and the benchmark), and counts how often it fired in a drawing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "turtle.h"

struct Kawalek;  // a prepared piece of the word (lsystem.h)

enum Skrot : unsigned {
    SKROT_KIERUNKI,  // the exact-heading table
    SKROT_KRATA,     // the lattice jump
    SKROT_DALEKO,    // the far jump
    SKROT_NA_SUCHO,  // the dry run
    SKROT_RAMKA,     // the box test
    SKROT_ZERO,      // zero steps: the whole drawing is the start pixel
    SKROT_DRZEWO,    // the subtree jump: a whole expansion off the image, on the lattice
    SKROT_WSPOLNY,   // the shared stack: a piece going back past its own saves, by its moves
    SKROT_POWTORKA,  // the repeat: a piece from a start on the lattice it was drawn from before
    SKROT_ZMIENNE,          // float moves: a piece's moves, its heading not whole turns, turn by turn
    SKROT_ZMIENNE_DALEKO,   // the float far jump: such a piece off the image by its reach, its spine alone
    SKROT_ZMIENNE_RAMKA,    // the float box test: such a piece's rows marked at once by its reach
    SKROT_ZMIENNE_PAMIEC,   // the float step memo: a balanced piece's steps from a start heading it came from before
    SKROT_STOPNIE,          // whole-degree steps: a new heading of whole degrees stepped from its class's cos and sin
    SKROT_ZMIENNE_POWTORKA, // the float repeat: an expansion from a start it was drawn from before, its heading's class alike
    SKROT_ZMIENNE_OBROTY,   // steps by net turns: past 2^24, a balanced piece's headings from its net turns, stepped a run at a time
    SKROT_ZMIENNE_PONOWNIE, // a piece again: a balanced piece from the very floats it was drawn from before, one jump
    SKROT_ZMIENNE_OSIE,     // the float repeat on the axes: headings there too, where every one of the class draws alike
    ILE_SKROTOW
};
constexpr std::uint32_t bit(Skrot s) { return 1u << s; }
constexpr std::uint32_t WSZYSTKIE_SKROTY = (1u << ILE_SKROTOW) - 1;
// Not a shortcut: whether the tries' accounts may keep back a try that does
// not pay (see skroty/konto.h). On in a turtle's default mask; tests that
// count where a shortcut fires leave it off, so that it fires wherever it can.
constexpr std::uint32_t WYCOFYWANIE = 1u << 31;
// The shortcuts that leave lines undrawn because they were drawn before (or,
// zero steps, all on one pixel): a drawing in which every line counts, in
// order, does without them. (Those that leave out lines wholly off the image
// tell the image's brush how many: Obraz::pedzel.)
constexpr std::uint32_t SKROTY_POMIJAJACE = bit(SKROT_ZERO) | bit(SKROT_POWTORKA) | bit(SKROT_ZMIENNE_POWTORKA) |
                                            bit(SKROT_ZMIENNE_PONOWNIE) | bit(SKROT_ZMIENNE_OSIE);
// Their names in the benchmark's and the tests' output.
extern const char* const NAZWY_SKROTOW[ILE_SKROTOW];

// The shortcuts' data for one drawing (skroty/wspolne.h).
namespace skr {
struct Skroty;
}
using skr::Skroty;
struct UsunSkroty {
    void operator()(Skroty* s) const;
};

// The shortcuts of one drawing, owned by whoever draws: which it may take
// (the bits above; all of them unless a test or the benchmark says
// otherwise), and their data, made afresh at the drawing's start and kept
// after it, for its counters to be read.
struct SkrotyRysunku {
    std::uint32_t wlaczone = ~0u;
    std::unique_ptr<Skroty, UsunSkroty> dane;
    // For a drawing by turtle z, started already: also says whether z
    // takes whole-degree steps.
    Skroty& zacznij(Zolw& z);
    // After the drawing: the whole-degree steps' count taken from z.
    void zakoncz(const Zolw& z);
};

// How often each shortcut fired in the drawing.
using Odpalenia = std::array<std::uint64_t, ILE_SKROTOW>;
Odpalenia odpalenia(const SkrotyRysunku& r);
// The account of try s in this drawing (skroty/konto.h), or null where the
// drawing does not let the accounts keep tries back; and a refusal counted.
// For the driver's tries at whole expansions (the subtree jump, the float
// repeat); the table's keep theirs themselves.
struct Konto;
Konto* konto(Skroty& sk, Skrot s);
void odmowa(Skroty& sk, Skrot s, unsigned powod);
// How often each try of the table did not fire, by reason: its guard said
// it could not apply, its account kept it back (it was not paying: see
// skroty/konto.h), or it was tried and refused.
enum Powod : unsigned { POWOD_STRAZ, POWOD_WYCOFANY, POWOD_ODMOWA, ILE_POWODOW };
extern const char* const NAZWY_POWODOW[ILE_POWODOW];
using Odmowy = std::array<std::array<std::uint64_t, ILE_POWODOW>, ILE_SKROTOW>;
Odmowy odmowy(const SkrotyRysunku& r);

// Carries out symbols from the start of `s`, drawing into `img` (or writing
// the lines down), with the heading as a whole number of turns for as long
// as that is exact; returns where it stopped (0: not at all), for the plain
// loop to go on from there.
std::size_t po_calych_obrotach(Skroty& sk, Zolw& z, const char* s, std::size_t n, Obraz& img);
std::size_t po_calych_obrotach(Skroty& sk, Zolw& z, const char* s, std::size_t n, std::vector<Odcinek>& linie);

// A prepared piece carried out through the table of tries (skroty/tabela.cpp):
// by its compiled moves while its heading is whole turns within the exact
// range, else by its float moves, whichever try takes it. False, with
// nothing changed, when neither family may take it (switched off, or no
// moves); then its symbols must be carried out.
bool wykonaj_kawalek(Skroty& sk, Zolw& z, const Kawalek& kw, Obraz& img);

// The subtree jump: symbol c's whole expansion at `poziom` of the word `s`,
// when on the lattice it stays off the image, as one jump by its trace.
// False, with nothing changed, when it cannot be taken so.
// drzewo_mozliwe: whether the turtle stands where it might apply (cheap).
class Slowo;
bool drzewo_mozliwe(const Skroty& sk, const Zolw& z);
bool przeskocz_drzewo(Skroty& sk, Zolw& z, const Slowo& s, unsigned char c, int poziom, const Obraz& img);

// The float repeat. Past 2^24 a whole heading's every turn adds the same
// multiple q of its binade's unit (where the angle is halfway between two,
// from a heading of an even multiple), so an expansion's headings are its
// start's plus q times their net turns; where each of those falls in a
// class whose step the whole-degree steps know without delta, an expansion
// that never goes back past its start is, from the same place (the same
// floats), the same walk whatever the start heading of that class. Drawn
// once from such a start, its pixels stay white: from it again it is one
// jump, to the saves it leaves open and the place it ends at, as noted the
// first time. A class on an axis has a tiny step component of its own for
// each heading; an expansion through one is noted for a jump only when,
// followed again from its start as it is noted, that component turns out
// never to count.
//
// powtorka_zmienna_mozliwa: whether the turtle stands where it might
// apply (cheap). powtorka_zmienna: symbol c's expansion at `poziom` of `s`
// (kw its prepared piece, or null) from here: skok when taken, zapisz when
// it is to be noted once drawn (then zapamietaj_zmienny(z, s, st) after it),
// czesci when neither but its parts might be, nie when they cannot.
struct StartZmienny {
    std::string klucz;        // the start
    float kat = 0;            // its heading
    float x = 0, y = 0;       // its place
    std::size_t otwarte = 0;  // the saves the expansion leaves open
    std::uint64_t kp = 0;     // the expansion: by its piece, or symbol and level
    unsigned char c = 0;      // ... its symbol
    int poziom = 0;           // ... and level
    bool osie = false;        // whether a heading of it lies on an axis without a steady step
};
enum class Powtorka { nie, skok, zapisz, czesci };
bool powtorka_zmienna_mozliwa(Skroty& sk, const Zolw& z);
Powtorka powtorka_zmienna(Skroty& sk, Zolw& z, const Slowo& s, unsigned char c, int poziom, const Kawalek* kw, const Obraz& img,
                          StartZmienny& st);
void zapamietaj_zmienny(Skroty& sk, Zolw& z, const Slowo& s, const StartZmienny& st);

// Zero steps: whether, from here on, every step of the drawing is exactly
// zero (length 0 and a heading that can never leave float's finite range),
// so that the turtle never moves. Then only its heading is followed, by
// bez_ruchu(), and bez_ruchu_koniec() draws the start pixel (if any F came)
// and sets the step of the final heading.
bool bez_ruchu_mozna(Skroty& sk, Zolw& z);
void bez_ruchu(Skroty& sk, Zolw& z, const char* s, std::size_t n);
void bez_ruchu(Skroty& sk, Zolw& z, const Kawalek& kw);
void bez_ruchu_koniec(Skroty& sk, Zolw& z, Obraz& img);
