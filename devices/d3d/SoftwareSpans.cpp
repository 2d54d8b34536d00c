#include "devices/d3d/SoftwareSpans.h"

#include <algorithm>

#include "devices/d3d/PaletteRows.h"
#include "devices/d3d/PixelMath.h"
#include "devices/d3d/SpanRows.h"
#include "devices/d3d/SpanVectors.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define VORN_D3D_SSE2 1
#endif

namespace platform::d3d {
namespace {

#if VORN_D3D_SSE2
// One pixel per call in 16-bit lanes (blue, green, red, alpha in the low four), with the same
// arithmetic as the scalar forms in PixelMath.h, so both give the same bits.
inline __m128i Widen2(uint32_t a, uint32_t b) {
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b))),
                             _mm_setzero_si128());
}

// Bilinear mix of two texel pairs (16-bit lanes: first texel low, second high).
inline __m128i Bilerp16(__m128i top, __m128i bottom, uint32_t fx, uint32_t fy) {
    const __m128i wx = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - fx)), _mm_set1_epi16(static_cast<short>(fx)));
    const __m128i wy = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - fy)), _mm_set1_epi16(static_cast<short>(fy)));
    top = _mm_mullo_epi16(top, wx);
    bottom = _mm_mullo_epi16(bottom, wx);
    top = _mm_srli_epi16(_mm_add_epi16(top, _mm_srli_si128(top, 8)), 8);
    bottom = _mm_srli_epi16(_mm_add_epi16(bottom, _mm_srli_si128(bottom, 8)), 8);
    __m128i v = _mm_mullo_epi16(_mm_unpacklo_epi64(top, bottom), wy);
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_si128(v, 8)), 8);
}

inline __m128i TintWeights(uint32_t tint) {
    auto w = [&](int shift) { return static_cast<short>(Ch(tint, shift) + (Ch(tint, shift) >> 7)); };
    return _mm_set_epi16(0, 0, 0, 0, w(24), w(16), w(8), w(0));
}

// Source (16-bit lanes) over the opaque pixel d, as BlendAlpha; d unchanged when alpha is 0.
inline uint32_t BlendAlpha16(__m128i s, uint32_t d) {
    const uint32_t a = static_cast<uint32_t>(_mm_extract_epi16(s, 3));
    if (a == 0) return d;
    if (a == 255) return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(s, s)));
    const __m128i dd = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), _mm_setzero_si128());
    const __m128i p = _mm_mullo_epi16(s, _mm_set1_epi16(static_cast<short>(a)));
    const __m128i q = _mm_mullo_epi16(dd, _mm_set1_epi16(static_cast<short>(256 - a)));
    const __m128i x = _mm_srli_epi16(_mm_add_epi16(p, q), 8);
    const __m128i y = _mm_add_epi16(_mm_srli_epi16(p, 8), _mm_srli_epi16(q, 8));
    const __m128i blue = _mm_set_epi16(0, 0, 0, 0, 0, 0, 0, -1);
    const __m128i out = _mm_or_si128(_mm_and_si128(blue, y), _mm_andnot_si128(blue, x));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, out))) | 0xFF000000u;
}

inline uint32_t Pack16(__m128i s) { return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(s, s))); }
#endif

template <int B>
inline void Put(uint32_t& d, uint32_t p) {
    if constexpr (B == kBlendOff) {
        d = p | 0xFF000000u;
    } else if constexpr (B == kBlendAlpha) {
        const uint32_t a = p >> 24;
        if (a == 255)
            d = p;
        else if (a != 0)
            d = BlendAlpha(p, d);
    } else {
        d = BlendAdd(p, d);
    }
}

inline int32_t Clamp(int32_t i, int32_t size) { return i < 0 ? 0 : (i >= size ? size - 1 : i); }

