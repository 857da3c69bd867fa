/*
 * Turns a picture in memory into the bytes of a PNG, collected in a string. The two public
 * functions check size and depth, put what a row needs into a small struct and hand it, with a
 * matching row function, to png(), which owns the libpng structs and the row buffer. koduj() asks
 * that row function for one row at a time, from the top, and passes it to libpng. An error inside
 * libpng jumps back into koduj(), which returns false; png() then frees the structs, empties the
 * output and reports the reason.
 */
#include "zapis_png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <new>
#include <vector>

namespace {

// Shared by the write and error callbacks: libpng holds the same pointer as its io pointer and as
// its error pointer. The string behind `dane` belongs to the caller.
struct Wyjscie {
    std::string* dane;
    std::string blad;
};

void pisz(png_structp png, png_bytep p, png_size_t n) {
    auto* w = static_cast<Wyjscie*>(png_get_io_ptr(png));
    bool brak_pamieci = false;
    try {
        w->dane->append(reinterpret_cast<const char*>(p), n);
    } catch (const std::bad_alloc&) {
        brak_pamieci = true;  // no exception may pass through libpng
    }
    // Raised only after the handler has ended: png_error does not return, and a jump out of the
    // catch block would skip the release of the exception.
    if (brak_pamieci) png_error(png, "brak pamieci");
}

// Nothing is buffered here, but the function must exist: given null, libpng falls back on its own
// flush, which takes the io pointer for a FILE.
void splucz(png_structp) {}

// Must not return to libpng, hence the jump to the setjmp in koduj(). The text is copied first,
// since it may lie in a stack frame that the jump discards.
void blad_png(png_structp png, png_const_charp tekst) {
    auto* w = static_cast<Wyjscie*>(png_get_error_ptr(png));
    w->blad = tekst ? tekst : "blad libpng";
    png_longjmp(png, 1);
}

void ostrzezenie_png(png_structp, png_const_charp) {}

}  // namespace

namespace {

// Fills row y of the picture, packed as the PNG has it.
using Wypelnij = void (*)(const void* dane, int y, png_byte* wiersz);

// The writing itself, with libpng's error exit: only plain values live here,
// so the jump back clobbers nothing. `wiersz` holds one packed row.
__attribute__((noinline)) bool koduj(png_structp png, png_infop info, Wyjscie* wy, int szer, int wys, int bity,
                                     int typ, Wypelnij wypelnij, const void* dane, png_byte* wiersz) {
    // Zero on the first pass; an error in one of the calls below comes back here with 1. It has to
    // stand before them, or the jump would have no target.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, wy, pisz, splucz);
    png_set_IHDR(png, info, static_cast<png_uint_32>(szer), static_cast<png_uint_32>(wys), bity, typ,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < wys; ++y) {
        wypelnij(dane, y, wiersz);
        png_write_row(png, wiersz);
    }
    png_write_end(png, info);
    return true;
}

// The whole PNG of a szer x wys picture, `kanaly` bytes a pixel at 8 bits.
bool png(int szer, int wys, int bity, int typ, int kanaly, Wypelnij wypelnij, const void* zrodlo,
         std::string& dane, std::string& blad) {
    dane.clear();
    Wyjscie wy{&dane, {}};
    // Allocated before the libpng structs, so that a bad_alloc here leaves none of them behind.
    // One byte per channel; rows of 1 bit use only the front part.
    std::vector<png_byte> wiersz(static_cast<std::size_t>(szer) * static_cast<std::size_t>(kanaly));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &wy, blad_png, ostrzezenie_png);
    if (!png) {
        blad = "png_create_write_struct: brak pamieci";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        blad = "png_create_info_struct: brak pamieci";
        return false;
    }
    const bool ok = koduj(png, info, &wy, szer, wys, bity, typ, wypelnij, zrodlo, wiersz.data());
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        blad = "libpng: " + wy.blad;
        // Rows written before the error may already be in the string; half a PNG must not reach
        // the caller.
        dane.clear();
        return false;
    }
    return true;
}

struct Szary {
    const Obraz* img;
    int bity;
};

