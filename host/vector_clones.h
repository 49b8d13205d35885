#pragma once

// Code for more than one instruction set is built by GCC for x86-64 ELF
// targets only; elsewhere (Windows included) the portable code alone runs.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define TINTORA_X86_64_GCC_ELF 1
#else
#define TINTORA_X86_64_GCC_ELF 0
#endif

// Hot loops that vectorise are built once per instruction set (AVX-512 as in
// x86-64-v4, AVX2, and the baseline) and the best one for the processor is
// picked at load time. Not under ThreadSanitizer: the picking runs while the
// program is being loaded, before the sanitizer's runtime that its
// instrumented code calls.
#if TINTORA_X86_64_GCC_ELF && !defined(__SANITIZE_THREAD__)
#define TINTORA_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define TINTORA_VECTOR_CLONES
#endif

// Kernels written with AVX2 intrinsics, picked at run time where the
// processor has AVX2.
#if TINTORA_X86_64_GCC_ELF
#define TINTORA_AVX2_KERNELS 1
#define TINTORA_AVX2 __attribute__((target("avx2")))
#else
#define TINTORA_AVX2_KERNELS 0
#endif

/// Whether the AVX2 kernels are built and the processor runs them.
inline bool HasAvx2() {
#if TINTORA_AVX2_KERNELS
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

// Per-element steps are inlined into each build of the loops that use them.
#if defined(__GNUC__)
#define TINTORA_LANE inline __attribute__((always_inline))
#else
#define TINTORA_LANE inline
#endif
