// Blits, untextured primitives and the second-texture and wrapped blits of the renderer.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "graphics/d3d/D3DInterface.h"
#include "graphics/d3d/D3DVertices.h"
#include "graphics/d3d/TexturePieceSet.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/ImageKinds.h"
#include "graphics/memory/MemoryImage.h"

using namespace platform;

namespace {

// Screen-space quads sit half a pixel up and left so that texel centres fall on pixel centres.
constexpr float kHalf = 0.5f;

// Fields that are not passed in, such as z, keep the defaults of TLVertex.
TLVertex Screen(float x, float y, uint32_t color, float u, float v) {
    TLVertex t;
    t.x = x, t.y = y, t.color = color, t.u = u, t.v = v;
    return t;
}

// The untextured operations draw in the vertex-colour modes.
int32_t UntexturedMode(int32_t drawMode) { return drawMode == 0 || drawMode == 1 ? drawMode + 4 : drawMode; }

// One part of a source rectangle that lies within a single texture. It points into the set, so it
// is good only during the draw callback. The u and v pairs are the texture coordinates of the
// part's edges.
struct PiecePart {
    const DisplaySurfacePtr* texture;  // the set's own pointer: no reference count taken per draw
    int32_t ox, oy, width, height;  // offset from the source rectangle's top-left, size
    float u0, v0, u1, v1;
};

// Walks the pieces covering a source rectangle: bands of rows, pieces left to right in each.
template <class F>
void ForEachPiece(TexturePieceSet& set, const IntRect& src, F&& draw) {
    const int32_t right = src.x + src.width, bottom = src.y + src.height;
    for (int32_t y = src.y; y < bottom;) {
        int32_t bandHeight = 0;
        for (int32_t x = src.x; x < right;) {
            PiecePart part;
            // The size goes in as all that remains to the right and below, and the call cuts it to
            // what the piece can supply. If a source from x = 200 to 500 gets a first width of 56,
            // the next part starts at 256 with 244 left.
            part.width = right - x;
            part.height = bottom - y;
            part.texture = &set.GetPieceAt(y, x, part.width, part.height, part.u0, part.v0, part.u1, part.v1);
            // A part without size would leave x or y where it is and the loop would not end, so
            // the whole walk stops here.
            if (part.width <= 0 || part.height <= 0) return;
            part.ox = x - src.x;
            part.oy = y - src.y;
            draw(part);
            x += part.width;
            // The band advances by the height of its last part, which relies on the parts of one
            // band being equally high.
            bandHeight = part.height;
        }
        y += bandHeight;
    }
}

// The same walk in whole texels: each piece with the part's offset from the source rectangle's
// top-left, the texel of the piece it starts at, and its size.
template <class F>
void ForEachTexelPiece(TexturePieceSet& set, const IntRect& src, F&& draw) {
    const int32_t right = src.x + src.width, bottom = src.y + src.height;
    for (int32_t y = src.y; y < bottom;) {
        int32_t bandHeight = 0;
        for (int32_t x = src.x; x < right;) {
            int32_t width = right - x, height = bottom - y, left = 0, top = 0;
            // Width and height are cut by the call as in ForEachPiece, while left and top come
            // back as the starting texel inside the piece.
            const TexturePiece& piece = set.GetPieceTexelsAt(y, x, width, height, left, top);
            if (width <= 0 || height <= 0) return;
            draw(piece, D3DTexelRect{x - src.x, y - src.y, left, top, width, height});
            x += width;
            bandHeight = height;
        }
        y += bandHeight;
    }
}

// Refuses a rectangle that is empty or reaches outside the image; it does not trim it. In an image
// 64 wide, x = 32 with width 32 passes and x = 33 with width 32 fails.
bool SourceInside(const IntRect& src, const MemoryImage& image) {
    return src.width > 0 && src.height > 0 && src.x >= 0 && src.y >= 0 && src.x + src.width <= image.mWidth &&
           src.y + src.height <= image.mHeight;
}

}  // namespace

