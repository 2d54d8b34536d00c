/*
 * Interpolates vertices along an edge and clips textured polygons, either to the unit square of
 * texture coordinates or to a screen rectangle. The clippers run four passes, one for each side,
 * naming the coordinate by its component number and swapping two lists between passes.
 * DrawClippedPolygon clips by screen position and draws what is left as a triangle fan.
 */
#include "graphics/d3d/D3DVertices.h"

using namespace platform;

namespace {

uint32_t LerpColor(uint32_t a, uint32_t b, float t) {
    if (a == b) return a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
        // Halfway from 0 to 255 is 127.5, stored as 127. The line below holds the result to one
        // byte, so a t slightly outside 0 to 1 cannot spill into the next channel.
        const int32_t c = static_cast<int32_t>(ca + (cb - ca) * t);  // toward zero
        out |= static_cast<uint32_t>(c < 0 ? 0 : (c > 255 ? 255 : c)) << shift;
    }
    return out;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

float GetTLVertexComponent(const TLVertex& v, int component) {
    switch (component) {
        case 0: return v.x;
        case 1: return v.y;
        case 2: return v.z;
        case 3: return v.u;
        case 4: return v.v;
        default: return 0;
    }
}

TLVertex LerpTLVertex(const TLVertex& a, const TLVertex& b, float t) {
    // Fields not set below, z among them, keep the value of a instead of being interpolated.
    TLVertex r = a;
    r.x = Lerp(a.x, b.x, t);
    r.y = Lerp(a.y, b.y, t);
    r.u = Lerp(a.u, b.u, t);
    r.v = Lerp(a.v, b.v, t);
    r.color = LerpColor(a.color, b.color, t);
    return r;
}

float GetVertex3DComponent(const D3DVertex3D& v, int component) {
    switch (component) {
        case 0: return v.x;
        case 1: return v.y;
        case 2: return v.z;
        case 3: return v.u;
        case 4: return v.v;
        case 5: return v.u2;
        case 6: return v.v2;
        default: return 0;
    }
}

D3DVertex3D LerpVertex3D(const D3DVertex3D& a, const D3DVertex3D& b, float t) {
    D3DVertex3D r = a;
    r.x = Lerp(a.x, b.x, t);
    r.y = Lerp(a.y, b.y, t);
    r.z = Lerp(a.z, b.z, t);
    r.u = Lerp(a.u, b.u, t);
    r.v = Lerp(a.v, b.v, t);
    r.u2 = Lerp(a.u2, b.u2, t);
    r.v2 = Lerp(a.v2, b.v2, t);
    r.color = LerpColor(a.color, b.color, t);
    return r;
}

void ClipTLVerticesToUnitUV(VertexList<TLVertex>& list) {
    VertexList<TLVertex> other;
    // Each pass reads one list and writes the other, so an even number of passes leaves the result
    // in the caller's list.
    ClipTLPolygonMin(list, other, 3, 0.0f);
    ClipTLPolygonMin(other, list, 4, 0.0f);
    ClipTLPolygonMax(list, other, 3, 1.0f);
    ClipTLPolygonMax(other, list, 4, 1.0f);
}

void ClipVertex3DToUnitUV(VertexList<D3DVertex3D>& list) {
    VertexList<D3DVertex3D> other;
    ClipVertex3DPolygonMin(list, other, 3, 0.0f);
    ClipVertex3DPolygonMin(other, list, 4, 0.0f);
    ClipVertex3DPolygonMax(list, other, 3, 1.0f);
    ClipVertex3DPolygonMax(other, list, 4, 1.0f);
}

// Overwrites the caller's list with the clipped polygon. A clip with x = 10 and width = 20 keeps
// what lies between 10 and 30.
void DrawClippedPolygon(const IntRect& clip, VertexList<TLVertex>& list, Direct3DDevice& device) {
    VertexList<TLVertex> other;
    ClipTLPolygonMin(list, other, 0, static_cast<float>(clip.x));
    ClipTLPolygonMin(other, list, 1, static_cast<float>(clip.y));
    ClipTLPolygonMax(list, other, 0, static_cast<float>(clip.x + clip.width));
    ClipTLPolygonMax(other, list, 1, static_cast<float>(clip.y + clip.height));
    // Fewer than three vertices enclose no area, as when the polygon lies wholly outside the clip.
    if (list.Count() > 2)
        CheckD3DResult(device.DrawPrimitive(D3DPT_TRIANGLEFAN, kTLVertexFormat, list.Data(),
                                            static_cast<uint32_t>(list.Count()), D3DDP_WAIT),
                       "DrawPrimitive (Tri) 2");
}
