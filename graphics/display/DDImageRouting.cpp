// The routing rule: every drawing operation goes to Direct3D (the screen with 3D on), to the
// surface kernels (plain targets) or to the memory image's drawing.
#include <cmath>
#include <typeinfo>

#include "graphics/d3d/D3DInterface.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/display/ImageKinds.h"

namespace {

// The surface-kernel form of an operation: the normal or the additive kernel for the draw
// mode; other modes draw nothing. True when a kernel drew (the surface then changed).
template <class Normal, class Additive>
bool KernelForMode(int32_t drawMode, Normal normal, Additive additive) {
    // The kernels come in as callables, so just the one that fits the mode is run.
    if (drawMode == kDrawModeNormal) {
        normal();
    } else if (drawMode == kDrawModeAdditive) {
        additive();
    } else {
        return false;
    }
    // The result says that the mode has a kernel, not that pixels changed: a kernel that returns
    // early, for instance because mNoLock is set, still counts as drawn.
    return true;
}

}  // namespace

bool DDImage::IsPlainTarget() {
    // This has to come before HasAlpha and HasTrans are read, because the decision rests on those
    // two flags.
    AnalyzeAlpha();
    // The kernels treat the target as opaque and keep no alpha for it, so an image with alpha or
    // transparency has to go to the memory image's drawing instead.
    return !HasAlpha && !HasTrans && mDDInterface != nullptr && !mDDInterface->mIs3D;
}

bool DDImage::FillPolygon(const IntPoint* points, int32_t count, const IntRect* clip,
                          const RgbaColor& color, int32_t drawMode, int32_t tx, int32_t ty,
                          bool convex) {
    // False tells the caller that nothing was drawn and that it must fill the polygon some other
    // way. True means just that the renderer was given the polygon; its outcome is not looked at.
    if (!UsesD3D()) return false;
    mDDInterface->mD3DInterface->FillPolygon(points, count, clip, color, drawMode, tx, ty, convex);
    return true;
}

