// The window's surface and the kit's pictures of 0 (black) and 255 (white)
// bytes, one per pixel: rows painted in, the whole read back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// Writes rows [od, do_] of a w x h 0/255 image into surface `s` as black and
// white pixels of the surface's own format (clipped to both); false when the
// surface cannot be locked.
bool maluj_wiersze(SDL_Surface* s, const std::vector<std::uint8_t>& px, int w, int h, int od, int do_);

// Reads surface `s` back as 0 (black), 255 (white) or 128 (anything else),
// its size in w and h; false when it cannot be locked.
bool czytaj_powierzchnie(SDL_Surface* s, std::vector<std::uint8_t>& px, int& w, int& h);
