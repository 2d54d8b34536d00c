// Textured triangles of the renderer: screen triangles, 3D triangles through the device
// matrices, their wrapped and two-texture forms, and the centre-origin conversions.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/d3d/D3DInterface.h"
#include "graphics/d3d/D3DVertices.h"
#include "graphics/d3d/TexturePieceSet.h"
#include "graphics/memory/MemoryImage.h"
#include "raster/TriVertex.h"

using namespace platform;

namespace {

// Callers' triangles become device vertices with u and v scaled from the whole picture to piece
// steps, where one step is one texture of the picture's grid. A picture that fits in one texture
// is drawn in batches as it stands. A larger one is cut at the grid lines, so that each part is
// drawn with its own texture and coordinates from 0 to 1. Screen triangles take a shortcut for
// upright quads, and the centre-origin entry points shift their vertices before handing them to
// the 3D ones. Device states changed for wrapping or a second texture are put back before
// returning.
constexpr int32_t kBatch = 100;

// Gives SetTexture an owning pointer from a raw one, and null for null. The surface must already
// be owned by a shared_ptr, or shared_from_this has nothing to share.
DisplaySurfacePtr Shared(DisplaySurface* s) { return s != nullptr ? s->shared_from_this() : nullptr; }

// The pieces a triangle's texture coordinates (in piece steps) may touch, limited to the grid.
void PieceRange(const float* u, const float* v, const TexturePieceSet& set, int32_t& c0, int32_t& c1, int32_t& r0,
                int32_t& r1) {
    // The results are half-open ranges: columns c0 to c1 - 1 and rows r0 to r1 - 1. For u from 0.4
    // to 2.0 on a three-column grid, c0 is 0 and c1 is 2, so columns 0 and 1 are visited.
    // Coordinates wholly off the grid give an empty range.
    const float minU = std::min({u[0], u[1], u[2]}), maxU = std::max({u[0], u[1], u[2]});
    const float minV = std::min({v[0], v[1], v[2]}), maxV = std::max({v[0], v[1], v[2]});
    // Clamping happens while the value is still a float, so a huge coordinate can't overflow the
    // conversion to int.
    auto lo = [](float f, int32_t n) { return static_cast<int32_t>(std::clamp(std::floor(f), 0.0f, static_cast<float>(n))); };
    auto hi = [](float f, int32_t n) { return static_cast<int32_t>(std::clamp(std::ceil(f), 0.0f, static_cast<float>(n))); };
    c0 = lo(minU, set.mTexPieceCols);
    c1 = hi(maxU, set.mTexPieceCols);
    r0 = lo(minV, set.mTexPieceRows);
    r1 = hi(maxV, set.mTexPieceRows);
}

// Draws triangles whose u, v are in piece steps, over a single texture in batches or piece by
// piece clipped to each piece's unit square.
template <class V, class Clip>
void DrawOverPieces(Direct3DDevice& device, TexturePieceSet& set, const V* vertices, int32_t count, uint32_t format,
                    bool keepStageOne, Clip clip) {
    // Totals of at most one step mean that the front piece holds the whole picture. Vertices then
    // go to the device unclipped, so coordinates outside 0 to 1 are left to the device's
    // addressing mode.
    if (set.mMaxTotalU <= 1.0f && set.mMaxTotalV <= 1.0f) {
        if (CheckD3DResult(device.SetTexture(0, Shared(set.mPieces.front().texture.get())), "SetTexture gTexture"))
            return;
        // With keepStageOne the caller has already bound a second texture to stage 1, and clearing
        // it here would lose that texture.
        if (!keepStageOne && CheckD3DResult(device.SetTexture(1, nullptr), "SetTexture2 0")) return;
        // 250 triangles go out as 100, 100 and 50. A failed batch doesn't stop the ones after it.
        for (int32_t first = 0; first < count; first += kBatch) {
            const int32_t n = std::min(kBatch, count - first);
            CheckD3DResult(device.DrawPrimitive(D3DPT_TRIANGLELIST, format, vertices + 3 * first,
                                                static_cast<uint32_t>(3 * n), D3DDP_WAIT),
                           "DrawPrimitive (TriList)");
        }
        return;
    }
    const TexturePiece& firstPiece = set.mPieces.front();
    for (int32_t k = 0; k < count; ++k) {
        const V* tri = vertices + 3 * k;
        const float u[3] = {tri[0].u, tri[1].u, tri[2].u}, v[3] = {tri[0].v, tri[1].v, tri[2].v};
        int32_t c0, c1, r0, r1;
        PieceRange(u, v, set, c0, c1, r0, r1);
        for (int32_t row = r0; row < r1; ++row) {
            for (int32_t column = c0; column < c1; ++column) {
                const TexturePiece& piece = set.PieceAt(column, row);
                // Each piece starts from a fresh copy of the triangle, because moving, scaling and
                // clipping all change the vertices.
                VertexList<V> list;
                for (int i = 0; i < 3; ++i) {
                    V p = tri[i];
                    // Moves the piece's own square to 0..1, the range the clipper cuts to. This
                    // must come before the scaling below, which stretches from the piece's own
                    // origin.
                    p.u -= static_cast<float>(column);
                    p.v -= static_cast<float>(row);
                    // The last column and row have smaller textures than the grid step.
                    if (row == set.mTexPieceRows - 1) p.v *= static_cast<float>(firstPiece.height) / piece.height;
                    // If the first piece is 256 wide and the last 64, the last texture ends at a
                    // local u of 0.25, which becomes 1.0 here. Clipping at 1 then cuts exactly at
                    // the edge of the smaller texture.
                    if (column == set.mTexPieceCols - 1) p.u *= static_cast<float>(firstPiece.width) / piece.width;
                    list.Add(p);
                }
                clip(list);
                // The range comes from the triangle's bounding box, so a slanted triangle can miss
                // some of its pieces altogether and leave nothing to draw.
                if (list.Count() < 3) continue;
                if (CheckD3DResult(device.SetTexture(0, Shared(piece.texture.get())), "SetTexture gTexture")) continue;
                if (!keepStageOne && CheckD3DResult(device.SetTexture(1, nullptr), "SetTexture2 0")) continue;
                // A triangle clipped to a square stays convex but may gain corners, so it is drawn
                // as a fan of however many vertices are left.
                CheckD3DResult(device.DrawPrimitive(D3DPT_TRIANGLEFAN, format, list.Data(),
                                                    static_cast<uint32_t>(list.Count()), D3DDP_WAIT),
                               "DrawPrimitive (Tri) 4");
            }
        }
    }
}

// Two triangles that make an upright picture quad, as a picture's quad comes (corners 0 1 2,
// then 2 3 0), in one colour, with u running along x and v along y.
bool IsUprightQuad(const TLVertex* t) {
    // Reads six vertices, so a second triangle must follow the first. The fourth corner is t[4],
    // since t[3] and t[5] have to repeat corners 2 and 0 byte for byte.
    const TLVertex &a = t[0], &b = t[1], &c = t[2], &d = t[4];
    if (std::memcmp(&t[3], &c, sizeof c) != 0 || std::memcmp(&t[5], &a, sizeof a) != 0) return false;
    // The inequalities rule out quads without width or height, in position or in texture. The
    // rectangle path divides by the u and v differences and relies on them.
    const bool upright = a.y == b.y && d.y == c.y && a.x == d.x && b.x == c.x && a.x != b.x && a.y != d.y;
    const bool aligned = a.u == d.u && b.u == c.u && a.v == b.v && d.v == c.v && a.u != b.u && a.v != d.v;
    const auto same = [&](const TLVertex& o) {
        return o.color == a.color && o.specular == a.specular && o.z == a.z && o.rhw == a.rhw;
    };
    // Equal colour, specular, z and rhw let the rectangle path copy one corner for any point of
    // the quad without interpolating. A quad with a colour gradient therefore takes the general
    // path.
    return upright && aligned && same(b) && same(c) && same(d);
}

// An upright quad over a picture split into pieces: each piece's part of it is one rectangle
// (a four-vertex strip), which covers the pixels the clipped triangles of the general path
// cover, without clipping two triangles against every piece.
void DrawUprightQuadOverPieces(Direct3DDevice& device, TexturePieceSet& set, const TLVertex* quad) {
    const TLVertex &a = quad[0], &b = quad[1], &d = quad[4];
    // PieceRange expects three values, so the first is repeated; two opposite corners already span
    // an upright quad.
    const float u[3] = {a.u, b.u, a.u}, v[3] = {a.v, d.v, a.v};
    int32_t c0, c1, r0, r1;
    PieceRange(u, v, set, c0, c1, r0, r1);
    const float uLo = std::min(a.u, b.u), uHi = std::max(a.u, b.u);
    const float vLo = std::min(a.v, d.v), vHi = std::max(a.v, d.v);
    // Position per piece step, negative when the picture is mirrored. With x from 100 to 400 and u
    // from 0 to 1.5 it is 200, so column 1 covers u 1 to 1.5 and x 300 to 400.
    const float xPerU = (b.x - a.x) / (b.u - a.u), yPerV = (d.y - a.y) / (d.v - a.v);
    const TexturePiece& firstPiece = set.mPieces.front();
    for (int32_t row = r0; row < r1; ++row) {
        const float top = std::max(vLo, static_cast<float>(row)), bottom = std::min(vHi, static_cast<float>(row + 1));
        if (!(top < bottom)) continue;
        for (int32_t column = c0; column < c1; ++column) {
            const float left = std::max(uLo, static_cast<float>(column));
            const float right = std::min(uHi, static_cast<float>(column + 1));
            if (!(left < right)) continue;
            const TexturePiece& piece = set.PieceAt(column, row);
            // The last column and row have smaller textures than the grid step.
            const float uScale = column == set.mTexPieceCols - 1 ? static_cast<float>(firstPiece.width) / piece.width : 1.0f;
            const float vScale = row == set.mTexPieceRows - 1 ? static_cast<float>(firstPiece.height) / piece.height : 1.0f;
            const auto corner = [&](float pu, float pv) {
                // Neighbouring pieces compute their common edge from the same u, so they get the
                // same x and leave no gap or overlap between them.
                TLVertex p = a;
                // The quad's own edges keep their exact positions.
                p.x = pu == a.u ? a.x : pu == b.u ? b.x : a.x + (pu - a.u) * xPerU;
                p.y = pv == a.v ? a.y : pv == d.v ? d.y : a.y + (pv - a.v) * yPerV;
                p.u = (pu - static_cast<float>(column)) * uScale;
                p.v = (pv - static_cast<float>(row)) * vScale;
                return p;
            };
            // Strip order is left pair, then right pair; going round the corners instead would
            // make the two triangles cross.
            const TLVertex strip[4] = {corner(left, top), corner(left, bottom), corner(right, top), corner(right, bottom)};
            if (CheckD3DResult(device.SetTexture(0, Shared(piece.texture.get())), "SetTexture gTexture")) continue;
            if (CheckD3DResult(device.SetTexture(1, nullptr), "SetTexture2 0")) continue;
            CheckD3DResult(device.DrawPrimitive(D3DPT_TRIANGLESTRIP, kTLVertexFormat, strip, 4, D3DDP_WAIT),
                           "DrawPrimitive (Rect)");
        }
    }
}

// Screen triangles over a picture's pieces: upright quads piece by piece as rectangles, the
// other triangles through the general clipped path, in the order given.
void DrawScreenTrianglesOverPieces(Direct3DDevice& device, TexturePieceSet& set, const TLVertex* vertices,
                                   int32_t count) {
    const auto general = [&](int32_t first, int32_t n) {
        if (n > 0)
            DrawOverPieces(device, set, vertices + 3 * first, n, kTLVertexFormat, false,
                           [](VertexList<TLVertex>& list) { ClipTLVerticesToUnitUV(list); });
    };
    // With a single texture there is nothing to split, so quads stay in the batches with the other
    // triangles.
    if (set.mMaxTotalU <= 1.0f && set.mMaxTotalV <= 1.0f) return general(0, count);
    int32_t first = 0;
    for (int32_t k = 0; k + 1 < count; ++k) {
        if (!IsUprightQuad(vertices + 3 * k)) continue;
        // Triangles waiting before the quad are drawn first, which keeps the caller's order where
        // blended shapes overlap. With five triangles and a quad at 1 and 2, the calls cover
        // triangle 0, the quad, then triangles 3 and 4.
        general(first, k - first);
        DrawUprightQuadOverPieces(device, set, vertices + 3 * k);
        first = k + 2;
        // Together with the loop's own step this passes over both triangles of the quad.
        ++k;
    }
    general(first, count - first);
}

}  // namespace

