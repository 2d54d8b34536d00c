/*
 * Cuts a triangle to a rectangle by passing its vertex list through four half-plane clips in turn:
 * left, right, top, bottom. ClipPolygon does the walking for each side, and LerpVertex makes the
 * crossing points in the caller's pool. The result mixes pointers to the caller's own vertices
 * with pointers into the pool, so it stays usable only while both live and until the pool serves
 * another triangle.
 */
#include "raster/TriangleClipper.h"

namespace {

const TriVertex* LerpVertex(const TriVertex& outside, const TriVertex& inside, float t, ClipVertexPool& pool) {
    // There is no bounds check here: on a convex polygon each pass makes at most two crossings, so
    // a triangle uses at most 8 of the 64 entries.
    TriVertex& out = pool.vertices[pool.count++];
    out.x = outside.x + (inside.x - outside.x) * t;
    out.y = outside.y + (inside.y - outside.y) * t;
    out.u = outside.u + (inside.u - outside.u) * t;
    out.v = outside.v + (inside.v - outside.v) * t;
    // A NaN t comes only from a non-finite coordinate, whose triangle is not drawn; it
    // must not reach the integer conversion.
    const float colorT = (t >= 0.0f && t <= 1.0f) ? t : 0.0f;
    uint32_t color = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const int from = static_cast<int>((outside.color >> shift) & 0xff);
        const int to = static_cast<int>((inside.color >> shift) & 0xff);
        // With colorT within 0 to 1 the value stays a byte and cannot spill into its neighbour.
        // The cast drops the fraction, so 0 to 255 at 0.5 gives 127.
        const int value = static_cast<int>(static_cast<float>(from) + static_cast<float>(to - from) * colorT);
        color |= static_cast<uint32_t>(value) << shift;
    }
    out.color = color;
    return &out;
}

// Input and output must be different arrays, since entries are written while later ones, and the
// first, are still to be read. One vertex outside turns a triangle into four vertices; two outside
// leave three.
template <typename IsOutside, typename Lerp>
int ClipPolygon(const TriVertex** output, const TriVertex* const* input, IsOutside isOutside, Lerp lerp) {
    int count = 0;
    while (input[count]) ++count;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const TriVertex* s = input[i];
        const TriVertex* next = input[i + 1 < count ? i + 1 : 0];
        const bool sOut = isOutside(*s);
        const bool nextOut = isOutside(*next);
        if (!sOut) {
            output[n++] = s;
            // The outside end goes first in both branches, so a shared edge gives the same rounded
            // point whichever way it is walked.
            if (nextOut) output[n++] = lerp(*next, *s);
        } else if (!nextOut) {
            output[n++] = lerp(*s, *next);
        }
    }
    output[n] = nullptr;
    return n;
}

}  // namespace

const TriVertex* LerpVertexAtX(const TriVertex& outside, const TriVertex& inside, float bound, ClipVertexPool& pool) {
    // The ends lie on different sides of the bound, so for finite values the divisor is not zero:
    // from -10 to 30 with bound 0, t is 0.25.
    const float t = (bound - outside.x) / (inside.x - outside.x);
    return LerpVertex(outside, inside, t, pool);
}

const TriVertex* LerpVertexAtY(const TriVertex& outside, const TriVertex& inside, float bound, ClipVertexPool& pool) {
    const float t = (bound - outside.y) / (inside.y - outside.y);
    return LerpVertex(outside, inside, t, pool);
}

int ClipPolygonMinX(const TriVertex** output, const TriVertex* const* input, float left, ClipVertexPool& pool) {
    return ClipPolygon(
        output, input, [left](const TriVertex& v) { return v.x < left; },
        [&](const TriVertex& o, const TriVertex& i) { return LerpVertexAtX(o, i, left, pool); });
}

int ClipPolygonMaxX(const TriVertex** output, const TriVertex* const* input, float right, ClipVertexPool& pool) {
    return ClipPolygon(
        output, input, [right](const TriVertex& v) { return v.x > right; },
        [&](const TriVertex& o, const TriVertex& i) { return LerpVertexAtX(o, i, right, pool); });
}

int ClipPolygonMinY(const TriVertex** output, const TriVertex* const* input, float top, ClipVertexPool& pool) {
    return ClipPolygon(
        output, input, [top](const TriVertex& v) { return v.y < top; },
        [&](const TriVertex& o, const TriVertex& i) { return LerpVertexAtY(o, i, top, pool); });
}

int ClipPolygonMaxY(const TriVertex** output, const TriVertex* const* input, float bottom, ClipVertexPool& pool) {
    return ClipPolygon(
        output, input, [bottom](const TriVertex& v) { return v.y > bottom; },
        [&](const TriVertex& o, const TriVertex& i) { return LerpVertexAtY(o, i, bottom, pool); });
}

int ClipTriangleToRect(const TriVertex* const* triangle, const TriVertex** output, float left, float right, float top,
                       float bottom, ClipVertexPool& pool) {
    const TriVertex* input[4] = {triangle[0], triangle[1], triangle[2], nullptr};
    pool.count = 0;
    // A triangle inside all four sides comes out as it went in; skip the passes.
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const TriVertex& v = *input[i];
        inside = inside && !(v.x < left) && !(v.x > right) && !(v.y < top) && !(v.y > bottom);
    }
    if (inside) {
        for (int i = 0; i < 4; ++i) output[i] = input[i];
        return 3;
    }
    const TriVertex* temp[kClipListSize];
    output[0] = nullptr;
    if (ClipPolygonMinX(temp, input, left, pool) < 3) return 0;
    if (ClipPolygonMaxX(output, temp, right, pool) < 3) return 0;
    // If this pass empties the polygon, output still holds the previous list, so callers must go
    // by the return value.
    if (ClipPolygonMinY(temp, output, top, pool) < 3) return 0;
    return ClipPolygonMaxY(output, temp, bottom, pool);
}
