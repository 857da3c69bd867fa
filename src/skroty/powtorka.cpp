// The float repeat: past 2^24, an expansion from a start drawn from before,
// its heading's class alike, is one jump (see powtorka_zmienna in skroty.h).
#include "skroty/wspolne.h"

namespace skr {

// ---- the float repeat ----


constexpr std::uint64_t BILANS_NAJWIECEJ = 1u << 18;  // symbols an expansion's summary follows, at most
constexpr std::int64_t ROZPIETOSC_NAJWIECEJ = 1024;      // the widest range of net turns taken

// What noting a walk with n open saves from start `klucz` costs, about.
std::size_t bajty_drogi(const std::string& klucz, std::size_t n) {
    return sizeof(std::pair<const std::string, Skroty::Droga>) + Skroty::NARZUT_WEZLA + klucz.size() + 1 +
           Skroty::NARZUT_BLOKU + n * sizeof(Skroty::OtwartyZapis) + (n ? Skroty::NARZUT_BLOKU : 0);
}

// An expansion followed for its net turns and brackets only.
struct SkanBilansu {
    std::vector<std::int64_t> stos;  // the net turns of its saves still open
    std::int64_t t = 0, tmin = 0, tmax = 0;
    std::uint64_t ile = 0;
    bool ok = true, wraca = false;
    void symbol(char ch) {
        ++ile;
        switch (ch) {
            case '+': ++t; break;
            case '-': --t; break;
            case '[': stos.push_back(t); return;
            case ']':
                if (stos.empty()) {
                    ok = false;  // back past its start
                    return;
                }
                t = stos.back();
                stos.pop_back();
                wraca = true;
                break;
            default: return;
        }
        tmin = std::min(tmin, t);
        tmax = std::max(tmax, t);
    }
    bool tekst(const std::string& p) {
        if (ile + p.size() > BILANS_NAJWIECEJ) ok = false;
        for (std::size_t i = 0; ok && i < p.size(); ++i) symbol(p[i]);
        return ok;
    }
};

// Symbol c's expansion at `poziom` (below POZIOMY_DLUGOSCI) into k.
bool skanuj(const Slowo& s, unsigned char c, int poziom, SkanBilansu& k) {
    if (poziom == 0 || !s.rozwija(c)) {
        k.symbol(s.polecenie(c));
        return k.ok;
    }
    if (const Kawalek* kw = s.kawalek_na(c, poziom)) return k.tekst(kw->polecenia);
    for (char ch : s.wzor(c)) {
        if (!skanuj(s, static_cast<unsigned char>(ch), poziom - 1, k)) return false;
        if (k.ile > BILANS_NAJWIECEJ) return k.ok = false;
    }
    return k.ok;
}

Skroty::Bilans& przebieg(Skroty& sk, const Slowo& s, unsigned char c, int poziom, const Kawalek* kw,
                           std::uint64_t klucz) {
    const auto it = sk.bilanse.find(klucz);
    if (it != sk.bilanse.end()) return it->second;
    SkanBilansu k;
    const bool ok = kw ? k.tekst(kw->polecenia) : skanuj(s, c, poziom, k);
    Skroty::Bilans p;
    p.ok = ok && k.tmax - k.tmin <= ROZPIETOSC_NAJWIECEJ;
    p.tmin = k.tmin;
    p.tmax = k.tmax;
    p.otwarte = k.stos.size();
    p.wraca = k.wraca;
    return sk.bilanse.emplace(klucz, p).first->second;
}

// Heading k's class.
int klasa_stopni(double k) {
    const long long c = static_cast<long long>(k) % 360;
    return static_cast<int>(c < 0 ? c + 360 : c);
}

// What the classes of an expansion's headings ask of the float repeat: all
// steady; or some not; or, besides steady ones, some on an axis, where the
// step's long component is steady too and the other one (about delta) tiny:
// the y step at 0 and 180 degrees, the x step at 90 and 270.
enum : std::uint8_t { KLASY_STALE = 0, KLASY_ZMIENNE = 1, KLASY_OS_Y = 2, KLASY_OS_X = 4 };

std::uint8_t co_klasa(const Stopnie& t, int g, int c) {
    if (t.wpis(g, c).staly) return KLASY_STALE;
    if (c % 90 != 0 || !t.osie_pewne) return KLASY_ZMIENNE;
    return c % 180 == 0 ? KLASY_OS_Y : KLASY_OS_X;
}

// The float repeat's name for symbol c's expansion at `poziom` (kw its
// piece, or null).
std::uint64_t nr_bilansu(unsigned char c, int poziom, const Kawalek* kw) {
    return kw ? (std::uint64_t{1} << 63 | kw->nr) : (std::uint64_t{c} << 8 | static_cast<unsigned>(poziom));
}

// The float repeat's key: expansion kp from (x, y) at a heading of exponent
// e, its sign and class kl.
void klucz_drogi(std::string& klucz, std::uint64_t kp, float x, float y, int e, bool ujemny, int kl) {
    klucz.clear();
    dopisz_do_klucza(klucz, static_cast<long long>(kp));
    dopisz_do_klucza(klucz, static_cast<long long>(std::uint64_t{bity_liczby(x)} << 32 | bity_liczby(y)));
    dopisz_do_klucza(klucz, e * 2 + ujemny);
    dopisz_do_klucza(klucz, kl);
}

// An expansion drawn once, followed again from its start with its classes'
// steps, to see whether every heading of the start's class draws it alike:
// on an axis each has its own tiny component (about delta, at most
// `drobny`). Such a component leaves a coordinate at least `prog` (od_osi)
// off 0 as it is. From 0 it leaves one tiny, which truncates to 0 (the same
// pixel, the same save), until a step that is not tiny leaves it that step
// exactly, being less than half the floats' spacing there. A coordinate
// still tiny at the end, or one nearer 0 than `prog` but not 0, turns `ok`
// false. The walk takes each tiny component as 0 and keeps how tiny each
// coordinate may be (0: not); a part with a walk noted from where it stands
// (not tiny) it takes by that, as a jump would.
struct PoKlasach {
    Skroty& sk;
    const Slowo& s;
    const Skroty::KrokKlasy* kroki;  // by net turns
    std::vector<Skroty::ZapisKlasy>& stos;
    float prog;
    double drobny;
    float k;     // the start's heading
    double q;    // what a turn adds to it (not 0)
    int e;       // its exponent
    float x, y;
    double mx = 0, my = 0;  // how tiny x and y may be
    std::int64_t t = 0;     // net turns
    std::string klucz{};
    bool ok = true;

