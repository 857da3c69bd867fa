/*
 * Shows percent done and estimated seconds left on standard error, and does nothing when that is
 * not a terminal. Calls that come too soon return before writing, so a drawing may call often.
 */
#include "postep.h"

#include <unistd.h>

#include "platform.h"
#include "teksty.h"

Postep::Postep(std::uint64_t calosc) : calosc_(calosc), aktywny_(blad_to_terminal()), start_(Zegar::now()) {}

void Postep::pokaz(std::uint64_t zrobione) {
    if (!aktywny_ || calosc_ == 0) return;
    const auto teraz = Zegar::now();
    const double minelo = std::chrono::duration<double>(teraz - start_).count();
    if (minelo < 1.0 || teraz - ostatnio_ < std::chrono::milliseconds(200)) return;
    ostatnio_ = teraz;
    const double czesc = std::min(1.0, static_cast<double>(zrobione) / static_cast<double>(calosc_));
    // Assumes a steady pace: a quarter done after 10 s gives 10 * 0.75 / 0.25 = 30 s left.
    const double zostalo = czesc > 0 ? minelo * (1.0 - czesc) / czesc : 0.0;
    const std::string t = std::string(POSTEP_1) + std::to_string(static_cast<int>(czesc * 100)) + POSTEP_2 +
                          std::to_string(static_cast<long long>(zostalo + 0.5)) + POSTEP_3;
    // Only the first showing carries the prefix; zmaz resets this.
    pisz(widoczny_ ? t : POSTEP_POD + t);
    widoczny_ = true;
}

void Postep::zmaz() {
    if (widoczny_) pisz(POSTEP_ZMAZ);
    widoczny_ = false;
}

void Postep::pisz(const std::string& t) {
    ssize_t r = write(STDERR_FILENO, t.data(), t.size());
    (void)r;
}