// Common start of the single-texture blits: readies the device, makes sure the image has its
// texture pieces, then sets the draw mode. Null means that nothing can be drawn and the caller
// must return. After a non-null result the callers may treat source as a MemoryImage.
TexturePieceSet* D3DInterface::Prologue(Image* source, int32_t drawMode) {
    if (!PreDraw()) return nullptr;
    MemoryImage* image = MemoryImageOf(source);
    // An image without an application cannot tell the renderer when it goes, so it gets no
    // texture.
    if (image == nullptr || image->mApp == nullptr || !CreateImageTexture(image)) return nullptr;
    SetDrawMode(drawMode);
    return image->mTextureRecord;
}

// Call it after Prologue, since it replaces the blend factors once the draw mode has been set.
// With factors ONE and ZERO the result is source · 1 + target · 0. It returns true only when it
// has switched to copying.
bool D3DInterface::CopyIfOpaque(const TexturePieceSet& set, const RgbaColor& color, int32_t drawMode) {
    // Texels of full alpha times an opaque colour, blended over the target, are the texels
    // themselves: the device copies them instead of testing each block for translucency.
    if (drawMode != kDrawModeNormal || !set.mOpaque || (color.ToArgb() >> 24) != 0xFF) return false;
    mD3DDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
    return true;
}

// Draws a source rectangle unscaled with its top-left at (x, y), unclipped by this method.
// Whole-pixel positions go out as texel rectangles, other positions as textured quads, so that
// fractions of a pixel are kept.
void D3DInterface::Blit(Image* source, float x, float y, const IntRect& srcRect, const RgbaColor& color,
                        int32_t drawMode) {
    TexturePieceSet* set = Prologue(source, drawMode);
    if (set == nullptr || !SourceInside(srcRect, *static_cast<MemoryImage*>(source)))
        return;
    if (CopyIfOpaque(*set, color, drawMode)) {
        // The pieces tile the rectangle and a copy stores every pixel they cover (the centres
        // from the top-left corner on, up to the far edges), so a picture over the whole
        // screen replaces what the screen held.
        const float left = x - kHalf, top = y - kHalf;
        // Gives the first pixel whose centre is at or after an edge. For x = 10 and width 64 the
        // edges are 9.5 and 73.5, giving 10 and 74, so pixels 10 to 73 are covered. The clamp
        // keeps the value within the range of int32_t.
        const auto centre = [](float edge) {
            return static_cast<int32_t>(std::ceil(std::clamp(edge, -1.0e9f, 1.0e9f)));
        };
        if (std::isfinite(left) && std::isfinite(top))
            mD3DDevice->WillOverwrite(centre(left), centre(top), centre(left + srcRect.width),
                                      centre(top + srcRect.height));
    }
    const uint32_t c = color.ToArgb();
    // At a whole-pixel position each piece is a rectangle of texels one a pixel.
    // (The range is tested before the conversion: a position out of int's range, or not a
    // number, does not convert.)
    const bool near = std::abs(x) < 2097152.0f && std::abs(y) < 2097152.0f;
    // A position that is too large or not a number gets 0 here, but near is false then, so the
    // zero is not used and the quad path below draws instead.
    const int32_t ix = near ? static_cast<int32_t>(x) : 0, iy = near ? static_cast<int32_t>(y) : 0;
    // Converting back to float shows whether a fraction was lost: 12.0 passes, while 12.5 becomes
    // 12 and fails.
    if (near && x == static_cast<float>(ix) && y == static_cast<float>(iy)) {
        ForEachTexelPiece(*set, srcRect, [&](const TexturePiece& piece, D3DTexelRect r) {
            if (CheckD3DResult(mD3DDevice->SetTexture(0, piece.texture), "SetTexture gTexture")) return;
            if (CheckD3DResult(mD3DDevice->SetTexture(1, nullptr), "SetTexture2 0")) return;
            // The walk gives offsets from the source rectangle's top-left; adding the position
            // turns them into screen pixels.
            r.x += ix, r.y += iy;
            CheckD3DResult(mD3DDevice->DrawTexelRects(&r, 1, c, piece.width, piece.height, D3DDP_WAIT),
                           "DrawPrimitive (Tri) 1");
        });
        return;
    }
    ForEachPiece(*set, srcRect, [&](const PiecePart& p) {
        const float left = x - kHalf + p.ox, top = y - kHalf + p.oy;
        // Strip order is top-left, bottom-left, top-right, bottom-right: the two triangles share
        // the diagonal from bottom-left to top-right.
        const TLVertex quad[4] = {Screen(left, top, c, p.u0, p.v0), Screen(left, top + p.height, c, p.u0, p.v1),
                                  Screen(left + p.width, top, c, p.u1, p.v0),
                                  Screen(left + p.width, top + p.height, c, p.u1, p.v1)};
        if (CheckD3DResult(mD3DDevice->SetTexture(0, *p.texture),
                           "SetTexture gTexture"))
            return;
        if (CheckD3DResult(mD3DDevice->SetTexture(1, nullptr), "SetTexture2 0")) return;
        CheckD3DResult(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTLVertexFormat, quad, 4, D3DDP_WAIT),
                       "DrawPrimitive (Tri) 1");
    });
}