// Vertices are screen positions, moved by x and y. A source that is null or not a MemoryImage is
// drawn in plain colour instead of being dropped.
void D3DInterface::DrawTriangles(Image* source, const TriVertex* vertices, int32_t triangleCount,
                                 const RgbaColor& color, int32_t drawMode, float x, float y) {
    if (dynamic_cast<MemoryImage*>(source) == nullptr) {
        DrawUntexturedTriangles(vertices, triangleCount, color, drawMode, x, y);
        return;
    }
    TexturePieceSet* set = Prologue(source, drawMode);
    if (set == nullptr || vertices == nullptr || triangleCount <= 0 || set->mPieces.empty()) return;
    const uint32_t c = color.ToArgb();
    std::vector<TLVertex> screen(static_cast<size_t>(triangleCount) * 3);
    for (size_t i = 0; i < screen.size(); ++i) {
        const TriVertex& t = vertices[i];
        TLVertex& s = screen[i];
        s.x = t.x + x;
        s.y = t.y + y;
        s.color = t.color != 0 ? t.color : c;  // 0 means the draw colour
        s.u = t.u * set->mMaxTotalU;
        s.v = t.v * set->mMaxTotalV;
    }
    DrawScreenTrianglesOverPieces(*mD3DDevice, *set, screen.data(), triangleCount);
}

