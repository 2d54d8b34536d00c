/*
 * Stretches a window of source pixels one destination row at a time with a separable filter whose
 * weights the constructor works out once. In the general path Row adds up weighted source rows
 * that Across has filtered horizontally, and Values shifts and clamps the sums into pixels. When
 * both directions enlarge, SetUpTwoTap can switch Values to a shorter path, where TapRows fetches
 * two rows from Across16 and Values mixes them. Both paths keep two filtered source rows, so
 * neighbouring destination rows can share them. Results live in member buffers that the next call
 * may overwrite.
 */
#include "graphics/memory/SmoothStretchRows.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VORN_SMOOTH_AVX2 1
#endif
#include "graphics/memory/SmoothStretchMix.h"

#include "graphics/memory/BlendKernels.h"
#include "graphics/memory/SourceRows.h"

namespace {

// Weights of a separable filter from `srcCount` window samples (starting at `first`, at real
// position `srcPos` and extent `srcSize`) onto `destCount` cells (cell 0 a margin); calls
// add(sample, cell, weight).
template <typename Add>
void FilterWeights(int32_t first, int32_t srcCount, double srcPos, double srcSize,
                   int32_t destCount, int32_t unit, Add add) {
    // Shrinking or equal size: a sample covers h <= 1 cells, from l to l + h, so it touches one
    // cell or two neighbours and its weight is split at the border b. For 3 samples onto 2 cells
    // with unit 256, h is 2/3: sample 0 gives 170 to cell 1, sample 1 spans 1.67 to 2.33 and gives
    // 85 to cell 1 and 85 to cell 2. Truncation leaves cell 1 with 255 in total, not 256.
    if (destCount <= srcSize) {
        const double h = destCount / srcSize;
        for (int32_t i = 0; i < srcCount; ++i) {
            const double l = h * (first - srcPos) + 1 + h * i;
            const int32_t a = static_cast<int32_t>(l);
            const int32_t b = static_cast<int32_t>(l + h);
            if (a == b) {
                add(i, a, static_cast<int32_t>(h * unit));
            } else {
                add(i, a, static_cast<int32_t>((b - l) * unit));
                add(i, a + 1, static_cast<int32_t>((l + h - b) * unit));
            }
        }
    } else {
        // Enlarging: the step puts the first cell on the first sample and the last cell on the
        // last one; a single cell has no such step, and destCount - 1 would divide by zero. For 3
        // samples onto 5 cells the step is 0.5, so j = 1 lies at 0.5 and takes half of sample 0
        // and half of sample 1.
        const double step = destCount == 1 ? srcSize / destCount : (srcSize - 1) / (destCount - 1);
        for (int32_t j = 0; j < destCount; ++j) {
            const double t = srcPos + j * step;
            const int32_t whole = static_cast<int32_t>(t);
            const int32_t w0 = static_cast<int32_t>((1 - (t - whole)) * unit);
            // At the window's edge the second tap falls outside and is clamped onto the last
            // sample, so a cell still gets two entries, which SetUpTwoTap counts on.
            const int32_t s0 = std::clamp(whole - first, 0, srcCount - 1);
            const int32_t s1 = std::clamp(whole + 1 - first, 0, srcCount - 1);
            add(s0, j + 1, w0);
            // Taking the rest of the unit, not a second truncated product, makes the two weights
            // add up to exactly `unit`.
            add(s1, j + 1, unit - w0);
        }
    }
}

#if VORN_SMOOTH_AVX2
// The vertical two-tap mix of Values, eight columns a step from `j`, to `end`. Returns the
// first column not done.
__attribute__((target("avx2"))) size_t MixRowsAvx2(uint32_t* out, const uint16_t* top, const uint16_t* bottom,
                                                   size_t j, size_t end, int32_t wa16, int32_t wb16) {
    const __m256i wa = _mm256_set1_epi16(static_cast<short>(wa16)), wb = _mm256_set1_epi16(static_cast<short>(wb16));
    // Packing works within 128-bit halves: columns come out as j, j+1, j+4, j+5, j+2, j+3, j+6,
    // j+7 and the permutation puts them back in order.
    for (; j + 8 <= end; j += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(MixFourColumnsAvx2(top, bottom, 4 * j, wa, wb),
                                                                         MixFourColumnsAvx2(top, bottom, 4 * j + 16, wa, wb)),
                                                     0xD8));
    return j;
}

