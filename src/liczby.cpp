/*
 * Reads numbers with the stream's >>, and builds the stricter whole-text check on the same reader.
 */
#include "liczby.h"

#include <cctype>
#include <cmath>
#include <sstream>

bool wczytaj_liczbe(std::istream& in, int& v) { return static_cast<bool>(in >> v); }

bool wczytaj_liczbe(std::istream& in, float& v) { return static_cast<bool>(in >> v); }

bool konczy_slowo(std::istream& in) {
    // Peeking leaves the blank unread, but at the end of input it sets eofbit.
    const int c = in.peek();
    return c == std::char_traits<char>::eof() || std::isspace(c);
}

namespace {

template <class T>
bool cala_liczba(const std::string& t, T& wynik) {
    // >> would skip a leading blank, so it is refused here.
    if (t.empty() || std::isspace(static_cast<unsigned char>(t[0]))) return false;
    std::istringstream in(t);
    T v{};
    // For an int, "3.5" reads 3 and fails on the point left over.
    if (!wczytaj_liczbe(in, v) || in.peek() != std::char_traits<char>::eof()) return false;
    wynik = v;
    return true;
}

}  // namespace

bool liczba_z_tekstu(const std::string& t, int& v) { return cala_liczba(t, v); }

bool liczba_z_tekstu(const std::string& t, float& v) {
    float f = 0.0f;
    if (!cala_liczba(t, f) || !std::isfinite(f)) return false;
    v = f;
    return true;
}
