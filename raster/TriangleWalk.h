#pragma once
#include <cstdint>

#include "raster/SpanTypes.h"

// The edge walk that every span function shares: the three vertices sorted by y, the long
// edge and the two short edges walked row by row in 16.16, the attributes stepped across
// each row. Rows and columns follow the top-left rule.
//
// Attributes are FixedVertex fields kFirst .. kFirst + kCount - 1 (2 = alpha, 3 = red,
// 4 = green, 5 = blue, 6 = u, 7 = v). Wrapping arithmetic is done on unsigned types: an
// attribute that outruns 64 bits in a sliver gives meaningless colours, never a fault.
namespace triangle_walk {

inline int32_t Field(const FixedVertex& v, int index) {
    switch (index) {
        case 0: return v.x;
        case 1: return v.y;
        case 2: return v.alpha;
        case 3: return v.red;
        case 4: return v.green;
        case 5: return v.blue;
        case 6: return v.u;
        default: return v.v;
    }
}

inline int32_t Low32(int64_t value) { return static_cast<int32_t>(static_cast<uint64_t>(value)); }
inline int32_t Add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Sub32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int64_t Mul64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
constexpr int64_t kReciprocalOne = int64_t{1} << 48;

// A 16.16 quantity times a 32.32 reciprocal, as a 16.16 step (low 32 bits).
inline int32_t Step(int32_t delta, int64_t reciprocal) { return Low32(Mul64(delta, reciprocal) >> 32); }

// The x step of an edge, or false when it does not fit 16.16: such a sliver is skipped, so
// that the walk never leaves the triangle's bounds.
inline bool EdgeStep(int32_t dx, int64_t reciprocal, int32_t& step) {
    const __int128 exact = static_cast<__int128>(dx) * reciprocal;
    const __int128 shifted = exact >> 32;
    if (shifted < INT32_MIN || shifted > INT32_MAX) return false;
    step = static_cast<int32_t>(shifted);
    return true;
}

inline bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The 16.16 ceiling as a pixel index, for any 32-bit value.
inline int32_t CeilIndex(int32_t a) { return static_cast<int32_t>((int64_t{a} + 0xffff) >> 16); }

// Calls row(rowBytes, firstColumn, count, attributes, steps) for every row that has pixels.
// `attributes` holds the values at the first pixel, `steps` the per-pixel steps.
template <int kFirst, int kCount, typename RowFunction>
inline void WalkTriangle(const FixedVertex* vertices, void* destBits, uint32_t destPitch, int bytesPerPixel,
                         RowFunction&& row) {
    const FixedVertex* a = &vertices[0];
    const FixedVertex* b = &vertices[1];
    if (vertices[1].y < vertices[0].y) {
        a = &vertices[1];
        b = &vertices[0];
    }
    const FixedVertex* c = &vertices[2];
    if (c->y < b->y) {
        const FixedVertex* t = b;
        b = c;
        c = t;
    }
    if (b->y < a->y) {
        const FixedVertex* t = a;
        a = b;
        b = t;
    }

    const int32_t rowA = CeilIndex(a->y);
    const int32_t rowB = CeilIndex(b->y);
    const int32_t rowC = CeilIndex(c->y);
    if (rowA == rowC) return;

    // Vertices whose distances do not fit 16.16 are beyond anything a destination holds.
    const int32_t xs[3] = {a->x, b->x, c->x};
    int32_t minX = xs[0], maxX = xs[0];
    for (int32_t x : xs) {
        minX = x < minX ? x : minX;
        maxX = x > maxX ? x : maxX;
    }
    if (!FitsInt32(int64_t{maxX} - minX) || !FitsInt32(int64_t{c->y} - a->y)) return;

    const int64_t invAC = kReciprocalOne / Sub32(c->y, a->y);
    int32_t dxdyAC = 0;
    if (!EdgeStep(Sub32(c->x, a->x), invAC, dxdyAC)) return;
    int32_t dAttrDyAC[kCount > 0 ? kCount : 1] = {};
    for (int i = 0; i < kCount; ++i) {
        dAttrDyAC[i] = Step(Sub32(Field(*c, kFirst + i), Field(*a, kFirst + i)), invAC);
    }

    const int32_t abY = Sub32(b->y, a->y);
    const int32_t xACB = Add32(a->x, Low32(Mul64(dxdyAC, abY) >> 16));
    if (b->x == xACB) return;

    const int32_t preA = Sub32(static_cast<int32_t>(static_cast<uint32_t>(rowA) << 16), a->y);
    int32_t xL = Add32(a->x, Low32(Mul64(dxdyAC, preA) >> 16));
    int32_t attrL[kCount > 0 ? kCount : 1] = {};
    int32_t dAttrDx[kCount > 0 ? kCount : 1] = {};
    const int64_t invW = kReciprocalOne / Sub32(b->x, xACB);
    for (int i = 0; i < kCount; ++i) {
        attrL[i] = Add32(Field(*a, kFirst + i), Low32(Mul64(dAttrDyAC[i], preA) >> 16));
        const int64_t attrACB = int64_t{Field(*a, kFirst + i)} + (Mul64(dAttrDyAC[i], abY) >> 16);
        dAttrDx[i] = Low32(Mul64(static_cast<int64_t>(static_cast<uint64_t>(int64_t{Field(*b, kFirst + i)}) -
                                                      static_cast<uint64_t>(attrACB)),
                                 invW) >>
                           32);
    }
    const bool longIsLeft = xACB < b->x;

    // Columns stay within the triangle's own x range, whatever the rounding of the steps.
    const int32_t minColumn = CeilIndex(minX);
    const int32_t maxColumnEnd = CeilIndex(maxX);

    const intptr_t stride = bytesPerPixel == 4 ? static_cast<intptr_t>(destPitch >> 2) * 4
                                               : static_cast<intptr_t>(destPitch >> 1) * 2;
    uint8_t* rowBytes = static_cast<uint8_t*>(destBits) + static_cast<intptr_t>(rowA) * stride;

    auto rowStep = [&](int32_t xS) {
        const int32_t left = longIsLeft ? xL : xS;
        const int32_t right = longIsLeft ? xS : xL;
        int32_t first = CeilIndex(left);
        int32_t end = CeilIndex(right);
        first = first < minColumn ? minColumn : first;
        end = end > maxColumnEnd ? maxColumnEnd : end;
        if (end <= first) return;
        const int32_t firstFixed = static_cast<int32_t>(static_cast<uint32_t>(first) << 16);
        const int32_t offset = Sub32(firstFixed, xL);
        int32_t attributes[kCount > 0 ? kCount : 1] = {};
        for (int i = 0; i < kCount; ++i) {
            attributes[i] = Add32(attrL[i], Low32(Mul64(dAttrDx[i], offset) >> 16));
        }
        row(rowBytes, first, end - first, attributes, dAttrDx);
    };
    auto advance = [&](int32_t& xS, int32_t dxdyShort) {
        xL = Add32(xL, dxdyAC);
        xS = Add32(xS, dxdyShort);
        for (int i = 0; i < kCount; ++i) attrL[i] = Add32(attrL[i], dAttrDyAC[i]);
        rowBytes += stride;
    };

    // Every edge step is formed before the first row, so that a sliver is skipped whole.
    int32_t dxdyAB = 0;
    int32_t dxdyBC = 0;
    if (rowB != rowA && !EdgeStep(Sub32(b->x, a->x), kReciprocalOne / abY, dxdyAB)) return;
    const int32_t bcY = Sub32(c->y, b->y);
    if (rowC != rowB && !EdgeStep(Sub32(c->x, b->x), kReciprocalOne / bcY, dxdyBC)) return;

    if (rowB != rowA) {
        int32_t xS = Add32(a->x, Low32(Mul64(dxdyAB, preA) >> 16));
        for (int32_t r = rowA; r < rowB; ++r) {
            rowStep(xS);
            advance(xS, dxdyAB);
        }
    }
    if (rowC != rowB) {
        const int32_t preB = Sub32(static_cast<int32_t>(static_cast<uint32_t>(rowB) << 16), b->y);
        int32_t xS = Add32(b->x, Low32(Mul64(dxdyBC, preB) >> 16));
        for (int32_t r = rowB; r < rowC; ++r) {
            rowStep(xS);
            advance(xS, dxdyBC);
        }
    }
}

}  // namespace triangle_walk
