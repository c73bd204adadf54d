#pragma once

/// Marks a function whose loops should use the widest vector instructions of the processor at hand.
/// It is compiled once for each instruction set, with all that it calls inlined, and chosen when
/// the program starts. All versions give the same bits, since the build never contracts or reorders
/// floating-point operations. Such a function must not throw.
#if defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define ZORAVI_VECTORISED __attribute__((target_clones("avx512f", "avx2", "default"), flatten))
#else
#define ZORAVI_VECTORISED
#endif
