// Definition files: figures a person writes by hand and keeps, one section
// each:
//
//   # a comment
//   [krzak]
//   axiom = F
//   rule = F=F[+F]F[-F]F
//   angle = 25.7
//   passes = 4
//
// with one `rule =` line per rule (the syntax of --rule) and, optionally,
// `passes`, `length`, `draw`, `move` and `seed`. Blank lines and lines whose
// first non-blank character is `#` are skipped; lines may end in LF or CR LF.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "definicja.h"

// One figure of a file; each `ma_` says whether the file gave it.
struct FiguraZPliku {
    std::string nazwa;
    int linia = 0;  // where its section starts
    std::string aksjomat;
    bool ma_aksjomat = false;
    std::vector<RegulaTekstu> reguly;
    float kat = 0.0f;
    bool ma_kat = false;
    int przebiegi = 0;
    bool ma_przebiegi = false;
    int dlugosc = 0;
    bool ma_dlugosc = false;
    std::string rysuja, przesuwaja;
    bool ma_rysuja = false, ma_przesuwaja = false;
    std::uint64_t ziarno = 1;
    bool ma_ziarno = false;
};

// The largest definition file read.
constexpr std::size_t NAJWIEKSZY_PLIK_DEFINICJI = std::size_t{16} << 20;

// Reads every figure of the file `we`, named `nazwa` in messages. False with
// one line "NAME:LINE: what is wrong" in `blad` for a bad file.
bool czytaj_definicje(std::istream& we, const std::string& nazwa, std::vector<FiguraZPliku>& figury,
                      std::string& blad);

// A number of a definition, read as the dialogue and the command line read
// theirs (liczby.h): a whole one in [od, do_], or an angle in degrees.
bool czytaj_calkowita(const std::string& t, long od, long do_, int& wynik);
bool czytaj_kat(const std::string& t, float& wynik);
