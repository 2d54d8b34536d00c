#pragma once
// The software 3D device: keeps the Direct3D 7 states and draws primitives into the render
// target's memory with the rasterizer of SoftwareRaster.h.
#include <array>
#include <cstdint>
#include <vector>

#include "devices/d3d/Direct3D.h"
#include "devices/d3d/Direct3DProfile.h"
#include "devices/d3d/SoftwareRaster.h"
#include "devices/d3d/TexelCopies.h"
#include "devices/d3d/WidenedTextureCache.h"

namespace platform::d3d {

inline constexpr int kStages = 8;          // stages whose states are kept
inline constexpr int kDrawnStages = 2;     // stages that take part in drawing
inline constexpr int kStageStates = 32;
inline constexpr int kRenderStates = 256;

class SoftwareDevice final : public Direct3DDevice {
public:
    explicit SoftwareDevice(DisplaySurfacePtr target);

    HResult GetCaps(D3DDeviceDesc* desc) override;
    HResult EnumTextureFormats(const std::function<bool(const DDPixelFormat&)>& callback) override;
    HResult SetRenderTarget(const DisplaySurfacePtr& target, uint32_t flags) override;
    HResult BeginScene() override;
    HResult EndScene() override;
    HResult Clear(uint32_t count, const D3DRect* rects, uint32_t flags, uint32_t color, float z,
                  uint32_t stencil) override;
    HResult SetViewport(const D3DViewport& viewport) override;
    HResult GetViewport(D3DViewport* viewport) override;
    HResult SetRenderState(uint32_t state, uint32_t value) override;
    HResult GetRenderState(uint32_t state, uint32_t* value) override;
    HResult SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) override;
    HResult GetTextureStageState(uint32_t stage, uint32_t state, uint32_t* value) override;
    HResult SetTexture(uint32_t stage, const DisplaySurfacePtr& texture) override;
    HResult SetTransform(uint32_t state, const D3DMatrix& matrix) override;
    HResult GetTransform(uint32_t state, D3DMatrix* matrix) override;
    HResult DrawPrimitive(uint32_t type, uint32_t fvf, const void* vertices, uint32_t count,
                          uint32_t flags) override;
    // One setup (locks, stages, blend) for all the strips.
    HResult DrawQuadStrips(uint32_t fvf, const void* vertices, uint32_t quads, uint32_t flags) override;
    HResult WillOverwrite(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    // Drawn straight by the texel copy kernels where the states allow (SoftwareDeviceCopies.cpp).
    HResult DrawTexelRects(const D3DTexelRect* rects, uint32_t count, uint32_t diffuse, int32_t textureWidth,
                           int32_t textureHeight, uint32_t flags) override;

private:
    // `strips` > 0: the vertices are that many four-vertex strips.
    HResult Draw(uint32_t type, uint32_t fvf, const void* vertices, uint32_t count, uint32_t strips);
    // Upright quads that copy the first stage's texels one a pixel, drawn straight by the texel
    // copy kernels (TexelCopies.h) with the draw's own set-up left out: true with the draw's
    // result in `result` when drawn so; false, having done nothing, where Draw's general path
    // draws them (SoftwareDeviceCopies.cpp).
    bool DrawTexelCopies(uint32_t type, uint32_t fvf, const void* vertices, uint32_t count, uint32_t quads,
                         HResult& result);
    // The states draw the first stage's texels one a pixel as the copy kernels do: copied or
    // blended over, the texture modulated by the diffuse colour (or selected), of a format and
    // size the copies take, onto a frame-format target.
    bool TexelCopiesApply(BlendKind& blend, TexelFormat& format);
    // The pixels a draw may reach: the viewport within the target, [x0, x1) x [y0, y1).
    struct CopyClip {
        int32_t x0, y0, x1, y1;
    };
    CopyClip TexelCopyClip() const;
    // A rectangle from pixel edge left - 0.5 to right - 0.5 (and down), its first texel (u, v),
    // clipped as the rasterizer clips and added to mCopies when anything of it is left.
    void ClipTexelCopy(const CopyClip& clip, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t u,
                       int32_t v);
    // mCopies drawn, the texture and target locked as Draw locks them.
    HResult DrawClippedCopies(uint32_t diffuse, BlendKind blend, TexelFormat format, bool wholeTarget);
    // The process's device profile, taken again only when it has changed.
    const Direct3DProfile& Profile();
    // The viewport is the whole target, of a format the device draws.
    bool ViewportIsTarget() const;
    // The draw stores a value in every pixel of the target.
    bool WritesWholeTarget(uint32_t type, uint32_t fvf, const void* vertices, uint32_t count) const;
    void SetDefaultStates();

    DisplaySurfacePtr mTarget;
    D3DViewport mViewport;
    bool mInScene = false;
    std::array<uint32_t, kRenderStates> mRenderStates{};
    std::array<std::array<uint32_t, kStageStates>, kStages> mStageStates{};
    std::array<DisplaySurfacePtr, kStages> mTextures;
    D3DMatrix mWorld = D3DMatrix::Identity();
    D3DMatrix mView = D3DMatrix::Identity();
    D3DMatrix mProjection = D3DMatrix::Identity();
    std::vector<ScreenVertex> mScreenVertices;  // the draw's vertices on the screen
    WidenedTextureCache mWidened;               // the first stage's textures widened, kept between draws
    RasterState mState;                         // what one draw's triangles are drawn with
    DDSurfaceDesc mLockDescs[1 + kDrawnStages];  // the target and textures locked for a draw
    uint32_t mPalettes[kDrawnStages][256];      // the palettes of the draw's palette textures
    Direct3DProfile mProfile;
    uint64_t mProfileGeneration = 0;
    std::vector<TexelCopyRect> mCopies;  // the quads of a texel-copy draw
};

}  // namespace platform::d3d
