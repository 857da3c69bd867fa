// The platform layer over POSIX: termios for the console key, signals for
// Ctrl+C and the ends that must put the terminal back.

#include "platform.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <mutex>

namespace {

termios zapisany{};
volatile sig_atomic_t zapisano = 0;
termios surowy{};                      // the mode of a console key read
volatile sig_atomic_t surowo = 0;      // ... which is in force now
// Taken around every change of the terminal's mode in the program's thread
// and held by the closing thread until the process is gone, so that a
// close cannot restore the mode just before a key read changes it again.
std::mutex tryb_mx;
std::atomic<bool> rysowanie{false};
std::atomic<bool> przerwanie{false};
std::streambuf* bufor_wejscia = nullptr;  // std::cin's own buffer at start

static_assert(std::atomic<bool>::is_always_lock_free, "flags are used from signal handlers");

void obsluz_sygnal(int sig);

// Our handler for `sig` (also from within the handler: async-signal-safe).
void zainstaluj(int sig) {
    struct sigaction sa {};
    sa.sa_handler = obsluz_sygnal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

void obsluz_sygnal(int sig) {
    if (sig == SIGINT && rysowanie.load()) {
        przerwanie.store(true);
        return;
    }
    if (sig == SIGTSTP) {
        // Ctrl+Z: the shell gets the terminal as it was; after fg the key
        // read goes on in its own mode.
        const int e = errno;
        przywroc_terminal();
        signal(SIGTSTP, SIG_DFL);
        sigset_t ten;
        sigemptyset(&ten);
        sigaddset(&ten, SIGTSTP);
        pthread_sigmask(SIG_UNBLOCK, &ten, nullptr);
        raise(SIGTSTP);  // stops here until SIGCONT
        zainstaluj(SIGTSTP);
        if (surowo) tcsetattr(STDIN_FILENO, TCSANOW, &surowy);
        errno = e;
        return;
    }
    przywroc_terminal();
    signal(sig, SIG_DFL);
    raise(sig);
}

// Whether console keys come from a terminal (and not from a redirected
// std::cin, as in tests).
bool z_terminala() { return zapisano && std::cin.rdbuf() == bufor_wejscia; }

constexpr int INNY_KLAWISZ = 256;  // any key that is not Escape but has no byte of its own

// One byte from the terminal, waiting at most `ms` milliseconds (-1: as long
// as it takes). 1: read; 0: none came in time; -1: end or error.
int czytaj_bajt(unsigned char& c, int ms) {
    if (ms >= 0) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        int r;
        do {
            r = poll(&p, 1, ms);
        } while (r < 0 && errno == EINTR);
        if (r <= 0) return 0;
    }
    ssize_t n;
    do {
        n = read(STDIN_FILENO, &c, 1);
    } while (n < 0 && errno == EINTR);
    return n == 1 ? 1 : -1;
}

int klawisz_z_terminala() {
    termios raw{};
    tcgetattr(STDIN_FILENO, &raw);
    const termios przed = raw;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    {
        std::lock_guard<std::mutex> l(tryb_mx);
        surowy = raw;
        surowo = 1;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    // One key only: one byte, or one key's escape sequence; whatever was
    // typed after it stays for the next question.
    unsigned char c = 0;
    const int wynik_odczytu = czytaj_bajt(c, -1);
    int wynik = -1;
    if (wynik_odczytu > 0) {
        wynik = c;
        if (c == 27 && czytaj_bajt(c, 30) > 0) {
            // Not Escape alone: the rest of the key's sequence comes at once.
            // ESC [ (CSI): parameters up to a final byte in 0x40..0x7E;
            // ESC O (SS3): one more byte; ESC and any other byte (Alt+key).
            if (c == '[') {
                while (czytaj_bajt(c, 5) > 0 && !(c >= 0x40 && c <= 0x7E)) {
                }
            } else if (c == 'O') {
                czytaj_bajt(c, 5);
            }
            wynik = INNY_KLAWISZ;
        }
    }
    {
        std::lock_guard<std::mutex> l(tryb_mx);
        surowo = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &przed);
    }
    return wynik;
}

}  // namespace

void przygotuj_platforme() {
    bufor_wejscia = std::cin.rdbuf();
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &zapisany) == 0) zapisano = 1;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) zainstaluj(sig);
}

void przywroc_terminal() {
    if (zapisano) tcsetattr(STDIN_FILENO, TCSANOW, &zapisany);
}

int klawisz_konsoli() {
    std::cout.flush();
    if (z_terminala()) return klawisz_z_terminala();
    for (;;) {
        const int c = std::cin.get();
        if (c == std::char_traits<char>::eof()) {
            std::cin.clear();
            return -1;
        }
        if (!std::isspace(c)) return c == 27 ? 27 : (c == 0 ? INNY_KLAWISZ : c);
    }
}

void uspij_ms(int ms) {
    if (ms <= 0) return;
    timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
        if (przerwanie.load()) return;
    }
}

void wyczysc_konsole() {
    std::cout << "\x1b[H\x1b[2J\x1b[3J";
    std::cout.flush();
}

void ustaw_rysowanie(bool trwa) {
    przerwanie.store(false);
    rysowanie.store(trwa);
}

bool przerwano() { return przerwanie.load(std::memory_order_relaxed); }

void zakoncz_teraz(int status) {
    tryb_mx.lock();  // never released: the process ends holding it
    przywroc_terminal();
    std::fflush(stdout);
    _exit(status);
}

bool blad_to_terminal() { return isatty(STDERR_FILENO) != 0; }