// The horizontal two-tap pass of Across16, eight columns a step from `j` (a multiple of eight)
// while they reach `end`: the samples fetched by a permutation of eight pixels where the block's
// taps lie within them, else gathered; their channels times the columns' weights. Returns the
// first column not done.
__attribute__((target("avx2"))) size_t AcrossAvx2(uint16_t* out, const uint32_t* in, const int32_t* first,
                                                  const int32_t* second, const int32_t* blockBase,
                                                  const int32_t* localFirst, const int32_t* localSecond,
                                                  const uint32_t* firstWeights, const uint32_t* secondWeights,
                                                  size_t j, size_t end, size_t width) {
    const __m256i zero = _mm256_setzero_si256();
    const int* pixels = reinterpret_cast<const int*>(in);
    // A block is written whole even if `end` falls inside it, but never past `width`; the columns
    // left over there are the caller's to finish.
    for (; j < end && j + 8 <= width; j += 8) {
        __m256i p, q;
        const int32_t base = blockBase[j / 8];
        if (base >= 0) {
            const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + base));
            p = _mm256_permutevar8x32_epi32(eight, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(localFirst + j)));
            q = _mm256_permutevar8x32_epi32(eight, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(localSecond + j)));
        } else {
            // The indices count pixels, hence the scale of 4 bytes.
            p = _mm256_i32gather_epi32(pixels, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + j)), 4);
            q = _mm256_i32gather_epi32(pixels, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + j)), 4);
        }
        // Each 32-bit lane holds its column's weight twice, so unpacking the register with itself
        // yields four equal 16-bit weights, one for each channel.
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(firstWeights + j));
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(secondWeights + j));
        // Within each 128-bit half: low unpacks hold columns 0, 1 (4, 5), high ones 2, 3 (6, 7).
        const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi32(w, w)),
                                            _mm256_mullo_epi16(_mm256_unpacklo_epi8(q, zero), _mm256_unpacklo_epi32(v, v)));
        const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi32(w, w)),
                                            _mm256_mullo_epi16(_mm256_unpackhi_epi8(q, zero), _mm256_unpackhi_epi32(v, v)));
        // 0x20 joins the low halves (columns 0, 1 and 2, 3), 0x31 the high ones (4, 5 and 6, 7),
        // which restores column order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * j), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * j + 16), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    return j;
}
#endif

// The first and the last pixel of a row that is not 0; false when there is none. (A clear pixel
// with colour bits still counts: the straight-alpha mix takes its colour in beside its
// neighbours.)
bool DrawnPixels(const uint32_t* in, int32_t width, int32_t& first, int32_t& last) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    auto clear = [&](int32_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
        return _mm_movemask_epi8(_mm_cmpeq_epi32(v, zero)) == 0xFFFF;
    };
    while (i + 4 <= width && clear(i)) i += 4;
#endif
    while (i < width && in[i] == 0) ++i;
    // `first` and `last` stay untouched for an empty row, so the caller must have set its own
    // values.
    if (i == width) return false;
    first = i;
    // The scan from the right needs no test against 0: the pixel at `first` is not 0 and stops it
    // at the latest, even in a row with a single drawn pixel.
    int32_t end = width;
#if defined(__SSE2__)
    while (end - 4 > first && clear(end - 4)) end -= 4;
#endif
    while (in[end - 1] == 0) --end;
    last = end - 1;
    return true;
}

}  // namespace

