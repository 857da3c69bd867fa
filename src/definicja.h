// An own figure as a user writes it, on the command line or in a definition
// file: rules `S=WORD` and weighted `S(W)=WORD`, the symbols that draw and
// move, the seed; and the rules the rewriting takes from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lsystem.h"

// One rule as written.
struct RegulaTekstu {
    unsigned char symbol = 0;
    bool ma_wage = false;
    std::uint64_t waga = 0;  // in millionths (losowanie.h)
    std::string wzor;
};

// Reads `S=WORD` or `S(W)=WORD` (S one byte, WORD not empty, W a positive
// decimal number of at most 6 places after the point, at most 1000000).
// False, with what is wrong in `blad`, otherwise.
bool czytaj_regule(const std::string& t, RegulaTekstu& r, std::string& blad);

// A seed: a whole number from 0 to 2^64 - 1, written whole.
bool czytaj_ziarno(const std::string& t, std::uint64_t& ziarno);

// The rules from a list: where plain rules name the same symbol, the first
// wins; a symbol whose rules carry weights takes one of them at random, in
// the order given (all of them the same word: that word). False when
// some of a symbol's rules carry a weight and others not.
bool reguly_z_listy(const std::vector<RegulaTekstu>& lista, Reguly& r, std::string& blad);

// The symbols that draw a segment and those that move without drawing
// (every other symbol but + - [ ] means nothing to the turtle). False when
// they name + - [ ] or one symbol twice.
bool ustaw_symbole(const std::string& rysuja, const std::string& przesuwaja, Reguly& r, std::string& blad);

// A symbol as a message shows it: itself when printable, else \xNN.
std::string pokaz_symbol(unsigned char c);