    // Coordinate v (m how tiny it may be) moved by a step's component d,
    // `maly` when that is an axis's tiny one.
    void przesun(float& v, double& m, float d, bool maly) {
        if (maly) {
            if (m > 0 || v == 0) m += drobny;
            else if (!(std::fabs(v) >= prog)) ok = false;
        } else if (m == 0) {
            v += d;
        } else if (d != 0) {
            // Within half the spacing below |d| (of 2^(e - 24) at 2^e, the least).
            if (!(m < std::ldexp(1.0, std::ilogb(d) - 25))) ok = false;
            v = d;
            m = 0;
        }
    }
    void symbol(char ch) {
        switch (ch) {
            case 'F':
            case 'f': {
                const Skroty::KrokKlasy& d = kroki[t];
                przesun(x, mx, d.b, d.os & KLASY_OS_X);
                przesun(y, my, d.a, d.os & KLASY_OS_Y);
                break;
            }
            case '+': ++t; break;
            case '-': --t; break;
            case '[': stos.push_back({obetnij(x), obetnij(y), t}); break;
            case ']':
                // Never past the start (the float repeat takes no such
                // expansion), but maybe past the saves a part's noted walk
                // keeps.
                if (stos.empty()) {
                    ok = false;
                    break;
                }
                x = static_cast<float>(stos.back().x);
                y = static_cast<float>(stos.back().y);
                mx = my = 0;
                t = stos.back().t;
                stos.pop_back();
                break;
            default: break;
        }
    }
    std::int64_t obroty(double dk) const { return static_cast<std::int64_t>(std::nearbyint(dk / q)); }
    // Symbol c's expansion at `poziom` >= 1 from here.
    void czesc(unsigned char c, int poziom) {
        const Kawalek* kw = s.kawalek_na(c, poziom);
        if (mx == 0 && my == 0) {
            const std::uint64_t kp = nr_bilansu(c, poziom, kw);
            klucz_drogi(klucz, kp, x, y, e, k < 0, klasa_stopni(static_cast<double>(k) + q * static_cast<double>(t)));
            const auto it = sk.drogi.find(klucz);
            if (it != sk.drogi.end()) {
                const Skroty::Droga& w = it->second;
                if (w.nie) {
                    ok = false;
                    return;
                }
                // With only the newest noted, every older save is out of reach.
                const auto pz = sk.bilanse.find(kp);
                if (pz == sk.bilanse.end() || w.otwarte.size() < pz->second.otwarte) stos.clear();
                for (const Skroty::OtwartyZapis& z : w.otwarte) stos.push_back({z.x, z.y, t + obroty(z.dk)});
                x = w.x;
                y = w.y;
                t += obroty(w.dk);
                return;
            }
        }
        rozwin(c, poziom);
    }
    // Its parts.
    void rozwin(unsigned char c, int poziom) {
        for (const char ch : s.wzor(c)) {
            const unsigned char u = static_cast<unsigned char>(ch);
            if (poziom == 1 || !s.rozwija(u)) symbol(s.polecenie(u));
            else czesc(u, poziom - 1);
            if (!ok) return;
        }
    }
};

// Whether the expansion noted at `st` may be jumped from every heading of
// its start's class: see PoKlasach.
bool po_klasach(Skroty& sk, const Slowo& s, const StartZmienny& st) {
    Stopnie* t = sk.stopnie.tablica();
    const auto pz = sk.bilanse.find(st.kp);
    if (!t || pz == sk.bilanse.end()) return false;
    const Skroty::Bilans& p = pz->second;
    const Skroty::Binada& b = binada(sk, st.kat);
    if (b.q == 0) return false;
    const int g = grupa_stopni(st.kat);
    std::vector<Skroty::KrokKlasy>& kroki = sk.kroki_klas;
    kroki.clear();
    for (std::int64_t i = p.tmin; i <= p.tmax; ++i) {
        const int kl = klasa_stopni(static_cast<double>(st.kat) + b.q * static_cast<double>(i));
        // Steady, or on an axis (powtorka_zmienna took no other): there its
        // long component, the tiny one taken as 0.
        Skroty::KrokKlasy d{t->wpis(g, kl).b, t->wpis(g, kl).a, co_klasa(*t, g, kl)};
        if (d.os != KLASY_STALE) na_osi(kl, t->os_dl, 0.0f, d.b, d.a);
        kroki.push_back(d);
    }
    sk.zapisy_klas.clear();
    PoKlasach w{sk, s, kroki.data() - p.tmin, sk.zapisy_klas, static_cast<float>(t->od_osi(g)), t->drobny(g),
                st.kat, b.q, b.e, st.x, st.y};
    w.rozwin(st.c, st.poziom);
    return w.ok && w.mx == 0 && w.my == 0;
}

}  // namespace skr