SmoothStretchRows::SmoothStretchRows(const SourceRows& rows, const IntRect& window, const RealRect& srcRect,
                                     int32_t destWidth, int32_t destHeight, Path path)
    : mRows(rows), mCellsPerRow(static_cast<size_t>(destWidth) + 4), mWidth(static_cast<size_t>(destWidth)),
      mWindowWidth(window.width) {
    // A unit of 257 leaves room for truncation: if a cell's horizontal weights add up to only 256,
    // a channel of 255 still gives 255 * 256 * 256 >> 16 = 255 with full vertical weight.
    FilterWeights(window.x, window.width, srcRect.x, srcRect.width, destWidth, 257,
                  [&](int32_t s, int32_t cell, int32_t w) {
                      // Across indexes its cells with these numbers unchecked, so entries outside
                      // the row and its spare cells must be dropped here.
                      if (cell >= 0 && static_cast<size_t>(cell) < mCellsPerRow) mHorizontal.push_back({s, cell, w});
                  });
    // 255 * 257 = 65535 is the largest product that an unsigned 16-bit lane holds; a single weight
    // outside 0..257 sends Across to its scalar loop.
    for (const Weight& w : mHorizontal) mNarrowWeights = mNarrowWeights && w.weight >= 0 && w.weight <= 257;
    // Only rows 1..destHeight reach the picture (row 0 and those past the end are margins).
    std::vector<Weight> vertical;
    FilterWeights(window.y, window.height, srcRect.y, srcRect.height, destHeight, 256,
                  [&](int32_t s, int32_t row, int32_t w) {
                      if (row >= 1 && row <= destHeight) vertical.push_back({s, row, w});
                  });
    // Row reads a destination row's entries as one unbroken run, and TapRows takes a row's first
    // entry as the upper tap, so the sort must keep equal rows in their order.
    std::stable_sort(vertical.begin(), vertical.end(), [](const Weight& a, const Weight& b) { return a.cell < b.cell; });
    mVertical = std::move(vertical);
    // Every row starts out at the end of the list. Walking the entries backwards leaves each row's
    // first index, and the running minimum from the right gives rows without entries the start of
    // the next one. Entries for rows 1, 1, 3, 3 with destHeight 3 give 4, 0, 4, 2, 4 and then 0,
    // 0, 2, 2, 4; row 2 starts at an entry of row 3, so the loop in Row ends at once.
    mVerticalStart.assign(static_cast<size_t>(destHeight) + 2, mVertical.size());
    for (size_t k = mVertical.size(); k-- > 0;) mVerticalStart[static_cast<size_t>(mVertical[k].cell)] = k;
    for (size_t r = mVerticalStart.size() - 1; r-- > 0;) mVerticalStart[r] = std::min(mVerticalStart[r], mVerticalStart[r + 1]);
    mDown.resize(mCellsPerRow);
    mValues.resize(mWidth);
    if (path == Path::kFastest) SetUpTwoTap(destWidth, destHeight);
}

