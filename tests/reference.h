// A plain turtle written straight from the rules, with nothing precomputed:
// the word as a string, cos and sin after every turn, std::stack for saves.
// The fast renderer must give exactly its lines.
#pragma once

#include <string>
#include <vector>

struct Odcinek {
    int x1, y1, x2, y2;
    bool operator==(const Odcinek& o) const {
        return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2;
    }
};

std::vector<Odcinek> linie_wzorcowe(const std::string& slowo, unsigned w, unsigned h, int dl,
                                    float przyrost);