void D3DInterface::DrawUntexturedTriangles(const TriVertex* vertices, int32_t triangleCount,
                                           const RgbaColor& color, int32_t drawMode, float x, float y) {
    // The arguments are checked before PreDraw, so an empty call doesn't touch the device.
    if (vertices == nullptr || triangleCount <= 0 || !PreDraw()) return;
    SetDrawMode(drawMode);
    const uint32_t c = color.ToArgb();
    std::vector<TLVertex> screen(static_cast<size_t>(triangleCount) * 3);
    for (size_t i = 0; i < screen.size(); ++i) {
        const TriVertex& t = vertices[i];
        TLVertex& s = screen[i];
        s.x = t.x + x;
        s.y = t.y + y;
        s.color = t.color != 0 ? t.color : c;
    }
    // Both stages are emptied, as a texture left from an earlier draw would otherwise colour these
    // triangles.
    if (CheckD3DResult(mD3DDevice->SetTexture(0, nullptr), "SetTexture 0")) return;
    if (CheckD3DResult(mD3DDevice->SetTexture(1, nullptr), "SetTexture2 0")) return;
    for (int32_t first = 0; first < triangleCount; first += kBatch) {
        const int32_t n = std::min(kBatch, triangleCount - first);
        CheckD3DResult(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLELIST, kTLVertexFormat, screen.data() + 3 * first,
                                                 static_cast<uint32_t>(3 * n), D3DDP_WAIT),
                       "DrawPrimitive (TriList)");
    }
}