void SmoothStretchRows::SetUpTwoTap(int32_t destWidth, int32_t destHeight) {
    // An enlarging filter gives each cell two entries in column order; with horizontal weights
    // summing to at most 257 a cell's channel sum fits 16 bits, with vertical ones summing to at
    // most 256 a row's sum stays below 2^24, so no value needs the clamp to 255.
    if (mHorizontal.size() != 2 * static_cast<size_t>(destWidth) || mVertical.size() != 2 * static_cast<size_t>(destHeight))
        return;
    // The entry count alone does not prove two taps per cell: at equal size the shrinking branch
    // can also give two entries per sample, but for cells 1 and 2, which the cell test refuses. A
    // return here leaves mTwoTap false, and Values goes on using the cell sums.
    for (size_t j = 0; j < mWidth; ++j) {
        const Weight& a = mHorizontal[2 * j];
        const Weight& b = mHorizontal[2 * j + 1];
        if (a.cell != static_cast<int32_t>(j) + 1 || b.cell != a.cell || a.weight < 0 || b.weight < 0 ||
            a.weight + b.weight > 257)
            return;
    }
    for (size_t i = 0; i < static_cast<size_t>(destHeight); ++i) {
        const Weight& a = mVertical[2 * i];
        const Weight& b = mVertical[2 * i + 1];
        if (a.cell != static_cast<int32_t>(i) + 1 || b.cell != a.cell || a.weight < 0 || b.weight < 0 ||
            a.weight + b.weight > 256)
            return;
    }
    mTapSample.resize(2 * mWidth);
    mTapWeight.resize(8 * mWidth);
    mTapFirst.resize(mWidth);
    mTapSecond.resize(mWidth);
    mPairFirst.resize(mWidth);
    mPairSecond.resize(mWidth);
    for (size_t j = 0; j < mWidth; ++j) {
        for (int k = 0; k < 2; ++k) {
            const Weight& w = mHorizontal[2 * j + k];
            mTapSample[2 * j + k] = w.sample;
            for (int lane = 0; lane < 4; ++lane) mTapWeight[8 * j + 4 * k + lane] = static_cast<uint16_t>(w.weight);
        }
        mTapFirst[j] = mHorizontal[2 * j].sample;
        mTapSecond[j] = mHorizontal[2 * j + 1].sample;
        // Multiplying by 0x10001 copies the weight into both 16-bit halves: 100 (0x64) becomes
        // 0x00640064. It needs a weight below 65536, which the checks above ensure.
        mPairFirst[j] = static_cast<uint32_t>(mHorizontal[2 * j].weight) * 0x10001u;
        mPairSecond[j] = static_cast<uint32_t>(mHorizontal[2 * j + 1].weight) * 0x10001u;
    }
    // ColumnsReaching searches both tap lists by bisection, which is valid only if neither ever
    // decreases.
    mMonotone = true;
    for (size_t j = 1; j < mWidth; ++j)
        mMonotone = mMonotone && mTapFirst[j] >= mTapFirst[j - 1] && mTapSecond[j] >= mTapSecond[j - 1];
    // Blocks of eight columns whose taps lie within eight pixels of the window read them with
    // one load (kept inside the window's row).
    mBlockBase.assign(mWidth / 8, -1);
    mLocalFirst.assign(mWidth, 0);
    mLocalSecond.assign(mWidth, 0);
    if (mWindowWidth >= 8) {
        for (size_t k = 0; k < mBlockBase.size(); ++k) {
            // Moving the base left keeps base + 8 within the window. With a window of 10 pixels
            // and a block whose taps run from 6 to 9, the base is 2 and the taps lie at 4 to 7
            // from it.
            const int32_t base = std::min(mTapFirst[8 * k], mWindowWidth - 8);
            bool inside = true;
            for (size_t j = 8 * k; j < 8 * k + 8; ++j) {
                mLocalFirst[j] = mTapFirst[j] - base;
                mLocalSecond[j] = mTapSecond[j] - base;
                inside = inside && mLocalFirst[j] >= 0 && mLocalFirst[j] < 8 && mLocalSecond[j] >= 0 && mLocalSecond[j] < 8;
            }
            // Other blocks keep -1, which makes AcrossAvx2 gather their pixels one by one; so does
            // every block of a window narrower than 8 pixels.
            if (inside) mBlockBase[k] = base;
        }
    }
    // Room for a whole vector past the last column.
    for (auto& row : mAcross16) row.assign(4 * mWidth + 8 * 4, 0);
    // Set last, since TapRows and Values use the tables above without checking them again.
    mTwoTap = true;
}

void SmoothStretchRows::ColumnsReaching(int32_t first, int32_t last, int32_t& begin, int32_t& end) const {
    // Without ordered taps no range can be found by bisection, so the whole row counts as reached.
    if (!mMonotone) {
        begin = 0, end = static_cast<int32_t>(mWidth);
        return;
    }
    // A column before `begin` has both taps left of `first`, one from `end` on both right of `last`.
    auto from = [&](const std::vector<int32_t>& taps) {
        return static_cast<int32_t>(std::lower_bound(taps.begin(), taps.end(), first) - taps.begin());
    };
    auto past = [&](const std::vector<int32_t>& taps) {
        return static_cast<int32_t>(std::upper_bound(taps.begin(), taps.end(), last) - taps.begin());
    };
    // A column counts if either of its taps hits the range, hence the wider bound on both sides.
    // With first taps 0, 0, 1, 1, 2 and second taps 1, 1, 2, 2, 2, pixel 1 alone gives begin =
    // min(2, 0) = 0 and end = max(4, 2) = 4.
    begin = std::min(from(mTapFirst), from(mTapSecond));
    end = std::max(past(mTapFirst), past(mTapSecond));
}

