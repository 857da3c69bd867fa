// The console front end: the menu loop and the own fractal (the catalogue
// is katalog.h).
#pragma once

#include "katalog.h"
#include "lsystem.h"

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
