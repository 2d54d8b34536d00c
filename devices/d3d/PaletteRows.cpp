#include "devices/d3d/PaletteRows.h"

#include <atomic>
#include <cstddef>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VORN_PALETTE_VBMI 1
#if defined(__GNUC__) && !defined(__clang__)
// GCC's AVX-512 headers start some results from a deliberately undefined vector.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#endif

namespace platform::d3d {
namespace {

void WidenPlain(uint32_t* out, const uint8_t* indices, int32_t n, const uint32_t* palette) {
    for (int32_t k = 0; k < n; ++k) out[k] = palette[indices[k]];
}

#if VORN_PALETTE_VBMI
#define VBMI_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Byte 16L + 4k + j of the reordered indices is texel 16k + 4L + j. A constant: a short row
// (a glyph's) would otherwise build it byte by byte and wait on those stores at every call.
struct ReorderTable {
    alignas(64) uint8_t bytes[64];
};
constexpr ReorderTable MakeReorderTable() {
    ReorderTable t{};
    for (int lane = 0; lane < 4; ++lane)
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 4; ++j) t.bytes[16 * lane + 4 * k + j] = static_cast<uint8_t>(16 * k + 4 * lane + j);
    return t;
}
constexpr ReorderTable kReorder = MakeReorderTable();

// One channel of 64 texels: the entries' low and high halves, chosen by each index's top bit.
VBMI_TARGET inline __m512i Lookup(const __m512i* table, __m512i idx, __mmask64 upper) {
    return _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(table[0], idx, table[1]),
                                  _mm512_permutex2var_epi8(table[2], idx, table[3]));
}

// Each channel is looked up as two 128-entry halves (vpermi2b), chosen by the index's top bit.
// The byte unpacks that put the four channels of a texel together work within 16-byte lanes,
// so the indices are first reordered such that they leave whole runs of 16 texels in order.
VBMI_TARGET void WidenVbmi(uint32_t* out, const uint8_t* indices, int32_t n, const PalettePlanes& planes) {
    __m512i table[4][4];
    for (int c = 0; c < 4; ++c)
        for (int q = 0; q < 4; ++q) table[c][q] = _mm512_load_si512(planes.channel[c] + 64 * q);
    const __m512i reorder = _mm512_load_si512(kReorder.bytes);
    for (int32_t at = 0; at < n; at += 64) {
        const int32_t left = n - at;
        const __mmask64 take = left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
        const __m512i idx = _mm512_permutexvar_epi8(reorder, _mm512_maskz_loadu_epi8(take, indices + at));
        const __mmask64 upper = _mm512_movepi8_mask(idx);
        __m512i ch[4];
        for (int c = 0; c < 4; ++c) ch[c] = Lookup(table[c], idx, upper);
        const __m512i bgLo = _mm512_unpacklo_epi8(ch[0], ch[1]), bgHi = _mm512_unpackhi_epi8(ch[0], ch[1]);
        const __m512i raLo = _mm512_unpacklo_epi8(ch[2], ch[3]), raHi = _mm512_unpackhi_epi8(ch[2], ch[3]);
        const __m512i texels[4] = {_mm512_unpacklo_epi16(bgLo, raLo), _mm512_unpackhi_epi16(bgLo, raLo),
                                   _mm512_unpacklo_epi16(bgHi, raHi), _mm512_unpackhi_epi16(bgHi, raHi)};
        for (int k = 0; k < 4; ++k) {
            const int32_t count = left - 16 * k;
            if (count <= 0) break;
            const __mmask16 keep = count >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << count) - 1);
            _mm512_mask_storeu_epi32(out + at + 16 * k, keep, texels[k]);
        }
    }
}

// The row kernels' blend of alpha 1..254 in 16-bit lanes (SpanRowsVector.h, Over16): red and
// green (S·a + D·(256 − a)) >> 8, blue (S·a >> 8) + (D·(256 − a) >> 8).
VBMI_TARGET inline __m512i Over16(__m512i s, __m512i d) {
    const __m512i a = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m512i p = _mm512_mullo_epi16(s, a);
    const __m512i q = _mm512_mullo_epi16(d, _mm512_sub_epi16(_mm512_set1_epi16(256), a));
    const __m512i joint = _mm512_srli_epi16(_mm512_add_epi16(p, q), 8);
    const __m512i apart = _mm512_add_epi16(_mm512_srli_epi16(p, 8), _mm512_srli_epi16(q, 8));
    return _mm512_mask_blend_epi16(0x11111111, joint, apart);
}

