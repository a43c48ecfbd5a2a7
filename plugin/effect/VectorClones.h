#pragma once

/** Marks a function whose loops are worth a second, AVX2 build: the loader
    picks that one on processors that have AVX2 and the baseline build on the
    others. Both do the same single-precision operations in the same order
    (the AVX2 build adds no fused multiply-add), so the results are the same
    to the bit; only more samples go through each instruction. */
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__) && ! defined(__SANITIZE_ADDRESS__)
    #define CORVANE_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
    #define CORVANE_VECTOR_CLONES
#endif
