// A look into the SDL window for the tests.
#pragma once

#include <cstdint>
#include <vector>

// What the SDL window's surface shows now, after the rows handed over so far
// are painted: one byte per pixel, 0 black, 255 white, 128 any other colour.
// False when no SDL window is open.
bool sdl_odczytaj_okno(std::vector<std::uint8_t>& px, int& w, int& h);
