#include "graphics/memory/SmoothStretchRows.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/memory/SourceRows.h"

namespace {

// Weights of a separable filter from `srcCount` window samples (starting at `first`, at real
// position `srcPos` and extent `srcSize`) onto `destCount` cells (cell 0 a margin); calls
// add(sample, cell, weight).
template <typename Add>
void FilterWeights(int32_t first, int32_t srcCount, double srcPos, double srcSize,
                   int32_t destCount, int32_t unit, Add add) {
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
        const double step = destCount == 1 ? srcSize / destCount : (srcSize - 1) / (destCount - 1);
        for (int32_t j = 0; j < destCount; ++j) {
            const double t = srcPos + j * step;
            const int32_t whole = static_cast<int32_t>(t);
            const int32_t w0 = static_cast<int32_t>((1 - (t - whole)) * unit);
            const int32_t s0 = std::clamp(whole - first, 0, srcCount - 1);
            const int32_t s1 = std::clamp(whole + 1 - first, 0, srcCount - 1);
            add(s0, j + 1, w0);
            add(s1, j + 1, unit - w0);
        }
    }
}

}  // namespace

SmoothStretchRows::SmoothStretchRows(const SourceRows& rows, const IntRect& window, const RealRect& srcRect,
                                     int32_t destWidth, int32_t destHeight)
    : mRows(rows), mCellsPerRow(static_cast<size_t>(destWidth) + 4) {
    FilterWeights(window.x, window.width, srcRect.x, srcRect.width, destWidth, 257,
                  [&](int32_t s, int32_t cell, int32_t w) {
                      if (cell >= 0 && static_cast<size_t>(cell) < mCellsPerRow) mHorizontal.push_back({s, cell, w});
                  });
    for (const Weight& w : mHorizontal) mNarrowWeights = mNarrowWeights && w.weight >= 0 && w.weight <= 257;
    // Only rows 1..destHeight reach the picture (row 0 and those past the end are margins).
    std::vector<Weight> vertical;
    FilterWeights(window.y, window.height, srcRect.y, srcRect.height, destHeight, 256,
                  [&](int32_t s, int32_t row, int32_t w) {
                      if (row >= 1 && row <= destHeight) vertical.push_back({s, row, w});
                  });
    std::stable_sort(vertical.begin(), vertical.end(), [](const Weight& a, const Weight& b) { return a.cell < b.cell; });
    mVertical = std::move(vertical);
    mVerticalStart.assign(static_cast<size_t>(destHeight) + 2, mVertical.size());
    for (size_t k = mVertical.size(); k-- > 0;) mVerticalStart[static_cast<size_t>(mVertical[k].cell)] = k;
    for (size_t r = mVerticalStart.size() - 1; r-- > 0;) mVerticalStart[r] = std::min(mVerticalStart[r], mVerticalStart[r + 1]);
    mDown.resize(mCellsPerRow);
}

const SmoothStretchRows::Cell* SmoothStretchRows::Across(int32_t sourceRow) {
    for (int k = 0; k < 2; ++k)
        if (mAcrossRow[k] == sourceRow) return mAcross[k].data();
    const int slot = mNextSlot;
    mNextSlot ^= 1;
    std::vector<Cell>& cells = mAcross[slot];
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

const SmoothStretchRows::Cell* SmoothStretchRows::Row(int32_t i) {
    std::fill(mDown.begin(), mDown.end(), Cell{});
    const size_t row = static_cast<size_t>(i) + 1;
    for (size_t k = mVerticalStart[row]; k < mVertical.size() && mVertical[k].cell == static_cast<int32_t>(row); ++k) {
        const Cell* in = Across(mVertical[k].sample);
        const int32_t w = mVertical[k].weight;
        for (size_t j = 0; j < mCellsPerRow; ++j)
            for (int c = 0; c < 4; ++c) mDown[j].c[c] += in[j].c[c] * w;
    }
    return mDown.data() + 1;
}
