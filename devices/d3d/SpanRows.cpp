/*
 * Picks the table of row kernels that draws spans, and holds the plain C++ kernels used where no
 * vector table can be. At start-up gActive gets the AVX-512 or AVX2 table if the build and the
 * processor have it, else the SSE2 one, else kScalar. ActiveSpanRows hands out the table in use,
 * and the switching functions replace the pointer while the program runs. The tables are
 * constants, so a reference fetched before a switch still names a complete set of kernels.
 */
#include "devices/d3d/SpanRows.h"

#include <atomic>
#include <cstddef>

#include "devices/d3d/PixelMath.h"

namespace platform::d3d {
namespace {

void OverScalar(uint32_t* dst, const uint32_t* src, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
        const uint32_t p = src[k], a = p >> 24;
        if (a == 255)
            dst[k] = p;
        else if (a != 0)
            dst[k] = BlendAlpha(p, dst[k]);
    }
}

void TintedOverScalar(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t tint) {
    for (int32_t k = 0; k < n; ++k) {
        const uint32_t p = Modulate(src[k], tint), a = p >> 24;
        if (a == 255)
            dst[k] = p;
        else if (a != 0)
            dst[k] = BlendAlpha(p, dst[k]);
    }
}

void CopyScalar(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t tint) {
    for (int32_t k = 0; k < n; ++k) dst[k] = (tint == 0xFFFFFFFF ? src[k] : Modulate(src[k], tint)) | 0xFF000000u;
}

void LerpRowsScalar(uint32_t* out, const uint32_t* top, const uint32_t* bottom, int32_t n, uint32_t fx, uint32_t fy) {
    for (int32_t k = 0; k < n; ++k) out[k] = Bilerp(top[k], top[k + 1], bottom[k], bottom[k + 1], fx, fy);
}

// Adding 0x80 rounds the position to the 8 fraction bits kept, and the carry may move the texel: s
// = 0x1FFF0 becomes 0x20070, which is texel 2 with fx 0, not texel 1 with fx 255.
void SampleRowsScalar(uint32_t* out, const uint32_t* top, const uint32_t* bottom, int64_t s, int64_t ds, int32_t n,
                      uint32_t fy) {
    int64_t sr = s + 0x80;
    for (int32_t k = 0; k < n; ++k, sr += ds) {
        const auto x = static_cast<size_t>(sr >> 16);
        out[k] = Bilerp(top[x], top[x + 1], bottom[x], bottom[x + 1], static_cast<uint32_t>(sr >> 8) & 0xFF, fy);
    }
}

void SampleRowScalar(uint32_t* out, const uint32_t* row, int64_t s, int64_t ds, int32_t n) {
    SampleRowsScalar(out, row, row, s, ds, n, 0);
}

void SampleSlantedScalar(uint32_t* out, const uint8_t* texels, int32_t pitch, int64_t s, int64_t ds, int64_t t,
                         int64_t dt, int32_t n) {
    int64_t sr = s + 0x80, tr = t + 0x80;
    for (int32_t k = 0; k < n; ++k, sr += ds, tr += dt) {
        const uint8_t* row = texels + static_cast<size_t>(tr >> 16) * static_cast<size_t>(pitch);
        const auto* top = reinterpret_cast<const uint32_t*>(row);
        const auto* bottom = reinterpret_cast<const uint32_t*>(row + pitch);
        const auto x = static_cast<size_t>(sr >> 16);
        out[k] = Bilerp(top[x], top[x + 1], bottom[x], bottom[x + 1], static_cast<uint32_t>(sr >> 8) & 0xFF,
                        static_cast<uint32_t>(tr >> 8) & 0xFF);
    }
}

void AddScalar(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t tint) {
    for (int32_t k = 0; k < n; ++k) dst[k] = BlendAdd(tint == 0xFFFFFFFF ? src[k] : Modulate(src[k], tint), dst[k]);
}

// Any mode other than kRowCopy and kRowOver draws as kRowTintedOver. The row offset is multiplied
// as ptrdiff_t because pitches are signed byte counts.
void RectScalar(uint32_t* dst, int32_t dstPitch, const uint32_t* src, int32_t srcPitch, int32_t n, int32_t rows,
                uint32_t tint, int32_t mode) {
    for (int32_t r = 0; r < rows; ++r) {
        auto* d = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + static_cast<ptrdiff_t>(r) * dstPitch);
        const auto* s = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(src) + static_cast<ptrdiff_t>(r) * srcPitch);
        if (mode == kRowCopy)
            CopyScalar(d, s, n, tint);
        else if (mode == kRowOver)
            OverScalar(d, s, n);
        else
            TintedOverScalar(d, s, n, tint);
    }
}

const SpanRowKernels kScalar = {OverScalar,      TintedOverScalar,    CopyScalar, LerpRowsScalar, SampleRowsScalar,
                                SampleRowScalar, SampleSlantedScalar, AddScalar,  RectScalar};

bool HasAvx2() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // gActive's initialiser calls this during static initialisation, so the processor data is set
    // up before it is asked.
    __builtin_cpu_init();
    return kSpanRowsAvx2 != nullptr && __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool HasAvx512() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    return kSpanRowsAvx512 != nullptr && HasAvx2() && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw");
#else
    return false;
#endif
}

// Never null, since kScalar is always there; WideSpanRows relies on that when it compares with a
// wide table that may be null.
const SpanRowKernels* Narrow() { return kSpanRowsSse2 != nullptr ? kSpanRowsSse2 : &kScalar; }

std::atomic<bool> gUseAvx512{true};
const SpanRowKernels* Wide() { return gUseAvx512.load() && HasAvx512() ? kSpanRowsAvx512 : kSpanRowsAvx2; }

std::atomic<const SpanRowKernels*> gActive{HasAvx2() ? Wide() : Narrow()};

}  // namespace

// Relaxed order is enough: the pointer leads only to constant tables, so no other write has to be
// seen with it.
const SpanRowKernels& ActiveSpanRows() { return *gActive.load(std::memory_order_relaxed); }

bool UseWideSpanRows(bool wide) {
    if (wide && !HasAvx2()) return false;
    gActive.store(wide ? Wide() : Narrow());
    return true;
}

bool WideSpanRows() {
    const SpanRowKernels* active = gActive.load();
    return active == kSpanRowsAvx2 || (active != nullptr && active == kSpanRowsAvx512);
}

// The wish is stored even while the narrow kernels are active, but the table is swapped only if a
// wide one is in use; otherwise it takes effect at the next UseWideSpanRows(true).
bool UseSpanRowsAvx512(bool on) {
    if (on && !HasAvx512()) return false;
    gUseAvx512.store(on);
    if (WideSpanRows()) gActive.store(Wide());
    return true;
}

// Tells what is active now, not the stored wish: false while the narrow kernels are chosen.
bool SpanRowsAvx512() { return gActive.load() == kSpanRowsAvx512 && kSpanRowsAvx512 != nullptr; }

}  // namespace platform::d3d