// Draws many parts of one image with few device calls, by gathering rectangles for as long as the
// texture stays the same. Parts that lie on pieces A, A, B need two draws instead of three. Parts
// are drawn in the order given, so later ones cover earlier ones where they overlap.
void D3DInterface::BlitParts(Image* source, const BlitPart* parts, int32_t count, const RgbaColor& color,
                             int32_t drawMode) {
    if (count <= 0) return;
    TexturePieceSet* set = Prologue(source, drawMode);
    if (set == nullptr) return;
    // The result is not needed here: parts may lie apart, so there is no single rectangle to
    // announce as overwritten, as Blit does.
    CopyIfOpaque(*set, color, drawMode);
    const auto& image = *static_cast<MemoryImage*>(source);
    const uint32_t c = color.ToArgb();
    // The vector keeps its storage between calls on a thread, which saves an allocation per call;
    // it must therefore be emptied before use.
    thread_local std::vector<D3DTexelRect> rects;
    rects.clear();
    const TexturePiece* current = nullptr;
    // Set when a texture cannot be bound. The callback cannot break out of the walk, so it tests
    // this flag, and flush then drops its rectangles instead of drawing them with the wrong
    // texture.
    bool failed = false;
    // The rectangles gathered for the current texture, drawn before the texture changes.
    auto flush = [&] {
        if (!rects.empty() && !failed)
            CheckD3DResult(mD3DDevice->DrawTexelRects(rects.data(), static_cast<uint32_t>(rects.size()), c, current->width,
                                                      current->height, D3DDP_WAIT),
                           "DrawPrimitive (Tri) 1");
        rects.clear();
    };
    if (set->mTexPieceCols == 1 && set->mTexPieceRows == 1 && !set->mPieces.empty()) {
        // One texture holds the whole picture (a font's glyphs): each part is its rectangle.
        const TexturePiece& piece = set->mPieces.front();
        if (CheckD3DResult(mD3DDevice->SetTexture(0, piece.texture), "SetTexture gTexture") ||
            CheckD3DResult(mD3DDevice->SetTexture(1, nullptr), "SetTexture2 0"))
            return;
        // Must be set before flush, which reads the texture's size through it.
        current = &piece;
        for (int32_t i = 0; i < count; ++i) {
            const BlitPart& part = parts[i];
            // A bad part is skipped on its own and the others are still drawn.
            if (!SourceInside(part.src, image)) continue;
            // The part was checked against the image; here it is also cut at the edge of the
            // texture. In a piece 256 wide, a part at x = 250 with width 10 becomes min(10, 6) = 6
            // wide.
            rects.push_back({part.x, part.y, part.src.x, part.src.y, std::min(part.src.width, piece.width - part.src.x),
                             std::min(part.src.height, piece.height - part.src.y)});
        }
        flush();
        return;
    }
    for (int32_t i = 0; i < count && !failed; ++i) {
        const BlitPart& part = parts[i];
        if (!SourceInside(part.src, image)) continue;
        ForEachTexelPiece(*set, part.src, [&](const TexturePiece& piece, D3DTexelRect r) {
            if (failed) return;
            // An empty list means that no texture has been bound for this batch yet, so the first
            // rectangle binds one too.
            if (rects.empty() || &piece != current) {
                // Has to come before current and the bound texture change, because the waiting
                // rectangles belong to the old piece.
                flush();
                current = &piece;
                if (CheckD3DResult(mD3DDevice->SetTexture(0, piece.texture), "SetTexture gTexture") ||
                    CheckD3DResult(mD3DDevice->SetTexture(1, nullptr), "SetTexture2 0")) {
                    failed = true;
                    return;
                }
            }
            r.x += part.x, r.y += part.y;
            rects.push_back(r);
        });
    }
    // Draws the last batch, which no change of texture has pushed out.
    flush();
}

