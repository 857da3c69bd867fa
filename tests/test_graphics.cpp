// The graphics kit over SDL2, run on SDL's dummy video driver.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "graphics.h"
#include "graphics_test_hooks.h"

namespace {

// Linux lists one entry per thread in /proc/self/task, and skipping names that begin with a dot
// leaves out "." and "..". The tests compare counts taken before and after a step, so threads that
// were already running do not matter.
int watki() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

// Puts a key event straight into SDL's queue, as if the driver had reported it. The ASSERT returns
// from this helper only, so the calling test goes on after a failed push, though it is marked as
// failed.
void nacisnij(SDL_Keycode k, Uint16 mod = KMOD_NONE, Uint32 typ = SDL_KEYDOWN) {
    SDL_Event e;
    // Zeroed first, so the fields not set below (window ID, repeat count and so on) hold zeros and
    // not leftovers from the stack.
    SDL_zero(e);
    e.type = typ;
    e.key.type = typ;
    e.key.state = typ == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A close can arrive in two forms: as a close event of one window, or as SDL's quit request for
// the whole program.
void wyslij_zamkniecie(bool okna) {
    SDL_Event e;
    SDL_zero(e);
    if (okna) {
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
    } else {
        e.type = SDL_QUIT;
    }
    SDL_PushEvent(&e);
}

// Uses EXPECT because an ASSERT cannot return a value. If the read fails, the caller still gets
// the vector and its own comparisons run.
std::vector<std::uint8_t> okno(int& w, int& h) {
    std::vector<std::uint8_t> px;
    EXPECT_TRUE(sdl_odczytaj_okno(px, w, h));
    return px;
}

// The backend, the close handler and SDL's state outlive a single test, so each test starts from a
// known state and shuts the graphics down behind it.
class Grafika : public ::testing::Test {
protected:
    void SetUp() override {
        zakoncz_grafike();  // SDL started afresh, on the driver each test names
        // SDL reads this variable when its video part starts, so it has to be set before a window
        // opens. The final 1 overwrites a value inherited from the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ustaw_zaplecze(nullptr);
        ustaw_przy_zamknieciu(nullptr);
    }
    void TearDown() override {
        zakoncz_grafike();
        // The environment belongs to the whole process, so a driver name set by one test would
        // otherwise reach whatever runs next.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
};

}  // namespace

TEST_F(Grafika, OknoMaZadanyRozmiarICzarneTlo) {
    ASSERT_EQ(initwindow(320, 200, "test", 10, 20), 1) << kit_blad();
    Obraz* img = kit_obraz();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->szer, 320);
    EXPECT_EQ(img->wys, 200);
    EXPECT_EQ(img->piksele, std::vector<std::uint8_t>(320 * 200, 0));
    // Opening leaves nothing waiting to be handed over: the window is already as black as the
    // image.
    EXPECT_FALSE(img->brudny());

    int w = 0, h = 0;
    const auto px = okno(w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(px, std::vector<std::uint8_t>(320 * 200, 0));
}

TEST_F(Grafika, BezOknaNicSieNieDzieje) {
    EXPECT_EQ(kit_obraz(), nullptr);
    line(0, 0, 10, 10);
    kit_odswiez(true);
    // With no window there is no key to wait for, so getch() answers -1 at once and does not
    // block.
    EXPECT_EQ(getch(), -1);
    closegraph();
    closegraph();
    std::vector<std::uint8_t> px;
    int w, h;
    EXPECT_FALSE(sdl_odczytaj_okno(px, w, h));
}

// Lines go into the kit's image and, after a forced refresh, onto the window
// pixel for pixel; a later batch only adds its rows to what is there.
TEST_F(Grafika, LinieDocierajaDoOkna) {
    ASSERT_EQ(initwindow(64, 48, "linie"), 1) << kit_blad();
    struct Linia { int x1, y1, x2, y2; };
    // The batches take in slanted and level lines, one running off both sides of the 64-pixel
    // width (x from -100 to 200), a vertical one, one drawn right to left, and a single point.
    const std::vector<std::vector<Linia>> partie = {
        {{0, 0, 63, 47}, {5, 40, 60, 40}, {-100, 10, 200, 12}},
        {{30, 0, 30, 47}, {63, 0, 0, 47}},
        {{2, 2, 2, 2}},
    };
    // The reference image gets the same lines through the overload that takes a target. It is not
    // cleared between batches, so a window that lost earlier rows would differ from it.
    Obraz wzor(64, 48);
    for (const auto& partia : partie) {
        for (const Linia& l : partia) {
            line(l.x1, l.y1, l.x2, l.y2);
            line(l.x1, l.y1, l.x2, l.y2, wzor);
        }
        ASSERT_TRUE(kit_obraz()->brudny());
        kit_odswiez(true);
        EXPECT_FALSE(kit_obraz()->brudny());
        EXPECT_EQ(kit_obraz()->piksele, wzor.piksele);
        int w = 0, h = 0;
        const auto px = okno(w, h);
        ASSERT_EQ(w, 64);
        ASSERT_EQ(h, 48);
        EXPECT_EQ(px, wzor.piksele);
    }
    // Forced again with nothing new: the picture stays.
    kit_odswiez(true);
    int w = 0, h = 0;
    EXPECT_EQ(okno(w, h), wzor.piksele);

    // Rows handed over one after another, quicker than the window may paint
    // them, all arrive.
    for (const Linia& l : {Linia{40, 1, 41, 1}, Linia{1, 3, 9, 3}, Linia{50, 20, 50, 21}, Linia{1, 44, 9, 44}}) {
        line(l.x1, l.y1, l.x2, l.y2);
        line(l.x1, l.y1, l.x2, l.y2, wzor);
        // The window is not read inside this loop, only after the last refresh, so a row dropped
        // on the way shows up in the final comparison.
        kit_odswiez(true);
    }
    EXPECT_EQ(okno(w, h), wzor.piksele);
}

// Keys reach getch() oldest first; modifiers and lock keys alone, key
// releases and unknown keys do not.
TEST_F(Grafika, KlawiszeWKolejnosci) {
    ASSERT_EQ(initwindow(40, 30, "klawisze"), 1) << kit_blad();
    struct Klawisz { SDL_Keycode k; Uint32 typ; bool dociera; };
    const Klawisz tabela[] = {
        {SDLK_a, SDL_KEYDOWN, true},
        {SDLK_LSHIFT, SDL_KEYDOWN, false},
        {SDLK_1, SDL_KEYDOWN, true},
        {SDLK_RETURN, SDL_KEYDOWN, true},
        {SDLK_RCTRL, SDL_KEYDOWN, false},
        {SDLK_q, SDL_KEYUP, false},
        {SDLK_ESCAPE, SDL_KEYDOWN, true},
        {SDLK_LALT, SDL_KEYDOWN, false},
        {SDLK_UP, SDL_KEYDOWN, true},
        {SDLK_CAPSLOCK, SDL_KEYDOWN, false},
        {SDLK_SPACE, SDL_KEYDOWN, true},
        {SDLK_NUMLOCKCLEAR, SDL_KEYDOWN, false},
        {SDLK_F1, SDL_KEYDOWN, true},
        {SDLK_SCROLLLOCK, SDL_KEYDOWN, false},
        {SDLK_PAGEDOWN, SDL_KEYDOWN, true},
        {SDLK_LGUI, SDL_KEYDOWN, false},
        {SDLK_DELETE, SDL_KEYDOWN, true},
        {SDLK_MODE, SDL_KEYDOWN, false},
        {SDLK_HOME, SDL_KEYDOWN, true},
        {SDLK_RSHIFT, SDL_KEYDOWN, false},
        {SDLK_TAB, SDL_KEYDOWN, true},
        {SDLK_UNKNOWN, SDL_KEYDOWN, false},
        {SDLK_BACKSPACE, SDL_KEYDOWN, true},
        {SDLK_F12, SDL_KEYDOWN, true},
        {SDLK_INSERT, SDL_KEYDOWN, true},
        {SDLK_z, SDL_KEYDOWN, true},
    };
    std::vector<int> oczekiwane;
    for (const Klawisz& k : tabela) {
        nacisnij(k.k, KMOD_NONE, k.typ);
        // getch() is expected to return the SDL keycode itself, so the expected list is built from
        // the same table that sends the events.
        if (k.dociera) oczekiwane.push_back(static_cast<int>(k.k));
    }
    // Exactly as many keys are read as should arrive: anything that slipped
    // in would shift the sequence.
    std::vector<int> dostane;
    for (std::size_t i = 0; i < oczekiwane.size(); ++i) dostane.push_back(getch());
    // If the left Shift got through, the second element would be SDLK_LSHIFT where SDLK_1 is
    // expected. Four accepted keys follow the last rejected one, so a slip there is noticed too.
    EXPECT_EQ(dostane, oczekiwane);
}

// Each new window is a fresh one: its own size, black, no keys left over
// from the one before, and it works.
TEST_F(Grafika, ZamknijIOtworzPonownie) {
    struct Okno { int w, h; };
    const Okno tabela[] = {{50, 40}, {33, 71}, {80, 20}};
    for (const Okno& o : tabela) {
        ASSERT_EQ(initwindow(o.w, o.h, "znowu"), 1) << kit_blad();
        ASSERT_NE(kit_obraz(), nullptr);
        EXPECT_EQ(kit_obraz()->szer, o.w);
        EXPECT_EQ(kit_obraz()->wys, o.h);
        int w = 0, h = 0;
        EXPECT_EQ(okno(w, h), std::vector<std::uint8_t>(static_cast<std::size_t>(o.w) * o.h, 0));
        EXPECT_EQ(w, o.w);
        EXPECT_EQ(h, o.h);

        nacisnij(SDLK_k);
        // From the second round on, this also shows that the SDLK_x left unread by the previous
        // window is gone, since it would have been read first.
        EXPECT_EQ(getch(), SDLK_k);
        line(0, 0, o.w - 1, o.h - 1);
        kit_odswiez(true);
        EXPECT_EQ(okno(w, h), kit_obraz()->piksele);

        nacisnij(SDLK_x);  // left unread for the next window
        closegraph();
        EXPECT_EQ(kit_obraz(), nullptr);
        closegraph();
    }
}

TEST_F(Grafika, RozmiarEkranuTakiSamPrzyOtwartymOknie) {
    std::uint32_t w = 0, h = 0;
    ASSERT_TRUE(rozmiar_ekranu(w, h)) << kit_blad();
    EXPECT_GT(w, 0u);
    EXPECT_GT(h, 0u);
    // The first query ran with no window open, the second runs with one. Equal answers show that
    // the window's own 100 by 100 is not taken for the screen.
    ASSERT_EQ(initwindow(100, 100, "ekran"), 1) << kit_blad();
    std::uint32_t w2 = 0, h2 = 0;
    ASSERT_TRUE(rozmiar_ekranu(w2, h2)) << kit_blad();
    EXPECT_EQ(w2, w);
    EXPECT_EQ(h2, h);
}

TEST_F(Grafika, BrakSterownikaToBladBezWatku) {
    // Counted after SetUp has shut the graphics down, so the kit's own thread is not part of the
    // baseline.
    const int przed = watki();
    setenv("SDL_VIDEODRIVER", "nie_ma_takiego_sterownika", 1);
    std::uint32_t w = 0, h = 0;
    EXPECT_FALSE(rozmiar_ekranu(w, h));
    EXPECT_FALSE(kit_blad().empty());

    EXPECT_EQ(initwindow(100, 80, "nic"), -1);
    EXPECT_FALSE(kit_blad().empty());
    EXPECT_NE(kit_blad().find("nie_ma_takiego_sterownika"), std::string::npos) << kit_blad();
    // In the program's words; SDL's own text only after them, in parentheses.
    EXPECT_EQ(kit_blad().rfind("ekran nie odpowiada (SDL_Init: ", 0), 0u) << kit_blad();
    EXPECT_EQ(kit_blad().back(), ')') << kit_blad();
    EXPECT_EQ(kit_obraz(), nullptr);
    EXPECT_EQ(getch(), -1);
    // A failed start must leave no thread behind, neither from the size query nor from
    // initwindow().
    EXPECT_EQ(watki(), przed);
    closegraph();

    // Once the driver is there again, the window opens as usual. The kit's
    // thread (and SDL's connection to the display) then stays from window
    // to window, until the kit lets the display go.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(initwindow(100, 80, "jest"), 1) << kit_blad();
        EXPECT_EQ(watki(), przed + 1);
        closegraph();
        // Still one thread above the baseline with the window closed. In the next round the count
        // stays the same, so the thread is reused and not added to.
        EXPECT_EQ(watki(), przed + 1);
        EXPECT_EQ(kit_obraz(), nullptr);
        EXPECT_EQ(getch(), -1);
    }
    zakoncz_grafike();
    EXPECT_EQ(watki(), przed);
}

TEST_F(Grafika, ZlyRozmiarOkna) {
    const int przed = watki();
    for (const auto& r : {std::pair<int, int>{0, 10}, {10, 0}, {-5, 10}}) {
        EXPECT_EQ(initwindow(r.first, r.second, "zle"), -1);
        EXPECT_FALSE(kit_blad().empty());
        EXPECT_EQ(kit_obraz(), nullptr);
    }
    // A bad size is refused without leaving a thread running, so the count has not moved.
    EXPECT_EQ(watki(), przed);
}

namespace {

enum class Zamkniecie { quit, okno, alt_f4 };

// Runs in the child process of a death test. Handling the close should end the process during
// getch(). If getch() returns instead, status 3 sets that apart from status 2, which means the
// window did not open.
[[noreturn]] void zamknij_i_czekaj(Zamkniecie jak) {
    switch (jak) {
    case Zamkniecie::quit: wyslij_zamkniecie(false); break;
    case Zamkniecie::okno: wyslij_zamkniecie(true); break;
    case Zamkniecie::alt_f4: nacisnij(SDLK_F4, KMOD_LALT); break;
    }
    // Queued after the close: getch() returns it only if the close was missed.
    nacisnij(SDLK_k);
    getch();
    std::fputs("okno nie zamknelo procesu\n", stderr);
    std::fflush(stderr);
    _exit(3);
}

// Writes to descriptor 2 directly because _exit() does not flush stdio buffers. The length leaves
// out the terminating zero, and the empty if merely uses up the result of write().
void wlasna_obsluga() {
    static const char tekst[] = "wlasna obsluga zamkniecia\n";
    if (write(2, tekst, sizeof tekst - 1) < 0) {}
    _exit(0);
}

}  // namespace

TEST_F(Grafika, ZamkniecieOknaKonczyProcesZeStatusemZero) {
    // In this style the child runs the test binary afresh up to the death statement. A plain fork
    // would copy only the calling thread, which does not suit a kit with a thread of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (Zamkniecie jak : {Zamkniecie::quit, Zamkniecie::okno, Zamkniecie::alt_f4}) {
        SCOPED_TRACE(static_cast<int>(jak));
        EXPECT_EXIT(
            {
                if (initwindow(60, 40, "zamknij") != 1) _exit(2);
                zamknij_i_czekaj(jak);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(Grafika, ZamkniecieWolaObslugeProgramu) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Closing without a handler also exits with 0, so the status alone proves nothing here. The
    // text on stderr shows that the program's handler ran.
    EXPECT_EXIT(
        {
            ustaw_przy_zamknieciu(wlasna_obsluga);
            if (initwindow(60, 40, "zamknij") != 1) _exit(2);
            zamknij_i_czekaj(Zamkniecie::okno);
        },
        ::testing::ExitedWithCode(0), "wlasna obsluga zamkniecia");
}

TEST_F(Grafika, ZamkniecieBezObslugiOprozniaStdout) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string plik = ::testing::TempDir() + "fraktale_test_graphics_stdout.txt";
    // Removes a file left by an earlier run, which could otherwise pass for this run's output.
    std::remove(plik.c_str());
    // stdout is redirected inside the child, so the test's own output is untouched. The text is
    // short and has no newline, so it sits in the buffer until the exit path flushes it.
    EXPECT_EXIT(
        {
            if (!std::freopen(plik.c_str(), "w", stdout)) _exit(2);
            std::fputs("jeszcze w buforze", stdout);
            if (initwindow(60, 40, "zamknij") != 1) _exit(2);
            zamknij_i_czekaj(Zamkniecie::quit);
        },
        ::testing::ExitedWithCode(0), "");
    std::ifstream f(plik);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string tresc((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(tresc, "jeszcze w buforze");
    std::remove(plik.c_str());
}

// ---- the kit's choice of when to hand a picture over, on a stand-in backend ----

namespace {

// Each opening succeeds and the screen size is fixed, so the outcome depends only on the kit's
// decision. The test sets chce as the answer to whether a frame is wanted and reads pokazy to see
// how often a picture was handed over.
class Podstawka : public OknoZaplecze {
public:
    bool chce = false;
    int pokazy = 0;
    bool rozmiar_ekranu(std::uint32_t& w, std::uint32_t& h, std::string&) override {
        w = 800;
        h = 600;
        return true;
    }
    bool otworz(int, int, const char*, int, int, std::string&) override { return true; }
    bool chce_klatke() override { return chce; }
    void pokaz(Obraz& img) override {
        ++pokazy;
        // Showing a picture leaves it clean, so a refresh with nothing new drawn has nothing to
        // hand over.
        img.oznacz_czyste();
    }
    int czekaj_na_klawisz() override { return 'p'; }
    void zamknij() override {}
};

}  // namespace

TEST_F(Grafika, OdswiezenieTylkoGdyTrzeba) {
    // The expected result is wymus || (chce && rysuj): an unforced refresh needs both a backend
    // that wants a frame and something newly drawn.
    struct Przypadek { bool wymus, chce, rysuj, pokaz; };
    const Przypadek tabela[] = {
        {false, false, false, false},
        {false, false, true, false},
        {false, true, false, false},
        {false, true, true, true},
        {true, false, true, true},
        {true, false, false, true},  // forced: the window gets to repaint
        {true, true, true, true},
    };
    Podstawka p;
    ustaw_zaplecze(&p);
    ASSERT_EQ(initwindow(20, 20, "podstawka"), 1);
    for (const Przypadek& c : tabela) {
        SCOPED_TRACE(testing::Message() << c.wymus << c.chce << c.rysuj);
        p.chce = c.chce;
        p.pokazy = 0;
        if (c.rysuj) line(0, 0, 19, 5);
        kit_odswiez(c.wymus);
        EXPECT_EQ(p.pokazy, c.pokaz ? 1 : 0);
        // The second row draws without the picture being shown, so the image stays dirty.
        // Uncleaned, it would make the third row, which draws nothing, hand over a picture.
        kit_obraz()->oznacz_czyste();
    }
    closegraph();
    // The kit holds a pointer to a local object, so the window is closed and the pointer dropped
    // before p goes out of scope.
    ustaw_zaplecze(nullptr);
}