int SmoothStretchRows::Across16(int32_t sourceRow, int32_t keep) {
    for (int k = 0; k < 2; ++k)
        if (mAcross16Row[k] == sourceRow) return k;
    // The slot holding the other tap's row must survive, as TapRows uses both at once. Going from
    // rows 5, 6 to rows 6, 7, row 6 stays in its slot and row 7 replaces row 5.
    const int slot = mAcross16Row[0] == keep ? 1 : 0;
    mAcross16Row[slot] = sourceRow;
    uint16_t* out = mAcross16[slot].data();
    const uint32_t* in = mRows.Row(sourceRow);
    int32_t begin = 0, end = 0, first = 0, last = 0;
    if (DrawnPixels(in, mWindowWidth, first, last)) ColumnsReaching(first, last, begin, end);
    // Whole vectors from a multiple of eight; columns computed beyond the reaching ones are 0.
    size_t j = static_cast<size_t>(begin) / 8 * 8;
    const size_t stop = static_cast<size_t>(end);
    // A source row without drawn pixels computes nothing and is recorded as the empty range 0, 0;
    // the clearing further down then wipes all the slot held before.
    const size_t computedFrom = begin < end ? j : 0;
    const int32_t* taps = mTapSample.data();
    const uint16_t* weights = mTapWeight.data();
    if (begin < end) {
#if VORN_SMOOTH_AVX2
        // The build may contain AVX2 code that is not the kernel in use at run time, so the choice
        // is made here. The loops below carry on from the `j` it returns.
        if (blend::CurrentIsa() == blend::Isa::kAvx2)
            j = AcrossAvx2(out, in, mTapFirst.data(), mTapSecond.data(), mBlockBase.data(), mLocalFirst.data(),
                           mLocalSecond.data(), mPairFirst.data(), mPairSecond.data(), j, stop, mWidth);
#endif
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; j < stop && j + 2 <= mWidth; j += 2) {
            // Columns j and j + 1 in the low and high halves; products and sums fit 16 bits.
            const __m128i firstPixels = _mm_unpacklo_epi8(
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(in[taps[2 * j]])),
                                   _mm_cvtsi32_si128(static_cast<int>(in[taps[2 * j + 2]]))),
                zero);
            const __m128i secondPixels = _mm_unpacklo_epi8(
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(in[taps[2 * j + 1]])),
                                   _mm_cvtsi32_si128(static_cast<int>(in[taps[2 * j + 3]]))),
                zero);
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * j));
            const __m128i w2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * j + 8));
            // Each load holds one column's first weight four times, then its second; unpacking
            // gathers the first weights of both columns in w0 and the second ones in w1.
            const __m128i w0 = _mm_unpacklo_epi64(w, w2), w1 = _mm_unpackhi_epi64(w, w2);
            const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(firstPixels, w0), _mm_mullo_epi16(secondPixels, w1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * j), sum);
        }
#endif
        // Takes the columns no vector loop could finish, such as the last one of an odd width.
        for (; j < stop; ++j) {
            const uint32_t p = in[taps[2 * j]], q = in[taps[2 * j + 1]];
            const uint32_t w0 = weights[8 * j], w1 = weights[8 * j + 4];
            for (int c = 0; c < 4; ++c)
                out[4 * j + static_cast<size_t>(c)] =
                    static_cast<uint16_t>(((p >> (8 * c)) & 0xFF) * w0 + ((q >> (8 * c)) & 0xFF) * w1);
        }
    }
    // `j` may lie past `stop` after a whole vector; the range must cover everything written.
    const size_t computedTo = begin < end ? j : 0;
    // What the slot held outside the new columns goes back to 0.
    Columns& filled = mFilled[slot];
    const size_t oldFrom = static_cast<size_t>(filled.begin), oldTo = static_cast<size_t>(filled.end);
    if (oldFrom < oldTo) {
        // Only the old columns to the left and right of the new range need clearing. If the slot
        // held 0..16 and 8..12 are new, 0..8 and 12..16 are cleared; with no new columns, `cut` is
        // oldTo and the first fill clears the whole old range.
        const size_t cut = computedFrom < computedTo ? computedFrom : oldTo;
        if (oldFrom < std::min(cut, oldTo)) std::fill(out + 4 * oldFrom, out + 4 * std::min(cut, oldTo), uint16_t{0});
        const size_t resume = computedFrom < computedTo ? std::max(computedTo, oldFrom) : oldTo;
        if (resume < oldTo) std::fill(out + 4 * resume, out + 4 * oldTo, uint16_t{0});
    }
    filled.begin = static_cast<int32_t>(computedFrom);
    filled.end = static_cast<int32_t>(computedTo);
    return slot;
}