using namespace skr;


bool powtorka_zmienna_mozliwa(Skroty& sk, const Zolw& z) {
    return DELTA_STOPNI_ZNANA && wlaczony(sk, SKROT_ZMIENNE_POWTORKA) && z.dlugosc != 0 &&
           miedzy_binadami(z.kat);
}

Powtorka powtorka_zmienna(Skroty& sk, Zolw& z, const Slowo& s, unsigned char c, int poziom, const Kawalek* kw, const Obraz& img,
                          StartZmienny& st) {
    if (!powtorka_zmienna_mozliwa(sk, z) || poziom < 1 || poziom >= POZIOMY_DLUGOSCI) return Powtorka::nie;
    Stopnie* t = sk.stopnie.tablica();
    if (!t) return Powtorka::nie;
    // A turn adds q, the angle rounded to the binade's unit u. At a tie the
    // sum rounds to the even multiple of u: from an even heading that is
    // always the even one of the two multiples around the angle, and the
    // heading stays even (from an odd one the first turn would differ).
    const float k = z.kat;
    const int e = wykladnik(k);
    const Skroty::Binada& b = binada(sk, k);
    if (!b.ok) return Powtorka::nie;
    const double q = b.q;
    const std::uint64_t kp = nr_bilansu(c, poziom, kw);
    Skroty::Bilans& p = przebieg(sk, s, c, poziom, kw, kp);
    // Where it cannot be taken whole, its parts may be, if it goes back to
    // saves, in a binade where most classes are steady.
    const int g = grupa_stopni(k);
    const Powtorka inaczej = p.wraca && 4 * t->stale_[g] >= 3 * 360 ? Powtorka::czesci : Powtorka::nie;
    if (!p.ok || !w_binadzie(b, k, p.tmin, p.tmax)) return inaczej;
    // ... and of a class whose step needs no delta, or on an axis (see
    // PoKlasach).
    const std::uint32_t kl = static_cast<std::uint32_t>((e * 2 + (k < 0)) * 360 + klasa_stopni(k));
    auto sc = p.stale.find(kl);
    if (sc == p.stale.end()) {
        std::uint8_t klasy = KLASY_STALE;
        for (std::int64_t i = p.tmin; i <= p.tmax && !(klasy & KLASY_ZMIENNE); ++i)
            klasy |= co_klasa(*t, g, klasa_stopni(static_cast<double>(k) + q * static_cast<double>(i)));
        sc = p.stale.emplace(kl, klasy).first;
    }
    const bool osie = sc->second != KLASY_STALE;
    if ((sc->second & KLASY_ZMIENNE) || (osie && !wlaczony(sk, SKROT_ZMIENNE_OSIE))) return inaczej;
    // The start by its floats' bits: from the same ones, the same sums.
    if (!std::isfinite(z.px) || !std::isfinite(z.py)) return Powtorka::czesci;
    klucz_drogi(st.klucz, kp, z.px, z.py, e, k < 0, klasa_stopni(k));
    sk.do_obrazu(img);
    const auto it = sk.drogi.find(st.klucz);
    if (it == sk.drogi.end()) {
        if (!sk.zmiesci(bajty_drogi(st.klucz, std::min(p.otwarte, z.zasieg_zapisow)), sk.drogi_bajty,
                        Skroty::DROGI_NAJWIECEJ))
            return Powtorka::czesci;
        st.kat = k;
        st.x = z.px;
        st.y = z.py;
        st.otwarte = p.otwarte;
        st.kp = kp;
        st.c = c;
        st.poziom = poziom;
        st.osie = osie;
        return Powtorka::zapisz;
    }
    const Skroty::Droga& w = it->second;
    if (w.nie) return inaczej;
    // With only the newest noted, every older save is out of reach.
    if (w.otwarte.size() < p.otwarte) zdejmij_zapisy(z, z.stos_x.size());
    for (const Skroty::OtwartyZapis& o : w.otwarte)
        dopisz_zapis(z, o.x, o.y, static_cast<float>(static_cast<double>(k) + o.dk));
    const double nk = static_cast<double>(k) + w.dk;
    const Stopnie::Wpis& wk = t->wpis(g, klasa_stopni(nk));
    z.kat = static_cast<float>(nk);
    // The end's step: its class's, or on an axis its own.
    float kb = wk.b, ka = wk.a;
    if (!wk.staly && !krok_z_tablicy(t, z.kat, kb, ka)) krok_dla(z.kat, z.dlugosc, kb, ka);
    z.odloz(w.x, w.y, kb, ka);
    ++sk.odpalenia[SKROT_ZMIENNE_POWTORKA];
    if (osie) ++sk.odpalenia[SKROT_ZMIENNE_OSIE];
    return Powtorka::skok;
}

