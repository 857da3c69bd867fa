// The graphics kit over SDL2. The window lives on a thread of its own, which
// alone talks to SDL from SDL_Init to SDL_Quit; the program's thread draws
// into a private image and now and then hands the changed rows over through a
// buffer guarded by a mutex.

#include "graphics.h"
#include "graphics_test_hooks.h"
#include "powierzchnia.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<void (*)()> przy_zamknieciu{nullptr};
std::atomic<void (*)(bool, const char*)> przy_utracie{nullptr};

// The user closed the window: the process ends here, from the window's thread.
[[noreturn]] void zamknij_proces() {
    if (void (*f)() = przy_zamknieciu.load()) f();
    std::fflush(stdout);
    _exit(0);
}

#if defined(FRAKTALE_X11) && defined(SDL_VIDEO_DRIVER_X11)
// The display is gone (or refused a request): the process ends here, from
// the window's thread, with no destructor run under the program's thread.
[[noreturn]] void utrata_ekranu(bool zerwane, const char* szczegol) {
    if (void (*f)(bool, const char*) = przy_utracie.load()) f(zerwane, szczegol);
    std::fputs(zerwane ? "utracono polaczenie z ekranem " : "blad serwera X: ", stderr);
    std::fputs(szczegol, stderr);
    std::fputs("\n", stderr);
    _exit(1);
}
#endif

void pilnuj_ekranu();  // below, with the system's own calls

// A failure in the program's words, SDL's own (English) text after it in
// parentheses, as a technical detail.
std::string blad_sdl(const char* powod, const char* co) {
    return std::string(powod) + " (" + co + ": " + SDL_GetError() + ")";
}

std::string zmienna(const char* n) {
    const char* v = std::getenv(n);
    return v ? v : "";
}

// The displays SDL is to try, as its list of drivers; false, with the
// reason in `blad`, when there is none at all. SDL_VIDEODRIVER, when set,
// is the user's choice and stands. Otherwise only the displays the
// environment names are tried (X11 first, as SDL would): SDL left to itself
// would also probe Wayland's socket with no Wayland there (its library then
// complains in English on standard error) and at last settle on a driver
// that shows nothing.
bool wybierz_ekran(std::string& blad) {
#ifdef _WIN32
    (void)blad;
    return true;
#else
    if (!zmienna("SDL_VIDEODRIVER").empty()) return true;
    std::string lista;
    if (!zmienna("DISPLAY").empty()) lista = "x11";
    // Wayland's library finds a display of a relative name in
    // XDG_RUNTIME_DIR; without it, that name leads nowhere.
    const std::string wayland = zmienna("WAYLAND_DISPLAY");
    if (!wayland.empty() && (wayland[0] == '/' || !zmienna("XDG_RUNTIME_DIR").empty()))
        lista += lista.empty() ? "wayland" : ",wayland";
    if (lista.empty()) {
        blad = wayland.empty() ? "brak ekranu (zmienne DISPLAY i WAYLAND_DISPLAY sa puste)"
                               : "brak ekranu (DISPLAY jest puste, a WAYLAND_DISPLAY bez XDG_RUNTIME_DIR "
                                 "nie wskazuje ekranu)";
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, lista.c_str());
    return true;
#endif
}

// SDL could not start its video: the display named does not answer.
std::string ekran_nie_odpowiada() {
#ifdef _WIN32
    return blad_sdl("nie mozna uruchomic grafiki", "SDL_Init");
#else
    if (!zmienna("SDL_VIDEODRIVER").empty()) return blad_sdl("ekran nie odpowiada", "SDL_Init");
    std::string nazwa = zmienna("DISPLAY");
    if (nazwa.empty()) nazwa = zmienna("WAYLAND_DISPLAY");
    return "ekran " + nazwa + " nie odpowiada";
#endif
}

