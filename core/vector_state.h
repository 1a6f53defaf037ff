#pragma once

// Leaves the upper halves of the vector registers clean. After a 256-bit instruction that was
// not followed by vzeroupper (the toolkit's painting leaves one behind on the thread that
// drew), every SSE-encoded call into libm runs about 2.5 times slower, until they are cleared.
// Costs a few cycles; does nothing on processors without AVX and on other architectures.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) inline void clearUpperVectorHalves() {
    __builtin_ia32_vzeroupper();
}

inline void cleanVectorState() {
    static const bool hasAvx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    if (hasAvx)
        clearUpperVectorHalves();
}
#else
inline void cleanVectorState() {}
#endif
