/*
 * Converts between one-byte-per-pixel pictures and an SDL surface of 1, 2, 3 or 4 bytes per pixel.
 * Both directions step through surface rows by pitch, which may be wider than the pixels, and hold
 * the lock, where the surface needs one, for as long as they touch its pixels.
 */
#include "powierzchnia.h"

#include <algorithm>
#include <cstring>

bool maluj_wiersze(SDL_Surface* s, const std::vector<std::uint8_t>& px, int w, int h, int od, int do_) {
    // Only the count of pixels painted is clipped; the source rows below still advance by the full
    // `w`.
    const int szer = std::min(w, s->w);
    od = std::max(od, 0);
    do_ = std::min({do_, h - 1, s->h - 1});
    // Nothing left after clipping counts as success, and the surface is not locked.
    if (szer <= 0 || od > do_) return true;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    // Mapped once for the whole call, as black and white are the only values written.
    const Uint32 bialy = SDL_MapRGB(s->format, 255, 255, 255);
    const Uint32 czarny = SDL_MapRGB(s->format, 0, 0, 0);
    const int bpp = s->format->BytesPerPixel;
    for (int y = od; y <= do_; ++y) {
        const std::uint8_t* zr = px.data() + static_cast<std::size_t>(y) * w;
        Uint8* cel = static_cast<Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
        switch (bpp) {
        case 4: {
            for (int x = 0; x < szer; ++x) {
                // Any nonzero byte paints white, so a 128 from czytaj_powierzchnie does not come
                // back as it was.
                const Uint32 v = zr[x] ? bialy : czarny;
                std::memcpy(cel + 4 * x, &v, 4);
            }
            break;
        }
        case 3: {
            for (int x = 0; x < szer; ++x) {
                const Uint32 v = zr[x] ? bialy : czarny;
                // No 3-byte integer exists, so the value is stored byte by byte in the machine's
                // order: 0x123456 becomes 56 34 12 on little endian, 12 34 56 on big endian.
                Uint8* p = cel + 3 * x;
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
                p[0] = static_cast<Uint8>(v >> 16); p[1] = static_cast<Uint8>(v >> 8); p[2] = static_cast<Uint8>(v);
#else
                p[0] = static_cast<Uint8>(v); p[1] = static_cast<Uint8>(v >> 8); p[2] = static_cast<Uint8>(v >> 16);
#endif
            }
            break;
        }
        case 2: {
            for (int x = 0; x < szer; ++x) {
                const Uint16 v = static_cast<Uint16>(zr[x] ? bialy : czarny);
                std::memcpy(cel + 2 * x, &v, 2);
            }
            break;
        }
        default:
            // One byte per pixel: the mapped value is a palette index, not a colour.
            for (int x = 0; x < szer; ++x) cel[x] = static_cast<Uint8>(zr[x] ? bialy : czarny);
            break;
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return true;
}

// When the lock fails, `px`, `w` and `h` are left untouched.
bool czytaj_powierzchnie(SDL_Surface* s, std::vector<std::uint8_t>& px, int& w, int& h) {
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    w = s->w;
    h = s->h;
    px.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    const int bpp = s->format->BytesPerPixel;
    for (int y = 0; y < h; ++y) {
        const Uint8* zr = static_cast<const Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
        for (int x = 0; x < w; ++x) {
            Uint32 v = 0;
            const Uint8* p = zr + bpp * x;
            switch (bpp) {
            case 4: { std::memcpy(&v, p, 4); break; }
            case 2: { Uint16 u; std::memcpy(&u, p, 2); v = u; break; }
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
            case 3: v = (Uint32{p[0]} << 16) | (Uint32{p[1]} << 8) | p[2]; break;
#else
            case 3: v = p[0] | (Uint32{p[1]} << 8) | (Uint32{p[2]} << 16); break;
#endif
            default: v = p[0]; break;
            }
            Uint8 r, g, b;
            // SDL widens short channels to the full 0 to 255, so white on a 16-bit surface still
            // passes the exact test below.
            SDL_GetRGB(v, s->format, &r, &g, &b);
            std::uint8_t& o = px[static_cast<std::size_t>(y) * w + x];
            if (r == 255 && g == 255 && b == 255) o = 255;
            else if (r == 0 && g == 0 && b == 0) o = 0;
            else o = 128;
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return true;
}
