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

#include "styl.h"
#include "wiersz_polecen.h"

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
    std::vector<char*> argv;
    for (std::string& s : slowa) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    Zlecenie z;
    std::string blad;
    const bool ok = czytaj_argumenty(static_cast<int>(slowa.size()), argv.data(), z, blad);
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
