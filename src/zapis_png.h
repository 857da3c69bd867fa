// The picture as a PNG file through libpng: grey, white lines on black, or
// in the colours of a style.
#pragma once

#include <string>

#include <cstdint>
#include <vector>

#include "obraz.h"
#include "styl.h"

// Encodes `img` (0 black, anything else white) as a PNG of `bity` bits per
// pixel (1 or 8, grey) into `dane`. False, with the reason in `blad`, when
// libpng fails.
bool png_z_obrazu(const Obraz& img, int bity, std::string& dane, std::string& blad);

// Encodes a styled picture: `img` holds each pixel's coverage (0 to 255),
// `kolory` (when not null) each pixel's line colour of a gradient. Grey
// where every colour is grey, RGB otherwise, with alpha (the coverage) when
// the style has no background; 1 bit per pixel only where czarno_bialy.
bool png_ze_stylem(const Obraz& img, const Styl& styl, const std::uint8_t* kolory, int bity,
                   std::string& dane, std::string& blad);
