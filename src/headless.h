// The kit's headless twin: no display, no thread; the "screen" has a chosen
// size, the window keys are given in advance, and the last picture is kept.
#pragma once

#include <deque>
#include <string>

#include "graphics.h"

class OknoBezEkranu : public OknoZaplecze {
public:
    std::uint32_t szer = 1920, wys = 1080;  // the pretended screen
    bool jest_ekran = true;                 // false: no display at all
    std::deque<int> klawisze;               // keys "pressed in the window"
    int otwarcia = 0, zamkniecia = 0;
    bool otwarte = false;
    std::string tytul;
    Obraz obraz;                            // what the window would show

    bool rozmiar_ekranu(std::uint32_t& w, std::uint32_t& h, std::string& blad) override;
    bool otworz(int w, int h, const char* t, int left, int top, std::string& blad) override;
    bool chce_klatke() override { return false; }
    void pokaz(Obraz& img) override;
    int czekaj_na_klawisz() override;
    void zamknij() override;
};
