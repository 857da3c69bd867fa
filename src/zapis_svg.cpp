/*
 * Builds an SVG document as one growing string. A constructor writes the header and opens a group
 * holding the stroke settings, odcinek() adds one line segment per call, and zakoncz() closes what
 * is open and gives the text away. Segments that follow one another share a path, so the order of
 * the calls decides how compact the text is and which corners are joined.
 */
#include "zapis_svg.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// Line elements of one <path>, at most, so that no text line grows too long.
constexpr int ODCINKI_NA_SCIEZKE = 1000;

}  // namespace

Svg::Svg(int szer, int wys) : szer_(szer), wys_(wys) {
    naglowek("<rect width=\"" + std::to_string(szer) + "\" height=\"" + std::to_string(wys) + "\" fill=\"black\"/>\n",
             "stroke=\"white\" stroke-width=\"1\" stroke-linecap=\"square\" stroke-linejoin=\"miter\"");
}

namespace {

// A width as short as it goes, exactly enough for the style's width.
std::string szerokosc(double w) {
    char t[32];
    std::snprintf(t, sizeof t, "%.9g", w);
    return t;
}

}  // namespace

Svg::Svg(int szer, int wys, const Styl& styl, std::uint64_t ile)
    : szer_(szer), wys_(wys), styl_(styl), gradient_(styl.gradient), ile_(ile) {
    const bool gladko = pedzlem(styl);
    // How far a stroke reaches past its centre line, plus half a pixel, rounded up: width 3 gives
    // 2. odcinek() keeps segments this close outside the picture, as their edge may still show.
    if (gladko) margines_ = static_cast<int>(std::ceil(styl.szerokosc / 2 + 0.5));
    const std::string tlo = styl.bez_tla ? std::string()
                                         : "<rect width=\"" + std::to_string(szer) + "\" height=\"" +
                                               std::to_string(wys) + "\" fill=\"" + nazwa_koloru(styl.tlo) + "\"/>\n";
    std::string kreska = "stroke=\"" + nazwa_koloru(styl.linia) + "\" stroke-width=\"" + szerokosc(styl.szerokosc) + "\" ";
    kreska += gladko ? "stroke-linecap=\"round\" stroke-linejoin=\"round\"" : "stroke-linecap=\"square\" stroke-linejoin=\"miter\"";
    naglowek(tlo, kreska);
}

void Svg::naglowek(const std::string& tlo, const std::string& kreska) {
    const std::string w = std::to_string(szer_), h = std::to_string(wys_);
    tekst_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
             "\" viewBox=\"0 0 " + w + " " + h + "\">\n" + tlo +
             // Whole coordinates name pixels; their centres are half a pixel in.
             "<g transform=\"translate(0.5 0.5)\" fill=\"none\" " + kreska + ">\n";
}

void Svg::punkt(char polecenie, int x, int y) {
    tekst_ += polecenie;
    tekst_ += std::to_string(x);
    tekst_ += ' ';
    tekst_ += std::to_string(y);
}

void Svg::odcinek(int x1, int y1, int x2, int y2) {
    // Counted before the test below, so that skipped segments still use up their place in the
    // gradient.
    const std::uint64_t nr = nr_++;
    const long long m = margines_, W = szer_, H = wys_;
    // Skipped only when both ends lie beyond the same side; a segment crossing the picture from
    // outside to outside stays. long long keeps W + m from overflowing.
    if ((x1 < -m && x2 < -m) || (x1 >= W + m && x2 >= W + m) || (y1 < -m && y2 < -m) || (y1 >= H + m && y2 >= H + m)) {
        return;
    }
    ++odcinki_;
    const Kolor k = gradient_ ? kolor_odcinka(styl_, nr, ile_) : kolor_;
    // A path has a single stroke colour, so a change ends it. Without a gradient k is kolor_
    // itself and this never happens.
    if (w_sciezce_ && k != kolor_) {
        tekst_ += "\"/>\n";
        w_sciezce_ = false;
    }
    // Starting where the last one ended, a segment needs only its end: (0,0)-(5,0) and (5,0)-(5,5)
    // become M0 0L5 0L5 5.
    if (w_sciezce_ && w_tej_ < ODCINKI_NA_SCIEZKE && x1 == kx_ && y1 == ky_) {
        punkt('L', x2, y2);
    } else {
        if (w_sciezce_ && w_tej_ >= ODCINKI_NA_SCIEZKE) {
            tekst_ += "\"/>\n";
            w_sciezce_ = false;
        }
        if (!w_sciezce_) {
            tekst_ += gradient_ ? "<path stroke=\"" + nazwa_koloru(k) + "\" d=\"" : std::string("<path d=\"");
            kolor_ = k;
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

// Call once, last: the text is moved out, so the object has no document left afterwards.
std::string Svg::zakoncz() {
    if (w_sciezce_) tekst_ += "\"/>\n";
    w_sciezce_ = false;
    tekst_ += "</g>\n</svg>\n";
    return std::move(tekst_);
}
