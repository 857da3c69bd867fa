/*
 * Encodes a bitmap as a grayscale PNG into a string, using libpng. `png_z_obrazu` owns the buffers
 * and libpng's structures, `koduj` packs and sends the rows, and `pisz` appends the output. On an
 * error `blad_png` leaves the text in the shared `Wyjscie` and jumps back into `koduj`, which
 * returns false so that its caller can clean up.
 */
#include "zapis_png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <new>
#include <vector>

namespace {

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
    // Raised only after the catch block has ended, because png_error jumps away and would leave
    // the exception unfinished.
    if (brak_pamieci) png_error(png, "brak pamieci");
}

// A string needs no flushing, but a null callback would select libpng's own, which expects a
// FILE*.
void splucz(png_structp) {}

void blad_png(png_structp png, png_const_charp tekst) {
    auto* w = static_cast<Wyjscie*>(png_get_error_ptr(png));
    w->blad = tekst ? tekst : "blad libpng";
    png_longjmp(png, 1);
}

void ostrzezenie_png(png_structp, png_const_charp) {}

}  // namespace

namespace {

// The writing itself, with libpng's error exit: only plain values live here,
// so the jump back clobbers nothing. `wiersz` holds one packed row.
__attribute__((noinline)) bool koduj(png_structp png, png_infop info, Wyjscie* wy, const Obraz* img, int bity,
                                     png_byte* wiersz) {
    // Must come before the libpng calls below, since their errors jump here.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, wy, pisz, splucz);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img->szer), static_cast<png_uint_32>(img->wys), bity,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t szer = static_cast<std::size_t>(img->szer);
    // One-bit rows round up to whole bytes: 10 pixels take (10 + 7) / 8 = 2.
    const std::size_t bajty = bity == 8 ? szer : (szer + 7) / 8;
    for (int y = 0; y < img->wys; ++y) {
        const std::uint8_t* zr = img->piksele.data() + static_cast<std::size_t>(y) * szer;
        if (bity == 8) {
            for (std::size_t x = 0; x < szer; ++x) wiersz[x] = zr[x] ? 255 : 0;
        } else {
            std::fill(wiersz, wiersz + bajty, png_byte{0});
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Bits are only
            // added, hence the clearing above.
            for (std::size_t x = 0; x < szer; ++x)
                if (zr[x]) wiersz[x / 8] = static_cast<png_byte>(wiersz[x / 8] | (0x80u >> (x % 8)));
        }
        png_write_row(png, wiersz);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool png_z_obrazu(const Obraz& img, int bity, std::string& dane, std::string& blad) {
    if ((bity != 1 && bity != 8) || img.szer <= 0 || img.wys <= 0) {
        blad = "zly format obrazu";
        return false;
    }
    dane.clear();
    Wyjscie wy{&dane, {}};
    // One byte per pixel is enough for both depths. Allocated before libpng's structures, so a
    // bad_alloc here leaks nothing.
    std::vector<png_byte> wiersz(static_cast<std::size_t>(img.szer));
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
    const bool ok = koduj(png, info, &wy, &img, bity, wiersz.data());
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        blad = "libpng: " + wy.blad;
        // Drops the partly written PNG.
        dane.clear();
        return false;
    }
    return true;
}
