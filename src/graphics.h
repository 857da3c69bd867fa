// Our small graphics kit: a window with an off-screen image of its drawing
// area, served by a thread of its own, behind a seam that tests replace.
#pragma once

#include <cstdint>
#include <string>

#include "obraz.h"

// What stands behind the kit: a real window (SDL2) or a headless twin.
// All calls come from the program's thread.
class OknoZaplecze {
public:
    virtual ~OknoZaplecze() = default;
    // Size of the primary screen in pixels. False, with the reason in `blad`,
    // when there is no display.
    virtual bool rozmiar_ekranu(std::uint32_t& w, std::uint32_t& h, std::string& blad) = 0;
    // Opens the window; returns once it is shown. False, with the reason in
    // `blad`, when it cannot be opened (then nothing else may be called but
    // rozmiar_ekranu and otworz).
    virtual bool otworz(int w, int h, const char* tytul, int left, int top, std::string& blad) = 0;
    // True when the window would like a fresh picture (cheap; called often).
    virtual bool chce_klatke() = 0;
    // Takes the changed rows of `img` for the next repaint and marks `img` clean.
    virtual void pokaz(Obraz& img) = 0;
    // Waits for a key pressed in the window; keys pressed since it opened are
    // queued, oldest first. Returns the key's code.
    virtual int czekaj_na_klawisz() = 0;
    // Closes the window; a later otworz opens a new one.
    virtual void zamknij() = 0;
};

// The real backend over SDL2 (the default one).
OknoZaplecze& okno_sdl();
// Puts another backend behind the kit (tests); nullptr brings back SDL.
void ustaw_zaplecze(OknoZaplecze* z);
OknoZaplecze& zaplecze();

// Called from the window's thread when the user closes the window; it must
// end the process at once. The program installs its own handler.
void ustaw_przy_zamknieciu(void (*f)());

// Called from the window's thread when the display is lost at any moment
// (`zerwane`: the connection broke, the server died, the client was killed)
// or refused a request; `szczegol` names the display or the error. It must
// end the process at once; without a handler the kit says it on standard
// error and ends with status 1.
void ustaw_przy_utracie_ekranu(void (*f)(bool zerwane, const char* szczegol));

// ---- the kit's functions, used by the renderer ----

// Screen size in pixels; false with the reason in kit_blad() when no display.
bool rozmiar_ekranu(std::uint32_t& w, std::uint32_t& h);
// The same for a drawing that opens no window: the primary screen's desktop
// mode, asked without starting the window's thread (or the stand-in's
// screen in tests); false with the reason in kit_blad() when no display.
bool rozmiar_pulpitu(std::uint32_t& w, std::uint32_t& h);
// Opens a window with a w x h drawing area, black, titled `title`, its frame at
// (left, top). Returns 1, or -1 when it cannot be opened (reason in kit_blad()).
int initwindow(int width, int height, const char* title, int left = 0, int top = 0);
// A line in the open window (dropped when no window is open).
void line(int x1, int y1, int x2, int y2);
// Waits for a key in the window; returns its code (-1 when no window is open).
int getch();
// Closes the window, if one is open. The display stays in use, watched,
// for the next window: losing it ends the program even between windows.
void closegraph();
// Closes the window and lets the display go: the kit's thread and SDL end
// (a later call starts them again). The program's end does it by itself.
void zakoncz_grafike();
// The open window's off-screen image, or nullptr.
Obraz* kit_obraz();
// Hands the changed rows to the window when it wants a frame, or always when
// `wymus` is set (end of a drawing).
void kit_odswiez(bool wymus = false);
// The reason of the last failure of rozmiar_ekranu or initwindow.
const std::string& kit_blad();
