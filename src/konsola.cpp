#include "konsola.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

namespace {

std::string komunikat;

[[noreturn]] void koniec_wejscia() { throw Koniec{0}; }

void odrzuc_linie() {
    std::cin.clear();
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

// After a number: it must end where the word ends.
bool konczy_slowo() {
    const int c = std::cin.peek();
    return c == std::char_traits<char>::eof() || std::isspace(c);
}

template <class T>
T zapytaj_liczbe(const char* pytanie) {
    for (;;) {
        napisz(pytanie);
        T v{};
        if (std::cin >> v) {
            if (konczy_slowo()) {
                std::cin.clear();  // a number at the very end of input sets eofbit
                return v;
            }
        } else if (std::cin.eof()) {
            koniec_wejscia();
        }
        odrzuc_linie();
        if (std::cin.eof()) koniec_wejscia();
    }
}

}  // namespace

void napisz(const char* tekst) {
    std::cout << tekst;
    std::cout.flush();
}

void napisz_blad(const char* tekst, const char* szczegol) {
    const std::string t = std::string(tekst) + szczegol + "\n";
    std::fwrite(t.data(), 1, t.size(), stderr);
    std::fflush(stderr);
}

int zapytaj_int(const char* pytanie) { return zapytaj_liczbe<int>(pytanie); }

float zapytaj_float(const char* pytanie) {
    for (;;) {
        const float v = zapytaj_liczbe<float>(pytanie);
        if (std::isfinite(v)) return v;
    }
}

char zapytaj_znak(const char* pytanie) {
    napisz(pytanie);
    char c = 0;
    if (!(std::cin >> c)) koniec_wejscia();
    return c;
}

std::string zapytaj_slowo(const char* pytanie) {
    napisz(pytanie);
    std::string s;
    if (!(std::cin >> s)) koniec_wejscia();
    return s;
}

void zapamietaj_komunikat(const std::string& tekst) { komunikat = tekst; }

void pokaz_komunikat() {
    if (komunikat.empty()) return;
    napisz(komunikat.c_str());
    komunikat.clear();
}
