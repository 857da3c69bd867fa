/*
 * Sets up a turtle for one drawing, bounds its stacks of saves, and runs symbols through the plain
 * loop with a pen that draws or one that records. A word may be run in several calls, since the
 * turtle carries position, heading and stacks from one to the next.
 */
#include "turtle.h"

#include <algorithm>
#include <cstdint>
#include <limits>


int dlugosc = 0;
char powoli = 'n';

void Zolw::start(std::uint32_t szer, std::uint32_t wys, int dl, float przyrost_kata) {
    px = static_cast<float>(szer / 2);
    py = static_cast<float>(wys / 2);
    kat = 0.0f;
    dlugosc = dl;
    przyrost = przyrost_kata;
    stos_x.clear();
    stos_y.clear();
    stos_kat.clear();
    zasieg_zapisow = prog_zapisow = SIZE_MAX;
    // An all-ones key is a NaN heading, and NaN is exactly the step it gets.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    pamiec.assign(ROZMIAR_PAMIECI, Wpis{0xFFFFFFFFu, nan, nan});
    // Needs kat, dlugosc and the emptied cache set above.
    przelicz_krok();
    stopnie.ustaw(dl, true);
}

void Zolw::ustaw_zasieg(std::int64_t zasieg) {
    // The upper bound keeps reach plus default spare from overflowing: a reach of 100 gives a
    // threshold of 4196.
    zasieg_zapisow = static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(zasieg, INT64_MAX / 4)));
    // Dropping waits until there is a fair amount to drop, so that it costs
    // little per save.
    const std::size_t zapas = zapas_zapisow != SIZE_MAX ? zapas_zapisow : std::max<std::size_t>(zasieg_zapisow, 4096);
    prog_zapisow = zasieg_zapisow + zapas;
}

void Zolw::zapomnij_stare() {
    // Cannot wrap: zapomnij_niepotrzebne calls this only above prog_zapisow.
    const std::size_t zbedne = stos_x.size() - zasieg_zapisow;
    stos_x.erase(stos_x.begin(), stos_x.begin() + static_cast<std::ptrdiff_t>(zbedne));
    stos_y.erase(stos_y.begin(), stos_y.begin() + static_cast<std::ptrdiff_t>(zbedne));
    stos_kat.erase(stos_kat.begin(), stos_kat.begin() + static_cast<std::ptrdiff_t>(zbedne));
}

void wykonaj_w_obrazie(Zolw& z, const char* s, std::size_t n, Obraz& img) {
    Pioro pen(img, z.px, z.py);
    petla(z, KatZwykly{}, s, 0, n, pen);
    pen.oddaj();
}

void wykonaj(Zolw& z, const char* s, std::size_t n, std::vector<Odcinek>& linie) {
    PioroZapisu pen(linie, z.px, z.py);
    petla(z, KatZwykly{}, s, 0, n, pen);
    pen.oddaj();
}