// 16 texels over dst[0 .. count): opaque ones copied, clear ones leaving dst, others blended.
VBMI_TARGET inline void Over(uint32_t* dst, __m512i s, int32_t count) {
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i sa = _mm512_and_si512(s, alpha);
    const __mmask16 opaque = _mm512_cmpeq_epi32_mask(sa, alpha);
    const __mmask16 keep = count >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << count) - 1);
    if ((opaque & keep) == keep) {
        _mm512_mask_storeu_epi32(dst, keep, s);
        return;
    }
    const __mmask16 clear = _mm512_cmpeq_epi32_mask(sa, _mm512_setzero_si512());
    if ((clear & keep) == keep) return;
    const __m512i zero = _mm512_setzero_si512();
    const __m512i d = _mm512_maskz_loadu_epi32(keep, dst);
    const __m512i mixed = _mm512_or_si512(
        _mm512_packus_epi16(Over16(_mm512_unpacklo_epi8(s, zero), _mm512_unpacklo_epi8(d, zero)),
                            Over16(_mm512_unpackhi_epi8(s, zero), _mm512_unpackhi_epi8(d, zero))),
        alpha);
    _mm512_mask_storeu_epi32(dst, keep, _mm512_mask_blend_epi32(opaque, _mm512_mask_blend_epi32(clear, mixed, d), s));
}

// Each 64 texels: the alpha plane first; all clear leaves dst, all opaque (or blending off)
// stores the looked-up texels, others are blended 16 at a time. `rows` rows of `n` texels,
// each `dstPitch` bytes below the last on the frame and `indexPitch` below in the texture; the
// tables are loaded once for them all.
VBMI_TARGET void DrawVbmi(uint32_t* dstRow, int32_t dstPitch, const uint8_t* indexRow, int32_t indexPitch, int32_t n,
                          int32_t rows, const PalettePlanes& planes, bool over) {
    __m512i table[4][4];
    for (int c = 0; c < 4; ++c)
        for (int q = 0; q < 4; ++q) table[c][q] = _mm512_load_si512(planes.channel[c] + 64 * q);
    const __m512i reorder = _mm512_load_si512(kReorder.bytes);
    const __m512i ones = _mm512_set1_epi8(-1);
    for (int32_t r = 0; r < rows; ++r) {
        uint32_t* dst = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dstRow) + static_cast<ptrdiff_t>(r) * dstPitch);
        const uint8_t* indices = indexRow + static_cast<ptrdiff_t>(r) * indexPitch;
        for (int32_t at = 0; at < n; at += 64) {
            const int32_t left = n - at;
            const __mmask64 take = left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
            const __m512i idx = _mm512_permutexvar_epi8(reorder, _mm512_maskz_loadu_epi8(take, indices + at));
            const __mmask64 upper = _mm512_movepi8_mask(idx);
            const __m512i alpha = over ? Lookup(table[3], idx, upper) : ones;
            // Lanes past the row count as clear and as opaque alike (the reordering keeps the
            // texels past the row in lanes past it only when all 64 are taken, so test all).
            const __mmask64 opaque = _mm512_cmpeq_epi8_mask(alpha, ones);
            const __mmask64 clear = _mm512_cmpeq_epi8_mask(alpha, _mm512_setzero_si512());
            if (left >= 64 && clear == ~__mmask64{0}) continue;
            const __m512i blue = Lookup(table[0], idx, upper), green = Lookup(table[1], idx, upper),
                          red = Lookup(table[2], idx, upper);
            const __m512i bgLo = _mm512_unpacklo_epi8(blue, green), bgHi = _mm512_unpackhi_epi8(blue, green);
            const __m512i raLo = _mm512_unpacklo_epi8(red, alpha), raHi = _mm512_unpackhi_epi8(red, alpha);
            const __m512i texels[4] = {_mm512_unpacklo_epi16(bgLo, raLo), _mm512_unpackhi_epi16(bgLo, raLo),
                                       _mm512_unpacklo_epi16(bgHi, raHi), _mm512_unpackhi_epi16(bgHi, raHi)};
            const bool direct = left >= 64 && opaque == ~__mmask64{0};
            for (int k = 0; k < 4; ++k) {
                const int32_t count = left - 16 * k;
                if (count <= 0) break;
                if (direct || !over) {
                    const __mmask16 keep = count >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << count) - 1);
                    _mm512_mask_storeu_epi32(dst + at + 16 * k, keep, texels[k]);
                } else {
                    Over(dst + at + 16 * k, texels[k], count);
                }
            }
        }
    }
}

