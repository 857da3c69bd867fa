// The whole dialogue under libFuzzer: one input is the whole of standard
// input, the headless kit stands in for the window (a small screen, a few
// keys queued in the window), and the program must end with status 0 and
// its window closed, whatever the bytes.
//
// One input may ask for a word of up to 10^12 symbols, and a count of
// passes up to 2^31-1; to keep one input's work bounded, the target stands
// in front of a few of the program's own functions (linked with
// -Wl,--wrap, see CMakeLists.txt), without changing the program itself:
//
//  - przerwano(): the drawing looks at it every 65536 symbols (every symbol
//    in slow mode). Past a budget of symbols per input it says "Ctrl+C came",
//    and the drawing stops as it would at Ctrl+C.
//  - uspij_ms(): the pause of slow mode is skipped.
//  - blad_to_terminal(): no progress line on standard error.
//
// Counts of passes need no such care: a refused count's size is computed at
// once, whatever the count.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "graphics.h"
#include "headless.h"
#include "konsola.h"
#include "lsystem.h"
#include "main.h"
#include "teksty.h"
#include "turtle.h"

extern "C" {
bool __real__Z9przerwanov();
}

namespace {

// Symbols one input may draw in all, counted at the drawing's looks at
// Ctrl+C: 65536 symbols a look in the normal mode, one in slow mode.
constexpr std::uint64_t BUDZET_SYMBOLI = 1u << 20;
constexpr std::uint64_t ZA_SYMBOL_POWOLI = 16;  // slow mode costs more per symbol
constexpr std::uint64_t CO_ILE_SZYBKO = 1u << 16;

std::uint64_t zuzyte = 0;
std::uint64_t spojrzenia = 0;  // looks at Ctrl+C in this process, for the self-check
int ostatnia_glebokosc = 0;  // of the word last drawn

// Standard output goes nowhere (but is still formatted).
class Nigdzie : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

[[noreturn]] void blad(const char* co) {
    std::fprintf(stderr, "fuzz_dialog: %s\n", co);
    std::abort();
}

int jedno_wejscie(const std::string& wejscie, OknoBezEkranu& okno) {
    okno = OknoBezEkranu{};
    okno.szer = 64;
    okno.wys = 48;
    okno.klawisze = {'x', 27, 0, 0x40000052};
    ustaw_zaplecze(&okno);
    zapamietaj_komunikat("");
    zuzyte = 0;

    std::istringstream in(wejscie);
    Nigdzie nigdzie;
    auto* stare_in = std::cin.rdbuf(in.rdbuf());
    auto* stare_out = std::cout.rdbuf(&nigdzie);
    const int status = fraktale();
    std::cin.rdbuf(stare_in);
    std::cout.rdbuf(stare_out);
    std::cin.clear();
    ustaw_zaplecze(nullptr);
    // What the program keeps between sessions goes, so that every input
    // frees what it took (libFuzzer looks for leaks when it does not).
    ostatnia_glebokosc = slowo.glebokosc();
    slowo = Slowo();
    for (std::string* s : {&zbior, &regula, &regula_wzor, &regula2, &regula_wzor2}) std::string().swap(*s);
    return status;
}

}  // namespace

extern "C" {

bool __wrap__Z9przerwanov() {
    ++spojrzenia;
    zuzyte += powoli == 't' ? ZA_SYMBOL_POWOLI : CO_ILE_SZYBKO;
    if (zuzyte > BUDZET_SYMBOLI) return true;
    return __real__Z9przerwanov();
}

void __wrap__Z8uspij_msi(int) {}

bool __wrap__Z16blad_to_terminalv() { return false; }

int LLVMFuzzerInitialize(int*, char***) {
    // The stand-ins must really be in front: a drawing of some 10^6 symbols
    // looks at Ctrl+C. And a word growing by one symbol a pass is refused for
    // its depth at once; the count after the refusal is the one drawn.
    OknoBezEkranu okno;
    if (jedno_wejscie("1\n3\n10\n1\nn\nk\n", okno) != 0 || okno.otwarcia != 1) blad("self-check: no drawing");
    if (spojrzenia == 0) blad("self-check: przerwano() is not wrapped");
    jedno_wejscie("2\nX\n1\nX\nXF\n90\n2147483647\n7\n1\nn\nk\n", okno);
    if (okno.otwarcia != 1 || ostatnia_glebokosc != 7) blad("self-check: the iteration question went wrong");
    return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OknoBezEkranu okno;
    const int status = jedno_wejscie(std::string(reinterpret_cast<const char*>(data), size), okno);
    if (status != 0) blad("status other than 0");
    if (okno.otwarte || okno.otwarcia != okno.zamkniecia) blad("window left open");
    if (kit_obraz() != nullptr) blad("the kit still holds a window");
    return 0;
}

}  // extern "C"
