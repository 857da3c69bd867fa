// The command line's language in the benchmark (bench_fraktale --language):
// stochastic plants and figures of three rules or more, and drawing symbols,
// each drawn with every shortcut on and with none (the plain loop over the
// lazy word), in a child of its own for its peak; the two pictures compared
// byte for byte.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "definicja.h"
#include "lsystem.h"
#include "obraz.h"
#include "prowadzenie.h"
#include "skroty.h"
#include "turtle.h"

namespace {

// One row of the benchmark. The rules stay in the text form a user types, so a run goes through
// the same parsing as a typed figure.
struct Figura {
    const char* nazwa;
    const char* aksjomat;
    std::vector<const char*> reguly;
    const char* rysuja;
    float kat;
    int n;
};

// Travels from child to parent as raw bytes through a pipe, so it must stay trivially copyable: a
// string here would arrive as a pointer into another process. gotowe is 0 after a failure.
struct Wynik {
    int gotowe = 0;
    double sek = 0;
    std::uint64_t symbole = 0;  // the word's, counted
    std::uint64_t obraz = 0;    // a hash of the picture
};

// Symbols of a word, counted by expanding it.
struct Licznik {
    std::uint64_t n = 0;
    bool tekst(const char*, std::size_t k) {
        n += k;
        return true;
    }
    bool kawalek(const Kawalek& k) {
        n += k.tekst.size();
        return true;
    }
};

// Returns early with gotowe at 0 when a rule, a symbol or the word is refused. The clock covers
// preparing the word, allocating the image and drawing, but not parsing the rules, counting
// symbols or hashing.
Wynik rysuj(const Figura& f, std::uint32_t maska) {
    Wynik w;
    std::vector<RegulaTekstu> lista;
    std::string blad;
    for (const char* t : f.reguly) {
        RegulaTekstu r;
        if (!czytaj_regule(t, r, blad)) return w;
        lista.push_back(r);
    }
    Reguly r;
    if (!reguly_z_listy(lista, r, blad) || !ustaw_symbole(f.rysuja, "f", r, blad)) return w;
    const auto t0 = std::chrono::steady_clock::now();
    Slowo s;
    if (s.przygotuj(f.aksjomat, r, f.n) != Slowo::Stan::gotowe) return w;
    Zolw z;
    SkrotyRysunku sr;
    sr.wlaczone = maska;
    z.start(1920, 1080, 1, f.kat);
    Obraz img(1920, 1080);
    rysuj_slowo(s, z, img, false, nullptr, &sr);
    w.sek = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Licznik l;
    s.rozwin(l);
    w.symbole = l.n;
    // XOR then multiply makes the result depend on the order of the bytes as well as their values.
    // The parent compares these 8 bytes, so no picture has to cross the pipe.
    std::uint64_t h = 1469598103934665603ULL;
    for (const std::uint8_t p : img.piksele) h = (h ^ p) * 1099511628211ULL;
    w.obraz = h;
    w.gotowe = 1;
    return w;
}

// The path in a child; its peak resident size in KiB.
Wynik w_dziecku(const Figura& f, std::uint32_t maska, long& rss) {
    Wynik w;
    int rury[2];
    if (pipe(rury) != 0) return w;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(rury[0]);
        const Wynik x = rysuj(f, maska);
        const ssize_t k = write(rury[1], &x, sizeof x);
        _exit(k == static_cast<ssize_t>(sizeof x) ? 0 : 3);
    }
    // While the parent held its own write end open, read would never see end of file if the child
    // died before writing, and would wait forever.
    close(rury[1]);
    if (pid > 0 && read(rury[0], &w, sizeof w) != static_cast<ssize_t>(sizeof w)) w = Wynik{};
    close(rury[0]);
    int status = 0;
    struct rusage ru {};
    // wait4 reaps the child and reports the usage of that child alone, where getrusage for
    // children would give the largest peak of all those waited for so far.
    if (pid > 0) wait4(pid, &status, 0, &ru);
    rss = ru.ru_maxrss;
    return w;
}

