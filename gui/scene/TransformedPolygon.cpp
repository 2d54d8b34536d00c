// The convex polygon fill of the scene nodes, through the display's 3D device.
#include <vector>

#include "graphics/context/Graphics.h"
#include "graphics/d3d/D3DInterface.h"
#include "graphics/d3d/D3DVertices.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "gui/scene/TransformedDrawing.h"

namespace {

// The 3D device's normal and additive blending. Without a texture the vertex colour is what
// the stage passes on (the vertex-colour-only modes would take it twice).
constexpr int32_t kBlendNormal = 0;
constexpr int32_t kBlendAdditive = 1;

}  // namespace

void FillPolygonD3D(Graphics& g, const float* points, int32_t count) {
    if (points == nullptr || count < 3) return;
    auto* target = dynamic_cast<DDImage*>(g.mDestImage);
    if (target == nullptr || !target->UsesD3D() || target->mDDInterface == nullptr) return;
    D3DInterface* d3d = target->mDDInterface->mD3DInterface.get();
    if (d3d == nullptr || !d3d->PreDraw() || !d3d->mD3DDevice) return;
    // Source alpha over the target, or added to it.
    d3d->SetDrawMode(g.GetDrawMode() != 0 ? kBlendAdditive : kBlendNormal);
    if (CheckD3DResult(d3d->mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL")) return;
    // A second texture left by an earlier drawing would tint the fill.
    if (CheckD3DResult(d3d->mD3DDevice->SetTexture(1, nullptr), "SetTexture NULL")) return;
    const uint32_t colour = g.GetColor().ToArgb();
    std::vector<TLVertex> vertices(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        TLVertex& v = vertices[static_cast<size_t>(i)];
        v.x = points[2 * i] + g.mTransX;
        v.y = points[2 * i + 1] + g.mTransY;
        v.z = 0;
        v.rhw = 1.0f;
        v.color = colour;
        v.specular = 0;
        v.u = v.v = 0;
    }
    CheckD3DResult(d3d->mD3DDevice->DrawPrimitive(platform::D3DPT_TRIANGLEFAN, kTLVertexFormat, vertices.data(),
                                                  static_cast<uint32_t>(count), platform::D3DDP_WAIT),
                   "DrawPrimitive (FillPoly)");
}