SmoothStretchRows::Taps SmoothStretchRows::TapRows(int32_t i) {
    // Plain indexing by 2i works because SetUpTwoTap has checked that entries 2i and 2i + 1 belong
    // to row i + 1.
    const Weight& a = mVertical[2 * static_cast<size_t>(i)];
    const Weight& b = mVertical[2 * static_cast<size_t>(i) + 1];
    const int top = Across16(a.sample, b.sample);
    const int bottom = Across16(b.sample, a.sample);
    const Columns& t = mFilled[top];
    const Columns& u = mFilled[bottom];
    Taps taps{mAcross16[top].data(), mAcross16[bottom].data(), a.weight, b.weight, 0, 0};
    // An empty range is stored as 0, 0, so it must be left out of the union: taking the minimum
    // with it would pull `begin` down to 0.
    if (t.begin < t.end && u.begin < u.end) {
        taps.begin = std::min(t.begin, u.begin);
        taps.end = std::max(t.end, u.end);
    } else if (t.begin < t.end) {
        taps.begin = t.begin, taps.end = t.end;
    } else {
        taps.begin = u.begin, taps.end = u.end;
    }
    return taps;
}

const uint32_t* SmoothStretchRows::Values(int32_t i, int32_t* begin, int32_t* end) {
    // The general path needs the clamp, since the bound that SetUpTwoTap proves holds only for its
    // two taps.
    if (!mTwoTap) {
        const Cell* cells = Row(i);
        for (size_t j = 0; j < mWidth; ++j) {
            uint32_t word = 0;
            for (int c = 0; c < 4; ++c)
                word |= std::min(static_cast<uint32_t>(cells[j].c[c]) >> 16, 255u) << (8 * c);
            mValues[j] = word;
        }
        if (begin != nullptr) *begin = 0;
        if (end != nullptr) *end = static_cast<int32_t>(mWidth);
        return mValues.data();
    }
    const Taps taps = TapRows(i);
    const uint16_t* top = taps.top;
    const uint16_t* bottom = taps.bottom;
    // Whole vectors from a multiple of eight, to the end of the reaching columns.
    size_t j = static_cast<size_t>(taps.begin) / 8 * 8;
    // `stop + 7` in the AVX2 call lets a block start wherever j < stop: with stop = 10 the block
    // at 8 passes, as 16 <= 17, and with stop = 8 it does not. The extra columns mix sums of 0 and
    // come out as 0.
    const size_t stop = static_cast<size_t>(taps.end);
    const size_t from = taps.begin < taps.end ? j : 0;
#if VORN_SMOOTH_AVX2
    if (blend::CurrentIsa() == blend::Isa::kAvx2)
        j = MixRowsAvx2(mValues.data(), top, bottom, j, std::min(mWidth, stop + 7), taps.topWeight, taps.bottomWeight);
#endif
#if defined(__SSE2__)
    const __m128i wa = _mm_set1_epi16(static_cast<short>(taps.topWeight));
    const __m128i wb = _mm_set1_epi16(static_cast<short>(taps.bottomWeight));
    for (; j < stop && j + 4 <= mWidth; j += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mValues.data() + j),
                         _mm_packus_epi16(MixTwoColumnsSse2(top, bottom, 4 * j, wa, wb),
                                          MixTwoColumnsSse2(top, bottom, 4 * j + 8, wa, wb)));