void DDImage::FillRect(const IntRect& rect, const RgbaColor& color, int32_t drawMode) {
    // Direct3D is asked first, so the alpha analysis inside IsPlainTarget is not run for targets
    // the renderer draws.
    if (UsesD3D()) {
        mDDInterface->mD3DInterface->FillRect(rect, color, drawMode);
        return;
    }
    if (!IsPlainTarget()) {
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    const bool drew = KernelForMode(drawMode, [&] { FillRectNormal(rect, color); },
                                    [&] { FillRectAdditive(rect, color); });
    // The kernel wrote to the surface alone, so the image's other forms no longer match it and are
    // dropped. The mSurface test leaves an image without a surface of its own untouched.
    if (drew && mSurface) DeleteAllNonSurfaceData();
}

namespace {

// Horizontal and vertical lines are fills; false for any other line.
bool LineAsFill(double x1, double y1, double x2, double y2, IntRect& rect) {
    // The test is exact equality, so a line that is off by a fraction stays a line. A single point
    // also ends here and becomes a 1 by 1 rectangle.
    if (y1 == y2) {
        // Taking the minimum and maximum makes the direction irrelevant. Both ends belong to the
        // line, hence the + 1 below: from x 2 to 6 the fill is 5 pixels wide.
        const int32_t a = static_cast<int32_t>(std::min(x1, x2)), b = static_cast<int32_t>(std::max(x1, x2));
        rect = IntRect(a, static_cast<int32_t>(y1), b - a + 1, 1);
        return true;
    }
    if (x1 == x2) {
        const int32_t a = static_cast<int32_t>(std::min(y1, y2)), b = static_cast<int32_t>(std::max(y1, y2));
        rect = IntRect(static_cast<int32_t>(x1), a, 1, b - a + 1);
        return true;
    }
    // rect is left as it was, so the caller may read it only after a true result.
    return false;
}

}  // namespace

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const RgbaColor& color,
                       int32_t drawMode) {
    if (UsesD3D()) {
        mDDInterface->mD3DInterface->DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    if (!IsPlainTarget()) {
        MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    IntRect fill;
    if (LineAsFill(x1, y1, x2, y2, fill)) {
        // FillRect goes through the routing again and drops the outdated data itself, so the line
        // has nothing left to do after it.
        FillRect(fill, color, drawMode);
        return;
    }
    const bool drew = KernelForMode(drawMode, [&] { DrawLineNormal(x1, y1, x2, y2, color); },
                                    [&] { DrawLineAdditive(x1, y1, x2, y2, color); });
    if (drew && mSurface) DeleteAllNonSurfaceData();
}

void DDImage::DrawLineAA(double x1, double y1, double x2, double y2, const RgbaColor& color,
                         int32_t drawMode) {
    if (UsesD3D()) {
        // The renderer gets the same DrawLine call as for a plain line; the difference between the
        // two operations exists only on the software paths.
        mDDInterface->mD3DInterface->DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    if (!IsPlainTarget()) {
        MemoryImage::DrawLineAA(x1, y1, x2, y2, color, drawMode);
        return;
    }
    IntRect fill;
    // Straight lines lose their fractions here and are not smoothed: a horizontal line at y 2.5
    // fills row 2 at full strength.
    if (LineAsFill(x1, y1, x2, y2, fill)) {
        FillRect(fill, color, drawMode);
        return;
    }
    const bool drew = KernelForMode(drawMode, [&] { DrawLineAANormal(x1, y1, x2, y2, color); },
                                    [&] { DrawLineAAAdditive(x1, y1, x2, y2, color); });
    if (drew && mSurface) DeleteAllNonSurfaceData();
}

void DDImage::BlitParts(Image* source, const BlitPart* parts, int32_t count, const RgbaColor& color,
                        int32_t drawMode) {
    // Through the renderer the parts go as one draw, unless Blit would copy them by surface.
    const bool bySurface = [&] {
        // These conditions repeat the ones in Blit, apart from the HasTransform test, so a change
        // to one place needs the same change in the other.
        DDImage* surfaceSource = SurfaceImageOf(source);
        return surfaceSource != nullptr && surfaceSource->mSurface && drawMode == kDrawModeNormal && color.IsWhite() &&
               !surfaceSource->HasAlpha;
    }();
    if (UsesD3D() && !bySurface) {
        mDDInterface->mD3DInterface->BlitParts(source, parts, count, color, drawMode);
        return;
    }
    // The base class handles the parts both for software targets and for sources that can be
    // copied by surface.
    Image::BlitParts(source, parts, count, color, drawMode);
}

void DDImage::Blit(Image* source, int32_t x, int32_t y, const IntRect& srcRect,
                   const RgbaColor& color, int32_t drawMode) {
    if (UsesD3D()) {
        DDImage* surfaceSource = SurfaceImageOf(source);
        // A surface copy can neither blend, tint nor transform. It is therefore taken only for a
        // normal, white, untransformed blit from a source without alpha; anything else needs the
        // renderer.
        if (surfaceSource != nullptr && surfaceSource->mSurface &&
            !mDDInterface->mD3DInterface->HasTransform() && drawMode == kDrawModeNormal &&
            color.IsWhite() && !surfaceSource->HasAlpha) {
            CopyBySurface(surfaceSource, x, y, srcRect);
            return;
        }
        // The renderer works with fractional positions, so the whole-pixel position is widened to
        // float.
        mDDInterface->mD3DInterface->Blit(source, static_cast<float>(x), static_cast<float>(y),
                                          srcRect, color, drawMode);
        return;
    }
    // The flags are brought up to date before they are read below; the Direct3D path has already
    // returned and does not need them.
    AnalyzeAlpha();
    // The two cursor-area images are recognised by identity, not by any property of theirs. get()
    // only compares the pointers and leaves the ownership with the interface.
    const bool cursorArea = mDDInterface != nullptr &&
                            (this == mDDInterface->mOldCursorAreaImage.get() ||
                             this == mDDInterface->mNewCursorAreaImage.get());
    // This is the rule of IsPlainTarget with one exception: the cursor-area images go to the
    // kernels even while 3D is on. A change to IsPlainTarget has to be carried over here by hand.
    const bool kernels = !HasAlpha && !HasTrans && mDDInterface != nullptr &&
                         (!mDDInterface->mIs3D || cursorArea);
    if (!kernels) {
        MemoryImage::Blit(source, x, y, srcRect, color, drawMode);
        return;
    }
    const bool drew = KernelForMode(drawMode, [&] { BlitNormal(source, x, y, srcRect, color); },
                                    [&] { BlitAdditive(source, x, y, srcRect, color); });
    if (drew && mSurface) DeleteAllNonSurfaceData();
}

void DDImage::BlitMirrored(Image* source, int32_t x, int32_t y, const IntRect& srcRect,
                           const RgbaColor& color, int32_t drawMode) {
    // Unlike in Blit, the analysis comes before the Direct3D test, so it runs on both paths.
    AnalyzeAlpha();
    if (UsesD3D()) {
        mDDInterface->mD3DInterface->BlitMirrored(srcRect, source, static_cast<float>(x),
                                                  static_cast<float>(y), color, drawMode);
        return;
    }
    const bool drew = KernelForMode(drawMode, [&] { BlitMirroredNormal(source, x, y, srcRect, color); },
                                    [&] { BlitMirroredAdditive(source, x, y, srcRect, color); });
    if (drew && mSurface) DeleteAllNonSurfaceData();
}

// Operations that exist only on the Direct3D path.
void DDImage::BlitWithSecondTexture(Image* source, Image* second, float x, float y,
                                    const IntRect& srcRect, const RgbaColor& color,
                                    int32_t drawMode, float uMin, float vMin, float uMax,
                                    float vMax, int32_t combineMode) {
    // Without the renderer the call returns silently. Since it reports nothing, a caller that
    // needs a substitute must find out beforehand which path the image uses.
    if (UsesD3D())
        mDDInterface->mD3DInterface->BlitWithSecondTexture(source, second, x, y, srcRect, color, drawMode,
                                                           uMin, vMin, uMax, vMax, combineMode);
}

void DDImage::BlitUVWrapped(Image* source, float x, float y, float width, float height,
                            const RgbaColor& color, int32_t drawMode, float uMin, float vMin,
                            float uMax, float vMax) {
    if (UsesD3D())
        mDDInterface->mD3DInterface->BlitUVWrapped(source, x, y, width, height, color, drawMode, uMin,
                                                   vMin, uMax, vMax);
}

void DDImage::DrawTrianglesCentered(Image* source, const Vertex3D* vertices, int32_t triangleCount,
                                    const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                                    float tx, float ty, bool bilinear) {
    // Vertices, clip and offsets are handed on untouched, so their meaning and limits are those of
    // the renderer's method.
    if (UsesD3D())
        mDDInterface->mD3DInterface->DrawTrianglesCentered(source, vertices, triangleCount, clip, color,
                                                           drawMode, tx, ty, bilinear);
}

void DDImage::DrawTrianglesCenteredWrapped(Image* source, const Vertex3D* vertices,
                                           int32_t triangleCount, const IntRect& clip,
                                           const RgbaColor& color, int32_t drawMode, float tx,
                                           float ty, bool bilinear) {
    if (UsesD3D())
        mDDInterface->mD3DInterface->DrawTrianglesCenteredWrapped(source, vertices, triangleCount, clip,
                                                                  color, drawMode, tx, ty, bilinear);
}

void DDImage::DrawTexturedTriangles(Image* source, const Vertex3D* vertices, int32_t triangleCount,
                                    const RgbaColor& color, int32_t drawMode, float x, float y) {
    if (UsesD3D())
        mDDInterface->mD3DInterface->DrawTexturedTriangles(source, vertices, triangleCount, color,
                                                           drawMode, x, y);
}

bool DDImage::SetTransforms3D(const float* world, const float* view, const float* projection) {
    // False can mean that there is no renderer or that the renderer refused; in either case the
    // caller must not count on the transforms being set.
    if (!UsesD3D()) return false;
    return mDDInterface->mD3DInterface->SetTransforms3D(world, view, projection);
}

void DDImage::RestoreTransforms3D() {
    // Harmless without the renderer, so a caller may pair it with SetTransforms3D without checking
    // the path again.
    if (UsesD3D()) mDDInterface->mD3DInterface->RestoreTransforms3D();
}

bool DDImage::FillRect3D(const IntRect& rect, const RgbaColor& color, int32_t drawMode) {
    // There is no fallback to FillRect here: on false the caller decides whether to fill in
    // another way.
    if (!UsesD3D()) return false;
    return mDDInterface->mD3DInterface->FillRect3D(rect, color, drawMode);
}

void DDImage::DrawTrianglesCenteredTwoTextures(Image* source, const Vertex3D* vertices,
                                               int32_t triangleCount, const IntRect& clip,
                                               const RgbaColor& color, int32_t drawMode,
                                               Image* second, float tx, float ty, bool bilinear) {
    if (UsesD3D())
        mDDInterface->mD3DInterface->DrawTrianglesCenteredTwoTextures(
            source, vertices, triangleCount, clip, color, drawMode, second, tx, ty, bilinear);
}

void DDImage::DrawTexturedTrianglesTwoTextures(Image* source, const Vertex3D* vertices,
                                               int32_t triangleCount, const RgbaColor& color,
                                               int32_t drawMode, Image* second, float x, float y) {
    // The second image goes to the renderer along with the first; nothing is combined in software
    // when the renderer is absent.
    if (UsesD3D())
        mDDInterface->mD3DInterface->DrawTexturedTrianglesTwoTextures(source, vertices, triangleCount,
                                                                      color, drawMode, second, x, y);
}
