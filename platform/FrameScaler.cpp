/*
 * Draws a frame of 32-bit pixels row by row, either copied at the same size or resampled through
 * lookup tables. Draw chooses the way: equal sizes go straight to the row copies, while other
 * sizes pass through Plan, which rebuilds the tables when a size has changed, and then through
 * ScaleRow for rows that read a new source row. ScaleRow reads those tables without checks, so
 * Plan must have run for the same sizes first. The tables are unlocked members, so one scaler must
 * not draw on two threads at once.
 */
#include "platform/FrameScaler.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define FRAME_AVX2 1
#endif

namespace platform {
namespace {

// Masks ANDed with each pixel, so one loop serves both cases: 0xFF123456 becomes 0x00123456 with
// the first and stays as it is with the second.
constexpr uint32_t kClearTop = 0x00FFFFFFu, kKeepTop = 0xFFFFFFFFu;

// The AVX2 functions are built by a target attribute whatever processor the build is for, so they
// may run only after this check; elsewhere their instructions would fault. The answer is found
// once and kept.
bool HasAvx2() {
#if defined(FRAME_AVX2)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

// The pitch counts bytes, not pixels, so the step is made on a byte pointer. y is widened before
// the multiplication, which keeps the offset of a large frame from overflowing 32 bits.
const uint32_t* Row(const uint32_t* base, size_t pitch, int32_t y) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(base) + static_cast<size_t>(y) * pitch);
}
uint32_t* Row(uint32_t* base, size_t pitch, int32_t y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(base) + static_cast<size_t>(y) * pitch);
}

void CopyRow(const uint32_t* src, uint32_t* dst, int32_t n, uint32_t mask) {
    if (mask == kKeepTop) {
        std::memcpy(dst, src, static_cast<size_t>(n) * 4);
        return;
    }
    for (int32_t x = 0; x < n; ++x) dst[x] = src[x] & mask;
}

#if defined(FRAME_AVX2)
__attribute__((target("avx2"))) void CopyRowAvx2(const uint32_t* src, uint32_t* dst, int32_t n, uint32_t mask) {
    const __m256i m = _mm256_set1_epi32(static_cast<int>(mask));
    int32_t x = 0;
    // The bound stops before a vector would cross the end of the row: with n = 20, two vectors
    // cover pixels 0 to 15 and the loop below does the last four. Loads and stores are the
    // unaligned kind because rows may start at any pixel.
    for (; x + 8 <= n; x += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x),
                            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x)), m));
    for (; x < n; ++x) dst[x] = src[x] & mask;
}

// Blocks of eight destination pixels, each from one load of eight source pixels permuted.
__attribute__((target("avx2"))) void ScaleRowAvx2(const uint32_t* src, uint32_t* dst, const int32_t* columns,
                                                  const int32_t* blockStart, const uint32_t* blockOrder, int32_t n,
                                                  uint32_t mask) {
    const __m256i m = _mm256_set1_epi32(static_cast<int>(mask));
    int32_t x = 0;
    for (int32_t b = 0; x + 8 <= n; ++b, x += 8) {
        if (blockStart[b] < 0) {
            for (int32_t j = 0; j < 8; ++j) dst[x + j] = src[columns[x + j]] & mask;
            continue;
        }
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + blockStart[b]));
        // Lane j of the result takes lane order[j] of the load, so entries may repeat (enlarging)
        // or skip (shrinking) source pixels.
        const __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blockOrder + 8 * static_cast<size_t>(b)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_and_si256(_mm256_permutevar8x32_epi32(v, order), m));
    }
    for (; x < n; ++x) dst[x] = src[columns[x]] & mask;
}
#endif

}  // namespace

std::vector<int32_t> NearestSamples(int32_t source, int32_t destination) {
    // An empty destination gives an empty table; an empty source gives a table of zeros, before
    // the division is reached.
    std::vector<int32_t> samples(destination > 0 ? static_cast<size_t>(destination) : 0);
    if (source <= 0 || destination <= 0) return samples;
    // The step is 16.16 fixed point, and starting half a step in samples near pixel centres. For 4
    // to 8 the step is 32768 and the start 16384, giving 0,0,1,1,2,2,3,3. Rounding the step down
    // keeps the last index below source.
    const uint32_t step = (static_cast<uint32_t>(source) << 16) / static_cast<uint32_t>(destination);
    uint64_t position = step / 2;
    for (int32_t i = 0; i < destination; ++i, position += step) samples[static_cast<size_t>(i)] = static_cast<int32_t>(position >> 16);
    return samples;
}

