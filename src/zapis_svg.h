// The picture as an SVG file: the turtle's lines as vector paths, with the
// whole-pixel end points the turtle gives them, white on black or in the
// colours and width of a style.
#pragma once

#include <cstdint>
#include <string>

#include "styl.h"

class Svg {
public:
    Svg(int szer, int wys);
    // In a style's colours and width: the background a rectangle (none
    // without one), the line colour and width attributes of the group, and
    // with a gradient each path in its own colour: a new path wherever the
    // colour of line number n of `ile` (every line, drawn or left out,
    // counts) changes.
    Svg(int szer, int wys, const Styl& styl, std::uint64_t ile);
    // One line, from (x1, y1) to (x2, y2), both ends included as in the
    // window. A line that starts where the previous one ended continues its
    // path. A line wholly off one side of the image is left out, as the
    // window leaves it out.
    void odcinek(int x1, int y1, int x2, int y2);
    // The whole document; the object is done after it.
    std::string zakoncz();
    // Lines written so far.
    std::uint64_t odcinki() const { return odcinki_; }

private:
    void punkt(char polecenie, int x, int y);
    void naglowek(const std::string& tlo, const std::string& kreska);
    int szer_, wys_;
    Styl styl_;
    bool gradient_ = false;
    std::uint64_t ile_ = 0, nr_ = 0;  // lines to come and lines so far, for the gradient
    int margines_ = 0;                // how far off the image a line may still show
    Kolor kolor_;                     // the open path's colour
    std::string tekst_;
    bool w_sciezce_ = false;   // a path is open and ends at (kx_, ky_)
    int kx_ = 0, ky_ = 0;
    int w_tej_ = 0;            // lines in the open path element
    std::uint64_t odcinki_ = 0;
};

// Lines an SVG may hold at most: beyond that a file is too large to be any
// use to a viewer or a plotter (tens of megabytes).
constexpr std::uint64_t NAJWIECEJ_ODCINKOW_SVG = 2000000;
