/*
 * Maps an errno value to a fixed Polish phrase through one switch, and falls back to the bare
 * number for values it has no words for.
 */
#include "bledy.h"

#include <cerrno>

std::string opis_bledu(int e) {
    switch (e) {
    // Zero means no error was recorded, so the message says the cause is unknown.
    case 0: return "nieznany blad";
    case ENOENT: return "nie ma takiego folderu";
    case ENOTDIR: return "czesc sciezki nie jest folderem";
    case EACCES:
    case EPERM: return "brak uprawnien";
    case ENOSPC: return "brak miejsca na dysku";
#ifdef EDQUOT
    case EDQUOT: return "przekroczony przydzial miejsca na dysku";
#endif
    case EFBIG: return "plik bylby za duzy";
    case EROFS: return "system plikow tylko do odczytu";
    case EISDIR: return "to jest folder";
    case ENAMETOOLONG: return "za dluga nazwa";
#ifdef ELOOP
    case ELOOP: return "za dlugi lancuch dowiazan symbolicznych";
#endif
    case EIO: return "blad wejscia-wyjscia";
    case EBADF: return "strumien jest zamkniety";
    case EPIPE: return "odbiorca zamknal polaczenie";
    case EAGAIN: return "strumien nie czeka na dane (tryb bez blokowania)";
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
    // Compiled only where the two constants differ; where they are equal, as on Linux, a second
    // case with the same value would not compile.
    case EWOULDBLOCK: return "strumien nie czeka na dane (tryb bez blokowania)";
#endif
    case ENXIO:
    case ENODEV: return "brak urzadzenia";
    case ENOMEM: return "zabraklo pamieci";
    case EINVAL: return "nieprawidlowa operacja na tym strumieniu";
    default: return "blad systemu nr " + std::to_string(e);
    }
}
