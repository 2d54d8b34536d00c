/*
 * Blends rows of 32-bit pixels by sending each call through a table of row functions chosen for
 * the processor. The choice is made at start-up, widest vectors first, and kept in gIsa. UseIsa
 * accepts only a set that has a table, which is why Active can dereference the result without a
 * check. The scalar functions work pixel by pixel and are the fallback that exists on every
 * machine. FillRowBlend stands apart from the tables and runs the same code whichever set is
 * active.
 */
#include "graphics/BlendKernels.h"

#include <atomic>

#include "graphics/BlendKernelTable.h"
#include "graphics/BlendPixels.h"

namespace blend {
namespace {

void BlitRowScalar(uint32_t* dst, const uint32_t* src, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (src[i] >> 24) dst[i] = pixel::Blit(src[i], dst[i]);
}

void BlitRowTintedScalar(uint32_t* dst, const uint32_t* src, size_t n, const Tint& tint) {
    // Depends on the tint alone, so it is worked out once per row.
    const bool grey = tint.IsGrey();
    for (size_t i = 0; i < n; ++i) dst[i] = pixel::BlitTinted(src[i], dst[i], tint, grey);
}

void BlitRowOntoOpaqueScalar(uint32_t* dst, const uint32_t* src, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = pixel::BlitOntoOpaque(src[i], dst[i]);
}

void AddRowScalar(uint32_t* dst, const uint32_t* src, size_t n, bool sourceHasAlpha) {
    for (size_t i = 0; i < n; ++i) dst[i] = pixel::Add(src[i], dst[i], sourceHasAlpha);
}

void AddRowTintedScalar(uint32_t* dst, const uint32_t* src, size_t n, const Tint& tint,
                        bool sourceHasAlpha) {
    const pixel::AddTint t(tint);
    for (size_t i = 0; i < n; ++i) dst[i] = pixel::AddTinted(src[i], dst[i], t, sourceHasAlpha);
}

// Null means that the set was not built in or that the processor lacks it. SSE2 needs no processor
// check, because its table exists only in builds that already target SSE2.
const KernelTable* TableOf(Isa isa) {
    switch (isa) {
        case Isa::kScalar: return &kScalarKernels;
        case Isa::kSse2: return kSse2Kernels;
        case Isa::kAvx2:
#if defined(__x86_64__) || defined(__i386__)
            // Start-up code may ask before the run-time library has read the processor.
            __builtin_cpu_init();
            if (kAvx2Kernels != nullptr && __builtin_cpu_supports("avx2")) return kAvx2Kernels;
#endif
            return nullptr;
    }
    return nullptr;
}

Isa BestIsa() {
    for (Isa isa : {Isa::kAvx2, Isa::kSse2})
        if (TableOf(isa) != nullptr) return isa;
    return Isa::kScalar;
}

// Written only at start-up and by tests; every row call reads it.
std::atomic<Isa> gIsa{BestIsa()};

// Relaxed order is enough: the tables are constant, so no other data has to become visible
// together with the value.
const KernelTable& Active() { return *TableOf(gIsa.load(std::memory_order_relaxed)); }

}  // namespace

// The entries are positional and must follow the member order of KernelTable. Being function
// addresses, they are ready before gIsa is initialized.
const KernelTable kScalarKernels = {BlitRowScalar, BlitRowTintedScalar, BlitRowOntoOpaqueScalar,
                                    AddRowScalar, AddRowTintedScalar};

bool IsaSupported(Isa isa) { return TableOf(isa) != nullptr; }

// A refused set leaves the current choice in place.
bool UseIsa(Isa isa) {
    if (!IsaSupported(isa)) return false;
    gIsa.store(isa, std::memory_order_relaxed);
    return true;
}

Isa CurrentIsa() { return gIsa.load(std::memory_order_relaxed); }

void BlitRow(uint32_t* dst, const uint32_t* src, size_t n) { Active().blitRow(dst, src, n); }

void BlitRowTinted(uint32_t* dst, const uint32_t* src, size_t n, const Tint& tint) {
    Active().blitRowTinted(dst, src, n, tint);
}

void BlitRowOntoOpaque(uint32_t* dst, const uint32_t* src, size_t n) {
    Active().blitRowOntoOpaque(dst, src, n);
}

void AddRow(uint32_t* dst, const uint32_t* src, size_t n, bool sourceHasAlpha) {
    Active().addRow(dst, src, n, sourceHasAlpha);
}

void AddRowTinted(uint32_t* dst, const uint32_t* src, size_t n, const Tint& tint,
                  bool sourceHasAlpha) {
    Active().addRowTinted(dst, src, n, tint, sourceHasAlpha);
}

uint32_t FillBlendPixel(uint32_t d, uint32_t color, uint32_t a) {
    using pixel::Ch;
    uint32_t o, w;
    pixel::Weight(a, d >> 24, o, w);
    // Both weights add up to 256, so the shift by 8 divides by their sum. w must not exceed 256,
    // or the unsigned subtraction wraps. With w = 128, channel 200 over 100 gives (25600 + 12800)
    // >> 8 = 150.
    const uint32_t inv = 256 - w;
    const uint32_t r = (Ch(color, 16) * w + Ch(d, 16) * inv) >> 8;
    const uint32_t g = (Ch(color, 8) * w + Ch(d, 8) * inv) >> 8;
    const uint32_t b = (Ch(color, 0) * w + Ch(d, 0) * inv) >> 8;
    return o << 24 | r << 16 | g << 8 | b;
}

void FillRowBlend(uint32_t* dst, size_t n, uint32_t color) {
    const uint32_t a = color >> 24;
    for (size_t i = 0; i < n; ++i) dst[i] = FillBlendPixel(dst[i], color, a);
}

}  // namespace blend
