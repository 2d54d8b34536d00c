/*
 * Supplies the do-nothing base behaviour of the 3D renderer and of its self-test. The drawing
 * calls with empty bodies give no sign that nothing was drawn, so a caller has to settle the use
 * of 3D beforehand, from the false that InitFromDisplay returns. The renderer keeps no state but
 * its error text; the tester keeps two memory figures and the outcome of the latest Run. Nearly
 * everything is virtual, so a derived class can replace single operations and inherit the rest.
 */
#include "graphics/D3DInterface.h"

D3DInterface::~D3DInterface() = default;

// The display is not looked at, so a retry fails in the same way. Nothing in this class clears the
// text again.
bool D3DInterface::InitFromDisplay(DDInterface*) {
    mErrorString = "Direct3D is not available";
    return false;
}

// No drawing is queued and no texture is kept, so there is nothing to flush or release, and
// RemoveImage never reads its pointer.
void D3DInterface::Flush() {}
void D3DInterface::RemoveAllImages() {}
void D3DInterface::RemoveImage(MemoryImage*) {}
bool D3DInterface::HasTransform() const { return false; }
void D3DInterface::FillPolygon(const IntPoint*, int32_t, const IntRect*, const RgbaColor&, int32_t,
                               int32_t, int32_t, bool) {}
void D3DInterface::FillRect(const IntRect&, const RgbaColor&, int32_t) {}
void D3DInterface::DrawLine(double, double, double, double, const RgbaColor&, int32_t) {}
void D3DInterface::Blit(Image*, float, float, const IntRect&, const RgbaColor&, int32_t) {}
void D3DInterface::BlitAtFloat(Image*, float, float, const IntRect&, const IntRect&, const RgbaColor&,
                               int32_t) {}
void D3DInterface::BlitRotated(Image*, float, float, const IntRect&, const IntRect&, const RgbaColor&,
                               int32_t, float, float, double) {}
void D3DInterface::BlitStretched(const IntRect&, const IntRect&, Image*, const IntRect&,
                                 const RgbaColor&, int32_t, bool) {}
void D3DInterface::BlitTransformed(Image*, const IntRect&, const Matrix3&, const IntRect&,
                                   const RgbaColor&, int32_t, float, float, bool) {}
void D3DInterface::DrawTriangles(Image*, const TriVertex*, int32_t, const RgbaColor&, int32_t, float,
                                 float) {}
void D3DInterface::BlitMirrored(const IntRect&, Image*, float, float, const RgbaColor&, int32_t) {}
void D3DInterface::BlitWithSecondTexture(Image*, Image*, float, float, const IntRect&,
                                         const RgbaColor&, int32_t, float, float, float, float,
                                         int32_t) {}
void D3DInterface::BlitUVWrapped(Image*, float, float, float, float, const RgbaColor&, int32_t, float,
                                 float, float, float) {}
void D3DInterface::DrawTrianglesCentered(Image*, const Vertex3D*, int32_t, const IntRect&,
                                         const RgbaColor&, int32_t, float, float, bool) {}
void D3DInterface::DrawTrianglesCenteredWrapped(Image*, const Vertex3D*, int32_t, const IntRect&,
                                                const RgbaColor&, int32_t, float, float, bool) {}
void D3DInterface::DrawTexturedTriangles(Image*, const Vertex3D*, int32_t, const RgbaColor&, int32_t,
                                         float, float) {}
// False tells the caller that the matrices were not taken; none of the three pointers is read.
// RestoreTransforms3D therefore has nothing to put back and may be called without a matching set.
bool D3DInterface::SetTransforms3D(const float*, const float*, const float*) { return false; }
void D3DInterface::RestoreTransforms3D() {}
// Unlike FillRect, this fill reports its outcome: false means that nothing was filled.
bool D3DInterface::FillRect3D(const IntRect&, const RgbaColor&, int32_t) { return false; }
void D3DInterface::DrawTrianglesCenteredTwoTextures(Image*, const Vertex3D*, int32_t, const IntRect&,
                                                    const RgbaColor&, int32_t, Image*, float, float,
                                                    bool) {}
void D3DInterface::DrawTexturedTrianglesTwoTextures(Image*, const Vertex3D*, int32_t,
                                                    const RgbaColor&, int32_t, Image*, float, float) {}

D3DTester::~D3DTester() = default;

// Replaces the defaults of 6 and 14. The values are stored as given, with no check that the
// minimum is the smaller one.
void D3DTester::SetVideoMemoryRequirements(int32_t minMegabytes, int32_t recommendedMegabytes) {
    mMinVideoMemory = minMegabytes;
    mRecommendedVideoMemory = recommendedMegabytes;
}

// Neither pointer is read, so the verdict needs no device or window. Each call overwrites all
// three result fields, so a warning left from before cannot be taken for part of this result.
bool D3DTester::Run(platform::DirectDraw*, platform::DisplayPresenter*) {
    mFailureReason = "Direct3D is not available";
    mWarning.clear();
    mResultFresh = false;
    return false;
}
