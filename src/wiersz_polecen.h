// The command line: one figure drawn without a window or a dialogue and
// written to a PNG or SVG file, for scripts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "definicja.h"

#include "styl.h"

// What the command line asks for.
struct Zlecenie {
    enum class Co { rysuj, pomoc, wersja, zmierz, lista } co = Co::rysuj;
    enum class Format { brak, png, svg } format = Format::brak;
    // The figure: a catalogue row (1..12), or 0 and an own definition.
    int wiersz = 0;
    std::string aksjomat;
    bool ma_aksjomat = false;
    std::vector<RegulaTekstu> reguly;  // in the order given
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

    // ---- the L-system language: symbols, seed, definition files ----
    std::string rysuja = "F", przesuwaja = "f";  // --draw, --move
    bool ma_rysuja = false, ma_przesuwaja = false;
    std::uint64_t ziarno = 1;  // --seed
    bool ma_ziarno = false;
    std::string plik_definicji, nazwa;  // --file (- for standard input), --name
    bool ma_nazwe = false;
    std::vector<std::string> nazwy_figur;  // for --list: the file's figures
    bool blad_w_pliku = false;  // the error is the definition file's
};

// The file "-": standard output (or, for --file, standard input).
inline bool standardowy(const std::string& plik) { return plik == "-"; }

// Reads the arguments (getopt_long conventions), and the definition file of
// --file (standard input for -). False, with one line saying what is wrong
// in `blad`, for a bad argument or file.
bool czytaj_argumenty(int argc, char** argv, Zlecenie& z, std::string& blad);

// Runs the program from its command line: the help, the version, the
// measures or the file. Messages go to standard error, the help, the version
// and the measures to standard output. Returns the exit status: 0 done,
// 1 the file could not be written (or memory ran out), 2 a bad argument or a
// figure refused as too large.
int wiersz_polecen(int argc, char** argv);