// The bilinear sample at texel-space (s, t), texels outside clamped to the edge.
template <int F>
inline uint32_t BilinearClamped(const TextureView& tex, int64_t s, int64_t t) {
    const int64_t sr = s + 0x80, tr = t + 0x80;
    const int32_t i = static_cast<int32_t>(sr >> 16), j = static_cast<int32_t>(tr >> 16);
    const uint32_t fx = static_cast<uint32_t>(sr >> 8) & 0xFF, fy = static_cast<uint32_t>(tr >> 8) & 0xFF;
    const int32_t x0 = Clamp(i, tex.width), x1 = Clamp(i + 1, tex.width);
    const uint8_t* r0 = tex.pixels + static_cast<size_t>(Clamp(j, tex.height)) * tex.pitch;
    const uint8_t* r1 = tex.pixels + static_cast<size_t>(Clamp(j + 1, tex.height)) * tex.pitch;
    return Bilerp(Fetch<F>(tex, r0, x0), Fetch<F>(tex, r0, x1), Fetch<F>(tex, r1, x0), Fetch<F>(tex, r1, x1), fx, fy);
}

template <int F, int B, bool Tint>
void TexturedSpanLoop(uint32_t* dst, int32_t n, const TextureView& tex, int64_t s, int64_t ds, int64_t t, int64_t dt,
                      uint32_t tint, SpanFilter filter);

inline int32_t Clamp64(int64_t i, int32_t size) { return i < 0 ? 0 : (i >= size ? size - 1 : static_cast<int32_t>(i)); }

// Spans of 16-bit and palette textures that stay on their texture rows (dt = 0, as every span
// of an upright quad does): the texels a piece of the span can reach are widened to 32 bits
// (Fetch gives each texel the same value either way) and the 32-bit loop, with its row
// kernels, draws the piece from them. False, drawing nothing, where the span steps too far.
template <int F, int B, bool Tint>
bool WidenedSpan(uint32_t* dst, int32_t n, const TextureView& tex, int64_t s, int64_t ds, int64_t t, uint32_t tint,
                 SpanFilter filter) {
    constexpr int32_t kPiece = 256, kMaxStep = 4, kColumns = kPiece * kMaxStep + 2;
    const int32_t w = tex.width, h = tex.height;
    const int64_t step = filter == kSpanTexelCopy ? 0x10000 : ds;
    if (w <= 0 || h <= 0 || step > (int64_t{kMaxStep} << 16) || step < -(int64_t{kMaxStep} << 16)) return false;
    constexpr int64_t kLimit = int64_t{1} << 46;
    const int64_t sEnd = s + static_cast<int64_t>(n) * step;
    if (s <= -kLimit || s >= kLimit || sEnd <= -kLimit || sEnd >= kLimit || t <= -kLimit || t >= kLimit) return false;
    // The texture row the span reads (and the one below it for the bilinear filter), and t
    // moved onto the first row of the widened copy with its fraction kept.
    const int64_t half = filter == kSpanPoint ? 0x8000 : 0x80;
    const int64_t j = (t + half) >> 16;
    const int32_t rows = filter == kSpanBilinear ? 2 : 1;
    const uint8_t* from[2] = {tex.pixels + static_cast<size_t>(Clamp64(j, h)) * tex.pitch,
                              tex.pixels + static_cast<size_t>(Clamp64(j + 1, h)) * tex.pitch};
    alignas(32) uint32_t wide[2][kColumns + 2];
    for (int32_t k0 = 0; k0 < n; k0 += kPiece) {
        const int32_t count = std::min(kPiece, n - k0);
        const int64_t sp = s + k0 * step;
        // The piece's first and last columns before clamping.
        const int64_t a = (sp + half) >> 16, b = (sp + (count - 1) * step + half) >> 16;
        const int64_t first = std::min(a, b), last = std::max(a, b) + (filter == kSpanBilinear ? 1 : 0);
        const int32_t lo = Clamp64(first, w), hi = Clamp64(last, w);
        // Inside the copy, columns lo .. hi clamp as the texture's do for every column read.
        for (int32_t r = 0; r < rows; ++r) {
            if constexpr (F == kTexelP8)
                WidenIndexedRow(wide[r], from[r] + lo, hi - lo + 1, tex.palette, tex.planes);
            else
                for (int32_t x = lo; x <= hi; ++x) wide[r][x - lo] = Fetch<F>(tex, from[r], x);
        }
        TextureView view;
        view.pixels = reinterpret_cast<const uint8_t*>(wide[0]);
        view.width = hi - lo + 1;
        view.height = rows;
        view.pitch = static_cast<int32_t>(sizeof wide[0]);
        view.format = kTexel8888;
        TexturedSpanLoop<kTexel8888, B, Tint>(dst + k0, count, view, sp - (int64_t{lo} << 16), ds, t - (j << 16), 0,
                                              tint, filter);
    }
    return true;
}