// What comes before every SDL_Init: the program's own signal handlers stay;
// on Windows the process is aware of each monitor's scaling, so that the
// screen's size and the window are in real pixels (one line one pixel wide),
// not stretched by the system at 125 % or 150 %; a lost display ends the
// program our way, whichever thread meets it; the displays to try. False,
// with the reason, when there is no display to try.
bool przed_sdl(std::string& blad) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    pilnuj_ekranu();
    return wybierz_ekran(blad);
}

// Keys that go to the queue: anything that types a character (letters,
// digits, space, Enter, Escape, Tab, Backspace, Delete...), the keypad, the
// arrows and the other navigation keys, and the function keys. Modifiers and
// lock keys pressed alone are not keys to the program.
bool klawisz_dla_programu(SDL_Keycode k) {
    if (k == SDLK_UNKNOWN) return false;
    if (k < SDLK_SCANCODE_MASK) return true;
    switch (k) {
    case SDLK_UP: case SDLK_DOWN: case SDLK_LEFT: case SDLK_RIGHT:
    case SDLK_HOME: case SDLK_END: case SDLK_PAGEUP: case SDLK_PAGEDOWN:
    case SDLK_INSERT:
        return true;
    default:
        break;
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) return true;
    if (k >= SDLK_F13 && k <= SDLK_F24) return true;
    if (k >= SDLK_KP_DIVIDE && k <= SDLK_KP_PERIOD) return true;
    return false;
}

// With no display at all SDL quietly picks a driver that shows nothing
// ("offscreen"); a window there could never get a key. Such a driver counts
// only when asked for by name in SDL_VIDEODRIVER (as tests do).
bool bez_ekranu(std::string& blad) {
    const char* sterownik = SDL_GetCurrentVideoDriver();
    if (!sterownik) {
        blad = blad_sdl("brak ekranu", "SDL_GetCurrentVideoDriver");
        return true;
    }
    const std::string s = sterownik;
    if (s != "offscreen" && s != "dummy") return false;
    const char* wybrany = std::getenv("SDL_VIDEODRIVER");
    if (wybrany && *wybrany) return false;
    blad = "brak ekranu (sterownik SDL " + s + " niczego nie pokazuje)";
    return true;
}

// The real window. SDL, and with it the connection to the display, lives on
// the window's thread from the first question about the screen to the
// program's end, across the windows of all the drawings: a display lost at
// any moment, with a window open or between two, ends the program (the
// thread keeps looking at the connection), and no later window can open on
// another display, or another server that took the lost one's name.
class OknoSdl : public OknoZaplecze {
public:
    ~OknoSdl() override {
        // Should the process end from the window's own thread (an X error
        // ends it through exit), it must not wait for itself.
        if (watek_.joinable() && watek_.get_id() == std::this_thread::get_id()) {
            watek_.detach();
            return;
        }
        zakoncz();
    }

    bool rozmiar_ekranu(std::uint32_t& w, std::uint32_t& h, std::string& blad) override {
        if (!uruchom(blad)) return false;
        std::lock_guard<std::mutex> l(mx_);
        if (ekran_w_ <= 0 || ekran_h_ <= 0) {
            blad = ekran_blad_;
            return false;
        }
        w = static_cast<std::uint32_t>(ekran_w_);
        h = static_cast<std::uint32_t>(ekran_h_);
        return true;
    }

    bool otworz(int w, int h, const char* tytul, int left, int top, std::string& blad) override {
        zamknij();  // one window at a time
        if (w <= 0 || h <= 0) {
            blad = "zly rozmiar okna: " + std::to_string(w) + " x " + std::to_string(h);
            return false;
        }
        if (!uruchom(blad)) return false;
        {
            std::lock_guard<std::mutex> l(mx_);
            stan_ = Stan::otwiera;
            w_ = w;
            h_ = h;
            tytul_ = tytul ? tytul : "";
            left_ = left;
            top_ = top;
            wspolny_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            nowe_od_ = 1 << 30;
            nowe_do_ = -1;
            calosc_ = false;
            klawisze_.clear();
            blad_okna_.clear();
        }
        chce_.store(false, std::memory_order_relaxed);
        cv_.notify_all();
        std::unique_lock<std::mutex> l(mx_);
        cv_.wait(l, [this] { return stan_ != Stan::otwiera; });
        if (stan_ == Stan::dziala) return true;
        blad = blad_okna_;
        return false;
    }

