#include "stopnie.h"

#include <algorithm>

// Steps a run at a time, four at once, where the compiler can build them for
// AVX2 and a processor may have it (chosen at run time). Not on Windows,
// whose 64-bit stack GCC does not align for AVX's spills.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#define KROKI_AVX2 1
#include <immintrin.h>
#else
#define KROKI_AVX2 0
#endif

namespace {

#if KROKI_AVX2
// krok_ze_stopni for k[0..n), n a multiple of 4, four at a time and with no
// branch: each lane the same double and float operations, in the same
// order; ok[i] 0 where it has no step (an axis is left to krok_ze_stopni).
__attribute__((target("avx2"))) void kroki_avx2(const Stopnie& t, const float* k, float* kroki, std::uint8_t* ok,
                                                std::size_t n) {
    const __m128 znak = _mm_set1_ps(-0.0f);
    const __m256d znakd = _mm256_set1_pd(-0.0), dl = _mm256_set1_pd(t.dl), blad = _mm256_set1_pd(STOPNIE_BLAD);
    constexpr std::size_t PARTIA = 256;
    alignas(32) std::int32_t klasa[PARTIA], wpis[PARTIA];
    alignas(32) double delty[PARTIA];
    for (std::size_t od = 0; od < n; od += PARTIA) {
        const std::size_t m = std::min(PARTIA, n - od);
        // First each heading's class, its entry and delta, for the loads
        // below not to wait on them.
        for (std::size_t i = 0; i < m; i += 4) {
            const __m128 kf = _mm_loadu_ps(k + od + i);
            const __m128 w = _mm_cmplt_ps(_mm_andnot_ps(znak, kf), _mm_set1_ps(2147483648.0f));
            const __m128 kz = _mm_and_ps(kf, w);  // 0 where out of int's range (not taken below)
            const __m256d kd = _mm256_cvtps_pd(kz);
            // k mod 360, exactly: the quotient's truncation is off by one
            // at most, put right by a 360 either way.
            const __m128i q = _mm256_cvttpd_epi32(_mm256_mul_pd(kd, _mm256_set1_pd(1.0 / 360.0)));
            __m256d r = _mm256_sub_pd(kd, _mm256_mul_pd(_mm256_cvtepi32_pd(q), _mm256_set1_pd(360.0)));
            r = _mm256_add_pd(r, _mm256_and_pd(_mm256_cmp_pd(r, _mm256_setzero_pd(), _CMP_LT_OQ), _mm256_set1_pd(360.0)));
            r = _mm256_sub_pd(r, _mm256_and_pd(_mm256_cmp_pd(r, _mm256_set1_pd(360.0), _CMP_GE_OQ), _mm256_set1_pd(360.0)));
            const __m128i c = _mm256_cvttpd_epi32(r);
            __m128i g = _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(_mm_castps_si128(kz), 23), _mm_set1_epi32(0xff)),
                                      _mm_set1_epi32(127 + STOPNIE_E0));
            g = _mm_max_epi32(g, _mm_setzero_si128());
            _mm_store_si128(reinterpret_cast<__m128i*>(klasa + i), c);
            _mm_store_si128(reinterpret_cast<__m128i*>(wpis + i), _mm_add_epi32(_mm_mullo_epi32(g, _mm_set1_epi32(360)), c));
            // delta_z: radiany(k), less k's exact angle in three parts.
            const __m256d rad = _mm256_div_pd(_mm256_mul_pd(kd, _mm256_set1_pd(3.141592653589793)), _mm256_set1_pd(180.0));
            const __m256d d = _mm256_sub_pd(_mm256_sub_pd(_mm256_sub_pd(rad, _mm256_mul_pd(kd, _mm256_set1_pd(PI_180_A))),
                                                          _mm256_mul_pd(kd, _mm256_set1_pd(PI_180_B))),
                                            _mm256_mul_pd(kd, _mm256_set1_pd(PI_180_C)));
            _mm256_store_pd(delty + i, d);
        }
        for (std::size_t i = 0; i < m; i += 4) {
            const __m128 kf = _mm_loadu_ps(k + od + i);
            const __m128 w = _mm_cmplt_ps(_mm_andnot_ps(znak, kf), _mm_set1_ps(2147483648.0f));
            const __m128 kz = _mm_and_ps(kf, w);
            const __m128 caly = _mm_and_ps(_mm_cmpeq_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(kz)), kz), w);
            // The class's cos and sin, and the entry's four, transposed.
            const __m128d p0 = _mm_load_pd(t.cs_ + 2 * klasa[i]), p1 = _mm_load_pd(t.cs_ + 2 * klasa[i + 1]);
            const __m128d p2 = _mm_load_pd(t.cs_ + 2 * klasa[i + 2]), p3 = _mm_load_pd(t.cs_ + 2 * klasa[i + 3]);
            const __m256d p02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(p0), p2, 1);
            const __m256d p13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(p1), p3, 1);
            const __m256d cs = _mm256_unpacklo_pd(p02, p13), sn = _mm256_unpackhi_pd(p02, p13);
            __m128 tb = _mm_load_ps(&t.wpisy_[wpis[i]].b), ta = _mm_load_ps(&t.wpisy_[wpis[i + 1]].b);
            __m128 st = _mm_load_ps(&t.wpisy_[wpis[i + 2]].b), os = _mm_load_ps(&t.wpisy_[wpis[i + 3]].b);
            _MM_TRANSPOSE4_PS(tb, ta, st, os);
            // z_klasy.
            const __m256d d = _mm256_load_pd(delty + i);
            const __m256d ec = _mm256_sub_pd(cs, _mm256_mul_pd(sn, d)), es = _mm256_add_pd(sn, _mm256_mul_pd(cs, d));
            const __m128 b1 = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_sub_pd(ec, blad), dl));
            const __m128 b2 = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_add_pd(ec, blad), dl));
            const __m128 a1 = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_sub_pd(es, blad), dl));
            const __m128 a2 = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_add_pd(es, blad), dl));
            const __m128 jeden = _mm_and_ps(_mm_cmpeq_ps(b1, b2), _mm_cmpeq_ps(a1, a2));
            // |delta| <= STOPNIE_DELTA, as a float lane mask.
            const __m256d wd = _mm256_cmp_pd(_mm256_andnot_pd(znakd, d), _mm256_set1_pd(STOPNIE_DELTA), _CMP_LE_OQ);
            const __m128 wdm = _mm_cmpeq_ps(_mm256_cvtpd_ps(_mm256_and_pd(wd, _mm256_set1_pd(1.0))), _mm_set1_ps(1.0f));
            const __m128 jest = _mm_and_ps(caly, _mm_or_ps(st, _mm_andnot_ps(os, _mm_and_ps(wdm, jeden))));
            const __m128 b = _mm_blendv_ps(b1, tb, st), a = _mm_blendv_ps(a1, ta, st);
            _mm_storeu_ps(kroki + 2 * (od + i), _mm_unpacklo_ps(b, a));
            _mm_storeu_ps(kroki + 2 * (od + i) + 4, _mm_unpackhi_ps(b, a));
            const int maska = _mm_movemask_ps(jest);
            for (int l = 0; l < 4; ++l) ok[od + i + static_cast<std::size_t>(l)] = static_cast<std::uint8_t>(maska >> l & 1);
        }
    }
}

