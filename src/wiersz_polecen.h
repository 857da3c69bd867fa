// The command line: one figure drawn without a window or a dialogue and
// written to a PNG or SVG file, for scripts.
#pragma once

#include <string>

#include "styl.h"

// What the command line asks for.
struct Zlecenie {
    enum class Co { rysuj, pomoc, wersja, zmierz } co = Co::rysuj;
    enum class Format { brak, png, svg } format = Format::brak;
    // The figure: a catalogue row (1..12), or 0 and an own definition.
    int wiersz = 0;
    std::string aksjomat;
    bool ma_aksjomat = false;
    int ile_regul = 0;
    std::string regula[2], wzor[2];
    float kat = 0.0f;
    bool ma_kat = false;
    int przebiegi = -1;  // -1: not given
    int dlugosc = 0;
    bool ma_dlugosc = false;
    bool dopasuj = false;
    int margines = 10;
    bool ma_margines = false;
    int szer = 0, wys = 0;  // 0: the screen's
    std::string plik;
    int bity = 1;
    bool ma_bity = false;
    // How the picture looks (--color, --background, --width, --antialias,
    // --gradient); what was given besides the width.
    Styl styl;
    bool ma_barwy = false;
};

// Reads the arguments (getopt_long conventions). False, with one line
// saying what is wrong in `blad`, for a bad argument.
bool czytaj_argumenty(int argc, char** argv, Zlecenie& z, std::string& blad);

// Runs the program from its command line: the help, the version, the
// measures or the file. Messages go to standard error, the help, the version
// and the measures to standard output. Returns the exit status: 0 done,
// 1 the file could not be written (or memory ran out), 2 a bad argument or a
// figure refused as too large.
int wiersz_polecen(int argc, char** argv);