    // The thread, with SDL started and waiting for a window; false, with
    // the reason, when SDL cannot start (then the thread has ended, and a
    // later call tries again).
    bool uruchom(std::string& blad) {
        if (!watek_.joinable()) {
            {
                std::lock_guard<std::mutex> l(mx_);
                przygotuj_start();
            }
            watek_ = std::thread(&OknoSdl::petla, this);
        }
        std::unique_lock<std::mutex> l(mx_);
        cv_.wait(l, [this] { return stan_ != Stan::startuje; });
        if (stan_ != Stan::blad) return true;
        blad = blad_startu_;
        stan_ = Stan::nic;
        l.unlock();
        watek_.join();
        return false;
    }

    // Everything a new thread starts from (under the lock).
    void przygotuj_start() {
        w_ = h_ = 0;
        stan_ = Stan::startuje;
        blad_startu_.clear();
        stop_ = false;
        zamknij_okno_ = false;
        nowe_od_ = 1 << 30;
        nowe_do_ = -1;
        calosc_ = false;
        klawisze_.clear();
        prosba_odczytu_ = false;
        odczyt_gotowy_ = false;
        ekran_w_ = ekran_h_ = 0;
        ekran_blad_.clear();
    }

    bool chce_klatke() override { return chce_.load(std::memory_order_relaxed); }

    void pokaz(Obraz& img) override {
        bool budzik = false;
        {
            std::lock_guard<std::mutex> l(mx_);
            if (stan_ == Stan::dziala && img.szer == w_ && img.wys == h_) {
                if (img.brudny()) {
                    const int od = std::max(img.brudne_od, 0);
                    const int do_ = std::min(img.brudne_do, h_ - 1);
                    if (od <= do_) {
                        const std::size_t a = static_cast<std::size_t>(od) * w_;
                        const std::size_t n = static_cast<std::size_t>(do_ - od + 1) * w_;
                        std::memcpy(wspolny_.data() + a, img.piksele.data() + a, n);
                        nowe_od_ = std::min(nowe_od_, od);
                        nowe_do_ = std::max(nowe_do_, do_);
                    }
                } else {
                    // Nothing new: just make sure the window shows what it has.
                    calosc_ = true;
                }
                budzik = true;
            }
        }
        img.oznacz_czyste();
        chce_.store(false, std::memory_order_relaxed);
        if (budzik) obudz();
    }

    int czekaj_na_klawisz() override {
        std::unique_lock<std::mutex> l(mx_);
        cv_.wait(l, [this] { return !klawisze_.empty(); });
        const int k = klawisze_.front();
        klawisze_.pop_front();
        return k;
    }

    // Closes the window, if one is open; SDL and the thread stay.
    void zamknij() override {
        if (!watek_.joinable()) return;
        std::unique_lock<std::mutex> l(mx_);
        if (stan_ != Stan::dziala) return;
        zamknij_okno_ = true;
        pobudka_ = true;
        budzik_.notify_all();
        cv_.wait(l, [this] { return stan_ != Stan::dziala; });
        klawisze_.clear();
    }

    // Ends the thread, the window (if any) and SDL with it.
    void zakoncz() {
        if (!watek_.joinable()) return;
        {
            std::lock_guard<std::mutex> l(mx_);
            stop_ = true;
        }
        cv_.notify_all();
        budzik_.notify_all();
        watek_.join();
        std::lock_guard<std::mutex> l(mx_);
        stan_ = Stan::nic;
        klawisze_.clear();
    }

