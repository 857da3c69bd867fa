/*
 * Turns the text of a user's figure into the tables that the rewriting and the turtle read. Each
 * rule is first parsed alone into a RegulaTekstu; the whole list is then checked for mixed weights
 * and merged by symbol into Reguly. The meanings of symbols go into the same Reguly in a separate
 * step that does not depend on the rules. A refusal returns false, and apart from the seed it
 * leaves a Polish message for the user in blad.
 */
#include "definicja.h"

#include <algorithm>

namespace {

constexpr const char* POSTAC = "postac S=SLOWO albo S(WAGA)=SLOWO, na przyklad F=F+F-F";

// A positive decimal number of at most 6 places after the point, at most
// 1000000, in millionths: digits only, no sign, no exponent.
bool czytaj_wage(const std::string& t, std::uint64_t& w) {
    std::uint64_t calosc = 0, ulamek = 0;
    std::size_t i = 0, cyfry = 0, miejsca = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++cyfry) {
        calosc = calosc * 10 + static_cast<std::uint64_t>(t[i] - '0');
        // Checked after each digit, so a long run of digits is refused before calosc can overflow.
        if (calosc > 1000000) return false;
    }
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++cyfry) {
            if (++miejsca > 6) return false;
            ulamek = ulamek * 10 + static_cast<std::uint64_t>(t[i] - '0');
        }
    }
    if (i != t.size() || cyfry == 0) return false;
    for (; miejsca < 6; ++miejsca) ulamek *= 10;
    w = calosc * WAGA_JEDNOSTKA + ulamek;
    // Refuses zero, and also 1000000.5, whose whole part passed the earlier check.
    return w > 0 && w <= 1000000 * WAGA_JEDNOSTKA;
}

}  // namespace

std::string pokaz_symbol(unsigned char c) {
    if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
    const char* h = "0123456789abcdef";
    return std::string("\\x") + h[c >> 4] + h[c & 15];
}

bool czytaj_regule(const std::string& t, RegulaTekstu& r, std::string& blad) {
    r = RegulaTekstu{};
    if (t.size() < 3) {
        blad = POSTAC;
        return false;
    }
    r.symbol = static_cast<unsigned char>(t[0]);
    std::size_t rowna = 1;
    if (t[1] == '(') {
        // In "F(0.33)=F+F" the bracket closes at z = 6, so the weight is the 4 characters from
        // index 2, '=' must stand at 7 and the word starts at 8.
        const std::size_t z = t.find(')', 2);
        if (z == std::string::npos || z + 1 >= t.size() || t[z + 1] != '=') {
            blad = POSTAC;
            return false;
        }
        if (!czytaj_wage(t.substr(2, z - 2), r.waga)) {
            std::string w;
            // Shows at most the first 40 bytes, each made printable, so odd input cannot flood or
            // garble the message.
            for (const char ch : t.substr(2, std::min<std::size_t>(z - 2, 40))) w += pokaz_symbol(static_cast<unsigned char>(ch));
            blad = "waga '" + w + "': liczba dodatnia do 1000000, najwyzej 6 cyfr po kropce";
            return false;
        }
        r.ma_wage = true;
        rowna = z + 1;
    } else if (t[1] != '=') {
        blad = POSTAC;
        return false;
    }
    r.wzor = t.substr(rowna + 1);
    if (r.wzor.empty()) {
        blad = POSTAC;
        return false;
    }
    return true;
}

// The largest value, 18446744073709551615, has 20 digits, so longer text is refused at once and
// 20-digit text above it by the overflow checks. ziarno is written only on success.
bool czytaj_ziarno(const std::string& t, std::uint64_t& ziarno) {
    if (t.empty() || t.size() > 20) return false;
    std::uint64_t v = 0;
    for (const char ch : t) {
        if (ch < '0' || ch > '9') return false;
        if (__builtin_mul_overflow(v, 10u, &v) || __builtin_add_overflow(v, static_cast<unsigned>(ch - '0'), &v))
            return false;
    }
    ziarno = v;
    return true;
}

// Weighted words are appended to what r already holds, so r should come in without rules. Mixed
// weights are looked for before anything is written, so a refusal leaves r as it was.
bool reguly_z_listy(const std::vector<RegulaTekstu>& lista, Reguly& r, std::string& blad) {
    std::array<int, 256> z_waga{}, bez_wagi{};
    for (const RegulaTekstu& g : lista) ++(g.ma_wage ? z_waga : bez_wagi)[g.symbol];
    for (int c = 0; c < 256; ++c) {
        if (z_waga[static_cast<std::size_t>(c)] > 0 && bez_wagi[static_cast<std::size_t>(c)] > 0) {
            blad = "reguly symbolu '" + pokaz_symbol(static_cast<unsigned char>(c)) +
                   "' musza wszystkie miec wage, albo zadna (S(WAGA)=SLOWO)";
            return false;
        }
    }
    std::array<bool, 256> jest{};
    for (const RegulaTekstu& g : lista) {
        const unsigned char c = g.symbol;
        if (g.ma_wage) {
            r.warianty[c].push_back({g.wzor, g.waga});
        } else if (!jest[c]) {
            jest[c] = true;  // the first plain rule of a symbol wins
            r.warianty[c] = {{g.wzor, WAGA_JEDNOSTKA}};
        }
    }
    for (std::size_t c = 0; c < 256; ++c) {
        std::vector<Wariant>& w = r.warianty[c];
        if (w.empty()) continue;
        // Alternatives all alike are one word.
        if (std::all_of(w.begin(), w.end(), [&](const Wariant& v) { return v.wzor == w[0].wzor; })) w.resize(1);
        // Filled even when several words compete, in which case it holds just the first of them.
        r.wzor[c] = w[0].wzor;
        // One word is a plain rule; a word that is the symbol itself and
        // nothing else changes nothing.
        r.jest[c] = w.size() >= 2 || !(w[0].wzor.size() == 1 && static_cast<unsigned char>(w[0].wzor[0]) == c);
        // After this, a non-empty list of variants means a real choice between at least two
        // entries; a single word lives in wzor alone.
        if (w.size() == 1) w.clear();
    }
    return true;
}

// Builds a table from each byte to its turtle command. With "AB" drawing and "f" moving, A and B
// become 'F', f stays 'f', and F itself becomes '.'. r is changed only after both lists pass.
bool ustaw_symbole(const std::string& rysuja, const std::string& przesuwaja, Reguly& r, std::string& blad) {
    std::array<unsigned char, 256> p{};
    for (std::size_t c = 0; c < 256; ++c) p[c] = '.';
    for (const char c : std::string("+-[]")) p[static_cast<unsigned char>(c)] = static_cast<unsigned char>(c);
    // Shared by both lists, so a symbol named once in each is refused just like one repeated
    // within a list.
    std::array<bool, 256> dany{};
    for (const std::string* t : {&rysuja, &przesuwaja}) {
        for (const char ch : *t) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (ch == '+' || ch == '-' || ch == '[' || ch == ']') {
                blad = "symbol '" + pokaz_symbol(c) + "' ma juz swoje znaczenie (+ - [ ]): nie moze rysowac ani przesuwac";
                return false;
            }
            if (dany[c]) {
                blad = "symbol '" + pokaz_symbol(c) + "' podany dwa razy w --draw i --move";
                return false;
            }
            dany[c] = true;
            p[c] = t == &rysuja ? 'F' : 'f';
        }
    }
    // The usual meanings keep the word's bytes as they are.
    r.polecenie = (rysuja == "F" && przesuwaja == "f") ? polecenia_wprost() : p;
    return true;
}
