// A plain turtle written straight from the rules, with nothing precomputed:
// the word as a string, cos and sin after every turn, std::stack for saves.
// The fast renderer must give exactly its lines.
#pragma once

#include <string>
#include <vector>

#include "turtle.h"

// All the plain turtle leaves behind: its lines and its final state.
struct Wzorzec {
    std::vector<Odcinek> linie;
    float px, py, kat, b, a;
    std::vector<int> stos_x, stos_y;  // bottom first
    std::vector<float> stos_kat;
};
Wzorzec wzorzec(const std::string& slowo, unsigned szer, unsigned wys, int dl, float przyrost);

std::vector<Odcinek> linie_wzorcowe(const std::string& slowo, unsigned szer, unsigned wys, int dl,
                                    float przyrost);
