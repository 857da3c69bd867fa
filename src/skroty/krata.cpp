// The exact family: a piece whose heading is whole turns within the exact
// range, by its compiled moves and a table of steps; its traces in exact
// geometry, and the tries that take a piece by them (the lattice jump, the
// repeat, the far jump, the dry run, the box test), and the subtree jump.
#include "skroty/wspolne.h"

namespace skr {

// The heading kept as a whole number of turns j (a policy of turtle.h's
// loop): a turn is j +- 1 and a look-up, as long as j stays in the range.
struct KatDokladny {
    Skroty& sk;
    const int zakres;
    int j;
    bool obrot(Zolw& z, int znak, float& sb, float& sa) {
        const int nj = j + znak;
        if (nj < -zakres || nj > zakres) return false;
        j = nj;
        sk.krok_j(j, sb, sa);
        z.kat = kat_obrotow(j, z.przyrost);
        return true;
    }
    bool wroc(Zolw&, float nk, float& sb, float& sa) {
        // A heading saved by the plain loop need not be whole turns.
        if (!sk.wielokrotnosc(nk, j)) return false;
        sk.krok_j(j, sb, sa);
        return true;
    }
    void krok(Zolw&, float&, float&) {}
};

template <class Pen, class Cel>
std::size_t po_obrotach(Skroty& sk, Zolw& z, const char* s, std::size_t n, Cel& cel) {
    if (!wlaczony(sk, SKROT_KIERUNKI)) return 0;
    KatDokladny kierunek{sk, sk.zakres, 0};
    if (!sk.wielokrotnosc(z.kat, kierunek.j)) return 0;
    ++sk.odpalenia[SKROT_KIERUNKI];
    Pen pen(cel, z.px, z.py);
    const std::size_t k = petla(z, kierunek, s, 0, n, pen);
    pen.oddaj();
    return k;
}

// The walk that draws a piece's moves with `Pen`, its headings all in the
// filled table: no checks left in the loop. It works on the caller's locals
// (a walk that held them itself would keep them in memory, not registers).
// `Wspolny`: the piece goes back past its own saves, to the turtle's.
template <class Pen, bool Wspolny>
struct Rysik {
    float &x, &y, &sb, &sa;
    int& j;
    Pen& pen;
    Zolw& z;
    std::vector<int>& stos_j;
    // Copies: a pixel written may alias any memory.
    const float* const srodek;
    const float przyrost;
    const int* sprzed;  // the headings of the turtle's saves it goes back to, in turn

    __attribute__((always_inline)) void obrot(std::int32_t d) {
        j += d;
        krok_z(srodek, j, sb, sa);
    }
    __attribute__((always_inline)) void naprzod(bool rysuje) {
        x += sb;
        y += sa;
        if (rysuje) pen.do_(x, y);
        else pen.stan(x, y);
    }
    __attribute__((always_inline)) void zapisz() {
        dopisz_zapis(z, pen.cx, pen.cy, kat_obrotow(j, przyrost));
        stos_j.push_back(j);
    }
    __attribute__((always_inline)) bool wroc() {
        if (Wspolny && stos_j.empty()) {
            // As in the plain loop, a going back with nothing saved does nothing.
            if (z.stos_x.empty()) return true;
            j = *sprzed++;
        } else {
            j = stos_j.back();
            stos_j.pop_back();
        }
        krok_z(srodek, j, sb, sa);
        wez_zapis(z, x, y, pen);
        return true;
    }
};

template <class Pen, bool Wspolny>
void narysuj_ruchy(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img) {
    float x = z.px, y = z.py, sb = z.b, sa = z.a;
    Pen pen(img, x, y);
    Rysik<Pen, Wspolny> r{x, y, sb, sa, j, pen, z, sk.stos_j, sk.srodek, z.przyrost, sk.sprzed.data()};
    przejdz(p.ruchy, r);
    zostaw(z, x, y, j, sb, sa);
    pen.oddaj();
}
template <class Pen>
void narysuj_ruchy(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img) {
    if (p.samodzielny) narysuj_ruchy<Pen, false>(sk, z, p, j, img);
    else narysuj_ruchy<Pen, true>(sk, z, p, j, img);
}

// The walk that traces a piece in exact geometry for one heading class. At
// multiples of 90 degrees the directions are whole unit steps, so the trace
// is whole numbers; otherwise they come from the class's angle in double.
struct RysikObrysu {
    Obrys& o;
    const double p;
    const long long stopnie, klasa;
    const bool prosty;
    double u = 0, w = 0;
    long long obrot_ = 0;
    std::vector<Miejsce>& stos;

