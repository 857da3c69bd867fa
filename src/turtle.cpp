#include "turtle.h"

#include <limits>

#include "lsystem.h"
#include "skroty.h"

float px = 0.0f, py = 0.0f;
float kat = 0.0f;
float b = 0.0f, a = 0.0f;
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
    // An all-ones key is a NaN heading, and NaN is exactly the step it gets.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    pamiec.assign(ROZMIAR_PAMIECI, Wpis{0xFFFFFFFFu, nan, nan});
    przelicz_krok();
    skroty.reset();
}

namespace {

// n symbols at s drawn by a `Pen` on `cel`: by the shortcuts' exact headings
// while they hold, then the plain loop. (Each with a pen of its own, so that
// this one never leaves registers.)
template <class Pen, class Cel>
void wykonaj_piorem(Zolw& z, const char* s, std::size_t n, Cel& cel) {
    const std::size_t k = po_calych_obrotach(z, s, n, cel);
    if (k == n) return;
    Pen pen(cel, z.px, z.py);
    petla(z, KatZwykly{}, s, k, n, pen);
    pen.oddaj();
}

// Feeds the word to the turtle, and its watcher now and then.
struct Prowadzenie {
    Zolw& z;
    Obraz& img;
    bool wolno;
    Obserwator* obserwator;
    std::uint64_t zrobione = 0;
    std::uint64_t nastepny_przeglad = CO_ILE;

    bool tekst(const char* p, std::size_t n) {
        if (!wolno) {
            wykonaj_w_obrazie(z, p, n, img);
            return po(n);
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (obserwator) obserwator->przed_symbolem();
            wykonaj_w_obrazie(z, p + i, 1, img);
            ++zrobione;
            if (obserwator && !obserwator->po_symbolu()) return false;
        }
        return po(0);
    }

    bool kawalek(const Kawalek& k) {
        if (wolno) return tekst(k.tekst.data(), k.tekst.size());
        if (!wykonaj_kawalek(z, k, img)) wykonaj_w_obrazie(z, k.polecenia.data(), k.polecenia.size(), img);
        return po(k.tekst.size());
    }

    bool po(std::size_t n) {
        zrobione += n;
        if (zrobione < nastepny_przeglad && !wolno) return true;
        nastepny_przeglad = zrobione + CO_ILE;
        return !obserwator || obserwator->przeglad(zrobione);
    }
};

}  // namespace

void wykonaj_w_obrazie(Zolw& z, const char* s, std::size_t n, Obraz& img) { wykonaj_piorem<Pioro>(z, s, n, img); }

void wykonaj(Zolw& z, const char* s, std::size_t n, std::vector<Odcinek>& linie) {
    wykonaj_piorem<PioroZapisu>(z, s, n, linie);
}

bool rysuj_slowo(const Slowo& s, Zolw& z, Obraz& img, bool wolno, Obserwator* obserwator) {
    Prowadzenie p{z, img, wolno, obserwator};
    return s.rozwin(p);
}
