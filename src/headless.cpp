/*
 * Stands in for a window by recording calls in public fields, so otworz starts a blank obraz that
 * pokaz then fills.
 */
#include "headless.h"

bool OknoBezEkranu::rozmiar_ekranu(std::uint32_t& w, std::uint32_t& h, std::string& blad) {
    if (!jest_ekran) {
        blad = "brak ekranu";
        return false;
    }
    w = szer;
    h = wys;
    return true;
}

bool OknoBezEkranu::otworz(int w, int h, const char* t, int, int, std::string& blad) {
    if (!jest_ekran) {
        blad = "brak ekranu";
        return false;
    }
    ++otwarcia;
    otwarte = true;
    tytul = t;
    obraz = Obraz(w, h);
    return true;
}

void OknoBezEkranu::pokaz(Obraz& img) {
    obraz.piksele = img.piksele;
    img.oznacz_czyste();
}

int OknoBezEkranu::czekaj_na_klawisz() {
    // With no keys left it returns 'x' at once, where a real window would wait.
    if (klawisze.empty()) return 'x';
    const int k = klawisze.front();
    klawisze.pop_front();
    return k;
}

void OknoBezEkranu::zamknij() {
    // A repeated close is not counted.
    if (otwarte) ++zamkniecia;
    otwarte = false;
}
