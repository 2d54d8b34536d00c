#pragma once
#include <cstdint>

#include "raster/TriVertex.h"

// Sutherland-Hodgman clipping of one triangle against the clip rectangle's float bounds.
// A point is inside when left <= x <= right and top <= y <= bottom (NaN counts as inside).
// Polygons are null-terminated lists of vertex pointers.

constexpr int kClipListSize = 64;

// The vertices made on the rectangle's sides. Each caller keeps its own (images are drawn
// on more than one thread), and it is emptied for every triangle.
struct ClipVertexPool {
    TriVertex vertices[kClipListSize];
    int count = 0;
};

// Clips the null-terminated three-vertex list `triangle` into `output` (kClipListSize
// entries); returns 0 or the 3 to 7 vertices of the clipped polygon.
int ClipTriangleToRect(const TriVertex* const* triangle, const TriVertex** output, float left, float right, float top,
                       float bottom, ClipVertexPool& pool);

int ClipPolygonMinX(const TriVertex** output, const TriVertex* const* input, float left, ClipVertexPool& pool);
int ClipPolygonMaxX(const TriVertex** output, const TriVertex* const* input, float right, ClipVertexPool& pool);
int ClipPolygonMinY(const TriVertex** output, const TriVertex* const* input, float top, ClipVertexPool& pool);
int ClipPolygonMaxY(const TriVertex** output, const TriVertex* const* input, float bottom, ClipVertexPool& pool);

// A new pool vertex where the segment from the outside vertex to the inside one meets
// x = bound (or y = bound).
const TriVertex* LerpVertexAtX(const TriVertex& outside, const TriVertex& inside, float bound, ClipVertexPool& pool);
const TriVertex* LerpVertexAtY(const TriVertex& outside, const TriVertex& inside, float bound, ClipVertexPool& pool);
