/*
 * Keeps the fixed table of fractal definitions and either copies a row into the global definition
 * or builds its rules without touching those globals.
 */
#include "katalog.h"

// A second rule of `f` to `f` does nothing: zbuduj_reguly marks a symbol replaced by itself as not
// rewritten.
const Wiersz KATALOG[ILE_WIERSZY] = {
    {"F+F+F", "F", "F+F-F-F+F", "f", "f", 120.0f},
    {"F++F++F", "F", "F-F++F-F", "f", "f", 60.0f},
    {"X", "X", "-YF+XFX+FY-", "Y", "+XF-YFY-FX+", 90.0f},
    {"XFX+F+XFX", "X", "-YF+XFX+FY-", "Y", "+XF-YFY-FX+", 90.0f},
    {"X", "X", "XFYFX+F+YFXFY-F-XFYFX", "Y", "YFXFY-F-XFYFX+F+YFXFY", 90.0f},
    {"FX", "X", "X+YF+", "Y", "-FX-Y", 90.0f},
    {"F", "F", "+F--F+", "f", "f", 45.0f},
    {"F", "F", "F+F-F--F+F+F", "f", "f", 72.0f},
    {"F", "F", "F[+F]F[-F]F", "f", "f", 25.0f},
    {"----F", "F", "FF+[+F-F-F]-[-F+F+F]", "f", "f", 22.0f},
    {"XYX", "X", "+YFX-YFY-XFY+", "Y", "-XF+XFX+FX-", 90.0f},
    {"YXY", "X", "---FYX+YFY+XYF---", "Y", "+XF-XYX-FX+", 90.0f},
};

Reguly reguly_wiersza(const Wiersz& w) {
    return zbuduj_reguly(w.regula, w.regula_wzor, w.regula2, w.regula_wzor2);
}

void wczytaj_wiersz(int nr) {
    // Rows count from 1, so 12 reads KATALOG[11]; nr must already be in range.
    const Wiersz& w = KATALOG[nr - 1];
    zbior = w.zbior;
    regula = w.regula;
    regula_wzor = w.regula_wzor;
    regula2 = w.regula2;
    regula_wzor2 = w.regula_wzor2;
    przyrost_kat = w.przyrost_kat;
}
