#pragma once
// The smooth (filtered) stretch of a source window onto a destination size, one destination row
// at a time: each row's cells are the sums of its source rows' horizontal passes, so nothing
// is kept for the whole picture and nothing is cleared beyond a few rows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Rect.h"

class SourceRows;

class SmoothStretchRows {
public:
    // One cell of the filter: channel sums blue, green, red, alpha, each value << 16.
    struct Cell {
        int32_t c[4] = {0, 0, 0, 0};
    };

    // kGeneral keeps to the cell sums even where every cell has two taps each way (tests
    // compare the two).
    enum class Path { kFastest, kGeneral };

    // `rows` holds the window (left, top inside the source) of the source; srcRect is the real
    // rectangle of the source that fills destWidth x destHeight.
    SmoothStretchRows(const SourceRows& rows, const IntRect& window, const RealRect& srcRect, int32_t destWidth,
                      int32_t destHeight, Path path = Path::kFastest);

    // The destWidth cells of destination row i (0 <= i < destHeight). Valid until the next call.
    const Cell* Row(int32_t i);

    // The channel values of destination row i, each min(cell >> 16, 255), packed blue, green,
    // red, alpha from the low byte up. Valid until the next call of Row, Values or Taps. An
    // enlarging stretch (two taps per cell each way) computes them without cell sums, to the same
    // bits. With `begin` and `end` given, only the columns [begin, end) are set: every value
    // outside them is 0 (its taps all read 0, transparent black).
    const uint32_t* Values(int32_t i, int32_t* begin = nullptr, int32_t* end = nullptr);

    // True when Values takes the two-tap path.
    bool TwoTap() const { return mTwoTap; }

    // What the two-tap path mixes for destination row i (only when TwoTap()): each column's four
    // 16-bit channel sums (blue, green, red, alpha) of the upper and the lower source row, with
    // room for 8 columns past the end; each value is (top·topWeight + bottom·bottomWeight) >> 16.
    // Outside the columns [begin, end) both rows' sums are 0. Valid until the next call.
    struct Taps {
        const uint16_t* top;
        const uint16_t* bottom;
        int32_t topWeight, bottomWeight;
        int32_t begin, end;
    };
    Taps TapRows(int32_t i);

private:
    struct Weight {
        int32_t sample, cell, weight;
    };
    const Cell* Across(int32_t sourceRow);
    void SetUpTwoTap(int32_t destWidth, int32_t destHeight);
    // The two-tap horizontal pass of a source row: four 16-bit channel sums per column, kept for
    // the last two rows asked for; `keep` is a row whose slot must not be reused. Returns the
    // slot. Only columns that read a pixel of the row that is not 0 are computed; the slot is 0
    // outside mFilled[slot].
    int Across16(int32_t sourceRow, int32_t keep);
    // The columns whose taps reach the pixels [first, last] of a source row window.
    void ColumnsReaching(int32_t first, int32_t last, int32_t& begin, int32_t& end) const;

    const SourceRows& mRows;
    size_t mCellsPerRow;
    std::vector<Weight> mHorizontal;
    std::vector<Weight> mVertical;         // (source row, destination row + 1, weight), by row
    std::vector<size_t> mVerticalStart;    // first entry of each destination row in mVertical
    std::vector<Cell> mDown;
    std::vector<Cell> mAcross[2];
    int32_t mAcrossRow[2] = {-1, -1};
    int32_t mNextSlot = 0;
    bool mNarrowWeights = true;  // every horizontal weight 0..257: products fit 16 bits

    // Two taps per cell: each column's two samples and their weights (four lanes each), each
    // destination row's two source rows and weights.
    bool mTwoTap = false;
    size_t mWidth = 0;
    std::vector<int32_t> mTapSample;     // column j: 2j, 2j + 1
    std::vector<uint16_t> mTapWeight;    // column j: w0 x 4 at 8j, w1 x 4 at 8j + 4
    std::vector<int32_t> mTapFirst, mTapSecond;     // each column's samples, apart
    std::vector<uint32_t> mPairFirst, mPairSecond;  // each column's weights, twice in 16-bit halves
    std::vector<uint16_t> mAcross16[2];  // 4 lanes a column
    int32_t mAcross16Row[2] = {-1, -1};
    struct Columns {
        int32_t begin = 0, end = 0;
    };
    Columns mFilled[2];
    int32_t mWindowWidth = 0;
    bool mMonotone = false;  // taps never go left from column to column
    // Blocks of eight columns whose taps lie within eight pixels: the first pixel (-1 where they
    // do not), and each tap's place from it.
    std::vector<int32_t> mBlockBase;
    std::vector<int32_t> mLocalFirst, mLocalSecond;
    std::vector<uint32_t> mValues;
};

// A straight-alpha word of the stretched picture from its cells: what the stretch leaves on a
// transparent black image.
inline uint32_t SmoothWordOnClear(const SmoothStretchRows::Cell& cell) {
    auto value = [&](int k) {
        const uint32_t v = static_cast<uint32_t>(cell.c[k]) >> 16;
        return v < 255u ? v : 255u;
    };
    const uint32_t a = value(3);
    if (a == 0) return 0;
    return a << 24 | (a * value(2) >> 8) << 16 | (a * value(1) >> 8) << 8 | (a * value(0) >> 8);
}
