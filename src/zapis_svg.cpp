/*
 * Builds an SVG document as one growing string: the constructor writes the header and opens a
 * group, odcinek() appends line commands to the current path element, and zakoncz() closes what is
 * still open and hands the string over. The end of the last line kept decides whether the next one
 * needs its own move command.
 */
#include "zapis_svg.h"

#include <utility>

namespace {

// Line elements of one <path>, at most, so that no text line grows too long.
constexpr int ODCINKI_NA_SCIEZKE = 1000;

}  // namespace

Svg::Svg(int szer, int wys) : szer_(szer), wys_(wys) {
    const std::string w = std::to_string(szer), h = std::to_string(wys);
    tekst_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
             "\" viewBox=\"0 0 " + w + " " + h + "\">\n"
             "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"black\"/>\n"
             // Whole coordinates name pixels; their centres are half a pixel in.
             "<g transform=\"translate(0.5 0.5)\" fill=\"none\" stroke=\"white\" stroke-width=\"1\" "
             "stroke-linecap=\"square\" stroke-linejoin=\"miter\">\n";
}

void Svg::punkt(char polecenie, int x, int y) {
    tekst_ += polecenie;
    tekst_ += std::to_string(x);
    tekst_ += ' ';
    tekst_ += std::to_string(y);
}

void Svg::odcinek(int x1, int y1, int x2, int y2) {
    // A dropped line leaves kx_ and ky_ alone, so the next line is compared with the last one
    // kept.
    if ((x1 < 0 && x2 < 0) || (x1 >= szer_ && x2 >= szer_) || (y1 < 0 && y2 < 0) || (y1 >= wys_ && y2 >= wys_)) {
        return;
    }
    ++odcinki_;
    if (w_sciezce_ && w_tej_ < ODCINKI_NA_SCIEZKE && x1 == kx_ && y1 == ky_) {
        punkt('L', x2, y2);
    } else {
        if (w_sciezce_ && w_tej_ >= ODCINKI_NA_SCIEZKE) {
            tekst_ += "\"/>\n";
            w_sciezce_ = false;
        }
        if (!w_sciezce_) {
            tekst_ += "<path d=\"";
            w_sciezce_ = true;
            w_tej_ = 0;
        } else {
            tekst_ += ' ';
        }
        punkt('M', x1, y1);
        punkt('L', x2, y2);
    }
    ++w_tej_;
    kx_ = x2;
    ky_ = y2;
}

std::string Svg::zakoncz() {
    if (w_sciezce_) tekst_ += "\"/>\n";
    w_sciezce_ = false;
    tekst_ += "</g>\n</svg>\n";
    return std::move(tekst_);
}