    bool odczytaj(std::vector<std::uint8_t>& px, int& w, int& h) {
        {
            std::lock_guard<std::mutex> l(mx_);
            if (stan_ != Stan::dziala) return false;
            prosba_odczytu_ = true;
            odczyt_gotowy_ = false;
        }
        obudz();
        std::unique_lock<std::mutex> l(mx_);
        cv_.wait(l, [this] { return odczyt_gotowy_; });
        odczyt_gotowy_ = false;
        if (!odczyt_ok_) return false;
        px.swap(odczyt_);
        w = odczyt_w_;
        h = odczyt_h_;
        return true;
    }

private:
    // nic: no thread; startuje: SDL starting; gotowy: waiting for a window;
    // otwiera: a window asked for; dziala: the window open; blad: SDL could
    // not start (the thread ends).
    enum class Stan { nic, startuje, gotowy, otwiera, dziala, blad };

    // Ends the window thread's pause between two looks at its events at once.
    void obudz() {
        {
            std::lock_guard<std::mutex> l(mx_);
            pobudka_ = true;
        }
        budzik_.notify_all();
    }

    void nieudany_start(const std::string& powod) {
        std::lock_guard<std::mutex> l(mx_);
        blad_startu_ = powod;
        stan_ = Stan::blad;
        cv_.notify_all();
    }

    // ---- everything below runs on the window's thread ----

    void petla() {
        std::string powod;
        if (!uruchom_sdl(powod)) {
            SDL_Quit();
            nieudany_start(powod);
            return;
        }
        for (;;) {
            int w = 0, h = 0, left = 0, top = 0;
            std::string tytul;
            if (!czekaj_na_okno(w, h, tytul, left, top)) break;
            SDL_Window* okno = nullptr;
            const bool jest = otworz_okno(okno, w, h, tytul, left, top, powod);
            {
                std::lock_guard<std::mutex> l(mx_);
                stan_ = jest ? Stan::dziala : Stan::gotowy;
                if (!jest) blad_okna_ = powod;
                cv_.notify_all();
            }
            if (jest) obsluguj(okno, w, h);
            if (okno) SDL_DestroyWindow(okno);
            std::lock_guard<std::mutex> l(mx_);
            zamknij_okno_ = false;
            klawisze_.clear();
            if (stan_ == Stan::dziala) stan_ = Stan::gotowy;
            cv_.notify_all();
            if (stop_) break;
        }
        // The one way out of the thread: SDL goes with it.
        SDL_Quit();
    }

