// The general form of a device's texel rectangles: their quads, drawn as DrawQuadStrips draws them.
#include <vector>

#include "devices/d3d/Direct3D.h"

namespace platform {
namespace {

// XYZRHW | DIFFUSE | SPECULAR | TEX1.
struct QuadVertex {
    float x = 0, y = 0, z = 0, rhw = 1;
    uint32_t diffuse = 0, specular = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(QuadVertex) == 32);
// 0x4 + 0x40 + 0x80 + 0x100. VertexStride gives 16 + 4 + 4 + 8 = 32 for it, which must equal the
// struct's size because DrawQuadStrips steps by that stride.
constexpr uint32_t kQuadVertexFormat = 0x1C4;

}  // namespace

HResult Direct3DDevice::DrawTexelRects(const D3DTexelRect* rects, uint32_t count, uint32_t diffuse, int32_t textureWidth,
                                       int32_t textureHeight, uint32_t flags) {
    // Comes before the null check, so an empty list may be null.
    if (count == 0) return D3D_OK;
    if (rects == nullptr || textureWidth <= 0 || textureHeight <= 0 || count > UINT32_MAX / 4) return DDERR_INVALIDPARAMS;
    // Reused by later calls on the thread. Old vertices survive the resize, so z, rhw and specular
    // hold their defaults only because nothing here writes them.
    thread_local std::vector<QuadVertex> quads;
    quads.resize(4 * static_cast<size_t>(count));
    const float tw = static_cast<float>(textureWidth), th = static_cast<float>(textureHeight);
    for (uint32_t i = 0; i < count; ++i) {
        const D3DTexelRect& r = rects[i];
        // With x = 10 and width = 4 the quad spans 9.5 to 13.5; pixel 10 lies half a texel in, at
        // the centre of texel u.
        const float left = static_cast<float>(r.x) - 0.5f, top = static_cast<float>(r.y) - 0.5f;
        const float right = left + static_cast<float>(r.width), bottom = top + static_cast<float>(r.height);
        const float u0 = static_cast<float>(r.u) / tw, v0 = static_cast<float>(r.v) / th;
        const float u1 = static_cast<float>(r.u + r.width) / tw, v1 = static_cast<float>(r.v + r.height) / th;
        QuadVertex* q = quads.data() + 4 * static_cast<size_t>(i);
        // Strip order: triangles 0-1-2 and 1-2-3 share the diagonal from bottom left to top right.
        q[0].x = left, q[0].y = top, q[0].diffuse = diffuse, q[0].u = u0, q[0].v = v0;
        q[1].x = left, q[1].y = bottom, q[1].diffuse = diffuse, q[1].u = u0, q[1].v = v1;
        q[2].x = right, q[2].y = top, q[2].diffuse = diffuse, q[2].u = u1, q[2].v = v0;
        q[3].x = right, q[3].y = bottom, q[3].diffuse = diffuse, q[3].u = u1, q[3].v = v1;
    }
    return DrawQuadStrips(kQuadVertexFormat, quads.data(), count, flags);
}

}  // namespace platform
