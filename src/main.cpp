/*
 * Turns command-line arguments into one run of wiersz_polecen, or, without them, repeats a console
 * menu that gets a figure's definition, iterates it and draws it. The answers are kept in shared
 * variables, so a definition must be in place before iteracje, and iteracje comes before rysuj.
 * The menu loop has no exit of its own: a thrown Koniec ends it and carries the exit status.
 */
#include "main.h"

#include <cstdint>
#include <iostream>
#include <new>

#include "graphics.h"
#include "katalog.h"
#include "konsola.h"
#include "lsystem.h"
#include "platform.h"
#include "rysowanie.h"
#include "teksty.h"
#include "wiersz_polecen.h"

void wlasny_fraktal() {
    wyczysc_konsole();
    for (const char* linia : INSTRUKCJA) std::cout << linia << std::endl;
    zbior = zapytaj_slowo(PYTANIE_AKSJOMAT);
    ilosc_regul = zapytaj_int(PYTANIE_ILOSC_REGUL);
    regula = zapytaj_slowo(PYTANIE_REGULA);
    regula_wzor = zapytaj_slowo(PYTANIE_WZOR);
    if (ilosc_regul == 2) {
        regula2 = zapytaj_slowo(PYTANIE_REGULA2);
        regula_wzor2 = zapytaj_slowo(PYTANIE_WZOR2);
    } else {
        // Any count other than 2 ends here, and overwriting both strings keeps a second rule from
        // an earlier pass out of this figure.
        regula2 = "~";
        regula_wzor2 = "~";
    }
    przyrost_kat = zapytaj_float(PYTANIE_KAT);
}

void przebieg_menu() {
    wyczysc_konsole();
    pokaz_komunikat();
    int wybor = zapytaj_int(MENU_GLOWNE);
    if (wybor == 1) {
        wyczysc_konsole();
        napisz(MENU_KATALOG);
        wybor = zapytaj_int(PYTANIE_FRAKTAL);
        if (wybor < 1 || wybor > ILE_WIERSZY) return;  // 0 (back) and refusals
        wczytaj_wiersz(wybor);
        iteracje();
        rysuj();
    } else if (wybor == 2) {
        wlasny_fraktal();
        iteracje();
        rysuj();
    }
}

int fraktale() {
    try {
        for (;;) {
            // Inside the loop, so running out of memory ends one pass and not the program; Koniec
            // passes through to the outer catch.
            try {
                przebieg_menu();
            } catch (const std::bad_alloc&) {
                closegraph();
                // Kept for the next pass, which clears the console first and then shows it.
                zapamietaj_komunikat(BRAK_PAMIECI);
            }
        }
    } catch (const Koniec& k) {
        closegraph();
        return k.status;
    }
}

int rozmowa() {
    // The window's size comes later, when it opens; this asks whether there
    // is a screen at all, and from here on the kit watches the display.
    std::uint32_t w = 0, h = 0;
    if (!rozmiar_ekranu(w, h)) {
        napisz_blad(BRAK_EKRANU_1, (kit_blad() + BRAK_EKRANU_2).c_str());
        return 1;
    }
    return fraktale();
}

#ifndef FRAKTALE_BEZ_MAIN
int main(int argc, char** argv) {
    przygotuj_platforme();
    if (argc > 1) {
        // With arguments: one figure into a file, no window, no questions.
        const int status = wiersz_polecen(argc, argv);
        przywroc_terminal();
        return status;
    }
    // Both handlers are set before rozmowa, whose screen check starts the watching of the display.
    ustaw_przy_zamknieciu([] { zakoncz_teraz(0); });
    ustaw_przy_utracie_ekranu([](bool zerwane, const char* szczegol) {
        napisz_blad(zerwane ? UTRATA_EKRANU : BLAD_EKRANU, szczegol);
        zakoncz_teraz(1);
    });
    const int status = rozmowa();
    przywroc_terminal();
    return status;
}
#endif
