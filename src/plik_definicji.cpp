/*
 * Parses a definition file into a list of figures, stopping at the first error. The stream is
 * first read whole into memory, then cut into lines: a section line opens a new figure, a key line
 * fills the one opened last. A figure is checked for completeness only when the next section
 * starts or the text ends, since its keys may come in any order. Helpers hand back a bare reason,
 * and the main loop puts file name and line number in front.
 */
#include "plik_definicji.h"

#include <climits>

#include "liczby.h"

namespace {

std::string przytnij(const std::string& t) {
    const std::size_t a = t.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    const std::size_t b = t.find_last_not_of(" \t");
    return t.substr(a, b - a + 1);
}

// A value as a message shows it: at most 40 bytes, unprintable ones as \xNN.
std::string pokaz(const std::string& t) {
    // The cut at 40 counts input bytes, so a value full of escapes can come out longer than that.
    std::string w;
    for (std::size_t i = 0; i < t.size() && i < 40; ++i) w += pokaz_symbol(static_cast<unsigned char>(t[i]));
    if (t.size() > 40) w += "...";
    return w;
}

// The file read whole, up to NAJWIEKSZY_PLIK_DEFINICJI bytes.
bool wczytaj(std::istream& we, const std::string& nazwa, std::string& tresc, std::string& blad) {
    char bufor[65536];
    while (we) {
        we.read(bufor, sizeof bufor);
        // Appended before the stream state is tested again: the last read usually hits the end and
        // fails, yet gcount() still tells how many bytes it delivered.
        tresc.append(bufor, static_cast<std::size_t>(we.gcount()));
        if (tresc.size() > NAJWIEKSZY_PLIK_DEFINICJI) {
            blad = nazwa + ": plik za duzy (najwyzej " + std::to_string(NAJWIEKSZY_PLIK_DEFINICJI >> 20) + " MiB)";
            return false;
        }
    }
    // Reaching the end also ends the loop, so only bad() tells a real read error from a complete
    // file.
    if (we.bad()) {
        blad = nazwa + ": nie mozna przeczytac pliku";
        return false;
    }
    return true;
}

// One `key = value` line into figure f; false with what is wrong.
bool klucz(FiguraZPliku& f, const std::string& k, const std::string& v, std::string& blad) {
    // Marks a key as given, refusing it if it already was. `rule` does not go through here,
    // because it may repeat.
    auto raz = [&](bool& ma) {
        if (ma) {
            blad = "klucz '" + k + "' drugi raz w tej figurze";
            return false;
        }
        ma = true;
        return true;
    };
    if (k == "axiom") {
        if (!raz(f.ma_aksjomat)) return false;
        f.aksjomat = v;
        if (v.empty()) blad = "pusty aksjomat";
        return !v.empty();
    }
    if (k == "rule") {
        RegulaTekstu r;
        if (!czytaj_regule(v, r, blad)) {
            blad = "zla regula '" + pokaz(v) + "' (" + blad + ")";
            return false;
        }
        f.reguly.push_back(r);
        return true;
    }
    if (k == "angle") {
        if (!raz(f.ma_kat)) return false;
        // `blad` doubles as the result here and for the other numeric keys, so the caller must
        // pass it in empty; text left from before would turn a good value into a failure.
        if (!czytaj_kat(v, f.kat)) blad = "zly kat '" + pokaz(v) + "' (w stopniach, na przyklad 90 albo 25.7)";
        return blad.empty();
    }
    if (k == "passes") {
        if (!raz(f.ma_przebiegi)) return false;
        if (!czytaj_calkowita(v, 0, INT_MAX, f.przebiegi)) blad = "zla liczba przebiegow '" + pokaz(v) + "' (od 0)";
        return blad.empty();
    }
    if (k == "length") {
        if (!raz(f.ma_dlugosc)) return false;
        if (!czytaj_calkowita(v, INT_MIN, INT_MAX, f.dlugosc)) blad = "zla dlugosc '" + pokaz(v) + "' (cale piksele)";
        return blad.empty();
    }
    // Only stored here: the symbols are checked in pelna, once the rules are known too.
    if (k == "draw" || k == "move") {
        if (!raz(k == "draw" ? f.ma_rysuja : f.ma_przesuwaja)) return false;
        (k == "draw" ? f.rysuja : f.przesuwaja) = v;
        return true;
    }
    if (k == "seed") {
        if (!raz(f.ma_ziarno)) return false;
        if (!czytaj_ziarno(v, f.ziarno)) blad = "zle ziarno '" + pokaz(v) + "' (liczba calkowita od 0)";
        return blad.empty();
    }
    blad = "nieznany klucz '" + pokaz(k) + "' (axiom, rule, angle, passes, length, draw, move, seed)";
    return false;
}

// A figure that has all it needs, and symbols that can draw and move.
bool pelna(const FiguraZPliku& f, std::string& blad) {
    // Names just the first key missing, in the order axiom, rule, angle.
    const char* brak = !f.ma_aksjomat ? "axiom" : f.reguly.empty() ? "rule" : !f.ma_kat ? "angle" : nullptr;
    if (brak) {
        blad = std::string("figura [") + pokaz(f.nazwa) + "] nie ma klucza '" + brak + "'";
        return false;
    }
    // Built only to see whether the rules and symbols are accepted, then dropped; the figure keeps
    // its texts. A `draw` or `move` given with an empty value is passed on empty, not replaced by
    // the default.
    Reguly r;
    if (!reguly_z_listy(f.reguly, r, blad)) return false;
    return ustaw_symbole(f.ma_rysuja ? f.rysuja : "F", f.ma_przesuwaja ? f.przesuwaja : "f", r, blad);
}

}  // namespace

