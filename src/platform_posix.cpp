// The platform layer over POSIX: termios for the console key, signals for
// Ctrl+C and the ends that must put the terminal back.

#include "platform.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "bledy.h"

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
std::streambuf* bufor_wyjscia = nullptr;  // std::cout's own buffer at start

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


// A standard stream the program was started without (closed) gets a
// stand-in that fails as the closed one did (/dev/null open the other way
// round: reads from it or writes to it fail with EBADF), so that no file
// opened later (the display's connection, say) takes its number and is read
// as answers or written with questions.
void zajmij_zamkniete_strumienie() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int n = open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        if (n >= 0 && n != fd) {
            dup2(n, fd);
            close(n);
        }
    }
}

}  // namespace

void przygotuj_platforme() {
    zajmij_zamkniete_strumienie();
    bufor_wejscia = std::cin.rdbuf();
    bufor_wyjscia = std::cout.rdbuf();
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &zapisany) == 0) zapisano = 1;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) zainstaluj(sig);
}

void przywroc_terminal() {
    if (zapisano) tcsetattr(STDIN_FILENO, TCSANOW, &zapisany);
}

int klawisz_konsoli() {
    std::cout.flush();
    if (z_terminala()) return klawisz_z_terminala();
    return klawisz_ze_strumienia();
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

bool rozmowa_na_terminalu() {
    return z_terminala() && bufor_wyjscia && std::cout.rdbuf() == bufor_wyjscia && isatty(STDOUT_FILENO);
}

namespace {

// The reason of a failed file operation, in the program's words.
std::string powod_bledu(int e) { return opis_bledu(e); }

}  // namespace

// While the new file exists, the signals that end the program wait, so that
// it is renamed or removed before they act (a kill that cannot wait, SIGKILL,
// may still leave it, beside the asked name, never under it).
class WstrzymaneSygnaly {
public:
    WstrzymaneSygnaly() {
        sigset_t s;
        sigemptyset(&s);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&s, sig);
        ok_ = pthread_sigmask(SIG_BLOCK, &s, &stare_) == 0;
    }
    ~WstrzymaneSygnaly() {
        if (ok_) pthread_sigmask(SIG_SETMASK, &stare_, nullptr);
    }
    WstrzymaneSygnaly(const WstrzymaneSygnaly&) = delete;
    WstrzymaneSygnaly& operator=(const WstrzymaneSygnaly&) = delete;

private:
    sigset_t stare_;
    bool ok_;
};

