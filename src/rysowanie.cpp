/*
 * Runs the two steps of a menu pass: settling on a word, then showing it. They share the session's
 * globals: iteracje moves a ready word into `slowo`, and rysuj then reads it, so that order
 * matters. During the drawing rysuj_slowo calls back into Okno, which refreshes the window,
 * reports progress and turns an interruption into a stop.
 */
#include "rysowanie.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "graphics.h"
#include "konsola.h"
#include "lsystem.h"
#include "platform.h"
#include "postep.h"
#include "teksty.h"
#include "prowadzenie.h"
#include "turtle.h"

namespace {

void napisz_za_dlugie(std::uint64_t symbole, bool nasycony) {
    std::string t = ZA_DLUGIE_1;
    // A word too long to be counted at all is over the limit, which is said.
    if (nasycony) t += ZA_DLUGIE_PONAD;
    // When saturated, `symbole` is no true length, so the limit is printed both here and below.
    t += std::to_string(nasycony ? NAJDLUZSZE_SLOWO : symbole);
    t += ZA_DLUGIE_2;
    t += std::to_string(NAJDLUZSZE_SLOWO);
    t += ZA_DLUGIE_3;
    napisz(t.c_str());
}

void napisz_za_glebokie() {
    std::string t = ZA_GLEBOKIE_1;
    t += std::to_string(NAJWIEKSZA_GLEBOKOSC);
    t += ZA_GLEBOKIE_2;
    napisz(t.c_str());
}

void napisz_za_duzo_zapisow() {
    std::string t = ZA_DUZO_ZAPISOW_1;
    t += std::to_string(NAJWIECEJ_ZAPISOW);
    t += ZA_DUZO_ZAPISOW_2;
    napisz(t.c_str());
}

// The pause before every symbol in slow mode.
constexpr int PAUZA_POWOLI_MS = 1;

// The session's eye on a drawing: the pause of slow mode, the window kept
// up to date, the progress line, and Ctrl+C, which stops it.
class Okno : public Obserwator {
public:
    explicit Okno(Postep& postep) : postep_(postep) {}
    void przed_symbolem() override { uspij_ms(PAUZA_POWOLI_MS); }
    bool po_symbolu() override {
        kit_odswiez();
        return !przerwano();
    }
    bool przeglad(std::uint64_t zrobione) override {
        kit_odswiez();
        postep_.pokaz(zrobione);
        return !przerwano();
    }

private:
    // Borrowed: it must outlive this object, so rysuj declares it first.
    Postep& postep_;
};

}  // namespace

void iteracje() {
    for (;;) {
        it = zapytaj_int(PYTANIE_ITERACJE);
        const Reguly r = zbuduj_reguly(regula, regula_wzor, regula2, regula_wzor2);
        // Prepared apart from `slowo`, so a refused count leaves the earlier word whole, though
        // `it` has already changed.
        Slowo nowe;
        const Slowo::Stan st = nowe.przygotuj(zbior, r, it);
        if (st == Slowo::Stan::gotowe) {
            slowo = std::move(nowe);
            return;
        }
        if (st == Slowo::Stan::za_dlugie) napisz_za_dlugie(nowe.dlugosc().w, nowe.dlugosc().nasycony);
        else if (st == Slowo::Stan::za_duzo_zapisow) napisz_za_duzo_zapisow();
        else napisz_za_glebokie();
    }
}

void rysuj() {
    dlugosc = zapytaj_int(PYTANIE_DLUGOSC);
    powoli = zapytaj_znak(PYTANIE_POWOLI);

    std::uint32_t screenWidth = 0, screenHeight = 0;
    // The order matters: without a screen size, initwindow is never called with 0 x 0.
    if (!rozmiar_ekranu(screenWidth, screenHeight) ||
        initwindow(static_cast<int>(screenWidth), static_cast<int>(screenHeight), TYTUL_OKNA, 0, 0) < 0) {
        zapamietaj_komunikat(std::string(BLAD_OKNA) + kit_blad() + "\n");
        return;
    }

    Zolw z;
    z.start(screenWidth, screenHeight, dlugosc, przyrost_kat);
    Postep postep(slowo.dlugosc().w);
    Okno okno(postep);
    ustaw_rysowanie(true);
    // The result is ignored: a stopped drawing still has its progress line cleared and waits for a
    // key.
    rysuj_slowo(slowo, z, *kit_obraz(), powoli == 't', &okno);
    ustaw_rysowanie(false);
    postep.zmaz();
    kit_odswiez(true);

    const int klawisz = klawisz_konsoli();
    // Negative is end of input, 27 Escape. The throw skips the last closegraph, so the window is
    // closed here first.
    if (klawisz < 0 || klawisz == 27) {
        closegraph();
        if (klawisz < 0) koniec_wejscia();
        throw Koniec{0};
    }
    // After any other console key the window stays open until getch returns.
    getch();
    closegraph();
}
