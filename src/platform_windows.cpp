// The platform layer over the Windows console: _getch for the console key,
// ANSI sequences (virtual terminal processing) or `cls` for clearing, Sleep
// with a finer system timer for slow drawings, and a console control handler
// for Ctrl+C.

#include "platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <conio.h>
#include <io.h>
#include <mmsystem.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
#ifndef STATUS_CONTROL_C_EXIT
#define STATUS_CONTROL_C_EXIT 0xC000013AL
#endif

namespace {

// A console output handle and its mode as found at start.
struct Wyjscie {
    HANDLE uchwyt = INVALID_HANDLE_VALUE;
    DWORD tryb = 0;
    bool konsola = false;  // a console screen buffer (not a file or pipe)
    bool ansi = false;     // ... that now understands ANSI sequences
};

Wyjscie wyjscie, bledy;  // standard output, standard error
bool wejscie_konsola = false;
std::streambuf* bufor_wejscia = nullptr;  // std::cin's own buffer at start

// Held by the ending thread until the process is gone, so that nothing
// changes a console mode after it has been put back.
std::mutex tryb_mx;
// Held while a file is written: Ctrl+C or the console's closing waits until
// the file stands whole under its name or its new copy is removed.
std::mutex zapis_mx;
std::atomic<bool> rysowanie{false};
std::atomic<bool> przerwanie{false};
HANDLE przerwij = nullptr;          // set by Ctrl+C during a drawing: ends a pause
std::atomic<bool> zegar{false};     // the system timer's resolution is raised

constexpr UINT ROZDZIELCZOSC_MS = 1;

void przygotuj_wyjscie(Wyjscie& w, DWORD ktore) {
    w.uchwyt = GetStdHandle(ktore);
    if (w.uchwyt == nullptr || w.uchwyt == INVALID_HANDLE_VALUE) return;
    if (!GetConsoleMode(w.uchwyt, &w.tryb)) return;
    w.konsola = true;
    w.ansi = (w.tryb & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
             SetConsoleMode(w.uchwyt, w.tryb | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void przywroc_wyjscie(const Wyjscie& w) {
    if (w.konsola) SetConsoleMode(w.uchwyt, w.tryb);
}

void zakoncz_zegar() {
    if (zegar.exchange(false)) timeEndPeriod(ROZDZIELCZOSC_MS);
}

// Ends the process at once, without destructors and without the runtime's
// exit handlers, which could run alongside the program's thread.
[[noreturn]] void zakoncz_proces(UINT status) {
    TerminateProcess(GetCurrentProcess(), status);
    ExitProcess(status);
}

BOOL WINAPI obsluz_konsole(DWORD zdarzenie) {
    if (zdarzenie == CTRL_C_EVENT && rysowanie.load()) {
        przerwanie.store(true);
        SetEvent(przerwij);
        return TRUE;
    }
    zapis_mx.lock();  // never released: the process ends after a write, not in one
    if (zdarzenie == CTRL_C_EVENT || zdarzenie == CTRL_BREAK_EVENT) {
        // At a question: the program ends, as Ctrl+C ends a console program.
        tryb_mx.lock();  // never released
        przywroc_terminal();
        zakoncz_zegar();
        zakoncz_proces(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    }
    // The console window closes, the user logs off, the system shuts down.
    tryb_mx.lock();
    przywroc_terminal();
    return FALSE;  // the system's own handling ends the process
}

// Whether console keys come from the console itself (and not from a
// redirected std::cin, as in tests).
bool z_konsoli() { return wejscie_konsola && std::cin.rdbuf() == bufor_wejscia; }

int klawisz_z_konsoli() {
    const int c = _getch();
    if (c == 0 || c == 0xE0) {
        // An arrow, a function key and the like: two codes, one key.
        _getch();
        return INNY_KLAWISZ;
    }
    if (c == 3) {
        // _getch reads Ctrl+C as a key: it ends the program as at a question.
        obsluz_konsole(CTRL_C_EVENT);
    }
    return c;
}

}  // namespace

void przygotuj_platforme() {
    bufor_wejscia = std::cin.rdbuf();
    DWORD tryb = 0;
    const HANDLE we = GetStdHandle(STD_INPUT_HANDLE);
    wejscie_konsola = we != nullptr && we != INVALID_HANDLE_VALUE && GetConsoleMode(we, &tryb);
    przygotuj_wyjscie(wyjscie, STD_OUTPUT_HANDLE);
    przygotuj_wyjscie(bledy, STD_ERROR_HANDLE);
    przerwij = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(obsluz_konsole, TRUE);
}

void przywroc_terminal() {
    przywroc_wyjscie(wyjscie);
    przywroc_wyjscie(bledy);
}

int klawisz_konsoli() {
    std::cout.flush();
    if (z_konsoli()) return klawisz_z_konsoli();
    return klawisz_ze_strumienia();
}

void uspij_ms(int ms) {
    if (ms <= 0) return;
    // Only slow drawings pause: the default timer (about 16 ms) would make
    // them many times slower than elsewhere, so it runs finer until the
    // drawing ends.
    if (rysowanie.load() && !zegar.load() && timeBeginPeriod(ROZDZIELCZOSC_MS) == TIMERR_NOERROR) zegar.store(true);
    if (przerwij != nullptr)
        WaitForSingleObject(przerwij, static_cast<DWORD>(ms));
    else
        Sleep(static_cast<DWORD>(ms));
}

void wyczysc_konsole() {
    if (wyjscie.konsola && !wyjscie.ansi) {
        // A console without ANSI sequences (before Windows 10).
        std::cout.flush();
        if (std::system("cls") == 0) return;
    }
    std::cout << "\x1b[H\x1b[2J\x1b[3J";
    std::cout.flush();
}

void ustaw_rysowanie(bool trwa) {
    przerwanie.store(false);
    if (przerwij != nullptr) ResetEvent(przerwij);
    rysowanie.store(trwa);
    if (!trwa) zakoncz_zegar();
}

bool przerwano() { return przerwanie.load(std::memory_order_relaxed); }

void zakoncz_teraz(int status) {
    tryb_mx.lock();  // never released: the process ends holding it
    przywroc_terminal();
    zakoncz_zegar();
    std::fflush(stdout);
    std::fflush(stderr);
    zakoncz_proces(static_cast<UINT>(status));
}

bool blad_to_terminal() {
    // The progress line moves the cursor with ANSI sequences.
    return bledy.konsola && bledy.ansi;
}

bool rozmowa_na_terminalu() {
    // The end of input on a console is Ctrl+Z and Enter: the Enter has
    // already ended the line.
    return false;
}

namespace {

// The reason of a failed file operation, in the program's words.
std::string powod_bledu(DWORD e) {
    switch (e) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return "nie ma takiego folderu";
    case ERROR_DIRECTORY: return "czesc sciezki nie jest folderem";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return "brak uprawnien";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "brak miejsca na dysku";
    case ERROR_WRITE_PROTECT: return "dysk tylko do odczytu";
    case ERROR_FILENAME_EXCED_RANGE: return "za dluga nazwa";
    default: return "blad systemu nr " + std::to_string(static_cast<unsigned long>(e));
    }
}

}  // namespace

// Writes all of `dane` to `h`, a gigabyte at most a call; the error's code,
// or 0 when everything is written.
static DWORD zapisz_calosc(HANDLE h, const std::string& dane) {
    const char* p = dane.data();
    std::size_t zostalo = dane.size();
    while (zostalo > 0) {
        const DWORD porcja = zostalo > (1u << 30) ? (1u << 30) : static_cast<DWORD>(zostalo);
        DWORD zapisano_teraz = 0;
        if (!WriteFile(h, p, porcja, &zapisano_teraz, nullptr)) {
            const DWORD e = GetLastError();
            return e != 0 ? e : ERROR_WRITE_FAULT;
        }
        if (zapisano_teraz == 0) return ERROR_WRITE_FAULT;
        p += zapisano_teraz;
        zostalo -= zapisano_teraz;
    }
    return 0;
}

bool zapisz_plik(const std::string& sciezka, const std::string& dane, std::string& blad) {
    const std::lock_guard<std::mutex> trwa(zapis_mx);
    if (sciezka.empty() || sciezka.back() == '/' || sciezka.back() == '\\') {
        blad = "brak nazwy pliku";
        return false;
    }
    const DWORD atrybuty = GetFileAttributesA(sciezka.c_str());
    if (atrybuty != INVALID_FILE_ATTRIBUTES && (atrybuty & FILE_ATTRIBUTE_DIRECTORY)) {
        blad = "to jest folder";
        return false;
    }
    // A new file beside the asked one, under a name nobody has.
    HANDLE f = INVALID_HANDLE_VALUE;
    std::string nazwa;
    for (unsigned proba = 0; f == INVALID_HANDLE_VALUE; ++proba) {
        nazwa = sciezka + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(proba) + ".tmp";
        f = CreateFileA(nazwa.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE) {
            const DWORD e = GetLastError();
            if ((e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) || proba >= 100) {
                blad = powod_bledu(e);
                return false;
            }
        }
    }
    auto porzuc = [&](DWORD e) {
        blad = powod_bledu(e);
        CloseHandle(f);
        DeleteFileA(nazwa.c_str());
        return false;
    };
    if (const DWORD e = zapisz_calosc(f, dane)) return porzuc(e);
    if (!FlushFileBuffers(f)) return porzuc(GetLastError());
    if (!CloseHandle(f)) {
        blad = powod_bledu(GetLastError());
        DeleteFileA(nazwa.c_str());
        return false;
    }
    if (!MoveFileExA(nazwa.c_str(), sciezka.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        blad = powod_bledu(GetLastError());
        DeleteFileA(nazwa.c_str());
        return false;
    }
    return true;
}

unsigned long long wolna_pamiec() {
    MEMORYSTATUSEX m;
    m.dwLength = sizeof m;
    if (!GlobalMemoryStatusEx(&m)) return 0;
    return m.ullAvailPhys;
}

bool zapisz_na_wyjscie(const std::string& dane, std::string& blad) {
    std::cout.flush();
    std::fflush(stdout);
    HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
    if (h == INVALID_HANDLE_VALUE || h == nullptr) {
        blad = "zamkniete";
        return false;
    }
    if (const DWORD e = zapisz_calosc(h, dane)) {
        blad = e == ERROR_NO_DATA || e == ERROR_BROKEN_PIPE ? std::string("nikt nie czyta (zamkniety potok)") : powod_bledu(e);
        return false;
    }
    return true;
}
