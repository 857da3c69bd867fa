// The console front end: the menu loop, the catalogue and the own fractal.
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
// The own fractal: the instruction screen and the definition questions.
void wlasny_fraktal();
// One pass of the menu loop.
void przebieg_menu();
// The menu loop until the program ends; returns the exit status.
int fraktale();
// The program without arguments: the menu loop when there is a display for
// the window; otherwise one line on standard error saying so, before any
// question, and status 1.
int rozmowa();
