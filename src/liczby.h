// Numbers as the program reads them: the same reader for the answers in the
// dialogue and for the values on the command line.
#pragma once

#include <istream>
#include <string>

// One number from `in` by the stream's own >> (decimal digits with an
// optional sign; for a float also a decimal point and an exponent; no hex,
// no inf or nan; a float too large fails, one too small for a float is 0).
// True when a number was read; whether it ends where the word does is
// konczy_slowo's.
bool wczytaj_liczbe(std::istream& in, int& v);
bool wczytaj_liczbe(std::istream& in, float& v);

// After a number: true when the next character ends the word (a blank, or
// the end of the input).
bool konczy_slowo(std::istream& in);

// The whole of `t` as one number read as above: no blank before it, nothing
// after it; a float must be finite.
bool liczba_z_tekstu(const std::string& t, int& v);
bool liczba_z_tekstu(const std::string& t, float& v);