// Whether the samples between rounded positions (sa, ta) and (sb, tb), and so every sample on
// the line between them, read only texels of cells without alpha (TextureView::alphaCells).
__attribute__((always_inline)) inline bool ReadsOnlyClearCells(const uint64_t* cells, int32_t w, int32_t h, int64_t sa,
                                                               int64_t sb, int64_t ta, int64_t tb) {
    constexpr int32_t kShift = WidenedTexture::AlphaBounds::kCellShift;
    const int32_t x0 = Clamp64(std::min(sa, sb) >> 16, w) >> kShift, x1 = Clamp64((std::max(sa, sb) >> 16) + 1, w) >> kShift;
    const int32_t y0 = Clamp64(std::min(ta, tb) >> 16, h) >> kShift, y1 = Clamp64((std::max(ta, tb) >> 16) + 1, h) >> kShift;
    const uint64_t mask = (~uint64_t{0} >> (63 - (x1 - x0))) << x0;
    for (int32_t y = y0; y <= y1; ++y)
        if ((cells[y] & mask) != 0) return false;
    return true;
}

template <int F, int B, bool Tint>
void TexturedSpanLoop(uint32_t* dst, int32_t n, const TextureView& tex, int64_t s, int64_t ds,
                      int64_t t, int64_t dt, uint32_t tint, SpanFilter filter) {
    if constexpr (F == kTexelP8 && B != kBlendAdd) {
        // A run of palette texels inside the texture, one per pixel, looked up onto the frame;
        // a tinted run reads the entries modulated by the tint, which is what modulating each
        // looked-up texel gives.
        if (filter == kSpanTexelCopy) {
            const int64_t i = (s + 0x80) >> 16, j = (t + 0x80) >> 16;
            if (i >= 0 && i + n <= tex.width && j >= 0 && j < tex.height &&
                DrawIndexedRow(dst, tex.pixels + static_cast<size_t>(j) * tex.pitch + i, n,
                               Tint ? tex.tintedPlanes : tex.planes, B == kBlendAlpha))
                return;
        }
    }
    if constexpr (F != kTexel8888) {
        if (dt == 0 && WidenedSpan<F, B, Tint>(dst, n, tex, s, ds, t, tint, filter)) return;
    }
    const int32_t w = tex.width, h = tex.height;
    if (filter == kSpanTexelCopy) {
        const int32_t i = static_cast<int32_t>((s + 0x80) >> 16);
        const uint8_t* row = tex.pixels + static_cast<size_t>(Clamp(static_cast<int32_t>((t + 0x80) >> 16), h)) * tex.pitch;
        int32_t k = 0;
        // Pixels left of the texture repeat its first texel, right of it its last.
        for (; k < n && i + k < 0; ++k) {
            uint32_t p = Fetch<F>(tex, row, 0);
            if constexpr (Tint) p = Modulate(p, tint);
            Put<B>(dst[k], p);
        }
        const int32_t inside = std::min(n, w - i);
        if constexpr (F == kTexel8888) {
            // The texels of the row go straight to the row kernels.
            if (k < inside) {
                const auto* texels = reinterpret_cast<const uint32_t*>(row) + (i + k);
                const SpanRowKernels& rows = ActiveSpanRows();
                if constexpr (B == kBlendAdd)
                    rows.add(dst + k, texels, inside - k, Tint ? tint : 0xFFFFFFFF);
                else if constexpr (B == kBlendOff)
                    rows.copy(dst + k, texels, inside - k, Tint ? tint : 0xFFFFFFFF);
                else if constexpr (Tint)
                    rows.tintedOver(dst + k, texels, inside - k, tint);
                else
                    rows.over(dst + k, texels, inside - k);
                k = inside;
            }
        } else {
            for (; k < inside; ++k) {
                uint32_t p = Fetch<F>(tex, row, i + k);
                if constexpr (Tint) p = Modulate(p, tint);
                Put<B>(dst[k], p);
            }
        }
        for (; k < n; ++k) {
            uint32_t p = Fetch<F>(tex, row, w - 1);
            if constexpr (Tint) p = Modulate(p, tint);
            Put<B>(dst[k], p);
        }
        return;
    }
    if (filter == kSpanPoint) {
        for (int32_t k = 0; k < n; ++k, s += ds, t += dt) {
            const int32_t x = Clamp(static_cast<int32_t>((s + 0x8000) >> 16), w);
            const int32_t y = Clamp(static_cast<int32_t>((t + 0x8000) >> 16), h);
            uint32_t p = Fetch<F>(tex, tex.pixels + static_cast<size_t>(y) * tex.pitch, x);
            if constexpr (Tint) p = Modulate(p, tint);
            Put<B>(dst[k], p);
        }
        return;
    }
#if VORN_D3D_SSE2
    if constexpr (B != kBlendAdd || F == kTexel8888) {
        const __m128i tw = TintWeights(tint);
        // One pixel at texel-space position (sp, tp).
        auto one = [&](int32_t k, int64_t sp, int64_t tp) {
            const int64_t sr = sp + 0x80, tr = tp + 0x80;
            const int32_t i = static_cast<int32_t>(sr >> 16), j = static_cast<int32_t>(tr >> 16);
            const uint32_t fx = static_cast<uint32_t>(sr >> 8) & 0xFF, fy = static_cast<uint32_t>(tr >> 8) & 0xFF;
            const uint8_t* r0 = tex.pixels + static_cast<size_t>(Clamp(j, h)) * tex.pitch;
            const uint8_t* r1 = tex.pixels + static_cast<size_t>(Clamp(j + 1, h)) * tex.pitch;
            __m128i top, bottom;
            if (F == kTexel8888 && i >= 0 && i + 1 < w) {
                // Both columns inside: each row's pair is one 8-byte load.
                const __m128i zero = _mm_setzero_si128();
                top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + 4 * static_cast<size_t>(i))), zero);
                bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + 4 * static_cast<size_t>(i))), zero);
            } else {
                const int32_t x0 = Clamp(i, w), x1 = Clamp(i + 1, w);
                top = Widen2(Fetch<F>(tex, r0, x0), Fetch<F>(tex, r0, x1));
                bottom = Widen2(Fetch<F>(tex, r1, x0), Fetch<F>(tex, r1, x1));
            }
            __m128i p = Bilerp16(top, bottom, fx, fy);
            if constexpr (Tint) p = _mm_srli_epi16(_mm_mullo_epi16(p, tw), 8);
            if constexpr (B == kBlendAlpha)
                dst[k] = BlendAlpha16(p, dst[k]);
            else if constexpr (B == kBlendAdd)
                dst[k] = BlendAdd(Pack16(p), dst[k]);
            else
                dst[k] = Pack16(p) | 0xFF000000u;
        };
        int32_t k = 0;
        if constexpr (F == kTexel8888) {
            // Samples in chunks, four at a time where each one's 2 x 2 texels lie inside the
            // texture's columns; then the row kernels modulate and blend the chunk.
            const SpanRowKernels& rows = ActiveSpanRows();
            constexpr int32_t kChunk = 64;
            alignas(16) uint32_t sampled[kChunk];
            // A span along a texture row, one texel per pixel: the weights stay, and the texels
            // inside the texture are whole runs of its two rows.
            const bool alongRow = dt == 0 && ds == 0x10000;
            const int64_t s0 = s + 0x80, t0 = t + 0x80;
            const int32_t i0 = static_cast<int32_t>(s0 >> 16), j0 = static_cast<int32_t>(t0 >> 16);
            const uint32_t fx0 = static_cast<uint32_t>(s0 >> 8) & 0xFF, fy0 = static_cast<uint32_t>(t0 >> 8) & 0xFF;
            const auto* top = reinterpret_cast<const uint32_t*>(tex.pixels + static_cast<size_t>(Clamp(j0, h)) * tex.pitch);
            const auto* bottom = reinterpret_cast<const uint32_t*>(tex.pixels + static_cast<size_t>(Clamp(j0 + 1, h)) * tex.pitch);
            // The chunk's samples modulated and blended onto the target by the row kernels.
            const auto put = [&](int32_t at, int32_t count) {
                if constexpr (B == kBlendOff)
                    rows.copy(dst + at, sampled, count, Tint ? tint : 0xFFFFFFFF);
                else if constexpr (B == kBlendAdd)
                    rows.add(dst + at, sampled, count, Tint ? tint : 0xFFFFFFFF);
                else if constexpr (Tint)
                    rows.tintedOver(dst + at, sampled, count, tint);
                else
                    rows.over(dst + at, sampled, count);
            };
            if (alongRow) {
                // The weights stay: pixels k + q whose left texel i0 + k + q lies in 0 .. w − 2
                // mix runs of the two rows, the others are clamped one by one.
                for (; k < n; k += kChunk) {
                    const int32_t count = std::min(kChunk, n - k);
                    const int32_t from = std::clamp(-i0 - k, 0, count), to = std::clamp(w - 1 - i0 - k, from, count);
                    int32_t q = 0;
                    for (; q < from; ++q) sampled[q] = BilinearClamped<F>(tex, s + (k + q) * ds, t);
                    if (to > from) rows.lerpRows(sampled + from, top + i0 + k + from, bottom + i0 + k + from, to - from, fx0, fy0);
                    for (q = to; q < count; ++q) sampled[q] = BilinearClamped<F>(tex, s + (k + q) * ds, t);
                    put(k, count);
                }
                return;
            }
            // Rounded positions whose left (upper) texel has one right of (below) it, and whose
            // sums stay within the kernels' 32-bit lanes.
            const int64_t sLimit = std::min<int64_t>(int64_t{1} << 31, (static_cast<int64_t>(w) - 1) << 16);
            const int64_t tLimit = std::min<int64_t>(int64_t{1} << 31, (static_cast<int64_t>(h) - 1) << 16);
            const bool slantedFits = tex.pitch > 0 && static_cast<int64_t>(tex.pitch) * h < (int64_t{1} << 31);
            // Positions move along a line, so the pixels whose 2 x 2 texels lie inside the
            // texture form one run [runFrom, runTo) of the span, sampled by the row kernels;
            // those either side are clamped one by one.
            const bool runs = dt == 0 || slantedFits;
            int64_t runFrom = 0, runTo = 0;
            if (runs) {
                RunInside(s + 0x80, ds, 0, sLimit, n, runFrom, runTo);
                if (dt != 0) {
                    int64_t tFrom, tTo;
                    RunInside(t + 0x80, dt, 0, tLimit, n, tFrom, tTo);
                    runFrom = std::max(runFrom, tFrom);
                    runTo = std::max(runFrom, std::min(runTo, tTo));
                }
            }
            // Pixel k at (sBase + k·ds, tBase + k·dt).
            const int64_t sBase = s, tBase = t;
            const uint64_t* cells = B == kBlendOff ? nullptr : tex.alphaCells;
            // Pixels k0 .. k1 − 1 read only cells without alpha: their samples have alpha 0,
            // which leaves the target as it is.
            const auto clear = [&](int32_t k0, int32_t k1) __attribute__((always_inline)) {
                return ReadsOnlyClearCells(cells, w, h, sBase + 0x80 + k0 * ds, sBase + 0x80 + (k1 - 1) * ds,
                                           tBase + 0x80 + k0 * dt, tBase + 0x80 + (k1 - 1) * dt);
            };
            constexpr int32_t kGroup = 8;
            while (k < n) {
                int32_t count = std::min(kChunk, n - k);
                if (cells != nullptr) {
                    // Groups of pixels that read only clear cells are left out; a chunk is a run
                    // of groups that read some alpha.
                    int32_t end = std::min(k + kGroup, n);
                    if (clear(k, end)) {
                        k = end;
                        continue;
                    }
                    while (end < n && end - k + kGroup <= kChunk && !clear(end, std::min(end + kGroup, n)))
                        end = std::min(end + kGroup, n);
                    count = end - k;
                }
                s = sBase + k * ds;
                t = tBase + k * dt;
                int32_t q = 0;
                if (runs) {
                    const int32_t from = static_cast<int32_t>(std::clamp<int64_t>(runFrom - k, 0, count));
                    const int32_t to = static_cast<int32_t>(std::clamp<int64_t>(runTo - k, from, count));
                    for (; q < from; ++q) sampled[q] = BilinearClamped<F>(tex, s + q * ds, t + q * dt);
                    if (to > from) {
                        const int64_t sFrom = s + from * ds;
                        if (dt == 0)
                            rows.sampleRows(sampled + from, top, bottom, sFrom, ds, to - from, fy0);
                        else
                            rows.sampleSlanted(sampled + from, tex.pixels, tex.pitch, sFrom, ds, t + from * dt, dt, to - from);
                    }
                    for (q = to; q < count; ++q) sampled[q] = BilinearClamped<F>(tex, s + q * ds, t + q * dt);
                    s += count * ds;
                    t += count * dt;
                }
                for (; q + 4 <= count; q += 4) {
                    const uint8_t* r0[4];
                    const uint8_t* r1[4];
                    int32_t x[4];
                    uint32_t fx[4], fy[4];
                    bool inside = true;
                    for (int e = 0; e < 4; ++e) {
                        const int64_t sr = s + e * ds + 0x80, tr = t + e * dt + 0x80;
                        x[e] = static_cast<int32_t>(sr >> 16);
                        const int32_t j = static_cast<int32_t>(tr >> 16);
                        fx[e] = static_cast<uint32_t>(sr >> 8) & 0xFF;
                        fy[e] = static_cast<uint32_t>(tr >> 8) & 0xFF;
                        r0[e] = tex.pixels + static_cast<size_t>(Clamp(j, h)) * tex.pitch;
                        r1[e] = tex.pixels + static_cast<size_t>(Clamp(j + 1, h)) * tex.pitch;
                        inside = inside && x[e] >= 0 && x[e] + 1 < w;
                    }
                    if (inside)
                        span4::Store4(sampled + q, span4::Bilinear4(r0, r1, x, fx, fy));
                    else
                        for (int e = 0; e < 4; ++e) sampled[q + e] = BilinearClamped<F>(tex, s + e * ds, t + e * dt);
                    s += 4 * ds;
                    t += 4 * dt;
                }
                for (; q < count; ++q, s += ds, t += dt) sampled[q] = BilinearClamped<F>(tex, s, t);
                put(k, count);
                k += count;
            }
            return;
        }
        for (; k < n; ++k, s += ds, t += dt) one(k, s, t);
        return;
    }