static void DrawVertex3DTriangles(D3DInterface& r, TexturePieceSet& set, const Vertex3D* vertices, int32_t count,
                                  uint32_t color, float x, float y, bool keepStageOne) {
    std::vector<D3DVertex3D> device(static_cast<size_t>(count) * 3);
    for (size_t i = 0; i < device.size(); ++i) {
        const Vertex3D& t = vertices[i];
        D3DVertex3D& d = device[i];
        // The half-unit shift matches the one in FillRect3D, so fills and textured triangles line
        // up on the same pixels.
        d.x = t.x + x - 0.5f;
        d.y = t.y + y - 0.5f;
        d.z = t.z;
        d.color = t.color != 0 ? t.color : color;
        d.u = t.u * set.mMaxTotalU;
        d.v = t.v * set.mMaxTotalV;
        // The second pair of coordinates is passed on unscaled, so callers give it in terms of the
        // second texture itself, not in piece steps.
        d.u2 = t.u2;
        d.v2 = t.v2;
    }
    DrawOverPieces(*r.mD3DDevice, set, device.data(), count, kVertex3DFormat, keepStageOne,
                   [](VertexList<D3DVertex3D>& list) { ClipVertex3DToUnitUV(list); });
}

void D3DInterface::DrawTexturedTriangles(Image* source, const Vertex3D* vertices, int32_t triangleCount,
                                         const RgbaColor& color, int32_t drawMode, float x, float y) {
    TexturePieceSet* set = Prologue(source, drawMode);
    if (set == nullptr || vertices == nullptr || triangleCount <= 0 || set->mPieces.empty()) return;
    DrawVertex3DTriangles(*this, *set, vertices, triangleCount, color.ToArgb(), x, y, false);
}

