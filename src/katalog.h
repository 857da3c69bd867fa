// The catalogue: the figures the menu offers, each a complete fractal
// definition.
#pragma once

#include "lsystem.h"

// One row of the catalogue: a complete fractal definition.
struct Wiersz {
    const char* zbior;
    const char* regula;
    const char* regula_wzor;
    const char* regula2;
    const char* regula_wzor2;
    float przyrost_kat;
};

// Rows 1..12 of the catalogue (row 12 is not in the menu's text).
inline constexpr int ILE_WIERSZY = 12;
extern const Wiersz KATALOG[ILE_WIERSZY];
// A row's rules, ready for rewriting.
Reguly reguly_wiersza(const Wiersz& w);

// Loads catalogue row `nr` (1..12) into the fractal definition.
void wczytaj_wiersz(int nr);