// Keeps the fastest time but the largest peak: runs of 2.0, 1.5 and 1.8 s with peaks of 10, 12 and
// 14 MiB give 1.5 s and 14 MiB. A failed first run ends the series; a later failure is passed
// over.
Wynik najlepszy(const Figura& f, std::uint32_t maska, int razy, long& rss) {
    Wynik b = w_dziecku(f, maska, rss);
    for (int i = 1; i < razy && b.gotowe; ++i) {
        long r = 0;
        const Wynik x = w_dziecku(f, maska, r);
        if (x.gotowe && x.sek < b.sek) b = x;
        rss = std::max(rss, r);
    }
    return b;
}

// The counts make long words: each step of F=F+G, G=F-G turns a word of L symbols into 2L + 1 when
// signs stand between letters, so 30 steps from F give 2^31 - 1 = 2147483647 symbols.
const std::vector<Figura>& figury() {
    static const std::vector<Figura> f = {
        {"stochastic plant", "F", {"F(0.33)=F[+F]F[-F]F", "F(0.33)=F[+F]F", "F(0.34)=F[-F]F"}, "F", 25.7f, 13},
        {"stochastic plant", "F", {"F(0.33)=F[+F]F[-F]F", "F(0.33)=F[+F]F", "F(0.34)=F[-F]F"}, "F", 25.7f, 15},
        {"stochastic bush, F=FF", "X", {"X(1)=F[+X]F[-X]+X", "X(1)=F[-X]F[+X]-X", "X(1)=F[+X][-X]FX", "F=FF"}, "F", 20.0f, 15},
        {"stochastic Koch, 60 deg", "F", {"F(1)=F+F--F+F", "F(1)=F-F++F-F"}, "F", 60.0f, 14},
        {"three rules (plant)", "X", {"X=F[+X]L[-X]FX", "F=FF", "L=[++F][--F]"}, "F", 22.5f, 18},
        {"three rules: Peano, F=G, --draw=FG", "X", {"X=XFYFX+F+YFXFY-F-XFYFX", "Y=YFXFY-F-XFYFX+F+YFXFY", "F=G"}, "FG", 90.0f, 9},
        {"row 5 (Peano, two rules)", "X", {"X=XFYFX+F+YFXFY-F-XFYFX", "Y=YFXFY-F-XFYFX+F+YFXFY"}, "F", 90.0f, 9},
        {"dragon of F and G (--draw=FG)", "F", {"F=F+G", "G=F-G"}, "FG", 90.0f, 30},
        {"dragon, row 6 (F alone draws)", "FX", {"X=X+YF+", "Y=-FX-Y"}, "F", 90.0f, 29},
        {"Gosper (--draw=AB)", "A", {"A=A-B--B+A++AA+B-", "B=+A-BB--B-A++A+B"}, "AB", 60.0f, 10},
    };
    return f;
}

}  // namespace

// Returns how many figures failed or differed, so 0 means that each pair of pictures agreed.
int bench_jezyka(int powtorzenia) {
    std::printf("| figure | count | symbols | all shortcuts s | MiB | plain loop s | MiB | times faster | image |\n");
    std::printf("|:---|---:|---:|---:|---:|---:|---:|---:|:---|\n");
    int zle = 0;
    for (const Figura& f : figury()) {
        long rss_w = 0, rss_0 = 0;
        const Wynik w = najlepszy(f, WSZYSTKIE_SKROTY, powtorzenia, rss_w);
        const Wynik z = najlepszy(f, 0, powtorzenia, rss_0);
        // Both runs must have finished: two failed ones carry the same zero hash and would
        // otherwise count as equal.
        const bool same = w.gotowe && z.gotowe && w.obraz == z.obraz;
        zle += !same;
        std::printf("| %s | %d | %llu | %.3f | %.1f | %.3f | %.1f | %.2f | %s |\n", f.nazwa, f.n,
                    static_cast<unsigned long long>(w.symbole), w.sek, static_cast<double>(rss_w) / 1024.0, z.sek,
                    static_cast<double>(rss_0) / 1024.0, w.sek > 0 ? z.sek / w.sek : 0.0,
                    !w.gotowe || !z.gotowe ? "FAILED" : same ? "OK" : "DIFF");
        std::fflush(stdout);
    }
    return zle;
}
