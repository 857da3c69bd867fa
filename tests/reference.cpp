/*
 * Walks the word symbol by symbol from the middle of the image, with position and angle as floats,
 * and records a line for each F. The step vector is recomputed after each turn or restore, so a
 * move only adds it. The lines are returned together with the final state and whatever is still on
 * the stacks.
 */
#include "reference.h"

#include <algorithm>
#include <cmath>
#include <stack>

namespace {
int trunc_sat(float v) {
    // Casting NaN or an out-of-range float to int is undefined, so those values are settled before
    // the cast.
    if (std::isnan(v)) return -2147483647 - 1;
    if (v >= 2147483648.0f) return 2147483647;
    if (v < -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}

template <class T>
std::vector<T> od_dna(std::stack<T> s) {
    std::vector<T> v;
    for (; !s.empty(); s.pop()) v.push_back(s.top());
    std::reverse(v.begin(), v.end());
    return v;
}
}  // namespace

Wzorzec wzorzec(const std::string& slowo, unsigned szer, unsigned wys, int dl, float przyrost) {
    std::vector<Odcinek> out;
    float x = static_cast<float>(szer / 2), y = static_cast<float>(wys / 2), k = 0.0f;
    float sb = 0.0f, sa = 0.0f;
    auto krok = [&] {
        const double r = k * 3.141592653589793 / 180.0;
        sb = static_cast<float>(std::cos(r) * dl);
        sa = static_cast<float>(std::sin(r) * dl);
    };
    krok();
    std::stack<int> sx, sy;
    std::stack<float> sk;
    for (char c : slowo) {
        switch (c) {
            case 'F':
                out.push_back({trunc_sat(x), trunc_sat(y), trunc_sat(x + sb), trunc_sat(y + sa)});
                y = y + sa;
                x = x + sb;
                break;
            case 'f':
                y = y + sa;
                x = x + sb;
                break;
            case '+': k = k + przyrost; krok(); break;
            case '-': k = k - przyrost; krok(); break;
            // The position is saved truncated, the angle in full: x = 12.7 comes back as 12.
            case '[': sx.push(trunc_sat(x)); sy.push(trunc_sat(y)); sk.push(k); break;
            case ']':
                // A ] with nothing saved changes nothing; the three stacks move together, so one
                // test covers them all.
                if (sx.empty()) break;
                x = static_cast<float>(sx.top()); y = static_cast<float>(sy.top()); k = sk.top();
                sx.pop(); sy.pop(); sk.pop();
                krok();
                break;
            default: break;
        }
    }
    return {std::move(out), x, y, k, sb, sa, od_dna(sx), od_dna(sy), od_dna(sk)};
}

std::vector<Odcinek> linie_wzorcowe(const std::string& slowo, unsigned szer, unsigned wys, int dl,
                                    float przyrost) {
    return wzorzec(slowo, szer, wys, dl, przyrost).linie;
}