bool czytaj_calkowita(const std::string& t, long od, long do_, int& wynik) {
    int v = 0;
    // Parsed into a local, so `wynik` keeps its old value when the text is refused or out of
    // range.
    if (t.find('\0') != std::string::npos || !liczba_z_tekstu(t, v) || v < od || v > do_) return false;
    wynik = v;
    return true;
}

bool czytaj_kat(const std::string& t, float& wynik) {
    return t.find('\0') == std::string::npos && liczba_z_tekstu(t, wynik);
}

bool czytaj_definicje(std::istream& we, const std::string& nazwa, std::vector<FiguraZPliku>& figury,
                      std::string& blad) {
    figury.clear();
    std::string tresc;
    if (!wczytaj(we, nazwa, tresc, blad)) return false;
    int nr = 0;
    // Takes `nr` by reference, so the line reported is the one it holds at the call. `co` may be
    // `blad` itself: the message is built in full before it is assigned.
    auto zle = [&](const std::string& co) {
        blad = nazwa + ":" + std::to_string(nr) + ": " + co;
        return false;
    };
    for (std::size_t poz = 0; poz < tresc.size();) {
        std::size_t kon = tresc.find('\n', poz);
        if (kon == std::string::npos) kon = tresc.size();
        std::string linia = tresc.substr(poz, kon - poz);
        // For a last line without a newline this lands one past the size, which ends the loop; a
        // final newline adds no empty line to the count.
        poz = kon + 1;
        ++nr;
        // Must come before the trimming, which knows only spaces and tabs and would stop at the
        // CR.
        if (!linia.empty() && linia.back() == '\r') linia.pop_back();
        linia = przytnij(linia);
        if (linia.empty() || linia[0] == '#') continue;
        if (linia[0] == '[') {
            // A lone `[` fails here too, so the line has at least two characters and size() - 2
            // below cannot wrap.
            if (linia.back() != ']') return zle("sekcja bez ']' (postac [nazwa])");
            const std::string n = przytnij(linia.substr(1, linia.size() - 2));
            if (n.empty()) return zle("pusta nazwa figury");
            for (const FiguraZPliku& f : figury)
                if (f.nazwa == n) return zle("figura [" + pokaz(n) + "] drugi raz (pierwsza w linii " + std::to_string(f.linia) + ")");
            // The previous figure ends here. Its fault is reported at its own section line, hence
            // `nr` is set back.
            if (!figury.empty() && !pelna(figury.back(), blad)) {
                nr = figury.back().linia;
                return zle(blad);
            }
            figury.push_back(FiguraZPliku{});
            figury.back().nazwa = n;
            figury.back().linia = nr;
            continue;
        }
        // Split at the first `=`, so a rule keeps its own: `rule = F=F[+F]` gives the key `rule`
        // and the value `F=F[+F]`.
        const std::size_t rowna = linia.find('=');
        if (rowna == std::string::npos) return zle("linia bez '=' (postac klucz = wartosc)");
        if (figury.empty()) return zle("klucz przed pierwsza figura (najpierw [nazwa])");
        std::string b;
        if (!klucz(figury.back(), przytnij(linia.substr(0, rowna)), przytnij(linia.substr(rowna + 1)), b)) return zle(b);
    }
    if (figury.empty()) {
        blad = nazwa + ": brak figur (sekcja [nazwa] i jej klucze)";
        return false;
    }
    // No section follows the last figure, so it gets its check here.
    if (!pelna(figury.back(), blad)) {
        nr = figury.back().linia;
        return zle(blad);
    }
    return true;
}
