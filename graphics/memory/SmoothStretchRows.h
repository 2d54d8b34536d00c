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

    // `rows` holds the window (left, top inside the source) of the source; srcRect is the real
    // rectangle of the source that fills destWidth x destHeight.
    SmoothStretchRows(const SourceRows& rows, const IntRect& window, const RealRect& srcRect, int32_t destWidth,
                      int32_t destHeight);

    // The destWidth cells of destination row i (0 <= i < destHeight). Valid until the next call.
    const Cell* Row(int32_t i);

private:
    struct Weight {
        int32_t sample, cell, weight;
    };
    const Cell* Across(int32_t sourceRow);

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