// Draws at a fractional position by way of the general transform, which brings clipping with it.
void D3DInterface::BlitAtFloat(Image* source, float x, float y, const IntRect& srcRect, const IntRect& clip,
                               const RgbaColor& color, int32_t drawMode) {
    Matrix3 m;
    m.Translate(x, y);
    BlitTransformed(source, srcRect, m, clip, color, drawMode, 0, 0, false);
}

void D3DInterface::BlitMirrored(const IntRect& srcRect, Image* source, float x, float y, const RgbaColor& color,
                                int32_t drawMode) {
    Matrix3 m;
    // Moves the picture left of the origin so that mirroring brings it back to the range 0 to
    // width. For width 32 and x = 100 the left edge goes 0, -32, 32, 132 and the right edge 32, 0,
    // 0, 100.
    m.Translate(static_cast<float>(-srcRect.width), 0);
    m.Scale(-1, 1);
    m.Translate(x, y);
    BlitTransformedUnclipped(source, srcRect, m, color, drawMode, 0, 0, false);
}

void D3DInterface::BlitStretched(const IntRect& destRect, const IntRect& srcRect, Image* source,
                                 const IntRect& clip, const RgbaColor& color, int32_t drawMode, bool mirror) {
    // The source size is a divisor below, so an empty source has to leave first.
    if (srcRect.width <= 0 || srcRect.height <= 0) return;
    const float sx = static_cast<float>(destRect.width) / srcRect.width;
    const float sy = static_cast<float>(destRect.height) / srcRect.height;
    Matrix3 m;
    if (mirror) {
        // This shift comes before the scale and so is in source pixels. With a source 32 wide and
        // a target 64 wide, sx is 2 and the left edge goes 0, -32, 64: the mirrored picture still
        // fills 0 to 64 before it is placed.
        m.Translate(static_cast<float>(-srcRect.width), 0);
        m.Scale(-sx, sy);
    } else {
        m.Scale(sx, sy);
    }
    m.Translate(static_cast<float>(destRect.x), static_cast<float>(destRect.y));
    BlitTransformed(source, srcRect, m, clip, color, drawMode, 0, 0, false);
}

// The centre is measured from the top-left of the source rectangle. It is moved to the origin, the
// picture is turned about it, and the last shift puts it at (x + centerX, y + centerY) whatever
// the angle. The angle is in radians, as Matrix3 takes it.
void D3DInterface::BlitRotated(Image* source, float x, float y, const IntRect& srcRect, const IntRect& clip,
                               const RgbaColor& color, int32_t drawMode, float centerX, float centerY,
                               double angle) {
    Matrix3 m;
    m.Translate(-centerX, -centerY);
    m.Rotate(static_cast<float>(angle));
    m.Translate(centerX + x, centerY + y);
    BlitTransformed(source, srcRect, m, clip, color, drawMode, 0, 0, false);
}