void FrameScaler::Plan(int32_t srcWidth, int32_t dstWidth, int32_t srcHeight, int32_t dstHeight) {
    // The tables depend on these four sizes alone. The members start at 0 and Draw turns away
    // sizes of 0 or less, so its first scaled draw builds them.
    if (srcWidth == mSrcWidth && dstWidth == mDstWidth && srcHeight == mSrcHeight && dstHeight == mDstHeight) return;
    mSrcWidth = srcWidth, mDstWidth = dstWidth, mSrcHeight = srcHeight, mDstHeight = dstHeight;
    mColumns = NearestSamples(srcWidth, dstWidth);
    mRows = NearestSamples(srcHeight, dstHeight);
    const int32_t blocks = dstWidth / 8;
    mBlockStart.assign(static_cast<size_t>(blocks), -1);
    mBlockOrder.assign(static_cast<size_t>(blocks) * 8, 0);
    for (int32_t b = 0; b < blocks; ++b) {
        // Samples never decrease, so the first and last bound the whole block, and their distance
        // must be under 8 for the offsets to fit the permutation. For 10 to 20, block 0 starts at
        // 0 with order 0,0,1,1,2,2,3,3; block 1 starts at 4, and as 4 + 8 passes 10 it keeps -1.
        const int32_t first = mColumns[static_cast<size_t>(8 * b)], last = mColumns[static_cast<size_t>(8 * b + 7)];
        // The load of eight must stay inside the row.
        if (last - first >= 8 || first + 8 > srcWidth) continue;
        mBlockStart[static_cast<size_t>(b)] = first;
        for (int32_t j = 0; j < 8; ++j)
            mBlockOrder[static_cast<size_t>(8 * b + j)] = static_cast<uint32_t>(mColumns[static_cast<size_t>(8 * b + j)] - first);
    }
}

void FrameScaler::ScaleRow(const uint32_t* src, uint32_t* dst, uint32_t mask) const {
#if defined(FRAME_AVX2)
    if (mVectors && HasAvx2()) {
        ScaleRowAvx2(src, dst, mColumns.data(), mBlockStart.data(), mBlockOrder.data(), mDstWidth, mask);
        return;
    }
#endif
    for (int32_t x = 0; x < mDstWidth; ++x) dst[x] = src[mColumns[static_cast<size_t>(x)]] & mask;
}

void FrameScaler::Draw(const uint32_t* src, int32_t srcWidth, int32_t srcHeight, size_t srcPitch, uint32_t* dst,
                       int32_t dstWidth, int32_t dstHeight, size_t dstPitch, bool clearTop) {
    if (src == nullptr || dst == nullptr || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0) return;
    const uint32_t mask = clearTop ? kClearTop : kKeepTop;
    // Equal sizes need no tables, so those of the last scaled size stay ready for the next scaled
    // draw.
    if (srcWidth == dstWidth && srcHeight == dstHeight) {
        for (int32_t y = 0; y < dstHeight; ++y) {
#if defined(FRAME_AVX2)
            if (mVectors && HasAvx2()) {
                CopyRowAvx2(Row(src, srcPitch, y), Row(dst, dstPitch, y), dstWidth, mask);
                continue;
            }
#endif
            CopyRow(Row(src, srcPitch, y), Row(dst, dstPitch, y), dstWidth, mask);
        }
        return;
    }
    Plan(srcWidth, dstWidth, srcHeight, dstHeight);
    for (int32_t y = 0; y < dstHeight; ++y) {
        uint32_t* out = Row(dst, dstPitch, y);
        const int32_t sy = mRows[static_cast<size_t>(y)];
        // A row that reads the same source row as the one above it is that row again.
        if (y > 0 && sy == mRows[static_cast<size_t>(y) - 1]) {
            // The row above is already masked, so a plain copy is enough. For heights 2 to 4 the
            // rows read 0,0,1,1, and rows 1 and 3 are made this way.
            std::memcpy(out, Row(dst, dstPitch, y - 1), static_cast<size_t>(dstWidth) * 4);
            continue;
        }
        ScaleRow(Row(src, srcPitch, sy), out, mask);
    }
}

}  // namespace platform
