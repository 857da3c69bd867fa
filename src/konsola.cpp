#include "konsola.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <new>

#include "bledy.h"
#include "liczby.h"
#include "platform.h"
#include "teksty.h"

namespace {

std::string komunikat;

// Discards the rest of the line, up to and with its end: LF, CR or CR LF
// (an LF right after a CR is blank space to the next read anyway). Reads
// only what it discards, so nothing waits for a byte that is not typed.
void odrzuc_linie() {
    std::cin.clear();
    std::streambuf* b = std::cin.rdbuf();
    for (;;) {
        const int c = b->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            std::cin.setstate(std::ios::eofbit);
            return;
        }
        if (c == '\n' || c == '\r') return;
    }
}

// One formatted read of an answer. Memory running out while the answer is
// read (the stream would swallow that and look like the end of input)
// drops the rest of the line and goes on as std::bad_alloc.
template <class F>
bool czytaj(F&& f) {
    std::cin.exceptions(std::ios::badbit);
    try {
        const bool ok = f();
        std::cin.exceptions(std::ios::goodbit);
        return ok;
    } catch (const std::bad_alloc&) {
        std::cin.exceptions(std::ios::goodbit);
        odrzuc_linie();
        throw;
    } catch (const std::ios_base::failure&) {
        std::cin.exceptions(std::ios::goodbit);
        std::cin.clear();
        return false;  // taken for the end of input, below
    }
}

template <class T>
T zapytaj_liczbe(const char* pytanie) {
    for (;;) {
        napisz(pytanie);
        T v{};
        if (czytaj([&v] { return wczytaj_liczbe(std::cin, v); })) {
            if (konczy_slowo(std::cin)) {  // a number must end where the word ends
                std::cin.clear();  // a number at the very end of input sets eofbit
                return v;
            }
        } else if (std::cin.eof() || std::ferror(stdin)) {
            koniec_wejscia();
        }
        odrzuc_linie();
        if (std::cin.eof()) koniec_wejscia();
    }
}

}  // namespace

void koniec_wejscia() {
    // The end of input ends the program; a failed read is said as such.
    if (std::ferror(stdin)) {
        const int e = errno;
        std::clearerr(stdin);
        napisz_blad(BLAD_WEJSCIA, opis_bledu(e).c_str());
        throw Koniec{1};
    }
    // Ctrl+D typed at a question leaves the cursor after it: the shell's
    // prompt comes on a line of its own (a transcript keeps its bytes).
    if (rozmowa_na_terminalu()) {
        std::cout << '\n';
        std::cout.flush();
    }
    throw Koniec{0};
}

void napisz(const char* tekst) {
    std::cout << tekst;
    std::cout.flush();
    if (!std::cout) {
        // Nobody can see the questions (a full disk, a closed output).
        const int e = errno;
        napisz_blad(BLAD_WYJSCIA, opis_bledu(e).c_str());
        throw Koniec{1};
    }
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
    if (!czytaj([&c] { return static_cast<bool>(std::cin >> c); })) koniec_wejscia();
    return c;
}

std::string zapytaj_slowo(const char* pytanie) {
    napisz(pytanie);
    std::string s;
    if (!czytaj([&s] { return static_cast<bool>(std::cin >> s); })) koniec_wejscia();
    return s;
}

void zapamietaj_komunikat(const std::string& tekst) { komunikat = tekst; }

void pokaz_komunikat() {
    if (komunikat.empty()) return;
    napisz(komunikat.c_str());
    komunikat.clear();
}
