// Everything the program says on the console, in the order it is asked.
#pragma once

// The top menu.
inline constexpr const char* MENU_GLOWNE = "\n 1.GOTOWY FRAKTAL \n\n 2.WLASNY FRAKTAL \n\n WYBIERZ : ";

// The catalogue (the odd spacing of row 11 is the catalogue's own).
inline constexpr const char* MENU_KATALOG =
    "\n 0.WROC \n\n 1.TROJKAT SIERPINSKIEGO \n\n 2.PLATEK SNIEGU KOCHA \n\n 3.KRZYWA HILBERTA \n\n"
    " 4.KRZYWA MOOR'A \n\n 5.KRZYWA PEANO \n\n 6.SMOK HEIGHWAY'A \n\n 7.SMOK LEVY'EGO \n\n"
    " 8.PENTADENDRYT \n\n 9.STRUKTURA DZREWIASTA 1 \n\n 10.STRUKTURA DZREWIASTA 2 \n\n"
    " 11. RANDOMOWE MOJE COS \n\n";
inline constexpr const char* PYTANIE_FRAKTAL = "\n WYBIERZ FRAKTAL : ";

// The own fractal: the instruction screen, each line followed by a line end.
inline constexpr const char* INSTRUKCJA[] = {
    "\n KROTKA INSTRUKCJA (rysuje na zasadzie idacego zolwia ,\n ktory skreca w prawo/lewo o podany kat i rysuje albo nie linie za soba): ",
    "\n F  IDZIE DO PRZODU RYSUJAC LINIE",
    "\n f  IDZIE DO PRZODU NIE RYSUJAC LINII",
    "\n +  SKRECA W PRAWO O PODANY KAT",
    "\n [  ZAPAMIETUJE MIEJSCE(odklada na stos) ",
    "\n ]  WRACA DO ZAPAMIETANEGO MIEJSCA(zdejmuje ze stosu)",
    "\n AKSJOMAT - POCZATKOWY ZBIOR NA KTORYM BEDA OPEROWALY REGULY",
    "\n REGULA - JESLI WYSTEPUJE W AKSJOMACIE ZASTEPUJE JA WZOREM (powinna wystepowac \n co najmniej jedna regula w podanym aksjomacie)",
    "\n WZOR REGULY - ZASTEPUJE WYSTEPUJACE W AKSJOMACIE REGULY ICH WZOREM",
    "\n PRZYROST KATA - O JAKI STOPIEN MA SKRECIC W PRAWO/LEWO",
    "\n ILOSC ITERACJI - ILE RAZY POWTORZYC (wpisywac bez przesady np. do 13)",
    "\n\n -----------------------------------------------------------------------\n",
};
inline constexpr const char* PYTANIE_AKSJOMAT = "\n PODAJ AKSJOMAT : ";
inline constexpr const char* PYTANIE_ILOSC_REGUL = "\n PODAJ ILOSC REGUL(1 LUB 2) : ";
inline constexpr const char* PYTANIE_REGULA = "\n PODAJ REGULE : ";
inline constexpr const char* PYTANIE_WZOR = "\n PODAJ WZOR REGULY : ";
inline constexpr const char* PYTANIE_REGULA2 = "\n PODAJ REGULE 2 : ";
inline constexpr const char* PYTANIE_WZOR2 = "\n PODAJ WZOR REGULY 2 : ";
inline constexpr const char* PYTANIE_KAT = "\n PODAJ PRZYROST KATA : ";

// The rewriting.
inline constexpr const char* PYTANIE_ITERACJE = "\n\n PODAJ ILOSC ITERACJI : ";
// A count whose word is too long: the size, the bound, then the question again.
inline constexpr const char* ZA_DLUGIE_1 = "\n ZA DUZO ITERACJI: SLOWO MIALOBY ";
inline constexpr const char* ZA_DLUGIE_PONAD = "PONAD ";
inline constexpr const char* ZA_DLUGIE_2 = " SYMBOLI, A NAJWIECEJ MOZNA ";
inline constexpr const char* ZA_DLUGIE_3 = "\n";
inline constexpr const char* ZA_GLEBOKIE_1 = "\n ZA DUZO ITERACJI: TEN FRAKTAL MOZNA PRZEPISAC NAJWYZEJ ";
inline constexpr const char* ZA_GLEBOKIE_2 = " RAZY\n";
// A count whose drawing might have to remember too many places at once.
inline constexpr const char* ZA_DUZO_ZAPISOW_1 = "\n ZA DUZO ITERACJI: ZOLW MUSIALBY PAMIETAC NARAZ PONAD ";
inline constexpr const char* ZA_DUZO_ZAPISOW_2 = " MIEJSC\n";

// The drawing.
inline constexpr const char* PYTANIE_DLUGOSC = "\n\n PODAJ DLUGOSC ODCINKA F : ";
inline constexpr const char* PYTANIE_POWOLI = "\n\n CZY RYSOWAC FUNKCJE POWOLI? (t/n) :";
inline constexpr const char* TYTUL_OKNA = "dzialaj";
// Shown under the next menu when the window could not be opened.
inline constexpr const char* BLAD_OKNA = "\n NIE MOZNA OTWORZYC OKNA GRAFICZNEGO: ";
// On standard error, before the first question, when there is no display
// for the window at all; the program ends. The reason comes between them.
inline constexpr const char* BRAK_EKRANU_1 = "fraktale: ";
inline constexpr const char* BRAK_EKRANU_2 =
    ", a rysunek pokazuje sie w oknie na ekranie; bez ekranu rysunek do pliku: fraktale --help";
// On standard error when the display is lost at any moment (a window open
// or not); the program ends. The display's name or the server's error
// follows.
inline constexpr const char* UTRATA_EKRANU = "\n UTRACONO POLACZENIE Z EKRANEM, KONIEC PROGRAMU: ";
inline constexpr const char* BLAD_EKRANU = "\n SERWER EKRANU ODRZUCIL ZADANIE, KONIEC PROGRAMU: ";
// On standard error when standard input or output fails; the program ends.
// The system's reason follows.
inline constexpr const char* BLAD_WEJSCIA = "\n BLAD CZYTANIA STANDARDOWEGO WEJSCIA, KONIEC PROGRAMU: ";
inline constexpr const char* BLAD_WYJSCIA = "\n BLAD PISANIA NA STANDARDOWE WYJSCIE, KONIEC PROGRAMU: ";
// Shown under the next menu when memory ran out.
inline constexpr const char* BRAK_PAMIECI = "\n ZABRAKLO PAMIECI, SPROBUJ MNIEJSZEGO FRAKTALA\n";
// The progress line on standard error during a long drawing: on a line of
// its own below the last question (POSTEP_POD first), rewritten in place,
// and at the end erased, that line alone.
inline constexpr const char* POSTEP_POD = "\n";
inline constexpr const char* POSTEP_1 = "\r RYSUJE: ";
inline constexpr const char* POSTEP_2 = "%, ZOSTALO OKOLO ";
inline constexpr const char* POSTEP_3 = " s ";
inline constexpr const char* POSTEP_ZMAZ = "\r\x1b[K";
