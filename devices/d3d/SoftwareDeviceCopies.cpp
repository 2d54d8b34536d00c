// The software device's texel-copy draws: upright rectangles whose texel centres fall exactly on
// pixel centres (a picture drawn at a whole-pixel position, a run of glyphs), drawn by the texel
// copy kernels. Only rectangles for which the general path itself copies texels one a pixel, in
// states whose set-up is worked out here the way Draw works it out, come this way; anything else
// is left to the general path. Tests draw every case both ways and compare the pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "devices/d3d/DeviceFormats.h"
#include "devices/d3d/SoftwareDevice.h"

namespace platform::d3d {
namespace {

float FloatAt(const uint8_t* vertex, size_t offset) {
    float f;
    std::memcpy(&f, vertex + offset, 4);
    return f;
}

uint32_t WordAt(const uint8_t* vertex, size_t offset) {
    uint32_t w;
    std::memcpy(&w, vertex + offset, 4);
    return w;
}

// A whole number n with value == n - 0.5 (a pixel edge half a pixel before a pixel centre).
inline bool HalfBefore(float value, int32_t& n) {
    if (!(value > -4194304.0f && value < 4194304.0f)) return false;  // +0.5 stays exact
    const float edge = value + 0.5f;
    n = static_cast<int32_t>(edge);
    return static_cast<float>(n) == edge;
}

// A whole number of texels at a coordinate of a texture side (a power of two: the product is exact).
inline bool WholeTexels(float coordinate, int32_t side, int32_t& n) {
    const float texels = coordinate * static_cast<float>(side);
    if (!(texels >= 0.0f && texels <= static_cast<float>(side))) return false;
    n = static_cast<int32_t>(texels);
    return static_cast<float>(n) == texels;
}

// The rasterizer's first pixel centre at or after edge n - 0.5, within [lo, hi].
int32_t FirstCentre(int32_t n, int32_t lo, int32_t hi) {
    if (n <= lo) return lo;
    if (n > hi) return hi;
    return n;
}

bool PowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

// Palette textures up to this many texels are copied from their widened form.
constexpr int64_t kMostWidenedForCopies = 256 * 256;

}  // namespace

bool SoftwareDevice::TexelCopiesApply(BlendKind& blend, TexelFormat& format) {
    if (!TexelCopiesInUse() || !mTarget || !mTextures[0]) return false;
    const auto& s0 = mStageStates[0];
    const auto& s1 = mStageStates[1];
    if ((s0[D3DTSS_TEXCOORDINDEX] & 0xFFFF) != 0) return false;
    // Stage 1 ends the cascade: disabled, or reading a texture that is not set.
    if (s1[D3DTSS_COLOROP] != D3DTOP_DISABLE && !((s1[D3DTSS_COLORARG1] & 0xF) == D3DTA_TEXTURE && !mTextures[1]))
        return false;
    // The first stage modulates the texture by the diffuse colour, or selects the texture, in
    // colour and in alpha; its texture clamped.
    const auto textureAndDiffuse = [](uint32_t a, uint32_t b) {
        return (a == D3DTA_TEXTURE && (b == D3DTA_DIFFUSE || b == D3DTA_CURRENT)) ||
               (b == D3DTA_TEXTURE && (a == D3DTA_DIFFUSE || a == D3DTA_CURRENT));
    };
    const auto stageOk = [&](uint32_t op, uint32_t arg1, uint32_t arg2) {
        return (op == D3DTOP_MODULATE && textureAndDiffuse(arg1, arg2)) || (op == D3DTOP_SELECTARG1 && arg1 == D3DTA_TEXTURE);
    };
    if (!stageOk(s0[D3DTSS_COLOROP], s0[D3DTSS_COLORARG1], s0[D3DTSS_COLORARG2]) ||
        !stageOk(s0[D3DTSS_ALPHAOP], s0[D3DTSS_ALPHAARG1], s0[D3DTSS_ALPHAARG2]) ||
        s0[D3DTSS_ADDRESSU] != D3DTADDRESS_CLAMP || s0[D3DTSS_ADDRESSV] != D3DTADDRESS_CLAMP)
        return false;
    // Copied or blended over; both triangles of each quad drawn.
    const uint32_t src = mRenderStates[D3DRENDERSTATE_SRCBLEND], dst = mRenderStates[D3DRENDERSTATE_DESTBLEND];
    if (!mRenderStates[D3DRENDERSTATE_ALPHABLENDENABLE] || (src == D3DBLEND_ONE && dst == D3DBLEND_ZERO))
        blend = kBlendOff;
    else if (src == D3DBLEND_SRCALPHA && dst == D3DBLEND_INVSRCALPHA)
        blend = kBlendAlpha;
    else
        return false;
    if (mRenderStates[D3DRENDERSTATE_CULLMODE] != D3DCULL_NONE) return false;
    // A frame-format target; a texture of 32-bit or palette texels (palettes with alpha) of
    // power-of-two sides.
    const DisplaySurface& texture = *mTextures[0];
    if (!IsFrameFormat(mTarget->Format()) || !TexelFormatOf(texture.Format(), format) ||
        (format != kTexel8888 && format != kTexelP8) || !PowerOfTwo(texture.Width()) || !PowerOfTwo(texture.Height()))
        return false;
    return format != kTexelP8 || (texture.GetPalette() && Profile().alphaPalette);
}

SoftwareDevice::CopyClip SoftwareDevice::TexelCopyClip() const {
    return {static_cast<int32_t>(mViewport.x), static_cast<int32_t>(mViewport.y),
            std::min(static_cast<int32_t>(mViewport.x + mViewport.width), mTarget->Width()),
            std::min(static_cast<int32_t>(mViewport.y + mViewport.height), mTarget->Height())};
}

void SoftwareDevice::ClipTexelCopy(const CopyClip& clip, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   int32_t u, int32_t v) {
    TexelCopyRect r;
    r.x0 = FirstCentre(left, clip.x0, clip.x1);
    r.x1 = FirstCentre(right, clip.x0, clip.x1);
    r.y0 = FirstCentre(top, clip.y0, clip.y1);
    r.y1 = FirstCentre(bottom, clip.y0, clip.y1);
    r.u = u + (r.x0 - left);
    r.v = v + (r.y0 - top);
    if (r.x0 < r.x1 && r.y0 < r.y1) mCopies.push_back(r);
}

bool SoftwareDevice::DrawTexelCopies(uint32_t type, uint32_t fvf, const void* vertices, uint32_t count, uint32_t quads,
                                     HResult& result) {
    // Screen-space vertices with a colour, the first stage reading the first coordinate set.
    if ((fvf & 0xE) != D3DFVF_XYZRHW || !(fvf & D3DFVF_DIFFUSE) || ((fvf >> 8) & 0xF) == 0) return false;
    BlendKind blend;
    TexelFormat format;
    if (!TexelCopiesApply(blend, format)) return false;
    // Every quad an upright rectangle from pixel edge to pixel edge, its texture coordinates on
    // texel edges of the same size, in one colour: the general path's rectangle then copies one
    // texel a pixel, texel centres on pixel centres.
    const uint32_t stride = VertexStride(fvf);
    const size_t texAt = 20 + ((fvf & D3DFVF_SPECULAR) ? 4 : 0);
    const int32_t tw = mTextures[0]->Width(), th = mTextures[0]->Height();
    const auto* in = static_cast<const uint8_t*>(vertices);
    const CopyClip clip = TexelCopyClip();
    uint32_t diffuse = 0;
    mCopies.clear();
    for (uint32_t q = 0; q < quads; ++q) {
        const uint8_t* a = in + (4 * q) * stride;
        const uint8_t *b = a + stride, *c = b + stride, *d = c + stride;
        const float ax = FloatAt(a, 0), ay = FloatAt(a, 4), bx = FloatAt(b, 0), by = FloatAt(b, 4);
        const float cx = FloatAt(c, 0), cy = FloatAt(c, 4), dx = FloatAt(d, 0), dy = FloatAt(d, 4);
        if (!(ax == bx && cx == dx && ay == cy && by == dy)) return false;
        const float rhw = FloatAt(a, 12);
        if (!std::isfinite(rhw) || FloatAt(b, 12) != rhw || FloatAt(c, 12) != rhw || FloatAt(d, 12) != rhw) return false;
        const uint32_t colour = WordAt(a, 16);
        if (WordAt(b, 16) != colour || WordAt(c, 16) != colour || WordAt(d, 16) != colour) return false;
        if (q == 0) diffuse = colour;
        if (colour != diffuse) return false;
        int32_t left, top, right, bottom;
        if (!HalfBefore(ax, left) || !HalfBefore(ay, top) || !HalfBefore(cx, right) || !HalfBefore(by, bottom) ||
            right <= left || bottom <= top)
            return false;
        const float au = FloatAt(a, texAt), av = FloatAt(a, texAt + 4), bu = FloatAt(b, texAt), bv = FloatAt(b, texAt + 4);
        const float cu = FloatAt(c, texAt), cv = FloatAt(c, texAt + 4), du = FloatAt(d, texAt), dv = FloatAt(d, texAt + 4);
        if (!(bu == au && cv == av && du == cu && dv == bv)) return false;
        int32_t u0, v0, u1, v1;
        if (!WholeTexels(au, tw, u0) || !WholeTexels(av, th, v0) || !WholeTexels(cu, tw, u1) || !WholeTexels(bv, th, v1) ||
            u1 - u0 != right - left || v1 - v0 != bottom - top)
            return false;
        ClipTexelCopy(clip, left, top, right, bottom, u0, v0);
    }
    result = DrawClippedCopies(diffuse, blend, format, WritesWholeTarget(type, fvf, vertices, count));
    return true;
}

HResult SoftwareDevice::DrawTexelRects(const D3DTexelRect* rects, uint32_t count, uint32_t diffuse, int32_t textureWidth,
                                       int32_t textureHeight, uint32_t flags) {
    if (count == 0 || GetDirect3DFailuresPending() || !mInScene)
        return Direct3DDevice::DrawTexelRects(rects, count, diffuse, textureWidth, textureHeight, flags);
    if (rects == nullptr) return DDERR_INVALIDPARAMS;
    BlendKind blend;
    TexelFormat format;
    if (!TexelCopiesApply(blend, format) || textureWidth != mTextures[0]->Width() || textureHeight != mTextures[0]->Height())
        return Direct3DDevice::DrawTexelRects(rects, count, diffuse, textureWidth, textureHeight, flags);
    // Rectangles of whole pixels and texels inside the texture, at positions whose pixel edges
    // are exact in single precision, are what the quad path copies one texel a pixel.
    const CopyClip clip = TexelCopyClip();
    mCopies.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const D3DTexelRect& r = rects[i];
        if (r.width <= 0 || r.height <= 0 || r.u < 0 || r.v < 0 || r.u > textureWidth - r.width ||
            r.v > textureHeight - r.height || std::abs(r.x) >= (1 << 22) - (1 << 16) ||
            std::abs(r.y) >= (1 << 22) - (1 << 16) || r.width >= (1 << 16) || r.height >= (1 << 16))
            return Direct3DDevice::DrawTexelRects(rects, count, diffuse, textureWidth, textureHeight, flags);
        ClipTexelCopy(clip, r.x, r.y, r.x + r.width, r.y + r.height, r.u, r.v);
    }
    // A first rectangle over the whole target, copied, lets the target drop what it held, as
    // for its quad.
    const D3DTexelRect& first = rects[0];
    const bool whole = blend == kBlendOff && mViewport.x == 0 && mViewport.y == 0 &&
                       static_cast<int32_t>(mViewport.width) == mTarget->Width() &&
                       static_cast<int32_t>(mViewport.height) == mTarget->Height() && first.x <= 0 && first.y <= 0 &&
                       first.x + first.width >= mTarget->Width() && first.y + first.height >= mTarget->Height();
    return DrawClippedCopies(diffuse, blend, format, whole);
}