void D3DInterface::DrawTexturedTrianglesWrapped(Image* source, const Vertex3D* vertices, int32_t triangleCount,
                                                const RgbaColor& color, int32_t drawMode, float x, float y) {
    TexturePieceSet* set = Prologue(source, drawMode);
    if (set == nullptr || vertices == nullptr || triangleCount <= 0 || set->mPieces.empty()) return;
    // Set only after the checks above, so no early return can leave wrapping switched on. The
    // later draws count on clamping, which is restored below.
    mD3DDevice->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    mD3DDevice->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
    DrawVertex3DTriangles(*this, *set, vertices, triangleCount, color.ToArgb(), x, y, false);
    mD3DDevice->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    mD3DDevice->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
}

void D3DInterface::DrawTexturedTrianglesTwoTextures(Image* source, const Vertex3D* vertices, int32_t triangleCount,
                                                    const RgbaColor& color, int32_t drawMode, Image* second, float x,
                                                    float y) {
    if (!PreDraw()) return;
    auto* image = dynamic_cast<MemoryImage*>(source);
    auto* other = dynamic_cast<MemoryImage*>(second);
    // Both textures have to exist before any state changes, because the lines below read the
    // texture records directly.
    if (image == nullptr || other == nullptr || image->mApp == nullptr || other->mApp == nullptr ||
        !CreateImageTexture(image) || !CreateImageTexture(other) || vertices == nullptr || triangleCount <= 0)
        return;
    SetDrawMode(drawMode);
    mD3DDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    // Stage 1 takes its colour from its first argument alone but multiplies alpha, so the second
    // picture can change the transparency of the first.
    mD3DDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    mD3DDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    // Only the front piece of the second picture is bound, whatever its size; the first picture
    // may still be split into pieces.
    if (!CheckD3DResult(mD3DDevice->SetTexture(1, Shared(other->mTextureRecord->mPieces.front().texture.get())),
                        "SetTexture gTexture")) {
        mD3DDevice->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        DrawVertex3DTriangles(*this, *image->mTextureRecord, vertices, triangleCount, color.ToArgb(), x, y, true);
    }
    // Runs even when binding the second texture failed, since the stage states above are already
    // changed by then.
    ResetStageOne();
}

