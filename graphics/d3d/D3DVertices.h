#pragma once
// Vertex layouts of the 3D path, the vertex list that clipping works on, and the polygon
// clipping passes (Sutherland-Hodgman, one bound of one component per pass).
#include <cstdint>
#include <cstring>
#include <memory>

#include "graphics/d3d/D3DInterface.h"

// Pre-transformed screen vertex (D3DFVF_XYZRHW | DIFFUSE | SPECULAR | TEX1).
struct TLVertex {
    float x = 0, y = 0, z = 0, rhw = 1;
    uint32_t color = 0, specular = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(TLVertex) == 32);
inline constexpr uint32_t kTLVertexFormat = 0x1C4;

// Pre-transformed vertex with two texture coordinate sets (XYZRHW | DIFFUSE | TEX2).
struct TwoTextureTLVertex {
    float x = 0, y = 0, z = 0, rhw = 1;
    uint32_t color = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;
};
static_assert(sizeof(TwoTextureTLVertex) == 36);
inline constexpr uint32_t kTwoTextureVertexFormat = 0x244;

// Untransformed vertex that passes through the device matrices (XYZ | DIFFUSE | TEX2).
struct D3DVertex3D {
    float x = 0, y = 0, z = 0;
    uint32_t color = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;
};
static_assert(sizeof(D3DVertex3D) == 32);
inline constexpr uint32_t kVertex3DFormat = 0x242;

float GetTLVertexComponent(const TLVertex& v, int component);
TLVertex LerpTLVertex(const TLVertex& a, const TLVertex& b, float t);
float GetVertex3DComponent(const D3DVertex3D& v, int component);
D3DVertex3D LerpVertex3D(const D3DVertex3D& a, const D3DVertex3D& b, float t);

// A growable vertex list with room for 100 vertices inline, so that clipping ordinary
// polygons allocates nothing.
template <class V>
class VertexList {
public:
    VertexList() = default;
    VertexList(const VertexList&) = delete;
    VertexList& operator=(const VertexList&) = delete;

    void Reserve(int32_t n) {
        if (n <= mCapacity) return;
        auto block = std::make_unique<V[]>(static_cast<size_t>(n));
        for (int32_t i = 0; i < mCount; ++i) block[i] = mData[i];
        mHeap = std::move(block);
        mData = mHeap.get();
        mCapacity = n;
    }
    void Add(const V& v) {
        if (mCount == mCapacity) Reserve(mCapacity * 2);
        mData[mCount++] = v;
    }
    void Clear() { mCount = 0; }
    int32_t Count() const { return mCount; }
    V* Data() { return mData; }
    const V& operator[](int32_t i) const { return mData[i]; }
    V& operator[](int32_t i) { return mData[i]; }

private:
    V mInline[100];
    std::unique_ptr<V[]> mHeap;
    V* mData = mInline;
    int32_t mCount = 0;
    int32_t mCapacity = 100;
};

// One clipping pass: keeps the part of `in` where component >= bound (min) or < bound (max).
template <class V, bool Min>
void ClipPolygon(const VertexList<V>& in, VertexList<V>& out, int component, float bound,
                 float (*get)(const V&, int), V (*lerp)(const V&, const V&, float)) {
    out.Clear();
    const int32_t n = in.Count();
    if (n < 2) return;
    auto inside = [&](const V& v) {
        const float c = get(v, component);
        return Min ? c >= bound : c < bound;
    };
    const V* s = &in[n - 1];
    for (int32_t i = 0; i < n; ++i) {
        const V& p = in[i];
        const bool sIn = inside(*s), pIn = inside(p);
        if (sIn != pIn) {
            const float sc = get(*s, component), pc = get(p, component);
            out.Add(lerp(*s, p, (bound - sc) / (pc - sc)));
        }
        if (pIn) out.Add(p);
        s = &p;
    }
}

inline void ClipTLPolygonMin(const VertexList<TLVertex>& in, VertexList<TLVertex>& out, int c, float b) {
    ClipPolygon<TLVertex, true>(in, out, c, b, &GetTLVertexComponent, &LerpTLVertex);
}
inline void ClipTLPolygonMax(const VertexList<TLVertex>& in, VertexList<TLVertex>& out, int c, float b) {
    ClipPolygon<TLVertex, false>(in, out, c, b, &GetTLVertexComponent, &LerpTLVertex);
}
inline void ClipVertex3DPolygonMin(const VertexList<D3DVertex3D>& in, VertexList<D3DVertex3D>& out, int c, float b) {
    ClipPolygon<D3DVertex3D, true>(in, out, c, b, &GetVertex3DComponent, &LerpVertex3D);
}
inline void ClipVertex3DPolygonMax(const VertexList<D3DVertex3D>& in, VertexList<D3DVertex3D>& out, int c, float b) {
    ClipPolygon<D3DVertex3D, false>(in, out, c, b, &GetVertex3DComponent, &LerpVertex3D);
}

// Clip a list in place to u >= 0, v >= 0, u < 1, v < 1.
void ClipTLVerticesToUnitUV(VertexList<TLVertex>& list);
void ClipVertex3DToUnitUV(VertexList<D3DVertex3D>& list);
// Clips to the rectangle and draws what remains as a fan.
void DrawClippedPolygon(const IntRect& clip, VertexList<TLVertex>& list, platform::Direct3DDevice& device);