#endif
    for (int32_t k = 0; k < n; ++k, s += ds, t += dt) {
        const int64_t sr = s + 0x80, tr = t + 0x80;
        const int32_t i = static_cast<int32_t>(sr >> 16), j = static_cast<int32_t>(tr >> 16);
        const uint32_t fx = static_cast<uint32_t>(sr >> 8) & 0xFF, fy = static_cast<uint32_t>(tr >> 8) & 0xFF;
        const int32_t x0 = Clamp(i, w), x1 = Clamp(i + 1, w);
        const uint8_t* r0 = tex.pixels + static_cast<size_t>(Clamp(j, h)) * tex.pitch;
        const uint8_t* r1 = tex.pixels + static_cast<size_t>(Clamp(j + 1, h)) * tex.pitch;
        uint32_t p = Bilerp(Fetch<F>(tex, r0, x0), Fetch<F>(tex, r0, x1), Fetch<F>(tex, r1, x0),
                            Fetch<F>(tex, r1, x1), fx, fy);
        if constexpr (Tint) p = Modulate(p, tint);
        Put<B>(dst[k], p);
    }
}

template <int F>
TexturedSpan ForBlend(BlendKind blend, bool tinted) {
    switch (blend) {
        case kBlendOff: return tinted ? &TexturedSpanLoop<F, kBlendOff, true> : &TexturedSpanLoop<F, kBlendOff, false>;
        case kBlendAlpha: return tinted ? &TexturedSpanLoop<F, kBlendAlpha, true> : &TexturedSpanLoop<F, kBlendAlpha, false>;
        default: return tinted ? &TexturedSpanLoop<F, kBlendAdd, true> : &TexturedSpanLoop<F, kBlendAdd, false>;
    }
}

}  // namespace

