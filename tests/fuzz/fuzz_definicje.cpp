// The L-system language's parsers under libFuzzer: the definition file
// reader and the command line's. The first byte chooses:
//
//  - even: the rest is a definition file; each figure it gives is built into
//    rules and prepared at its count (at most 64 passes), and the start of
//    its word expanded (at most 2^16 symbols), so that the stochastic
//    measure and expansion see whatever the parser lets through;
//  - odd: the rest is the command line's arguments, separated by NUL bytes,
//    then after two NULs what standard input holds for --file=-. Arguments
//    with a '/' are dropped, and the target works in an empty folder of its
//    own, so that --file names no real file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "definicja.h"
#include "lsystem.h"
#include "plik_definicji.h"
#include "wiersz_polecen.h"

namespace {

// Takes the start of a word and stops.
struct Poczatek {
    std::uint64_t ile = 0;
    bool tekst(const char*, std::size_t n) {
        ile += n;
        return ile < (1u << 16);
    }
    bool kawalek(const Kawalek& k) { return tekst(nullptr, k.tekst.size()); }
};

void plik(const std::string& tresc) {
    std::istringstream we(tresc);
    std::vector<FiguraZPliku> figury;
    std::string blad;
    if (!czytaj_definicje(we, "fuzz.lsys", figury, blad)) {
        if (blad.empty() || blad.find('\n') != std::string::npos) std::abort();
        return;
    }
    for (std::size_t i = 0; i < figury.size() && i < 4; ++i) {
        const FiguraZPliku& f = figury[i];
        Reguly r;
        if (!reguly_z_listy(f.reguly, r, blad)) std::abort();  // the reader checked them
        if (!ustaw_symbole(f.ma_rysuja ? f.rysuja : "F", f.ma_przesuwaja ? f.przesuwaja : "f", r, blad)) std::abort();
        r.ziarno = f.ziarno;
        Slowo s;
        if (s.przygotuj(f.aksjomat, r, f.ma_przebiegi ? std::min(f.przebiegi, 64) : 3) != Slowo::Stan::gotowe) continue;
        Poczatek p;
        s.rozwin(p);
    }
}

void argumenty(const std::string& dane) {
    const std::size_t koniec = dane.find(std::string("\0\0", 2));
    const std::string args = dane.substr(0, koniec);
    const std::string wejscie = koniec == std::string::npos ? std::string() : dane.substr(koniec + 2);
    std::vector<std::string> a = {"fraktale"};
    std::size_t p = 0;
    while (p <= args.size() && a.size() < 40) {
        const std::size_t q = std::min(args.find('\0', p), args.size());
        const std::string t = args.substr(p, q - p);
        if (t.find('/') == std::string::npos) a.push_back(t);
        p = q + 1;
    }
    std::vector<char*> argv;
    for (std::string& s : a) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    std::istringstream we(wejscie);
    auto* stare = std::cin.rdbuf(we.rdbuf());
    Zlecenie z;
    std::string blad;
    const bool ok = czytaj_argumenty(static_cast<int>(a.size()), argv.data(), z, blad);
    std::cin.rdbuf(stare);
    std::cin.clear();
    if (!ok && (blad.empty() || blad.find('\n') != std::string::npos)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char wzor[] = "/tmp/fuzz-definicje-XXXXXX";
    if (!mkdtemp(wzor) || chdir(wzor) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dane, std::size_t n) {
    if (n == 0) return 0;
    const std::string reszta(reinterpret_cast<const char*>(dane) + 1, n - 1);
    if (dane[0] % 2 == 0) plik(reszta);
    else argumenty(reszta);
    return 0;
}
