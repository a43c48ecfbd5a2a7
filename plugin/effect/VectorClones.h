#pragma once

/** Marks a function whose loops are worth wider builds, for AVX-512 and for
    AVX2: the loader picks the widest one the processor has, and the
    baseline build on the others. All do the same single-precision operations
    in the same order (the wider builds add no fused multiply-add), so the
    results are the same to the bit; only more samples go through each
    instruction. */
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__) && ! defined(__SANITIZE_ADDRESS__)
    #define CORVANE_VECTOR_CLONES __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#else
    #define CORVANE_VECTOR_CLONES
#endif