    // SDL and the screen's size; then the thread is ready for windows.
    bool uruchom_sdl(std::string& powod) {
        if (!przed_sdl(powod)) return false;
        // The window surface in plain memory (X shared memory under X11): a GL
        // framebuffer would cost a tenth of a second at every opening.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            powod = ekran_nie_odpowiada();
            return false;
        }
        if (bez_ekranu(powod)) return false;
        std::lock_guard<std::mutex> l(mx_);
        zmierz_ekran();
        stan_ = Stan::gotowy;
        cv_.notify_all();
        return true;
    }

    // The primary screen's size as SDL sees it now (under the lock).
    void zmierz_ekran() {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(0, &r) == 0 && r.w > 0 && r.h > 0) {
            ekran_w_ = r.w;
            ekran_h_ = r.h;
            ekran_blad_.clear();
        } else {
            ekran_w_ = ekran_h_ = 0;
            ekran_blad_ = blad_sdl("nie mozna odczytac rozmiaru ekranu", "SDL_GetDisplayBounds");
        }
    }

    // Between two windows: waits for the next one (false: the thread is to
    // end), looking at the display's events meanwhile, so that the display's
    // loss is met here too (within a tenth of a second).
    bool czekaj_na_okno(int& w, int& h, std::string& tytul, int& left, int& top) {
        const auto przerwa = std::chrono::milliseconds(100);
        for (;;) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            std::unique_lock<std::mutex> l(mx_);
            zmierz_ekran();
            cv_.wait_for(l, przerwa, [this] { return stop_ || stan_ == Stan::otwiera; });
            if (stop_) return false;
            if (stan_ != Stan::otwiera) continue;
            w = w_;
            h = h_;
            tytul = tytul_;
            left = left_;
            top = top_;
            return true;
        }
    }

    // The window asked for, shown black.
    bool otworz_okno(SDL_Window*& okno, int w, int h, const std::string& tytul, int left, int top,
                     std::string& powod) {
        okno = SDL_CreateWindow(tytul.c_str(), left, top, w, h, SDL_WINDOW_SHOWN);
        if (!okno) {
            powod = blad_sdl("system nie dal okna", "SDL_CreateWindow");
            return false;
        }
        // (left, top) is where the frame goes; SDL places the drawing area,
        // so move it by the frame's size when the system tells it.
        int bt = 0, bl = 0, bb = 0, br = 0;
        if (SDL_GetWindowBordersSize(okno, &bt, &bl, &bb, &br) == 0 && (bt > 0 || bl > 0))
            SDL_SetWindowPosition(okno, left + bl, top + bt);

        kopia_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        SDL_Surface* s = SDL_GetWindowSurface(okno);
        if (!s) {
            powod = blad_sdl("nie mozna rysowac w oknie", "SDL_GetWindowSurface");
            return false;
        }
        if (SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0)) != 0 || SDL_UpdateWindowSurface(okno) != 0) {
            powod = blad_sdl("nie mozna rysowac w oknie", "SDL_UpdateWindowSurface");
            return false;
        }
        return true;
    }

    // The window's life: its events, the rows handed over, read-backs, until
    // it is closed. Events are only ever polled, never waited for: under
    // X11, SDL's timed wait has every event pushed meanwhile (the thread's
    // own key events too) send the window a wake-up message on a second
    // connection, which the server may read after it has destroyed the
    // window; the error that comes back ends the process (BadWindow,
    // X_SendEvent). SDL_PollEvent (a wait of 0) never arms that message.
    // Between two looks the thread sleeps on its own condition variable,
    // which the program's thread wakes when it has something for it.
    void obsluguj(SDL_Window* okno, int w, int h) {
        const Uint32 klatka_ms = 16;
        const auto przerwa = std::chrono::milliseconds(4);  // between two looks at the events
        Uint64 nastepna_klatka = SDL_GetTicks64() + klatka_ms;
        bool calosc = false;  // the whole window must be painted again
        for (;;) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) zdarzenie(e, calosc);
            const Uint64 teraz = SDL_GetTicks64();
            if (teraz >= nastepna_klatka) {
                chce_.store(true, std::memory_order_relaxed);
                nastepna_klatka = teraz + klatka_ms;
            }

            int od = 1 << 30, do_ = -1;
            bool odczyt = false;
            {
                std::lock_guard<std::mutex> l(mx_);
                if (stop_ || zamknij_okno_) return;
                if (nowe_do_ >= nowe_od_) {
                    const std::size_t a = static_cast<std::size_t>(nowe_od_) * w;
                    const std::size_t n = static_cast<std::size_t>(nowe_do_ - nowe_od_ + 1) * w;
                    std::memcpy(kopia_.data() + a, wspolny_.data() + a, n);
                    od = nowe_od_;
                    do_ = nowe_do_;
                    nowe_od_ = 1 << 30;
                    nowe_do_ = -1;
                }
                if (calosc_) {
                    calosc = true;
                    calosc_ = false;
                }
                odczyt = prosba_odczytu_;
            }

            if (calosc) {
                calosc = !maluj(okno, w, h, 0, h - 1);
            } else if (od <= do_ && !maluj(okno, w, h, od, do_)) {
                calosc = true;  // try again, the whole of it, next time round
            }

            if (odczyt) {
                std::vector<std::uint8_t> px;
                int pw = 0, ph = 0;
                SDL_Surface* ps = SDL_GetWindowSurface(okno);
                const bool ok = ps && czytaj_powierzchnie(ps, px, pw, ph);
                std::lock_guard<std::mutex> l(mx_);
                odczyt_.swap(px);
                odczyt_w_ = pw;
                odczyt_h_ = ph;
                odczyt_ok_ = ok;
                prosba_odczytu_ = false;
                odczyt_gotowy_ = true;
                cv_.notify_all();
            }

            std::unique_lock<std::mutex> l(mx_);
            budzik_.wait_for(l, przerwa, [this] { return pobudka_ || stop_ || zamknij_okno_; });
            pobudka_ = false;
        }
    }

    // Paints rows [od, do_] of the thread's copy and updates only them.
    bool maluj(SDL_Window* okno, int w, int h, int od, int do_) {
        SDL_Surface* s = SDL_GetWindowSurface(okno);
        if (!s) return false;
        if (!maluj_wiersze(s, kopia_, w, h, od, do_)) return false;
        SDL_Rect r;
        r.x = 0;
        r.y = std::max(od, 0);
        r.w = std::min(w, s->w);
        r.h = std::min({do_, h - 1, s->h - 1}) - r.y + 1;
        if (r.w <= 0 || r.h <= 0) return true;
        return SDL_UpdateWindowSurfaceRects(okno, &r, 1) == 0;
    }

    void zdarzenie(const SDL_Event& e, bool& calosc) {
        switch (e.type) {
        case SDL_QUIT:
            zamknij_proces();
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                zamknij_proces();
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
                calosc = true;
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT)) zamknij_proces();
            if (klawisz_dla_programu(k)) {
                std::lock_guard<std::mutex> l(mx_);
                klawisze_.push_back(static_cast<int>(k));
                cv_.notify_all();
            }
            break;
        }
        default:
            break;
        }
    }

    std::thread watek_;              // owned by the program's thread
    std::atomic<bool> chce_{false};  // the window would like a frame

    std::mutex mx_;                  // guards everything below
    std::condition_variable cv_;     // start, keys and read-backs
    std::condition_variable budzik_; // the window thread's pause, cut short
    bool pobudka_ = false;           // ... by something for it to do
    Stan stan_ = Stan::nic;
    std::string blad_startu_;        // why SDL could not start
    std::string blad_okna_;          // why the last window could not open
    bool stop_ = false;              // the thread is to end
    bool zamknij_okno_ = false;      // the window is to close
    int w_ = 0, h_ = 0;
    std::string tytul_;
    int left_ = 0, top_ = 0;
    std::vector<std::uint8_t> wspolny_;  // rows handed over by pokaz
    int nowe_od_ = 1 << 30, nowe_do_ = -1;  // rows of wspolny_ not yet painted
    bool calosc_ = false;            // repaint everything, asked by pokaz
    std::deque<int> klawisze_;
    int ekran_w_ = 0, ekran_h_ = 0;
    std::string ekran_blad_;
    bool prosba_odczytu_ = false, odczyt_gotowy_ = false, odczyt_ok_ = false;
    std::vector<std::uint8_t> odczyt_;
    int odczyt_w_ = 0, odczyt_h_ = 0;

    std::vector<std::uint8_t> kopia_;  // the window thread's own picture
};

