/*
 * Supplies the scalar row kernels and routes the public row calls to the table of the chosen
 * instruction set. The scalar kernels walk the rows and leave the arithmetic to the one-pixel
 * formulas in blend::pixel. The choice is made during static initialisation and held in two
 * process-wide atomics, which UseIsa replaces together. The fill blend at the end stands outside
 * the tables and runs the same code whatever the choice.
 */
#include "graphics/memory/BlendKernels.h"

#include <algorithm>
#include <atomic>

#include "graphics/memory/BlendKernelTable.h"
#include "graphics/memory/BlendPixels.h"

namespace blend {
namespace {

// Calls `pixel(dst, src)` for every pixel of the rows.
template <typename Pixel>
void EachPixel(const Rows& r, Pixel pixel) {
    for (size_t y = 0; y < r.height; ++y) {
        uint32_t* dst = r.dst + y * r.dstPitch;
        const uint32_t* src = r.src + y * r.srcPitch;
        for (size_t i = 0; i < r.width; ++i) dst[i] = pixel(src[i], dst[i]);
    }
}

void BlitScalar(const Rows& r) {
    // The alpha test also guards a division: with source and destination alpha both 0,
    // pixel::Weight would divide by 0.
    EachPixel(r, [](uint32_t s, uint32_t d) { return s >> 24 ? pixel::Blit(s, d) : d; });
}

void BlitTintedScalar(const Rows& r, const Tint& tint) {
    const bool grey = tint.IsGrey();
    EachPixel(r, [&](uint32_t s, uint32_t d) { return pixel::BlitTinted(s, d, tint, grey); });
}

void BlitOntoOpaqueScalar(const Rows& r) { EachPixel(r, pixel::BlitOntoOpaque); }

void AddScalar(const Rows& r, bool sourceHasAlpha) {
    EachPixel(r, [&](uint32_t s, uint32_t d) { return pixel::Add(s, d, sourceHasAlpha); });
}

void AddTintedScalar(const Rows& r, const Tint& tint, bool sourceHasAlpha) {
    // Scales the tint by its alpha once per call instead of once per pixel.
    const pixel::AddTint t(tint);
    EachPixel(r, [&](uint32_t s, uint32_t d) { return pixel::AddTinted(s, d, t, sourceHasAlpha); });
}

void CopyScalar(const Rows& r) {
    for (size_t y = 0; y < r.height; ++y)
        std::copy_n(r.src + y * r.srcPitch, r.width, r.dst + y * r.dstPitch);
}

// Gives null for a set that the build or the processor lacks; IsaSupported and BestIsa rely on
// that.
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

// Written only at start-up and by tests; every row call reads the table.
std::atomic<Isa> gIsa{BestIsa()};
// Must stay below gIsa: initialisers in one file run in order of declaration, and this one reads
// gIsa.
std::atomic<const KernelTable*> gTable{TableOf(gIsa.load())};

const KernelTable& Active() {
    // Relaxed order is enough, since the tables are constants set up before any code runs. Each
    // row call loads the pointer once and so finishes with the table it began with.
    const KernelTable* table = gTable.load(std::memory_order_relaxed);
    // Rows drawn by other start-up code before the choice is made run the scalar kernels.
    return table != nullptr ? *table : kScalarKernels;
}

}  // namespace

// The order must match the fields of KernelTable; several share a signature, so a swap would still
// compile.
const KernelTable kScalarKernels = {BlitScalar,       BlitTintedScalar, BlitOntoOpaqueScalar,
                                    AddScalar,        AddTintedScalar,  CopyScalar};

bool IsaSupported(Isa isa) { return TableOf(isa) != nullptr; }

bool UseIsa(Isa isa) {
    if (!IsaSupported(isa)) return false;
    gIsa.store(isa, std::memory_order_relaxed);
    gTable.store(TableOf(isa), std::memory_order_relaxed);
    return true;
}

Isa CurrentIsa() { return gIsa.load(std::memory_order_relaxed); }

void Blit(const Rows& rows) { Active().blit(rows); }
void BlitTinted(const Rows& rows, const Tint& tint) { Active().blitTinted(rows, tint); }
void BlitOntoOpaque(const Rows& rows) { Active().blitOntoOpaque(rows); }
void Add(const Rows& rows, bool sourceHasAlpha) { Active().add(rows, sourceHasAlpha); }
void AddTinted(const Rows& rows, const Tint& tint, bool sourceHasAlpha) {
    Active().addTinted(rows, tint, sourceHasAlpha);
}

void Copy(const Rows& rows) { Active().copy(rows); }

// Unlike pixel::Blit, blue is summed before the shift, as red and green are. With w = 128, blue
// 101 over 101 gives 25856 >> 8 = 101, where Blit gives 50 + 50 = 100. The alpha comes from a; the
// top byte of color is ignored.
uint32_t FillBlendPixel(uint32_t d, uint32_t color, uint32_t a) {
    using pixel::Ch;
    uint32_t o, w;
    pixel::Weight(a, d >> 24, o, w);
    const uint32_t inv = 256 - w;
    const uint32_t r = (Ch(color, 16) * w + Ch(d, 16) * inv) >> 8;
    const uint32_t g = (Ch(color, 8) * w + Ch(d, 8) * inv) >> 8;
    const uint32_t b = (Ch(color, 0) * w + Ch(d, 0) * inv) >> 8;
    return o << 24 | r << 16 | g << 8 | b;
}

// Alpha 0 is excluded because it would divide by 0 on a transparent pixel. Alpha 255 would not be
// a plain copy: w is 255, so 255 over 0 gives 254.
void FillRowBlend(uint32_t* dst, size_t n, uint32_t color) {
    const uint32_t a = color >> 24;
    for (size_t i = 0; i < n; ++i) dst[i] = FillBlendPixel(dst[i], color, a);
}

}  // namespace blend