TexturedSpan SelectTexturedSpan(TexelFormat format, BlendKind blend, bool tinted) {
    switch (format) {
        case kTexel8888: return ForBlend<kTexel8888>(blend, tinted);
        case kTexel4444: return ForBlend<kTexel4444>(blend, tinted);
        case kTexel565: return ForBlend<kTexel565>(blend, tinted);
        default: return ForBlend<kTexelP8>(blend, tinted);
    }
}

void FillSpan(uint32_t* dst, int32_t n, uint32_t color, BlendKind blend) {
    const uint32_t a = color >> 24;
    if (blend == kBlendOff || (blend == kBlendAlpha && a == 255)) {
        std::fill_n(dst, n, color | 0xFF000000u);
    } else if (blend == kBlendAlpha) {
        if (a == 0) return;
        // The row kernel over a run of the colour, a piece at a time.
        constexpr int32_t kRun = 64;
        alignas(32) uint32_t run[kRun];
        std::fill_n(run, kRun, color);
        const SpanRowKernels& rows = ActiveSpanRows();
        for (int32_t k = 0; k < n; k += kRun) rows.over(dst + k, run, std::min(kRun, n - k));
    } else {
        if (a == 0) return;
        constexpr int32_t kRun = 64;
        alignas(32) uint32_t run[kRun];
        std::fill_n(run, kRun, color);
        const SpanRowKernels& rows = ActiveSpanRows();
        for (int32_t k = 0; k < n; k += kRun) rows.add(dst + k, run, std::min(kRun, n - k), 0xFFFFFFFF);
    }
}