namespace {

// The file a name stands for, as a shell's > finds it: a symbolic link is
// followed to its target (a relative target from the link's own folder),
// through every link of a chain; a name that is no link stands for itself.
// False, with errno, when the links cannot be read or go round.
bool cel_nazwy(std::string& sciezka) {
    for (int i = 0; i < 40; ++i) {
        struct stat st {};
        if (lstat(sciezka.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::vector<char> b(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n;
        while ((n = readlink(sciezka.c_str(), b.data(), b.size())) >= static_cast<ssize_t>(b.size()))
            b.resize(b.size() * 2);  // the link grew meanwhile
        if (n < 0) return false;
        const std::string cel(b.data(), static_cast<std::size_t>(n));
        if (cel.empty()) {
            errno = ENOENT;
            return false;
        }
        const std::string::size_type ukosnik = sciezka.rfind('/');
        sciezka = cel[0] == '/' || ukosnik == std::string::npos ? cel : sciezka.substr(0, ukosnik + 1) + cel;
    }
    errno = ELOOP;
    return false;
}

}  // namespace

bool zapisz_plik(const std::string& nazwa_pliku, const std::string& dane, std::string& blad) {
    // A link keeps standing: what it points to is written (made, when it
    // points to nothing yet), and the new file comes beside that.
    std::string sciezka = nazwa_pliku;
    if (!sciezka.empty() && sciezka.back() != '/' && !cel_nazwy(sciezka)) {
        blad = powod_bledu(errno);
        return false;
    }
    const std::string::size_type ukosnik = sciezka.rfind('/');
    const std::string folder = ukosnik == std::string::npos ? "." : ukosnik == 0 ? "/" : sciezka.substr(0, ukosnik);
    if (sciezka.empty() || ukosnik == sciezka.size() - 1) {
        blad = "brak nazwy pliku";
        return false;
    }
    struct stat st {};
    if (stat(sciezka.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            blad = powod_bledu(EISDIR);
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            blad = "to nie jest zwykly plik";
            return false;
        }
    } else if (errno != ENOENT) {
        blad = powod_bledu(errno);
        return false;
    }
    // A file too large for the limit must fail as a write, not end the process.
    if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR) {
        blad = powod_bledu(errno);
        return false;
    }
    const WstrzymaneSygnaly wstrzymane;
    std::string wzor = sciezka + ".XXXXXX";
    std::vector<char> nazwa(wzor.begin(), wzor.end());
    nazwa.push_back('\0');
    const int fd = mkstemp(nazwa.data());
    if (fd < 0) {
        blad = powod_bledu(errno);
        return false;
    }
    auto porzuc = [&](int e) {
        blad = powod_bledu(e);
        close(fd);
        unlink(nazwa.data());
        return false;
    };
    // mkstemp makes the file private; give it the mode a new file gets.
    const mode_t maska = umask(0);
    umask(maska);
    if (fchmod(fd, 0666 & ~maska) != 0) return porzuc(errno);
    const char* p = dane.data();
    std::size_t zostalo = dane.size();
    while (zostalo > 0) {
        const ssize_t n = write(fd, p, zostalo);
        if (n < 0) {
            if (errno == EINTR) continue;
            return porzuc(errno);
        }
        if (n == 0) return porzuc(EIO);
        p += n;
        zostalo -= static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0) return porzuc(errno);
    if (close(fd) != 0) {
        blad = powod_bledu(errno);
        unlink(nazwa.data());
        return false;
    }
    if (rename(nazwa.data(), sciezka.c_str()) != 0) {
        blad = powod_bledu(errno);
        unlink(nazwa.data());
        return false;
    }
    // The new name itself reaches the disk with its folder.
    const int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        const bool ok = fsync(dfd) == 0 || errno == EINVAL || errno == EROFS;
        const int e = errno;
        close(dfd);
        if (!ok) {
            blad = powod_bledu(e);
            return false;
        }
    }
    return true;
}

namespace {

// The first number on the line of `plik` that starts with `klucz` (the whole
// file when `klucz` is empty); false when there is none.
bool liczba_z_pliku(const char* plik, const char* klucz, unsigned long long& v) {
    FILE* f = std::fopen(plik, "r");
    if (!f) return false;
    char linia[256];
    bool jest = false;
    const std::size_t n = std::strlen(klucz);
    while (!jest && std::fgets(linia, sizeof linia, f)) {
        if (std::strncmp(linia, klucz, n) != 0) continue;
        char* koniec = nullptr;
        errno = 0;
        v = std::strtoull(linia + n, &koniec, 10);
        jest = errno == 0 && koniec != linia + n;
    }
    std::fclose(f);
    return jest;
}

}  // namespace

unsigned long long wolna_pamiec() {
    unsigned long long kb = 0, wolne = 0;
    if (liczba_z_pliku("/proc/meminfo", "MemAvailable:", kb)) wolne = kb * 1024;
    unsigned long long limit = 0, zajete = 0;
    // "max" (no limit) reads as no number.
    if (liczba_z_pliku("/sys/fs/cgroup/memory.max", "", limit) &&
        liczba_z_pliku("/sys/fs/cgroup/memory.current", "", zajete)) {
        // Files' pages not used lately are given back before anything is ended.
        unsigned long long pamiec_plikow = 0;
        if (liczba_z_pliku("/sys/fs/cgroup/memory.stat", "inactive_file ", pamiec_plikow))
            zajete -= std::min(zajete, pamiec_plikow);
        const unsigned long long w = limit > zajete ? limit - zajete : 0;
        wolne = wolne == 0 ? w : std::min(wolne, w);
    }
    return wolne;
}
