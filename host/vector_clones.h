#pragma once

// Hot loops that vectorise are built once per instruction set on x86-64 ELF
// targets and the best one for the processor is picked at load time;
// elsewhere (Windows included) the portable build alone. Not under
// ThreadSanitizer: the picking runs while the program is being loaded,
// before the sanitizer's runtime that its instrumented code calls.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && !defined(__SANITIZE_THREAD__)
#define TINTORA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TINTORA_VECTOR_CLONES
#endif

// Per-element steps are inlined into each build of the loops that use them.
#if defined(__GNUC__)
#define TINTORA_LANE inline __attribute__((always_inline))
#else
#define TINTORA_LANE inline
#endif