OknoSdl& sdl() {
    static OknoSdl o;
    return o;
}

struct Kit {
    OknoZaplecze* zaplecze = nullptr;  // nullptr: SDL
    OknoZaplecze* otwarte = nullptr;   // the backend that holds the open window
    Obraz img;
    std::string blad;
};

Kit& kit() {
    static Kit k;
    return k;
}

}  // namespace

OknoZaplecze& okno_sdl() { return sdl(); }

void ustaw_zaplecze(OknoZaplecze* z) { kit().zaplecze = z; }

OknoZaplecze& zaplecze() {
    Kit& k = kit();
    return k.zaplecze ? *k.zaplecze : okno_sdl();
}

void ustaw_przy_zamknieciu(void (*f)()) { przy_zamknieciu.store(f); }

void ustaw_przy_utracie_ekranu(void (*f)(bool zerwane, const char* szczegol)) { przy_utracie.store(f); }

bool rozmiar_ekranu(std::uint32_t& w, std::uint32_t& h) {
    Kit& k = kit();
    std::string blad;
    if (zaplecze().rozmiar_ekranu(w, h, blad)) return true;
    k.blad = blad.empty() ? "brak ekranu" : blad;
    return false;
}

int initwindow(int width, int height, const char* title, int left, int top) {
    Kit& k = kit();
    closegraph();
    std::string blad;
    OknoZaplecze& z = zaplecze();
    if (!z.otworz(width, height, title ? title : "", left, top, blad)) {
        k.blad = blad.empty() ? "nie mozna otworzyc okna" : blad;
        return -1;
    }
    k.otwarte = &z;
    k.img = Obraz(width, height);
    return 1;
}