void zapamietaj_zmienny(Skroty& sk, Zolw& z, const Slowo& s, const StartZmienny& st) {
    // Of the saves it leaves open, only as many as the rest of the word can
    // reach matter: the turtle keeps no more (Zolw::zapomnij_niepotrzebne).
    const std::size_t n = std::min(st.otwarte, z.zasieg_zapisow);
    if (z.stos_x.size() < n) return;
    const std::size_t od = z.stos_x.size() - n;
    if (!sk.zmiesci(bajty_drogi(st.klucz, n), sk.drogi_bajty, Skroty::DROGI_NAJWIECEJ)) return;
    Skroty::Droga w;
    // Through an axis, only if every heading of the class draws it alike;
    // else noted as not to be jumped, so as not to be followed again.
    w.nie = st.osie && !po_klasach(sk, s, st);
    const std::size_t bajty = bajty_drogi(st.klucz, w.nie ? 0 : n);
    if (!w.nie) {
        w.x = z.px;
        w.y = z.py;
        w.dk = static_cast<double>(z.kat) - static_cast<double>(st.kat);
        w.otwarte.reserve(n);
        for (std::size_t i = od; i < z.stos_x.size(); ++i)
            w.otwarte.push_back(
                {z.stos_x[i], z.stos_y[i], static_cast<double>(z.stos_kat[i]) - static_cast<double>(st.kat)});
    }
    sk.drogi_bajty += bajty;
    sk.drogi.emplace(st.klucz, std::move(w));
}

// Here, where every type the shortcuts' data holds is complete.
