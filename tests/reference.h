// A plain turtle written straight from the rules, with nothing precomputed:
// the word as a string, cos and sin after every turn, std::stack for saves.
// The fast renderer must give exactly its lines.
#pragma once

#include <string>
#include <vector>

#include "turtle.h"


std::vector<Odcinek> linie_wzorcowe(const std::string& slowo, unsigned w, unsigned h, int dl,
                                    float przyrost);