HResult SoftwareDevice::DrawClippedCopies(uint32_t diffuse, BlendKind blend, TexelFormat format, bool wholeTarget) {
    const auto& s0 = mStageStates[0];
    // The tint the general path's set-up makes of the colour.
    uint32_t tint = diffuse;
    if (s0[D3DTSS_COLOROP] == D3DTOP_SELECTARG1) tint |= 0xFFFFFF;
    if (s0[D3DTSS_ALPHAOP] == D3DTOP_SELECTARG1) tint |= 0xFF000000u;
    // The texture, then the target, locked as Draw locks them.
    DisplaySurface& texture = *mTextures[0];
    uint8_t* texels = nullptr;
    if (const HResult locked = texture.LockPixels(DDLOCK_WAIT | DDLOCK_READONLY, texels); Failed(locked)) return locked;
    uint8_t* pixels = nullptr;
    if (const HResult locked = mTarget->LockPixels(DDLOCK_WAIT | (wholeTarget ? DDLOCK_DISCARDCONTENTS : 0u), pixels);
        Failed(locked)) {
        texture.Unlock(nullptr);
        return locked;
    }
    TargetView target;
    target.pixels = pixels;
    target.width = mTarget->Width();
    target.height = mTarget->Height();
    target.pitch = mTarget->Pitch();
    target.xrgb32 = true;
    TexelCopySource source;
    source.pixels = texels;
    source.pitch = texture.Pitch();
    source.format = format;
    if (format == kTexelP8) {
        const std::shared_ptr<DisplayPalette>& palette = texture.GetPalette();
        source.palette = palette->Entries();
        TextureView view;
        view.pixels = texels;
        view.width = texture.Width();
        view.height = texture.Height();
        view.pitch = texture.Pitch();
        view.format = kTexelP8;
        view.palette = source.palette;
        WidenedTexture* widened = mWidened.For({texture.ContentStamp(), palette->ContentStamp(), true, 0}, mTextures[0]);
        if (int64_t{view.width} * view.height <= kMostWidenedForCopies) {
            // A small texture (an icon, a font's glyphs) is widened once and kept: its rows then
            // cost what 32-bit rows cost, without the palette lookups' set-up at every draw.
            const TextureView& wide = widened->For(view);
            source.pixels = wide.pixels;
            source.pitch = wide.pitch;
            source.format = wide.format;
        } else {
            source.planes = tint != 0xFFFFFFFF ? widened->TintedPlanesFor(view, tint) : widened->PlanesFor(view);
        }
    }
    for (const TexelCopyRect& r : mCopies) DrawTexelCopy(target, source, r, tint, blend);
    mTarget->Unlock(nullptr);
    texture.Unlock(nullptr);
    return D3D_OK;
}

}  // namespace platform::d3d