namespace {

// Centre-origin copies of the caller's triangles, a batch at a time.
template <class F>
void ForEachCenteredBatch(const Vertex3D* vertices, int32_t triangleCount, int32_t width, int32_t height, F&& draw) {
    if (vertices == nullptr) return;
    // A fixed buffer on the stack leaves the caller's vertices untouched. It is overwritten for
    // each batch, so draw must finish with it before returning.
    Vertex3D batch[kBatch * 3];
    for (int32_t first = 0; first < triangleCount; first += kBatch) {
        const int32_t n = std::min(kBatch, triangleCount - first);
        for (int32_t i = 0; i < 3 * n; ++i) {
            batch[i] = vertices[3 * first + i];
            // Moves the origin from the top-left corner to the middle, with y running upwards. At
            // 800 x 600 the point (0, 0) becomes (-400, 300). The halves are whole numbers, as in
            // FillRect3D, so odd sizes get the same origin in both.
            batch[i].x -= static_cast<float>(width / 2);
            batch[i].y += static_cast<float>(height / 2);
        }
        draw(batch, n);
    }
}

}  // namespace

void D3DInterface::DrawTrianglesCentered(Image* source, const Vertex3D* vertices, int32_t triangleCount,
                                         const IntRect&, const RgbaColor& color, int32_t drawMode, float tx, float ty,
                                         bool) {
    ForEachCenteredBatch(vertices, triangleCount, mWidth, mHeight, [&](const Vertex3D* batch, int32_t n) {
        DrawTexturedTriangles(source, batch, n, color, drawMode, tx, ty);
    });
}

void D3DInterface::DrawTrianglesCenteredWrapped(Image* source, const Vertex3D* vertices, int32_t triangleCount,
                                                const IntRect&, const RgbaColor& color, int32_t drawMode, float tx,
                                                float ty, bool) {
    ForEachCenteredBatch(vertices, triangleCount, mWidth, mHeight, [&](const Vertex3D* batch, int32_t n) {
        DrawTexturedTrianglesWrapped(source, batch, n, color, drawMode, tx, ty);
    });
}

// Each batch repeats the complete two-texture set-up and reset, so the stage states are back in
// place between batches.
void D3DInterface::DrawTrianglesCenteredTwoTextures(Image* source, const Vertex3D* vertices, int32_t triangleCount,
                                                    const IntRect&, const RgbaColor& color, int32_t drawMode,
                                                    Image* second, float tx, float ty, bool) {
    ForEachCenteredBatch(vertices, triangleCount, mWidth, mHeight, [&](const Vertex3D* batch, int32_t n) {
        DrawTexturedTrianglesTwoTextures(source, batch, n, color, drawMode, second, tx, ty);
    });
}

bool D3DInterface::FillRect3D(const IntRect& rect, const RgbaColor& color, int32_t drawMode) {
    if (!PreDraw()) return false;
    // Modes 0 and 1 become 4 and 5 for fills; other modes pass unchanged.
    SetDrawMode(drawMode == 0 || drawMode == 1 ? drawMode + 4 : drawMode);
    if (CheckD3DResult(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL")) return false;
    if (CheckD3DResult(mD3DDevice->SetTexture(1, nullptr), "SetTexture NULL")) return false;
    const uint32_t c = color.ToArgb();
    const float x = static_cast<float>(rect.x - mWidth / 2) - 0.5f;
    // This is the bottom edge, because y runs upwards here. At 800 x 600, a rectangle at (10, 20)
    // of 100 x 50 starts at x -390.5 and spans y 229.5 to 279.5.
    const float y = static_cast<float>(mHeight / 2 - rect.y - rect.height) - 0.5f;
    const float w = static_cast<float>(rect.width), h = static_cast<float>(rect.height);
    auto vertex = [&](float vx, float vy) {
        D3DVertex3D v;
        v.x = vx, v.y = vy, v.color = c;
        return v;
    };
    const D3DVertex3D quad[4] = {vertex(x, y), vertex(x, y + h), vertex(x + w, y), vertex(x + w, y + h)};
    // True means the device accepted the draw; a refused PreDraw or a failed texture call has
    // already returned false.
    return !CheckD3DResult(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, kVertex3DFormat, quad, 4, D3DDP_WAIT),
                           "DrawPrimitive3D (Rect)");
}