// General blit behind the moved, mirrored, stretched and rotated ones. Each piece's corners are
// taken in source pixels, put through the matrix, then shifted by (x, y). Pieces wholly inside the
// clip go out as a strip; the others are cut as polygons first.
void D3DInterface::BlitTransformed(Image* source, const IntRect& srcRect, const Matrix3& matrix,
                                   const IntRect& clip, const RgbaColor& color, int32_t drawMode, float x,
                                   float y, bool center) {
    TexturePieceSet* set = Prologue(source, drawMode);
    if (set == nullptr || !SourceInside(srcRect, *static_cast<MemoryImage*>(source))) return;
    const uint32_t c = color.ToArgb();
    const float bias = center ? 0.0f : kHalf;
    // When centred, the picture lies around the origin of the matrix: a width of 32 runs from -16
    // to 16. The half-pixel shift is left out in that case.
    const float baseX = center ? -srcRect.width / 2.0f : 0.0f, baseY = center ? -srcRect.height / 2.0f : 0.0f;
    const float right = static_cast<float>(clip.x + clip.width), bottom = static_cast<float>(clip.y + clip.height);
    ForEachPiece(*set, srcRect, [&](const PiecePart& p) {
        const float lx = baseX + p.ox, ly = baseY + p.oy;
        auto corner = [&](float px, float py, float u, float v) {
            const Matrix3::Point t = matrix.TransformPoint({px, py});
            return Screen(t.x + x - bias, t.y + y - bias, c, u, v);
        };
        const TLVertex tl = corner(lx, ly, p.u0, p.v0), bl = corner(lx, ly + p.height, p.u0, p.v1);
        const TLVertex br = corner(lx + p.width, ly + p.height, p.u1, p.v1), tr = corner(lx + p.width, ly, p.u1, p.v0);
        if (CheckD3DResult(mD3DDevice->SetTexture(0, *p.texture),
                           "SetTexture gTexture"))
            return;
        if (CheckD3DResult(mD3DDevice->SetTexture(1, nullptr), "SetTexture2 0")) return;
        bool outside = false;
        // One corner outside is enough to need clipping. The far edges count as outside, so a
        // corner exactly on right or bottom also takes the slower path, which gives the same area.
        for (const TLVertex* v : {&tl, &bl, &br, &tr})
            outside = outside || v->x < clip.x || v->x >= right || v->y < clip.y || v->y >= bottom;
        if (outside) {
            VertexList<TLVertex> list;
            // The clipper needs the corners in order around the outline; the zigzag order of the
            // strip below would describe a crossed shape.
            for (const TLVertex* v : {&tl, &bl, &br, &tr}) list.Add(*v);
            DrawClippedPolygon(clip, list, *mD3DDevice);
            return;
        }
        const TLVertex strip[4] = {tl, bl, tr, br};
        CheckD3DResult(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTLVertexFormat, strip, 4, D3DDP_WAIT),
                       "DrawPrimitive (Tri) 3");
    });
}

// The rectangle used runs from -16777216 to -16777216 + 33554432 = 16777216 on both axes; these
// bounds are powers of two, which a float holds exactly.
void D3DInterface::BlitTransformedUnclipped(Image* source, const IntRect& srcRect, const Matrix3& matrix,
                                            const RgbaColor& color, int32_t drawMode, float x, float y,
                                            bool center) {
    // A clip rectangle far larger than any target draws every quad as a strip.
    BlitTransformed(source, srcRect, matrix, IntRect(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25), color, drawMode,
                    x, y, center);
}