bool BilinearRowSpans::Applies(const TextureView& texture, BlendKind blend, SpanFilter filter, int64_t ds, int64_t dt) {
#if VORN_D3D_SSE2
    return texture.format == kTexel8888 && (blend == kBlendOff || blend == kBlendAlpha) && filter == kSpanBilinear &&
           dt == 0 && ds != 0x10000 && texture.width > 0 && texture.height > 0;
#else
    (void)texture, (void)blend, (void)filter, (void)ds, (void)dt;
    return false;
#endif
}

thread_local BilinearRowSpans::Buffers BilinearRowSpans::tBuffers;

BilinearRowSpans::BilinearRowSpans(const TextureView& texture, BlendKind blend, uint32_t tint, int32_t count,
                                   int64_t ds)
    : mTexture(texture), mBlend(blend), mTint(tint), mCount(count), mDs(ds) {
    const size_t words = static_cast<size_t>(std::max(count, 0)) + 1;
    for (int k = 0; k < 2; ++k) {
        std::vector<uint32_t>& pass = tBuffers.pass[k];
        if (pass.size() < words) pass.resize(words);
        pass[words - 1] = 0;
        mPass[k] = pass.data();
    }
    if (tBuffers.sampled.size() < words) tBuffers.sampled.resize(words);
    mSampled = tBuffers.sampled.data();
}