    void obrot(std::int32_t d) { obrot_ += d; }
    void naprzod(bool) {
        if (prosty) {
            const long long kier = ((((stopnie / 90) * (klasa + obrot_)) % 4) + 4) % 4;
            u += kier == 0 ? 1 : kier == 2 ? -1 : 0;
            w += kier == 1 ? 1 : kier == 3 ? -1 : 0;
        } else {
            const double st = std::fmod(static_cast<double>(klasa + obrot_) * p, 360.0) * 3.141592653589793 / 180.0;
            u += std::cos(st);
            w += std::sin(st);
        }
        o.minx = std::min(o.minx, u);
        o.maxx = std::max(o.maxx, u);
        o.miny = std::min(o.miny, w);
        o.maxy = std::max(o.maxy, w);
    }
    void zapisz() { stos.push_back({u, w, obrot_}); }
    bool wroc() {
        if (stos.empty()) return false;  // the stretch's end
        u = stos.back().u;
        w = stos.back().w;
        obrot_ = stos.back().obrot;
        stos.pop_back();
        return true;
    }
};

// The pieces' traces are kept while all the shortcuts keep stays within
// Skroty::PAMIEC_SKROTOW bytes; past that they are all forgotten before the
// next piece (zapomnij_obrysy), and made again as needed. NARZUT_OBRYSU: a
// map node's own bookkeeping.
constexpr std::size_t NARZUT_OBRYSU = 32;

void zapomnij_obrysy(Skroty& sk) {
    if (sk.zajete() <= Skroty::PAMIEC_SKROTOW) return;
    for (Skompilowany& p : sk.kawalki) std::unordered_map<std::uint32_t, Obrys>().swap(p.obrysy);
    sk.obrysy_bajty = 0;
}

// The trace of stretch i of a piece for the heading class of j, made once
// per stretch and class (until forgotten).
const Obrys& obrys(Skroty& sk, const Skompilowany& p, std::size_t i, int j) {
    const int klasa = sk.klasa(j);
    const auto klucz =
        static_cast<std::uint32_t>(i * static_cast<std::size_t>(sk.klasy) + static_cast<std::size_t>(klasa));
    Obrys& o = p.obrysy[klucz];
    if (o.gotowy) return o;
    const double kat_ = static_cast<double>(sk.przyrost);
    const long long stopnie = static_cast<long long>(std::fmod(kat_, 360.0));
    RysikObrysu s{o, kat_, stopnie, klasa, stopnie % 90 == 0, 0, 0, 0, o.otwarte};
    przejdz(p.ruchy.data(), p.przedzialy[i].od, p.ruchy.size(), s);
    o.dx = s.u;
    o.dy = s.w;
    o.koniec = static_cast<int>(s.obrot_);
    o.gotowy = true;
    sk.obrysy_bajty +=
        sizeof(std::pair<const std::uint32_t, Obrys>) + NARZUT_OBRYSU + o.otwarte.capacity() * sizeof(Miejsce);
    return o;
}

// The headings a piece's moves take from heading j: [od, do_]. A piece that
// goes back past its own saves starts each later stretch with the heading
// of the turtle's save it goes back to (newest first, noted in sk.sprzed),
// or, with none left, with the one it has there. False when they leave the
// exact range, or such a save's heading is not whole turns.
bool obroty_ruchow(Skroty& sk, const Zolw& z, const Skompilowany& p, int j, int& od, int& do_) {
    sk.sprzed.clear();
    const std::size_t zapisy = z.stos_kat.size();
    od = do_ = j;
    for (std::size_t i = 0; i < p.przedzialy.size(); ++i) {
        const Przedzial& t = p.przedzialy[i];
        if (i > 0 && i <= zapisy) {
            if (!sk.wielokrotnosc(z.stos_kat[zapisy - i], j)) return false;
            sk.sprzed.push_back(j);
        }
        if (j + t.obrot_min < -sk.zakres || j + t.obrot_max > sk.zakres) return false;
        od = std::min(od, j + t.obrot_min);
        do_ = std::max(do_, j + t.obrot_max);
        j += t.koniec;
    }
    return true;
}

// A trace's box (its extremes in segment lengths) drawn from (x, y) with
// segments of length d, in pixels.
struct Pudlo {
    double lox, hix, loy, hiy;
};
Pudlo pudlo(double x, double y, double d, double minx, double maxx, double miny, double maxy) {
    const double x1 = x + d * minx, x2 = x + d * maxx, y1 = y + d * miny, y2 = y + d * maxy;
    return {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
}

// Whether a walk on the lattice within box b is exactly its trace: it never
// reaches an axis through 0 nor leaves the whole floats.
bool krata_mozna(const Pudlo& b) {
    constexpr double GRANICA = 16777216.0 - 1.0;
    if ((b.lox <= 0 && b.hix >= 0) || (b.loy <= 0 && b.hiy >= 0)) return false;
    return !(b.lox < -GRANICA || b.hix > GRANICA || b.loy < -GRANICA || b.hiy > GRANICA);
}

// The stretches of a piece from heading j, each with the place it starts
// at in exact geometry and its trace: the first where the turtle stands, a
// later one at the turtle's save it goes back to (heading from sk.sprzed)
// or, with none left, where the one before ends. f(x, y, j, trace).
template <class F>
void po_przedzialach(Skroty& sk, const Zolw& z, const Skompilowany& p, int j, F&& f) {
    const std::size_t zapisy = z.stos_x.size();
    const double d = z.dlugosc;
    double x = z.px, y = z.py;
    for (std::size_t i = 0; i < p.przedzialy.size(); ++i) {
        if (i > 0 && i <= zapisy) {
            x = z.stos_x[zapisy - i];
            y = z.stos_y[zapisy - i];
            j = sk.sprzed[i - 1];
        }
        const Obrys& o = obrys(sk, p, i, j);
        f(x, y, j, o);
        x += d * o.dx;
        y += d * o.dy;
        j += o.koniec;
    }
}

// Widens a box, in pixels, of a piece's places in exact geometry from here
// by all the float and truncation error they could gather; M: the largest
// coordinate of the places its stretches start at. False when that cannot
// be vouched for.
bool poszerz(const Zolw& z, const Skompilowany& p, double M, double& lox, double& hix, double& loy, double& hiy) {
    const double d = z.dlugosc;
    const double ruchy = static_cast<double>(p.ruchy.size());
    M += std::fabs(d) * (ruchy + 1);
    if (!(M <= 16777216.0)) return false;
    // Each float sum is off by at most half a unit in the last place of M,
    // each step by far less than 1e-6 of the length, each truncation at
    // going back by less than a pixel.
    const double zapas = ruchy * (M * 1.2e-7 + std::fabs(d) * 1e-6) + p.obciecia + 2.0;
    lox -= zapas;
    hix += zapas;
    loy -= zapas;
    hiy += zapas;
    return true;
}

// The box, in pixels, that surely holds every place a piece takes the
// turtle to from here: its stretches' exact traces, widened by all the
// float and truncation error it could gather. False when that cannot be
// vouched for.
bool ramka(Skroty& sk, const Zolw& z, const Skompilowany& p, int j, double& lox, double& hix, double& loy,
           double& hiy) {
    const double d = z.dlugosc;
    double M = 0;
    lox = loy = HUGE_VAL;
    hix = hiy = -HUGE_VAL;
    po_przedzialach(sk, z, p, j, [&](double x, double y, int, const Obrys& o) {
        M = std::max(M, std::max(std::fabs(x), std::fabs(y)));
        const Pudlo b = pudlo(x, y, d, o.minx, o.maxx, o.miny, o.maxy);
        lox = std::min(lox, b.lox);
        hix = std::max(hix, b.hix);
        loy = std::min(loy, b.loy);
        hiy = std::max(hiy, b.hiy);
    });
    return poszerz(z, p, M, lox, hix, loy, hiy);
}

// Where a piece followed on the lattice leaves the turtle: its last
// stretch's start, heading and trace; and whether every stretch stays off
// the image by a whole pixel.
struct NaKracie {
    double x = 0, y = 0;
    int j = 0;
    const Obrys* o = nullptr;
    bool poza = true;
};

// On the lattice, positions are whole numbers that never pass 0 nor 2^24,
// so each step adds exactly the length and its tiny remainder across is
// absorbed: the turtle's float walk is exactly its traces. Whether it is so
// for this piece from here.
bool na_kracie(Skroty& sk, const Zolw& z, const Skompilowany& p, int j, const Obraz& img, NaKracie& k) {
    if (!sk.krata || z.px != std::floor(z.px) || z.py != std::floor(z.py)) return false;
    const double d = z.dlugosc;
    bool mozna = true;
    po_przedzialach(sk, z, p, j, [&](double x, double y, int js, const Obrys& o) {
        const Pudlo b = pudlo(x, y, d, o.minx, o.maxx, o.miny, o.maxy);
        if (!krata_mozna(b)) mozna = false;
        // Off the image by a whole pixel: the lines' ends are these whole numbers.
        if (!poza(b.lox, b.hix, b.loy, b.hiy, img)) k.poza = false;
        k.x = x;
        k.y = y;
        k.j = js;
        k.o = &o;
    });
    return mozna;
}

// The piece at once, as na_kracie found it: the saves it goes back to
// gone, those it leaves open where its trace has them, the turtle at its
// end.
void skok_na_kracie(Skroty& sk, Zolw& z, const Skompilowany& p, const NaKracie& k) {
    const double d = z.dlugosc;
    zdejmij_zapisy(z, zdjete_zapisy(z, p));
    for (const Miejsce& m : k.o->otwarte)
        dopisz_zapis(z, static_cast<int>(k.x + d * m.u), static_cast<int>(k.y + d * m.w),
                     kat_obrotow(k.j + static_cast<int>(m.obrot), z.przyrost));
    const int nj = k.j + k.o->koniec;
    float sb, sa;
    sk.krok_j(nj, sb, sa);
    zostaw(z, static_cast<float>(k.x + d * k.o->dx), static_cast<float>(k.y + d * k.o->dy), nj, sb, sa);
}

// A piece wholly off the image on the lattice: one jump by its traces.
bool przeskok_na_kracie(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img) {
    NaKracie k;
    if (!na_kracie(sk, z, p, j, img, k) || !k.poza) return false;
    skok_na_kracie(sk, z, p, k);
    return true;
}


// The repeat's memory: starts are noted for pieces going back to at most
// NAJWIECEJ_ZDJETYCH of the turtle's saves, while they fit the shortcuts'
// budget (Skroty::zmiesci).
constexpr std::size_t NAJWIECEJ_ZDJETYCH = 64;

// The repeat: on the lattice, where the piece starts, the heading classes
// and the turtle's saves it goes back to settle every line it draws. Once
// drawn from such a start, its pixels stay white; from the same start again
// it would draw nothing new, so it is one jump by its traces. Starts not
// seen yet are noted once the piece is done (see zapamietaj_start); its
// rows were marked then.
bool powtorka(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img) {
    NaKracie k;
    const std::size_t zdjete = zdjete_zapisy(z, p);
    if (zdjete > NAJWIECEJ_ZDJETYCH || !na_kracie(sk, z, p, j, img, k)) return false;
    std::string& s = sk.start;
    s.clear();
    const auto dopisz = [&s](long long v) { dopisz_do_klucza(s, v); };
    dopisz(p.kw->nr);
    dopisz(static_cast<long long>(z.px));
    dopisz(static_cast<long long>(z.py));
    dopisz(sk.klasa(j));
    const std::size_t zapisy = z.stos_x.size();
    dopisz(static_cast<long long>(zdjete));
    for (std::size_t i = 1; i <= zdjete; ++i) {
        dopisz(z.stos_x[zapisy - i]);
        dopisz(z.stos_y[zapisy - i]);
        dopisz(sk.klasa(sk.sprzed[i - 1]));
    }
    sk.do_obrazu(img);
    if (sk.starty.count(s) == 0) {
        sk.start_czeka = true;
        return false;
    }
    skok_na_kracie(sk, z, p, k);
    return true;
}

// Notes the start the repeat has just missed, now that the piece is drawn.
void zapamietaj_start(Skroty& sk) {
    if (!sk.start_czeka) return;
    sk.start_czeka = false;
    const std::size_t bajty = sizeof(std::string) + Skroty::NARZUT_WEZLA + sk.start.size() + 1 + Skroty::NARZUT_BLOKU;
    if (!sk.zmiesci(bajty, sk.starty_bajty)) return;
    sk.starty_bajty += bajty;
    sk.starty.insert(sk.start);
}

// The walk along a spine, with the turtle's own float sums.
struct Kregoslup {
    const float* const srodek;
    float x, y, sb, sa;
    int j;
    void obrot(std::int32_t d) {
        j += d;
        krok_z(srodek, j, sb, sa);
    }
    void naprzod(bool) {
        x += sb;
        y += sa;
    }
    void zapisz() {
        x = static_cast<float>(obetnij(x));
        y = static_cast<float>(obetnij(y));
    }
    bool wroc() { return true; }  // a spine has none
};

// The walk of a dry run: the turtle's float sums, and the box of the places
// it stands on. The turtle's own saves it goes back to are only read.
struct Sucho {
    std::vector<Skroty::Zapis>& stos;
    const Zolw& z;
    const int* const sprzed;
    const float* const srodek;
    float x, y, sb, sa;
    int j;
    float minx, maxx, miny, maxy;
    std::size_t zdjete = 0;  // of the turtle's saves
    void obrot(std::int32_t d) {
        j += d;
        krok_z(srodek, j, sb, sa);
    }
    void stoi() {
        minx = std::min(minx, x);
        maxx = std::max(maxx, x);
        miny = std::min(miny, y);
        maxy = std::max(maxy, y);
    }
    void naprzod(bool) {
        x += sb;
        y += sa;
        stoi();
    }
    void zapisz() { stos.push_back({obetnij(x), obetnij(y), j}); }
    bool wroc() {
        if (stos.empty()) {
            const std::size_t zapisy = z.stos_x.size();
            if (zdjete == zapisy) return true;  // nothing saved: nothing done
            ++zdjete;
            x = static_cast<float>(z.stos_x[zapisy - zdjete]);
            y = static_cast<float>(z.stos_y[zapisy - zdjete]);
            j = sprzed[zdjete - 1];
        } else {
            x = static_cast<float>(stos.back().x);
            y = static_cast<float>(stos.back().y);
            j = stos.back().j;
            stos.pop_back();
        }
        krok_z(srodek, j, sb, sa);
        stoi();
        return true;
    }
};

// `ruchy` followed from heading j without drawing.
Sucho po_suchu(Skroty& sk, const Zolw& z, const std::vector<std::int32_t>& ruchy, int j) {
    sk.stos_na_sucho.clear();
    Sucho s{sk.stos_na_sucho, z, sk.sprzed.data(), sk.srodek, z.px, z.py, z.b, z.a, j, z.px, z.px, z.py, z.py};
    przejdz(ruchy, s);
    return s;
}

// The turtle where a walk without drawing left it: the saves it went back
// to gone, those it left open kept.
void zostaw_po_suchu(Skroty& sk, Zolw& z, const Sucho& s) {
    zdejmij_zapisy(z, s.zdjete);
    for (const Skroty::Zapis& e : sk.stos_na_sucho) dopisz_zapis(z, e.x, e.y, kat_obrotow(e.j, z.przyrost));
    zostaw(z, s.x, s.y, s.j, s.sb, s.sa);
}

// Nothing of the piece is drawn, and only its spine is followed, exactly,
// to find where it leaves the turtle.
bool przeskok_daleki(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img) {
    if (sk.krata || !stoi_poza(z, img)) return false;
    double lox, hix, loy, hiy;
    if (!ramka(sk, z, p, j, lox, hix, loy, hiy) || !poza(lox, hix, loy, hiy, img)) return false;
    if (!p.zrownowazony) {
        zostaw_po_suchu(sk, z, po_suchu(sk, z, p.kregoslup, j));
        return true;
    }
    Kregoslup k{sk.srodek, z.px, z.py, z.b, z.a, j};
    przejdz(p.kregoslup, k);
    zostaw(z, k.x, k.y, k.j, k.sb, k.sa);
    return true;
}

// The dry run: the piece followed without drawing, kept if it never
// reached the image.
bool na_sucho(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img) {
    const Sucho s = po_suchu(sk, z, p.ruchy, j);
    // Truncation keeps order, so every line end lies in this box.
    if (!poza(obetnij(s.minx), obetnij(s.maxx), obetnij(s.miny), obetnij(s.maxy), img)) return false;
    zostaw_po_suchu(sk, z, s);
    return true;
}

// Marks at once the image's rows within the box, so that the lines drawn
// there need not.
bool w_ramce(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img) {
    double lox, hix, loy, hiy;
    if (!ramka(sk, z, p, j, lox, hix, loy, hiy)) return false;
    oznacz_wiersze(img, loy, hiy);
    narysuj_ruchy<PioroBezWierszy>(sk, z, p, j, img);
    return true;
}

// ---- the subtree jump ----

// The F of symbol c's expansion at `poziom` of `s`, for a brush to count
// the lines the subtree jump leaves undrawn.
std::uint64_t ile_F_drzewa(Skroty& sk, const Slowo& s, unsigned char c, int poziom) {
    if (poziom == 0 || !s.rozwija(c)) return s.polecenie(c) == 'F';
    const std::uint64_t klucz = (static_cast<std::uint64_t>(c) << 32) | static_cast<std::uint32_t>(poziom);
    const auto it = sk.f_drzew.find(klucz);
    if (it != sk.f_drzew.end()) return it->second;
    std::uint64_t n = 0;
    for (const char t : s.wzor(c)) n += ile_F_drzewa(sk, s, static_cast<unsigned char>(t), poziom - 1);
    sk.f_drzew.emplace(klucz, n);
    return n;
}

// The lattice trace of symbol c's expansion at `poziom` for heading class
// `klasa`, from the traces one level down (made once each).
Skroty::ObrysDrzewa obrys_drzewa(Skroty& sk, const Slowo& s, unsigned char c, int poziom, int klasa) {
    const std::uint64_t klucz = (static_cast<std::uint64_t>(c) << 40) | (static_cast<std::uint64_t>(poziom) << 20) |
                                static_cast<std::uint64_t>(klasa);
    const auto it = sk.obrysy_drzew.find(klucz);
    if (it != sk.obrysy_drzew.end()) return it->second;
    const long long cwierci = static_cast<long long>(std::fmod(static_cast<double>(sk.przyrost), 360.0)) / 90;
    Skroty::ObrysDrzewa t;
    long long u = 0, w = 0;
    int obrot = 0;
    struct Zapis {
        long long u, w;
        int obrot;
    };
    std::vector<Zapis> stos;
    bool ok = true;
    auto krok = [&](const char ch) {
        switch (ch) {
            case 'F':
            case 'f': {
                const long long kier = (((cwierci * (klasa + obrot)) % 4) + 4) % 4;
                u += kier == 0 ? 1 : kier == 2 ? -1 : 0;
                w += kier == 1 ? 1 : kier == 3 ? -1 : 0;
                t.minx = std::min(t.minx, u);
                t.maxx = std::max(t.maxx, u);
                t.miny = std::min(t.miny, w);
                t.maxy = std::max(t.maxy, w);
                break;
            }
            case '+':
            case '-':
                obrot += ch == '+' ? 1 : -1;
                t.obrot_min = std::min(t.obrot_min, obrot);
                t.obrot_max = std::max(t.obrot_max, obrot);
                break;
            case '[': stos.push_back({u, w, obrot}); break;
            case ']':
                if (stos.empty()) {
                    ok = false;
                    break;
                }
                u = stos.back().u;
                w = stos.back().w;
                obrot = stos.back().obrot;
                stos.pop_back();
                break;
            default: break;
        }
    };
    if (poziom == 0 || !s.rozwija(c)) {
        krok(s.polecenie(c));
    } else {
        for (const char ch : s.wzor(c)) {
            const unsigned char d = static_cast<unsigned char>(ch);
            if (poziom == 1 || !s.rozwija(d)) {
                krok(s.polecenie(d));
            } else {
                const int k = sk.klasa(klasa + obrot);
                const Skroty::ObrysDrzewa p = obrys_drzewa(sk, s, d, poziom - 1, k);
                if (!p.ok) ok = false;
                t.minx = std::min(t.minx, u + p.minx);
                t.maxx = std::max(t.maxx, u + p.maxx);
                t.miny = std::min(t.miny, w + p.miny);
                t.maxy = std::max(t.maxy, w + p.maxy);
                t.obrot_min = std::min(t.obrot_min, obrot + p.obrot_min);
                t.obrot_max = std::max(t.obrot_max, obrot + p.obrot_max);
                u += p.dx;
                w += p.dy;
                obrot += p.koniec;
            }
            // Far beyond any image or exact range: no use going on.
            if (!ok || std::max(std::max(-t.minx, t.maxx), std::max(-t.miny, t.maxy)) > (1LL << 40) ||
                std::max(-t.obrot_min, t.obrot_max) > (1 << 24)) {
                ok = false;
                break;
            }
        }
    }
    t.ok = ok && stos.empty();
    t.dx = u;
    t.dy = w;
    t.koniec = obrot;
    sk.obrysy_drzew.emplace(klucz, t);
    return t;
}


void narysuj_dokladnie(Skroty& sk, Zolw& z, const Skompilowany& p, int j, Obraz& img) {
    narysuj_ruchy<Pioro>(sk, z, p, j, img);
}

}  // namespace skr

using namespace skr;

bool drzewo_mozliwe(const Skroty& sk, const Zolw& z) {
    return wlaczony(sk, SKROT_DRZEWO) && wlaczony(sk, SKROT_KIERUNKI) && sk.krata && z.px == std::floor(z.px) &&
           z.py == std::floor(z.py);
}

bool przeskocz_drzewo(Skroty& sk, Zolw& z, const Slowo& s, unsigned char c, int poziom, const Obraz& img) {
    int j = 0;
    if (!drzewo_mozliwe(sk, z) || !sk.wielokrotnosc(z.kat, j)) return false;
    if (sk.obrysy_slowa != &s) {
        sk.obrysy_drzew.clear();
        sk.f_drzew.clear();
        sk.obrysy_slowa = &s;
    }
    const Skroty::ObrysDrzewa t = obrys_drzewa(sk, s, c, poziom, sk.klasa(j));
    if (!t.ok || j + t.obrot_min < -sk.zakres || j + t.obrot_max > sk.zakres) return false;
    // As the lattice jump of a piece (przeskok_na_kracie), with the subtree's trace.
    const double d = z.dlugosc, x = z.px, y = z.py;
    const Pudlo b = pudlo(x, y, d, static_cast<double>(t.minx), static_cast<double>(t.maxx),
                          static_cast<double>(t.miny), static_cast<double>(t.maxy));
    if (!krata_mozna(b) || !poza(b.lox, b.hix, b.loy, b.hiy, img)) return false;
    // Every step on the way must be on the lattice too.
    if (j + t.obrot_min < sk.wypelnione_od || j + t.obrot_max > sk.wypelnione_do)
        sk.wypelnij(j + t.obrot_min, j + t.obrot_max);
    if (!sk.krata) return false;
    const int nj = j + t.koniec;
    float sb, sa;
    sk.krok_j(nj, sb, sa);
    zostaw(z, static_cast<float>(x + d * static_cast<double>(t.dx)), static_cast<float>(y + d * static_cast<double>(t.dy)),
           nj, sb, sa);
    ++sk.odpalenia[SKROT_DRZEWO];
    if (img.pedzel) pomin_linie(*img.pedzel, ile_F_drzewa(sk, s, c, poziom));
    return true;
}


std::size_t po_calych_obrotach(Skroty& sk, Zolw& z, const char* s, std::size_t n, Obraz& img) {
    return po_obrotach<Pioro>(sk, z, s, n, img);
}
std::size_t po_calych_obrotach(Skroty& sk, Zolw& z, const char* s, std::size_t n, std::vector<Odcinek>& linie) {
    return po_obrotach<PioroZapisu>(sk, z, s, n, linie);
}