void wiersz_szary(const void* d, int y, png_byte* wiersz) {
    const Szary& s = *static_cast<const Szary*>(d);
    const std::size_t szer = static_cast<std::size_t>(s.img->szer);
    const std::uint8_t* zr = s.img->piksele.data() + static_cast<std::size_t>(y) * szer;
    if (s.bity == 8) {
        for (std::size_t x = 0; x < szer; ++x) wiersz[x] = zr[x] ? 255 : 0;
    } else {
        // The loop only sets bits, so the previous row has to be wiped first. The leftmost pixel
        // is the highest bit: a row of 10 pixels takes 2 bytes, and pixel 9 is 0x40 in byte 1.
        std::fill(wiersz, wiersz + (szer + 7) / 8, png_byte{0});
        for (std::size_t x = 0; x < szer; ++x)
            if (zr[x]) wiersz[x / 8] = static_cast<png_byte>(wiersz[x / 8] | (0x80u >> (x % 8)));
    }
}

// The styled picture: each pixel's coverage, the line colour (or the
// gradient's, pixel by pixel) over the background, or as alpha without one.
struct Barwny {
    const Obraz* img;
    const Styl* styl;
    const std::uint8_t* kolory;  // null: the line colour
    int bity;
    bool szary, alfa;
};

// Weighted mean of background and line by coverage, the 127 rounding to nearest: 200 under 100 at
// v = 51 gives (40800 + 5100 + 127) / 255 = 180. v = 0 returns the background exactly, v = 255 the
// line.
std::uint8_t miesz(std::uint8_t tlo, std::uint8_t linia, std::uint8_t v) {
    return static_cast<std::uint8_t>((tlo * (255 - v) + linia * v + 127) / 255);
}

void wiersz_barwny(const void* d, int y, png_byte* wiersz) {
    const Barwny& b = *static_cast<const Barwny*>(d);
    const std::size_t szer = static_cast<std::size_t>(b.img->szer);
    const std::size_t i0 = static_cast<std::size_t>(y) * szer;
    const std::uint8_t* zr = b.img->piksele.data() + i0;
    const Kolor t = b.styl->tlo;
    if (b.bity == 1) std::fill(wiersz, wiersz + (szer + 7) / 8, png_byte{0});
    png_byte* o = wiersz;
    for (std::size_t x = 0; x < szer; ++x) {
        const std::uint8_t v = zr[x];
        Kolor l = b.styl->linia;
        if (b.kolory) {
            // Three bytes a pixel, counted over the whole picture and not the row: at width 100,
            // pixel 5 of row 2 starts at 3 * 205 = 615.
            const std::uint8_t* k = b.kolory + 3 * (i0 + x);
            l = {k[0], k[1], k[2]};
        }
        // The colour goes out unblended with coverage as alpha, because PNG alpha is not
        // premultiplied.
        if (b.alfa) {
            *o++ = l.r;
            if (!b.szary) {
                *o++ = l.g;
                *o++ = l.b;
            }
            *o++ = v;
        } else if (b.szary) {
            // Red stands for all three channels in a grey picture. At 1 bit the blend is cut at
            // 128, so 127 stays black.
            const std::uint8_t g = miesz(t.r, l.r, v);
            if (b.bity == 8) *o++ = g;
            else if (g >= 128) wiersz[x / 8] = static_cast<png_byte>(wiersz[x / 8] | (0x80u >> (x % 8)));
        } else {
            *o++ = miesz(t.r, l.r, v);
            *o++ = miesz(t.g, l.g, v);
            *o++ = miesz(t.b, l.b, v);
        }
    }
}

}  // namespace

bool png_z_obrazu(const Obraz& img, int bity, std::string& dane, std::string& blad) {
    if ((bity != 1 && bity != 8) || img.szer <= 0 || img.wys <= 0) {
        blad = "zly format obrazu";
        return false;
    }
    // Lives on the stack, which is enough: the pointer is used only until png() returns.
    const Szary s{&img, bity};
    return png(img.szer, img.wys, bity, PNG_COLOR_TYPE_GRAY, 1, wiersz_szary, &s, dane, blad);
}

bool png_ze_stylem(const Obraz& img, const Styl& styl, const std::uint8_t* kolory, int bity,
                   std::string& dane, std::string& blad) {
    if ((bity != 1 && bity != 8) || img.szer <= 0 || img.wys <= 0 || (bity == 1 && !czarno_bialy(styl))) {
        blad = "zly format obrazu";
        return false;
    }
    const bool szary = szary_obraz(styl), alfa = styl.bez_tla;
    const Barwny b{&img, &styl, kolory, bity, szary, alfa};
    const int typ = szary ? (alfa ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                          : (alfa ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
    // Must agree with `typ`, as it sizes the row buffer: RGB with alpha needs 4 bytes a pixel, 400
    // for a width of 100.
    const int kanaly = (szary ? 1 : 3) + (alfa ? 1 : 0);
    return png(img.szer, img.wys, bity, typ, kanaly, wiersz_barwny, &b, dane, blad);
}