// The horizontal pass of texture row `row` at the kept s: per pixel, per channel
// (left·(256 − fx) + right·fx) >> 8 of its clamped column pair, which is the bilinear sample of
// the row paired with itself (fy = 0).
const uint32_t* BilinearRowSpans::Pass(int32_t row, int32_t keep) {
    for (int k = 0; k < 2; ++k)
        if (mPassRow[k] == row) return mPass[k];
    const int slot = mPassRow[0] == keep ? 1 : 0;
    mPassRow[slot] = row;
    uint32_t* out = mPass[slot];
    const TextureView& tex = mTexture;
    const auto* texels = reinterpret_cast<const uint32_t*>(tex.pixels + static_cast<size_t>(row) * tex.pitch);
    // Positions move one way, so the pixels whose column pair lies inside (0 <= sr < limit)
    // form one run [from, to); the run goes to the row kernel, the others are clamped one by one.
    const int64_t ds = mDs, count = mCount;
    const int64_t limit = std::min<int64_t>(int64_t{1} << 31, (static_cast<int64_t>(tex.width) - 1) << 16);
    int64_t from = 0, to = 0;
    RunInside(mS + 0x80, ds, 0, limit, count, from, to);
    const auto clamped = [&](int64_t k) {
        out[k] = BilinearClamped<kTexel8888>(tex, mS + k * ds, static_cast<int64_t>(row) << 16);
    };
    for (int64_t k = 0; k < from; ++k) clamped(k);
    if (to > from)
        ActiveSpanRows().sampleRow(out + from, texels, mS + from * ds, ds, static_cast<int32_t>(to - from));
    for (int64_t k = to; k < count; ++k) clamped(k);
    return out;
}

void BilinearRowSpans::Draw(uint32_t* dst, int64_t s, int64_t t) {
    if (mCount <= 0) return;
    if (s != mS) mPassRow[0] = mPassRow[1] = -1;
    mS = s;
    const int64_t tr = t + 0x80;
    const int32_t j = static_cast<int32_t>(tr >> 16);
    const uint32_t fy = static_cast<uint32_t>(tr >> 8) & 0xFF;
    const int32_t r0 = Clamp(j, mTexture.height), r1 = Clamp(j + 1, mTexture.height);
    const uint32_t* top = Pass(r0, r1);
    const uint32_t* bottom = Pass(r1, r0);
    // The vertical mix of the two passes: the row kernel's bilinear sample with fx = 0.
    const SpanRowKernels& rows = ActiveSpanRows();
    rows.lerpRows(mSampled, top, bottom, mCount, 0, fy);
    const bool tinted = mTint != 0xFFFFFFFF;
    if (mBlend == kBlendOff)
        rows.copy(dst, mSampled, mCount, tinted ? mTint : 0xFFFFFFFF);
    else if (tinted)
        rows.tintedOver(dst, mSampled, mCount, mTint);
    else
        rows.over(dst, mSampled, mCount);
}

}  // namespace platform::d3d
