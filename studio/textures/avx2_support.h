#pragma once

// The hand-written AVX2 loops of the standard textures: built by GCC for
// x86-64 ELF targets (TINTORA_AVX2), run where the processor has AVX2.

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define TINTORA_AVX2 1
#include <immintrin.h>
#else
#define TINTORA_AVX2 0
#endif

/// True where the AVX2 loops are built and the processor runs them.
inline bool HasAvx2() {
#if TINTORA_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}