// The channel bytes of 16 entries at a time, each scaled by its channel's tint weight
// (t + t / 128, so that white leaves them as they are).
VBMI_TARGET void SplitVbmi(const uint32_t* palette, uint32_t tint, PalettePlanes& out) {
    const __m512i zero = _mm512_setzero_si512();
    for (int c = 0; c < 4; ++c) {
        const uint32_t t = (tint >> (8 * c)) & 0xFF;
        const __m512i weight = _mm512_set1_epi16(static_cast<short>(t + (t >> 7)));
        for (int q = 0; q < 4; ++q) {
            alignas(64) uint8_t bytes[64];
            for (int k = 0; k < 4; ++k) {
                const __m512i entries = _mm512_loadu_si512(palette + 64 * q + 16 * k);
                _mm_store_si128(reinterpret_cast<__m128i*>(bytes + 16 * k),
                                _mm512_cvtepi32_epi8(_mm512_srli_epi32(entries, 8 * c)));
            }
            __m512i v = _mm512_load_si512(bytes);
            if (t != 255) {
                const __m512i lo = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(v, zero), weight), 8);
                const __m512i hi = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(v, zero), weight), 8);
                v = _mm512_packus_epi16(lo, hi);
            }
            _mm512_store_si512(out.channel[c] + 64 * q, v);
        }
    }
}

bool HasVbmi() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}
#else
bool HasVbmi() { return false; }
#endif

std::atomic<bool> gVectors{HasVbmi()};

}  // namespace

void MakePalettePlanes(const uint32_t* palette, PalettePlanes& out) { MakeTintedPalettePlanes(palette, 0xFFFFFFFF, out); }

void MakeTintedPalettePlanes(const uint32_t* palette, uint32_t tint, PalettePlanes& out) {
#if VORN_PALETTE_VBMI
    if (gVectors.load(std::memory_order_relaxed)) {
        SplitVbmi(palette, tint, out);
        return;
    }
#endif
    for (int c = 0; c < 4; ++c) {
        const uint32_t t = (tint >> (8 * c)) & 0xFF;
        for (int i = 0; i < 256; ++i) {
            const uint32_t v = (palette[i] >> (8 * c)) & 0xFF;
            out.channel[c][i] = static_cast<uint8_t>((v * (t + (t >> 7))) >> 8);
        }
    }
}

void WidenIndexedRow(uint32_t* out, const uint8_t* indices, int32_t n, const uint32_t* palette,
                     const PalettePlanes* planes) {
#if VORN_PALETTE_VBMI
    if (planes != nullptr && n >= 16 && gVectors.load(std::memory_order_relaxed)) {
        WidenVbmi(out, indices, n, *planes);
        return;
    }
#else
    (void)planes;
#endif
    WidenPlain(out, indices, n, palette);
}

bool DrawIndexedRow(uint32_t* dst, const uint8_t* indices, int32_t n, const PalettePlanes* planes, bool over) {
    return DrawIndexedRows(dst, 0, indices, 0, n, 1, planes, over);
}

bool DrawIndexedRows(uint32_t* dst, int32_t dstPitch, const uint8_t* indices, int32_t indexPitch, int32_t n,
                     int32_t rows, const PalettePlanes* planes, bool over) {
#if VORN_PALETTE_VBMI
    if (planes == nullptr || !gVectors.load(std::memory_order_relaxed)) return false;
    DrawVbmi(dst, dstPitch, indices, indexPitch, n, rows, *planes, over);
    return true;
#else
    (void)dst, (void)dstPitch, (void)indices, (void)indexPitch, (void)n, (void)rows, (void)planes, (void)over;
    return false;
#endif
}

bool UseIndexedVectors(bool vectors) {
    if (vectors && !HasVbmi()) return false;
    gVectors.store(vectors);
    return true;
}

bool IndexedVectors() { return gVectors.load(); }

}  // namespace platform::d3d
