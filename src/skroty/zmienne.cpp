// The float family: a piece whose heading is not whole turns (or whose
// moves leave the exact range), by its float moves with the turtle's own
// float sums; the step memo, the steps by net turns from the step window,
// and the tries that take a balanced piece by its reach (the float far
// jump, the float box test).
#include "skroty/wspolne.h"

namespace skr {

// The heading along float moves: the turtle's float sums, turn by turn as
// the plain loop makes them, and the step of a heading fetched (through the
// turtle's cache) only when a move needs it. On the caller's locals, as
// Rysik.
struct KursZmienny {
    float &kat, &sb, &sa;
    bool& nieaktualny;
    Zolw::Wpis* const pamiec;  // a copy: a pixel written may alias the turtle's
    const int dlugosc;
    const float przyrost;
    Stopnie* const stopnie;  // whole-degree steps, if on
    __attribute__((always_inline)) void obrot(std::int32_t d) {
        const std::uint32_t ile = static_cast<std::uint32_t>(d) & 31, znaki = static_cast<std::uint32_t>(d) >> 5;
        // The first turn, or none, as an addition: x - p is x + -p, and
        // x + 0 is x, the heading never being -0 (nor the angle NaN: see
        // wykonaj_kawalek_zmienny). The rest, rare, as the plain loop has them.
        kat += ile == 0 ? 0.0f : (znaki & 1) ? przyrost : -przyrost;
        for (std::uint32_t i = 1; i < ile; ++i) kat = (znaki >> i & 1) ? kat + przyrost : kat - przyrost;
        nieaktualny = nieaktualny || ile != 0;
    }
    __attribute__((always_inline)) void krok() {
        if (nieaktualny) {
            krok_z_pamieci(pamiec, kat, sb, sa, [this](float k, float& b_, float& a_) {
                if (!krok_z_tablicy(stopnie, k, b_, a_)) krok_dla(k, dlugosc, b_, a_);
            });
            nieaktualny = false;
        }
    }
    // Leaves the turtle at (x, y) with this heading and its step.
    void zostaw(Zolw& z, float x, float y) {
        krok();
        z.odloz(x, y, sb, sa);
        z.kat = kat;
    }
};

// The turtle's float heading for a walk on the caller's locals.
KursZmienny kurs_zmienny(Skroty& sk, Zolw& z, float& kat, float& sb, float& sa, bool& nieaktualny) {
    return {kat, sb, sa, nieaktualny, z.pamiec.data(), z.dlugosc, z.przyrost, sk.stopnie.tablica()};
}

// The walk that draws float moves with `Pen`, against the turtle's own
// stacks (so a piece may go back past its saves, as in the plain loop).
template <class Pen>
struct RysikZmienny {
    float &x, &y;
    KursZmienny k;
    Pen& pen;
    Zolw& z;
    __attribute__((always_inline)) void obrot(std::int32_t d) { k.obrot(d); }
    __attribute__((always_inline)) void naprzod(bool rysuje) {
        k.krok();
        x += k.sb;
        y += k.sa;
        if (rysuje) pen.do_(x, y);
        else pen.stan(x, y);
    }
    __attribute__((always_inline)) void zapisz() { dopisz_zapis(z, pen.cx, pen.cy, k.kat); }
    __attribute__((always_inline)) bool wroc() {
        if (z.stos_x.empty()) return true;  // as in the plain loop: nothing
        k.kat = z.stos_kat.back();
        k.nieaktualny = true;
        wez_zapis(z, x, y, pen);
        return true;
    }
};

// The walk that writes down a balanced piece's float moves for the memo.
struct Zapamietanie {
    KursZmienny k;
    std::vector<float>& kroki;
    std::vector<float>& zapisane;  // the headings of its saves still open
    void obrot(std::int32_t d) {
        k.obrot(d);
        kroki.push_back(k.kat);
        kroki.push_back(0.0f);
    }
    void naprzod(bool) {
        k.krok();
        kroki[kroki.size() - 2] = k.sb;
        kroki.back() = k.sa;
    }
    void zapisz() { zapisane.push_back(k.kat); }
    bool wroc() {
        k.kat = zapisane.back();
        k.nieaktualny = true;
        zapisane.pop_back();
        return true;
    }
};

// A balanced piece's steps move by move, as the memo holds them: two floats
// a move.
struct KrokiPamieci {
    const float* nastepny;  // the next move's two
    __attribute__((always_inline)) const float* ruch() {
        const float* e = nastepny;
        nastepny += 2;
        return e;
    }
};

// The walk that draws a balanced piece's float moves with the steps
// `Kroki` gives move by move (its ruch(): the move's two floats).
template <class Pen, class Kroki>
struct RysikKrokow {
    float &x, &y;
    Kroki kroki;
    const float* e;  // this move's step
    Pen& pen;
    // Its saves, all its own and gone back to within it, need not reach the
    // turtle's stacks: (x, y) pairs on a stack as deep as its brackets.
    int* stos;
    __attribute__((always_inline)) void obrot(std::int32_t) { e = kroki.ruch(); }
    __attribute__((always_inline)) void naprzod(bool rysuje) {
        x += e[0];
        y += e[1];
        if (rysuje) pen.do_(x, y);
        else pen.stan(x, y);
    }
    __attribute__((always_inline)) void zapisz() {
        stos[0] = pen.cx;
        stos[1] = pen.cy;
        stos += 2;
    }
    __attribute__((always_inline)) bool wroc() {
        stos -= 2;
        x = static_cast<float>(stos[0]);
        y = static_cast<float>(stos[1]);
        pen.wroc_na(stos[0], stos[1]);
        return true;
    }
};

// What the memo's entries and first times take besides their floats, about:
// the map's or set's own bookkeeping. The memo is made while it fits the
// shortcuts' budget (Skroty::zmiesci); the first times are forgotten all at
// once when one more would not fit.
constexpr std::size_t NARZUT_PAMIETANEGO =
    sizeof(std::pair<const std::uint64_t, Skroty::Pamietane>) + Skroty::NARZUT_WEZLA + Skroty::NARZUT_BLOKU;
constexpr std::size_t BAJTY_WIDZIANEGO = sizeof(std::uint64_t) + Skroty::NARZUT_WEZLA;

// The memo of piece p from the turtle's heading, made now if this is the
// second time it comes from there; null if there is none.
const Skroty::Pamietane* z_pamieci(Skroty& sk, Zolw& z, const Skompilowany& p) {
    if (!p.zrownowazony || !wlaczony(sk, SKROT_ZMIENNE_PAMIEC)) return nullptr;
    const std::uint64_t klucz = static_cast<std::uint64_t>(p.kw->nr) << 32 | bity_liczby(z.kat);
    const auto it = sk.pamietane.find(klucz);
    if (it != sk.pamietane.end()) return it->second.kw == p.kw ? &it->second : nullptr;
    const std::size_t bajty = NARZUT_PAMIETANEGO + 2 * p.ruchy_z.size() * sizeof(float);
    if (!sk.zmiesci(bajty, sk.pamietane_bajty)) return nullptr;
    if (sk.widziane.count(klucz) == 0) {
        if (!sk.zmiesci(bajty + BAJTY_WIDZIANEGO, sk.pamietane_bajty + sk.widziane_bajty)) {
            std::unordered_set<std::uint64_t>().swap(sk.widziane);
            sk.widziane_bajty = 0;
            if (!sk.zmiesci(bajty + BAJTY_WIDZIANEGO, sk.pamietane_bajty + sk.widziane_bajty)) return nullptr;
        }
        sk.widziane.insert(klucz);
        sk.widziane_bajty += BAJTY_WIDZIANEGO;
        return nullptr;
    }
    Skroty::Pamietane& m = sk.pamietane[klucz];
    m.kw = p.kw;
    m.kroki.reserve(2 * p.ruchy_z.size());
    std::vector<float> zapisane;
    bool nieaktualny = false;
    Zapamietanie w{kurs_zmienny(sk, z, m.kat, m.sb, m.sa, nieaktualny), m.kroki, zapisane};
    m.kat = z.kat;
    m.sb = z.b;
    m.sa = z.a;
    przejdz(p.ruchy_z, w);
    w.k.krok();
    sk.pamietane_bajty += NARZUT_PAMIETANEGO + m.kroki.capacity() * sizeof(float);
    return &m;
}

// ---- net turns and the step window ----


// The binade of heading k (normal, its exponent e) as the float repeat and
// the steps by net turns take it: a turn there adds q, the angle rounded to
// the binade's unit u. At a tie the sum rounds to the even multiple of u:
// from an even heading that is always the even one of the two multiples
// around the angle, and the heading stays even (from an odd one the first
// turn would differ). Worked out when the exponent is new.
const Skroty::Binada& binada(Skroty& sk, float k) {
    const int e = wykladnik(k);
    Skroty::Binada& b = sk.binada;
    if (b.e != e) {
        const double u = std::ldexp(1.0, e - 23);
        const double n = static_cast<double>(sk.przyrost) / u;
        b.e = e;
        b.ok = std::isfinite(n);
        b.remis = b.ok && n - std::floor(n) == 0.5;
        // To nearest, a tie to even: as the turn's sum itself rounds.
        b.q = b.ok ? std::nearbyint(n) * u : 0;
        b.lo = std::ldexp(1.0, e) + u;
        b.hi = std::ldexp(1.0, e + 1) - u;
    }
    return b;
}

// Whether from heading k every heading k + q t, t in [tmin, tmax], is that
// exactly: each in the binade a unit off its ends, with k's sign (so that
// each turn's exact sum is in it too, and rounds to the next multiple of u),
// and k even at a tie.
bool w_binadzie(const Skroty::Binada& b, float k, double tmin, double tmax) {
    if (!b.ok || (b.remis && (bity_liczby(k) & 1))) return false;
    for (const double v : {static_cast<double>(k) + b.q * tmin, static_cast<double>(k) + b.q * tmax})
        if (!(std::fabs(v) >= b.lo && std::fabs(v) <= b.hi) || (v < 0) != (k < 0)) return false;
    return true;
}

constexpr std::int64_t OKNO_KROKOW = 8192;  // the step window's slots

// The step window's steps for j in [od, do_], worked out as one run, into
// their slots.
void wypelnij_okno(Skroty& sk, Zolw& z, Skroty::OknoKrokow& o, std::int64_t od, std::int64_t do_) {
    Stopnie* t = sk.stopnie.tablica();
    // At most two stretches of slots: to the window's end, and on from its start.
    while (od <= do_) {
        const std::size_t slot = static_cast<std::size_t>(od & (OKNO_KROKOW - 1));
        const std::size_t n = std::min(static_cast<std::size_t>(do_ - od + 1), static_cast<std::size_t>(OKNO_KROKOW) - slot);
        o.k.resize(n);
        o.ok.assign(n, 0);
        const double k0 = o.kb + o.q * static_cast<double>(od);  // every k0 + q i exact, within the binade
        for (std::size_t i = 0; i < n; ++i) o.k[i] = static_cast<float>(k0 + o.q * static_cast<double>(static_cast<std::int32_t>(i)));
        float* kroki = o.kroki.data() + 2 * slot;
        if (t) kroki_ze_stopni(*t, o.k.data(), kroki, o.ok.data(), n);
        std::size_t ze_stopni = 0;
        for (std::size_t i = 0; i < n; ++i) {
            ze_stopni += o.ok[i];
            if (!o.ok[i]) krok_dla(o.k[i], z.dlugosc, kroki[2 * i], kroki[2 * i + 1]);
        }
        if (t) t->trafienia += ze_stopni;
        od += static_cast<std::int64_t>(n);
    }
}

// Makes the step window hold the steps of headings k + q t, t in [tmin,
// tmax] (in binade b, q not 0): j in j0 + [tmin, tmax], j0 k's own j,
// working out only those it does not hold yet. False when they are more
// than it holds.
bool okno_dla(Skroty& sk, Zolw& z, const Skroty::Binada& b, float k, std::int32_t tmin, std::int32_t tmax, std::int64_t& j0) {
    if (!sk.okno) {
        sk.okno.reset(new Skroty::OknoKrokow);
        sk.okno->kroki.resize(2 * OKNO_KROKOW);
    }
    Skroty::OknoKrokow& o = *sk.okno;
    // Within a binade a heading turns only by q: those it holds are k's
    // plus a multiple of q, or it starts anew at k.
    double jd = (static_cast<double>(k) - o.kb) / b.q;
    if (o.e != b.e || o.ujemne != (k < 0) || jd != std::nearbyint(jd)) {
        o.e = b.e;
        o.ujemne = k < 0;
        o.q = b.q;
        o.kb = k;
        o.jlo = 0;
        o.jhi = -1;
        jd = 0;
    }
    j0 = static_cast<std::int64_t>(jd);
    const std::int64_t od = j0 + tmin, do_ = j0 + tmax;
    if (do_ - od + 1 > OKNO_KROKOW) return false;
    if (o.jhi < o.jlo || do_ < o.jlo - 1 || od > o.jhi + 1) {
        wypelnij_okno(sk, z, o, od, do_);
        o.jlo = od;
        o.jhi = do_;
        return true;
    }
    // Grown at either end, it forgets the far end's slots it writes over.
    if (od < o.jlo) {
        wypelnij_okno(sk, z, o, od, o.jlo - 1);
        o.jlo = od;
        o.jhi = std::min(o.jhi, o.jlo + OKNO_KROKOW - 1);
    }
    if (do_ > o.jhi) {
        wypelnij_okno(sk, z, o, o.jhi + 1, do_);
        o.jhi = do_;
        o.jlo = std::max(o.jlo, o.jhi - OKNO_KROKOW + 1);
    }
    return true;
}

// A balanced piece's steps move by move from the step window, by the net
// turns at each move.
struct KrokiOkna {
    const float* okno;           // the window's slots
    const std::int32_t* obroty;  // the next move's net turns
    std::int64_t j0;             // the piece's start's j
    __attribute__((always_inline)) const float* ruch() {
        return okno + 2 * ((j0 + *obroty++) & (OKNO_KROKOW - 1));
    }
};

// Steps by net turns: a balanced piece past 2^24 whose headings all stay
// exactly its start's plus q times its net turns, drawn with `Pen` with no
// float sum for its turns, its steps from the window. False, with nothing
// changed, when it cannot be drawn so.
template <class Pen>
bool narysuj_po_obrotach(Skroty& sk, Zolw& z, const Skompilowany& p, Obraz& img) {
    if (!p.zrownowazony || !wlaczony(sk, SKROT_ZMIENNE_OBROTY)) return false;
    const float k = z.kat;
    if (!miedzy_binadami(k)) return false;
    const Skroty::Binada& b = binada(sk, k);
    std::int64_t j0 = 0;
    if (!w_binadzie(b, k, p.obroty_min, p.obroty_max) || b.q == 0 || !okno_dla(sk, z, b, k, p.obroty_min, p.obroty_max, j0))
        return false;
    ++sk.odpalenia[SKROT_ZMIENNE_OBROTY];
    float x = z.px, y = z.py;
    Pen pen(img, x, y);
    std::vector<int>& stos = sk.stos_pamieci;
    stos.resize(2 * static_cast<std::size_t>(p.glebokosc));
    const float* okno = sk.okno->kroki.data();
    RysikKrokow<Pen, KrokiOkna> r{x, y, {okno, p.obroty_z.data(), j0}, nullptr, pen, stos.data()};
    przejdz(p.ruchy_z, r);
    const float* e = okno + 2 * ((j0 + p.netto) & (OKNO_KROKOW - 1));
    z.odloz(x, y, e[0], e[1]);
    z.kat = static_cast<float>(static_cast<double>(k) + b.q * p.netto);
    pen.oddaj();
    return true;
}

template <class Pen>
void narysuj_zmienne(Skroty& sk, Zolw& z, const Skompilowany& p, Obraz& img) {
    if (const Skroty::Pamietane* m = z_pamieci(sk, z, p)) {
        ++sk.odpalenia[SKROT_ZMIENNE_PAMIEC];
        float x = z.px, y = z.py;
        Pen pen(img, x, y);
        std::vector<int>& stos = sk.stos_pamieci;
        stos.resize(2 * static_cast<std::size_t>(p.glebokosc));
        RysikKrokow<Pen, KrokiPamieci> r{x, y, {m->kroki.data()}, nullptr, pen, stos.data()};
        przejdz(p.ruchy_z, r);
        z.odloz(x, y, m->sb, m->sa);
        z.kat = m->kat;
        pen.oddaj();
        return;
    }
    if (narysuj_po_obrotach<Pen>(sk, z, p, img)) return;
    float x = z.px, y = z.py, kat = z.kat, sb = z.b, sa = z.a;
    bool nieaktualny = false;
    Pen pen(img, x, y);
    RysikZmienny<Pen> r{x, y, kurs_zmienny(sk, z, kat, sb, sa, nieaktualny), pen, z};
    przejdz(p.ruchy_z, r);
    r.k.zostaw(z, x, y);
    pen.oddaj();
}

// The walk along a float spine.
struct KregoslupZmienny {
    float &x, &y;
    KursZmienny k;
    void obrot(std::int32_t d) { k.obrot(d); }
    void naprzod(bool) {
        k.krok();
        x += k.sb;
        y += k.sa;
    }
    void zapisz() {
        x = static_cast<float>(obetnij(x));
        y = static_cast<float>(obetnij(y));
    }
    bool wroc() { return true; }  // a spine has none
};

// The box that surely holds a balanced piece's every place from here,
// whatever its headings: its reach every way, widened.
bool ramka_zasiegu(const Zolw& z, const Skompilowany& p, double& lox, double& hix, double& loy, double& hiy) {
    const double r = std::fabs(static_cast<double>(z.dlugosc)) * p.zasieg;
    lox = z.px - r;
    hix = z.px + r;
    loy = z.py - r;
    hiy = z.py + r;
    return poszerz(z, p, std::max(std::fabs(z.px), std::fabs(z.py)), lox, hix, loy, hiy);
}

// Nothing of the piece is drawn, and only its spine is followed, with the
// turtle's float sums, to find where it leaves the turtle.
bool przeskok_zmienny(Skroty& sk, Zolw& z, const Skompilowany& p, Obraz& img) {
    double lox, hix, loy, hiy;
    if (!ramka_zasiegu(z, p, lox, hix, loy, hiy) || !poza(lox, hix, loy, hiy, img)) return false;
    // A piece without brackets is its own spine: from a heading it came from
    // before, its steps are the memo's.
    if (p.glebokosc == 0) {
        if (const Skroty::Pamietane* m = z_pamieci(sk, z, p)) {
            ++sk.odpalenia[SKROT_ZMIENNE_PAMIEC];
            float x = z.px, y = z.py;
            const float* e = m->kroki.data();
            for (const std::int32_t r : p.ruchy_z) {
                if ((r & 7) <= RUCH_f) {
                    x += e[0];
                    y += e[1];
                }
                e += 2;
            }
            z.odloz(x, y, m->sb, m->sa);
            z.kat = m->kat;
            return true;
        }
    }
    float x = z.px, y = z.py, kat = z.kat, sb = z.b, sa = z.a;
    bool nieaktualny = false;
    KregoslupZmienny w{x, y, kurs_zmienny(sk, z, kat, sb, sa, nieaktualny)};
    przejdz(p.kregoslup_z, w);
    w.k.zostaw(z, x, y);
    return true;
}

// Marks at once the image's rows within the reach's box, so that the lines
// drawn there need not.
bool w_ramce_zmienny(Skroty& sk, Zolw& z, const Skompilowany& p, Obraz& img) {
    double lox, hix, loy, hiy;
    if (!ramka_zasiegu(z, p, lox, hix, loy, hiy)) return false;
    oznacz_wiersze(img, loy, hiy);
    narysuj_zmienne<PioroBezWierszy>(sk, z, p, img);
    return true;
}


void narysuj_zmiennie(Skroty& sk, Zolw& z, const Skompilowany& p, Obraz& img) { narysuj_zmienne<Pioro>(sk, z, p, img); }

}  // namespace skr