#endif
    const uint32_t wa32 = static_cast<uint32_t>(taps.topWeight), wb32 = static_cast<uint32_t>(taps.bottomWeight);
    // A channel mix is at most 65535 * 256, below 2^24, so it fits 32 bits and the shifted value
    // fits a byte.
    for (; j < stop; ++j) {
        uint32_t word = 0;
        for (size_t c = 0; c < 4; ++c)
            word |= (top[4 * j + c] * wa32 + bottom[4 * j + c] * wb32) >> 16 << (8 * c);
        mValues[j] = word;
    }
    const size_t to = taps.begin < taps.end ? std::max(j, stop) : 0;
    if (begin != nullptr && end != nullptr) {
        *begin = static_cast<int32_t>(from);
        *end = static_cast<int32_t>(to);
    } else {
        // mValues still holds an earlier row outside the computed range, so a caller that did not
        // ask for the bounds gets those columns cleared.
        std::fill(mValues.begin(), mValues.begin() + static_cast<ptrdiff_t>(from), 0u);
        std::fill(mValues.begin() + static_cast<ptrdiff_t>(to), mValues.end(), 0u);
    }
    return mValues.data();
}

const SmoothStretchRows::Cell* SmoothStretchRows::Across(int32_t sourceRow) {
    for (int k = 0; k < 2; ++k)
        if (mAcrossRow[k] == sourceRow) return mAcross[k].data();
    // The two slots are refilled in turn, so the row fetched last outlives one more fetch. A
    // source row shared by the end of one destination row and the start of the next is therefore
    // filtered once. Row uses up each returned pointer before asking for another source row.
    const int slot = mNextSlot;
    mNextSlot ^= 1;
    std::vector<Cell>& cells = mAcross[slot];
    // The passes below add to the cells, so they must start from 0.
    cells.assign(mCellsPerRow, Cell{});
    mAcrossRow[slot] = sourceRow;
    const uint32_t* in = mRows.Row(sourceRow);
#if defined(__SSE2__)
    if (mNarrowWeights) {
        // Each channel times its weight fits 16 bits; the four sums add in 32-bit lanes.
        const __m128i zero = _mm_setzero_si128();
        for (const Weight& w : mHorizontal) {
            const __m128i p = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(in[w.sample])), zero);
            const __m128i product = _mm_mullo_epi16(p, _mm_set1_epi16(static_cast<short>(w.weight)));
            auto* cell = reinterpret_cast<__m128i*>(cells[static_cast<size_t>(w.cell)].c);
            // Unpacking with zero widens the product as unsigned; 65535 would turn negative if its
            // sign were extended.
            _mm_storeu_si128(cell, _mm_add_epi32(_mm_loadu_si128(cell), _mm_unpacklo_epi16(product, zero)));
        }
        return cells.data();
    }
#endif
    for (const Weight& w : mHorizontal) {
        const uint32_t p = in[w.sample];
        Cell& c = cells[static_cast<size_t>(w.cell)];
        c.c[0] += static_cast<int32_t>(p & 0xFF) * w.weight;
        c.c[1] += static_cast<int32_t>((p >> 8) & 0xFF) * w.weight;
        c.c[2] += static_cast<int32_t>((p >> 16) & 0xFF) * w.weight;
        c.c[3] += static_cast<int32_t>(p >> 24) * w.weight;
    }
    return cells.data();
}

// Adds up the source rows that weigh on destination row i. The sums start from 0 on each call, so
// a row without entries yields cells of 0.
const SmoothStretchRows::Cell* SmoothStretchRows::Row(int32_t i) {
    std::fill(mDown.begin(), mDown.end(), Cell{});
    // Weights number their rows from 1, as 0 is the margin.
    const size_t row = static_cast<size_t>(i) + 1;
    for (size_t k = mVerticalStart[row]; k < mVertical.size() && mVertical[k].cell == static_cast<int32_t>(row); ++k) {
        const Cell* in = Across(mVertical[k].sample);
        const int32_t w = mVertical[k].weight;
        for (size_t j = 0; j < mCellsPerRow; ++j)
            for (int c = 0; c < 4; ++c) mDown[j].c[c] += in[j].c[c] * w;
    }
    // Cell 0 is the left margin, so the caller's column 0 is cell 1.
    return mDown.data() + 1;
}
