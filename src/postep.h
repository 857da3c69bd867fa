// The progress line of a long drawing on standard error, when that is a
// terminal: on a line of its own below what stands there (the last
// question), rewritten in place, erased at the end.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "prowadzenie.h"

// A one-line progress indicator on standard error, for long drawings only.
class Postep {
public:
    explicit Postep(std::uint64_t calosc);

    // `zrobione` symbols of calosc are drawn: shown after the first second,
    // at most five times a second.
    void pokaz(std::uint64_t zrobione);
    void zmaz();

private:
    using Zegar = std::chrono::steady_clock;
    static void pisz(const std::string& t);
    std::uint64_t calosc_;
    bool aktywny_;
    bool widoczny_ = false;
    Zegar::time_point start_, ostatnio_{};
};

// A drawing's watcher that only shows its progress (the command line's).
class TylkoPostep : public Obserwator {
public:
    explicit TylkoPostep(Postep& postep) : postep_(postep) {}
    void przed_symbolem() override {}
    bool po_symbolu() override { return true; }
    bool przeglad(std::uint64_t zrobione) override {
        postep_.pokaz(zrobione);
        return true;
    }

private:
    Postep& postep_;
};
