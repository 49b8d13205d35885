#pragma once

// Code for more than one instruction set is built by GCC for x86-64 ELF
// targets only; elsewhere (Windows included) the portable code alone runs.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define TINTORA_X86_64_GCC_ELF 1
#else
#define TINTORA_X86_64_GCC_ELF 0
#endif

#include <cstdlib>
#include <cstring>

/// The instruction sets hot loops are built for.
enum class VectorBuild { Portable, Avx2, X86_64_V4 };

/// Whether this processor runs code built for `build`.
inline bool ProcessorRuns(VectorBuild build) {
#if TINTORA_X86_64_GCC_ELF
    switch (build) {
    case VectorBuild::X86_64_V4: return __builtin_cpu_supports("x86-64-v4");
    case VectorBuild::Avx2: return __builtin_cpu_supports("avx2");
    case VectorBuild::Portable: return true;
    }
    return false;
#else
    return build == VectorBuild::Portable;
#endif
}

/// The build a name stands for ("portable", "avx2", "x86-64-v4"); false
/// for any other name.
inline bool VectorBuildNamed(const char* name, VectorBuild& build) {
    const struct {
        const char* name;
        VectorBuild build;
    } builds[] = {
        {"portable", VectorBuild::Portable}, {"avx2", VectorBuild::Avx2}, {"x86-64-v4", VectorBuild::X86_64_V4}};
    for (const auto& b : builds) {
        if (name && std::strcmp(name, b.name) == 0) {
            build = b.build;
            return true;
        }
    }
    return false;
}

/// The build of the hot loops that runs: the best this processor runs,
/// unless TINTORA_VECTOR_BUILD names another it runs, which lets every
/// build be tested on one machine.
inline VectorBuild ChosenVectorBuild() {
    static const VectorBuild chosen = [] {
        VectorBuild named;
        if (VectorBuildNamed(std::getenv("TINTORA_VECTOR_BUILD"), named) && ProcessorRuns(named)) return named;
        if (ProcessorRuns(VectorBuild::X86_64_V4)) return VectorBuild::X86_64_V4;
        return ProcessorRuns(VectorBuild::Avx2) ? VectorBuild::Avx2 : VectorBuild::Portable;
    }();
    return chosen;
}

// Kernels written with AVX2 intrinsics, picked at run time where the
// chosen build has AVX2.
#if TINTORA_X86_64_GCC_ELF
#define TINTORA_AVX2_KERNELS 1
#define TINTORA_AVX2 __attribute__((target("avx2")))
#define TINTORA_X86_64_V4 __attribute__((target("arch=x86-64-v4")))
#else
#define TINTORA_AVX2_KERNELS 0
#endif

/// Whether the AVX2 kernels are built and the chosen build runs them.
inline bool HasAvx2() {
#if TINTORA_AVX2_KERNELS
    return ChosenVectorBuild() != VectorBuild::Portable;
#else
    return false;
#endif
}

/// Picks the build of a loop for ChosenVectorBuild().
template <class Function>
Function* PickBuild(Function* portable, Function* avx2, Function* v4) {
    switch (ChosenVectorBuild()) {
    case VectorBuild::X86_64_V4: return v4;
    case VectorBuild::Avx2: return avx2;
    case VectorBuild::Portable: break;
    }
    return portable;
}

// Defines `name` with parameters `params` as a loop that the compiler
// vectorises, built once per instruction set (AVX-512 as in x86-64-v4,
// AVX2, and the baseline) from `body`, an always-inlined function taking
// `args`; a call runs the chosen build. Elsewhere than GCC for x86-64 ELF
// targets (Windows included), the portable build alone.
#if TINTORA_X86_64_GCC_ELF
#define TINTORA_VECTOR_BUILDS(Ret, name, body, params, args)                                      \
    TINTORA_X86_64_V4 static Ret name##X86_64_V4 params { return body args; }                  \
    TINTORA_AVX2 static Ret name##Avx2 params { return body args; }                            \
    static Ret name##Portable params { return body args; }                                     \
    Ret name params {                                                                          \
        static Ret(*const build) params = PickBuild(name##Portable, name##Avx2, name##X86_64_V4); \
        return build args;                                                                     \
    }
#else
#define TINTORA_VECTOR_BUILDS(Ret, name, body, params, args) \
    Ret name params { return body args; }
#endif

// Per-element steps are inlined into each build of the loops that use them.
#if defined(__GNUC__)
#define TINTORA_LANE inline __attribute__((always_inline))
#else
#define TINTORA_LANE inline
#endif