bool avx2_jest() {
    static const bool jest = __builtin_cpu_supports("avx2");
    return jest;
}
#endif

}  // namespace

// krok_ze_stopni for k[0..n): ok[i] whether it gives heading k[i]'s step,
// kroki[2i], kroki[2i + 1] that step. Where the processor has AVX2 and
// `wektorowo`, four at a time (kroki_avx2) and the rest one by one.
void kroki_ze_stopni(const Stopnie& t, const float* k, float* kroki, std::uint8_t* ok, std::size_t n,
                     bool wektorowo) {
    std::size_t od = 0;
#if KROKI_AVX2
    if (wektorowo && avx2_jest()) {
        od = n & ~std::size_t{3};
        kroki_avx2(t, k, kroki, ok, od);
        for (std::size_t i = 0; i < od; ++i)
            if (__builtin_expect(!ok[i], 0)) ok[i] = krok_ze_stopni(t, k[i], kroki[2 * i], kroki[2 * i + 1]);
    }
#else
    (void)wektorowo;
#endif
    for (std::size_t i = od; i < n; ++i) ok[i] = krok_ze_stopni(t, k[i], kroki[2 * i], kroki[2 * i + 1]);
}


double delta_stopni_najwiecej(float k) { return delta_grupy(grupa_stopni(k)); }
double delta_stopni(float k) { return delta_z(k); }

namespace {
// The table of the last length the tests asked for.
const Stopnie& stopnie_testow(int dl) {
    static std::uint64_t licznik = 0;
    static std::unique_ptr<Stopnie> t;
    if (!t || t->dl != dl) t.reset(new Stopnie(dl, licznik));
    return *t;
}
}  // namespace

bool krok_stopni(float k, int dl, float& b, float& a) { return krok_ze_stopni(stopnie_testow(dl), k, b, a); }

bool kroki_stopni(const float* k, std::size_t n, int dl, float* kroki, std::uint8_t* ok, bool wektorowo) {
    kroki_ze_stopni(stopnie_testow(dl), k, kroki, ok, n, wektorowo);
#if KROKI_AVX2
    return wektorowo && avx2_jest() && n >= 4;
#else
    return false;
#endif
}

