// The command line's reading under libFuzzer: one input is the arguments,
// separated by zero bytes; czytaj_argumenty must accept them or say what is
// wrong, whatever the bytes, and the style's values of a drawing it accepts
// must be in their ranges. Nothing is drawn or written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <iostream>
#include <sstream>

#include "styl.h"
#include "wiersz_polecen.h"

// --file reads a file or standard input: the target works in an empty folder
// of its own, drops arguments that name a path, and gives --file=- nothing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char wzor[] = "/tmp/fuzz-wiersz-XXXXXX";
    if (!mkdtemp(wzor) || chdir(wzor) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dane, std::size_t n) {
    std::vector<std::string> slowa{"fraktale"};
    std::string biezace;
    for (std::size_t i = 0; i < n && slowa.size() < 64; ++i) {
        if (dane[i] == 0) {
            slowa.push_back(biezace);
            biezace.clear();
        } else {
            biezace += static_cast<char>(dane[i]);
        }
    }
    slowa.push_back(biezace);
    for (const std::string& s : slowa)
        if (s.find('/') != std::string::npos) return 0;
    std::istringstream nic;
    auto* stare = std::cin.rdbuf(nic.rdbuf());
    std::vector<char*> argv;
    for (std::string& s : slowa) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    Zlecenie z;
    std::string blad;
    const bool ok = czytaj_argumenty(static_cast<int>(slowa.size()), argv.data(), z, blad);
    std::cin.rdbuf(stare);
    std::cin.clear();
    if (ok == !blad.empty()) std::abort();
    // (--help and --version end the reading where they stand.)
    const bool rysunek = ok && (z.co == Zlecenie::Co::rysuj || z.co == Zlecenie::Co::zmierz);
    if (rysunek && !(z.styl.szerokosc > 0 && z.styl.szerokosc <= NAJWIEKSZA_SZEROKOSC)) std::abort();
    if (rysunek && !z.styl.wygladzanie && z.styl.szerokosc != std::floor(z.styl.szerokosc)) std::abort();
    // The values' readers on the whole input as one string.
    const std::string t(reinterpret_cast<const char*>(dane), n);
    Kolor k;
    if (czytaj_kolor(t.c_str(), k) && nazwa_koloru(k).size() != 7) std::abort();
    double w = 0;
    if (czytaj_szerokosc(t.c_str(), w) && !(w > 0 && w <= NAJWIEKSZA_SZEROKOSC)) std::abort();
    return 0;
}
