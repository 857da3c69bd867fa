// Our platform layer: the console key, the pause, clearing the console, and
// the console's mode kept safe whatever ends the program. One implementation
// per system, chosen at build time: platform_posix.cpp, platform_windows.cpp.
#pragma once

#include <cctype>
#include <iostream>
#include <string>

// Saves the terminal's mode as it is at start (nothing when standard input
// is not a terminal) and installs the handlers of SIGINT, SIGTERM, SIGHUP and
// SIGQUIT, which put that mode back before the process ends. On Windows: the
// console's output modes (ANSI sequences switched on) and a console control
// handler for Ctrl+C.
void przygotuj_platforme();

// Puts the terminal (the console) back into the mode saved at start.
// Async-signal-safe, harmless when nothing was saved and when called twice.
void przywroc_terminal();

// One key from the console, without echo. On a terminal: read from the
// terminal itself in non-canonical, no-echo mode, restored right after;
// what was already typed on a line stays for the next question. Otherwise:
// the next non-blank byte of standard input. On a Windows console: _getch,
// a key of two codes (0 or 0xE0, then the key) read as one. Returns 27 for
// Escape, another positive code for any other key (arrow keys and the like
// are not Escape), and -1 at end of input.
int klawisz_konsoli();

// What klawisz_konsoli() returns for a key that is not Escape but has no
// byte of its own (an arrow key, a function key, a NUL byte).
constexpr int INNY_KLAWISZ = 256;

// The key when standard input is not a terminal or console, alike on every
// system: the next non-blank byte (-1 at end of input, which is cleared so
// that the next question sees it too).
inline int klawisz_ze_strumienia() {
    for (;;) {
        const int c = std::cin.get();
        if (c == std::char_traits<char>::eof()) {
            std::cin.clear();
            return -1;
        }
        if (!std::isspace(c)) return c == 0 ? INNY_KLAWISZ : c;
    }
}

// Sleeps for `ms` milliseconds (0: returns at once; Ctrl+C in a drawing ends
// it early). On Windows the system timer runs finer while a drawing pauses.
void uspij_ms(int ms);

// Clears the console with an ANSI sequence on standard output (a Windows
// console without them: `cls`).
void wyczysc_konsole();

// While a drawing runs, Ctrl+C stops the drawing instead of the program.
void ustaw_rysowanie(bool trwa);
// Ctrl+C came during the current drawing.
bool przerwano();

// Ends the process at once with `status`: the terminal restored, standard
// output flushed, no destructors run. Safe from any thread.
[[noreturn]] void zakoncz_teraz(int status);

// Whether standard error is a terminal (for the progress line).
bool blad_to_terminal();
// Whether the dialogue's answers come from a terminal (a console) and its
// questions go to one: then the end of input ends the line of the last
// question first (a redirected std::cin or std::cout, as in tests, is none).
bool rozmowa_na_terminalu();

// Writes `dane` to the file `sciezka` whole or not at all: into a new file
// beside it, flushed to the disk, then renamed over the name; on any failure
// the new file is removed, what stood under the name is untouched, and
// `blad` says why (in Polish). Only a regular file is ever replaced. A
// symbolic link stays: its target is written as a shell's > would (made
// when the link points to nothing yet), the new file beside the target.
bool zapisz_plik(const std::string& sciezka, const std::string& dane, std::string& blad);

// The memory this process may still take without the system ending it, in
// bytes: the physical memory available (on Linux MemAvailable, within the
// control group's limit where there is one); 0 when it cannot be told.
unsigned long long wolna_pamiec();