void line(int x1, int y1, int x2, int y2) {
    Kit& k = kit();
    if (k.otwarte) line(x1, y1, x2, y2, k.img);
}

int getch() {
    Kit& k = kit();
    return k.otwarte ? k.otwarte->czekaj_na_klawisz() : -1;
}

void zakoncz_grafike() {
    closegraph();
    sdl().zakoncz();
}

void closegraph() {
    Kit& k = kit();
    if (!k.otwarte) return;
    k.otwarte->zamknij();
    k.otwarte = nullptr;
    k.img = Obraz();
}

Obraz* kit_obraz() {
    Kit& k = kit();
    return k.otwarte ? &k.img : nullptr;
}

void kit_odswiez(bool wymus) {
    Kit& k = kit();
    if (!k.otwarte) return;
    // Forced with nothing new, pokaz still gets the call: the window then
    // repaints what it already has.
    if (wymus || (k.img.brudny() && k.otwarte->chce_klatke())) k.otwarte->pokaz(k.img);
}

const std::string& kit_blad() { return kit().blad; }

bool sdl_odczytaj_okno(std::vector<std::uint8_t>& px, int& w, int& h) {
    return sdl().odczytaj(px, w, h);
}

bool rozmiar_pulpitu(std::uint32_t& w, std::uint32_t& h) {
    Kit& k = kit();
    if (k.zaplecze) return rozmiar_ekranu(w, h);  // a stand-in (tests)
    // SDL from this thread, started and stopped here: no window, and the
    // window's thread is not running (this is for drawing without one).
    std::string powod;
    if (!przed_sdl(powod)) {
        k.blad = powod;
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        k.blad = ekran_nie_odpowiada();
        SDL_Quit();
        return false;
    }
    if (bez_ekranu(powod)) {
        k.blad = powod;
        SDL_Quit();
        return false;
    }
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(0, &m) != 0) {
        k.blad = blad_sdl("nie mozna odczytac rozmiaru ekranu", "SDL_GetDesktopDisplayMode");
        SDL_Quit();
        return false;
    }
    SDL_Quit();
    if (m.w <= 0 || m.h <= 0) {
        k.blad = "zly rozmiar ekranu (SDL_GetDesktopDisplayMode)";
        return false;
    }
    w = static_cast<std::uint32_t>(m.w);
    h = static_cast<std::uint32_t>(m.h);
    return true;
}

// ---- the display's failures, where SDL draws through Xlib ----

#if defined(FRAKTALE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>

namespace {

// Xlib's own handlers end the process with exit() from the window's thread,
// which runs the program's destructors while its thread still draws or
// waits. These end it at once instead. SDL loads the same libX11, so they
// serve its connections; SDL puts its own protocol error handler in front
// while it runs and hands every error on to the one it found (this one).
int zerwane_polaczenie(Display* d) {
    utrata_ekranu(true, d ? XDisplayString(d) : "");
}

int blad_protokolu(Display* d, XErrorEvent* e) {
    char tekst[256] = "";
    XGetErrorText(d, e->error_code, tekst, sizeof tekst);
    char opis[320];
    std::snprintf(opis, sizeof opis, "%s, zadanie %d", tekst, static_cast<int>(e->request_code));
    utrata_ekranu(false, opis);
}

void pilnuj_ekranu() {
    static std::once_flag raz;
    std::call_once(raz, [] {
        XSetIOErrorHandler(zerwane_polaczenie);
        XSetErrorHandler(blad_protokolu);
    });
}

}  // namespace
#else
namespace {
void pilnuj_ekranu() {}
}  // namespace
#endif
