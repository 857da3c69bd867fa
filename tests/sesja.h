// A whole session of the program, driven through standard input and read
// from standard output, with the kit's headless twin in place of a window.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "graphics.h"
#include "headless.h"
#include "main.h"

struct Wynik {
    int status;
    std::string wyjscie;
};

class SesjaProgramu : public ::testing::Test {
protected:
    OknoBezEkranu okno;
    void SetUp() override { ustaw_zaplecze(&okno); }
    void TearDown() override { ustaw_zaplecze(nullptr); }

    // Runs the program on `wejscie` until it ends.
    Wynik uruchom(const std::string& wejscie) {
        std::istringstream in(wejscie);
        std::ostringstream out;
        auto* stare_in = std::cin.rdbuf(in.rdbuf());
        auto* stare_out = std::cout.rdbuf(out.rdbuf());
        const int status = fraktale();
        std::cin.rdbuf(stare_in);
        std::cout.rdbuf(stare_out);
        std::cin.clear();
        return {status, out.str()};
    }
};