// The end points go to the device without the half-pixel shift that the quads get. No texture is
// bound, so the texture coordinates are 0 and the colour comes from the vertices.
void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const RgbaColor& color, int32_t drawMode) {
    if (!PreDraw()) return;
    // Modes 0 and 1 become 4 and 5; other modes pass unchanged.
    SetDrawMode(UntexturedMode(drawMode));
    if (CheckD3DResult(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL")) return;
    if (CheckD3DResult(mD3DDevice->SetTexture(1, nullptr), "SetTexture NULL")) return;
    const uint32_t c = color.ToArgb();
    const float ex = static_cast<float>(x2), ey = static_cast<float>(y2);
    // The short last segment makes the end pixel drawn.
    const TLVertex line[3] = {Screen(static_cast<float>(x1), static_cast<float>(y1), c, 0, 0), Screen(ex, ey, c, 0, 0),
                              Screen(ex + 0.5f, ey + 0.5f, c, 0, 0)};
    CheckD3DResult(mD3DDevice->DrawPrimitive(D3DPT_LINESTRIP, kTLVertexFormat, line, 3, D3DDP_WAIT),
                   "DrawPrimitive (Line)");
}

void D3DInterface::FillRect(const IntRect& rect, const RgbaColor& color, int32_t drawMode) {
    if (!PreDraw()) return;
    SetDrawMode(UntexturedMode(drawMode));
    if (CheckD3DResult(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL")) return;
    if (CheckD3DResult(mD3DDevice->SetTexture(1, nullptr), "SetTexture NULL")) return;
    const uint32_t c = color.ToArgb();
    // With x = 10 and width 5 the quad runs from 9.5 to 14.5 and covers the pixel centres 10 to
    // 14.
    const float x = rect.x - kHalf, y = rect.y - kHalf;
    const float w = static_cast<float>(rect.width), h = static_cast<float>(rect.height);
    const TLVertex quad[4] = {Screen(x, y, c, 0, 0), Screen(x, y + h, c, 0, 0), Screen(x + w, y, c, 0, 0),
                              Screen(x + w, y + h, c, 0, 0)};
    CheckD3DResult(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTLVertexFormat, quad, 4, D3DDP_WAIT),
                   "DrawPrimitive (Rect)");
}

// Fills the polygon as a fan around its first point, so the outline should be convex. The offset
// (tx, ty) is added to the points but not to the clip, which is already in screen coordinates. A
// null clip draws the polygon whole.
void D3DInterface::FillPolygon(const IntPoint* points, int32_t count, const IntRect* clip, const RgbaColor& color,
                               int32_t drawMode, int32_t tx, int32_t ty, bool) {
    // Fewer than three points have no area, and the test comes before the device is touched.
    if (points == nullptr || count < 3 || !PreDraw()) return;
    SetDrawMode(UntexturedMode(drawMode));
    if (CheckD3DResult(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL")) return;
    if (CheckD3DResult(mD3DDevice->SetTexture(1, nullptr), "SetTexture NULL")) return;
    const uint32_t c = color.ToArgb();
    VertexList<TLVertex> list;
    list.Reserve(count);
    for (int32_t i = 0; i < count; ++i)
        list.Add(Screen(static_cast<float>(tx + points[i].x), static_cast<float>(ty + points[i].y), c, 0, 0));
    if (clip != nullptr) {
        DrawClippedPolygon(*clip, list, *mD3DDevice);
        return;
    }
    CheckD3DResult(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, kTLVertexFormat, list.Data(),
                                             static_cast<uint32_t>(count), D3DDP_WAIT),
                   "DrawPrimitive (FillPoly)");
}

// Draws a source rectangle with a second image laid over it in the same pass. The first image may
// be spread over several pieces, while the second is taken from its first piece alone. The range
// uMin to uMax and vMin to vMax of the second spans the whole rectangle, not each piece.
void D3DInterface::BlitWithSecondTexture(Image* source, Image* second, float x, float y, const IntRect& srcRect,
                                         const RgbaColor& color, int32_t drawMode, float uMin, float vMin,
                                         float uMax, float vMax, int32_t combineMode) {
    if (!PreDraw()) return;
    // The cast gives null for a null pointer as well as for another kind of image, so the test
    // below covers both.
    auto* image = dynamic_cast<MemoryImage*>(source);
    auto* other = dynamic_cast<MemoryImage*>(second);
    if (image == nullptr || other == nullptr || image->mApp == nullptr || other->mApp == nullptr ||
        !CreateImageTexture(image) || !CreateImageTexture(other) || !SourceInside(srcRect, *image))
        return;
    SetDrawMode(drawMode);
    TexturePieceSet* set = image->mTextureRecord;
    DisplaySurface* secondTexture = other->mTextureRecord->mPieces.front().texture.get();
    const uint32_t c = color.ToArgb();
    // Step of the second texture for one source pixel; SourceInside has already ruled out a zero
    // size. From 0 to 1 over 64 pixels du is 1/64, so a piece edge at px = 32 gets u2 = 0.5 and
    // neighbouring pieces meet without a jump.
    const float du = (uMax - uMin) / srcRect.width, dv = (vMax - vMin) / srcRect.height;
    ForEachPiece(*set, srcRect, [&](const PiecePart& p) {
        auto vertex = [&](int32_t px, int32_t py, float u, float v) {
            TwoTextureTLVertex t;
            t.x = x - kHalf + px, t.y = y - kHalf + py, t.color = c, t.u = u, t.v = v;
            t.u2 = uMin + px * du;
            t.v2 = vMin + py * dv;
            return t;
        };
        const int32_t l = p.ox, r = p.ox + p.width, tp = p.oy, b = p.oy + p.height;
        const TwoTextureTLVertex quad[4] = {vertex(l, tp, p.u0, p.v0), vertex(l, b, p.u0, p.v1),
                                            vertex(r, tp, p.u1, p.v0), vertex(r, b, p.u1, p.v1)};
        if (CheckD3DResult(mD3DDevice->SetTexture(0, *p.texture),
                           "SetTexture gTexture"))
            return;
        mD3DDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        // Mode 0 takes the colour from the stage's first argument and multiplies the alphas. Mode
        // 2 multiplies the colours and other values add them, with the alpha operation left as it
        // was.
        if (combineMode == 0) {
            mD3DDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            mD3DDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        } else {
            mD3DDevice->SetTextureStageState(1, D3DTSS_COLOROP, combineMode == 2 ? D3DTOP_MODULATE : D3DTOP_ADD);
        }
        if (CheckD3DResult(mD3DDevice->SetTexture(1, secondTexture ? secondTexture->shared_from_this() : nullptr),
                           "SetTexture gTexture"))
            return;
        // Stage one reads the second coordinate pair, u2 and v2, while stage zero was pointed at
        // the first pair above.
        mD3DDevice->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        CheckD3DResult(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTwoTextureVertexFormat, quad, 4, D3DDP_WAIT),
                       "DrawPrimitive (Tri) 1");
    });
    // The returns in the callback leave only that piece, so this is reached even when binding a
    // texture failed, and the stage settings do not carry over to later draws.
    ResetStageOne();
}

// Fills a rectangle by repeating a texture. One quad is drawn from the first piece, so the repeat
// is that of the whole texture: u from 0 to 3 shows it three times across.
void D3DInterface::BlitUVWrapped(Image* source, float x, float y, float width, float height, const RgbaColor& color,
                                 int32_t drawMode, float uMin, float vMin, float uMax, float vMax) {
    TexturePieceSet* set = Prologue(source, drawMode);
    if (set == nullptr || set->mPieces.empty()) return;
    const uint32_t c = color.ToArgb();
    const float l = x - kHalf, t = y - kHalf;
    const TLVertex quad[4] = {Screen(l, t, c, uMin, vMin), Screen(l, t + height, c, uMin, vMax),
                              Screen(l + width, t, c, uMax, vMin), Screen(l + width, t + height, c, uMax, vMax)};
    DisplaySurface* texture = set->mPieces.front().texture.get();
    if (CheckD3DResult(mD3DDevice->SetTexture(0, texture ? texture->shared_from_this() : nullptr), "SetTexture gTexture"))
        return;
    if (CheckD3DResult(mD3DDevice->SetTexture(1, nullptr), "SetTexture2 0")) return;
    // Switched on after both textures are bound, so the early returns above leave the addressing
    // mode untouched.
    mD3DDevice->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    mD3DDevice->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
    CheckD3DResult(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTLVertexFormat, quad, 4, D3DDP_WAIT),
                   "DrawPrimitive (Tri) 1");
    // Puts clamping back for later draws; with wrapping left on, filtering at a picture's edge
    // could pick up texels from the opposite side.
    mD3DDevice->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    mD3DDevice->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
}
