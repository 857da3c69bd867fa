// The picture as a PNG file: grey, white lines on black, through libpng.
#pragma once

#include <string>

#include "obraz.h"

// Encodes `img` (0 black, anything else white) as a PNG of `bity` bits per
// pixel (1 or 8, grey) into `dane`. False, with the reason in `blad`, when
// libpng fails.
bool png_z_obrazu(const Obraz& img, int bity, std::string& dane, std::string& blad);
