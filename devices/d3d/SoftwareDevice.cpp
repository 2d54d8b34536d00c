/*
 * Draws Direct3D 7 primitives on the processor into a display surface. The Set calls check their
 * values and store them; nothing is computed until Draw, which turns the stored states, textures
 * and matrices into one RasterState, converts the vertices to screen positions and hands both to
 * the rectangle, triangle and line rasterisers. Drawing is accepted only between BeginScene and
 * EndScene. The raster state, palettes, lock descriptions and vertex buffer are members reused
 * from draw to draw, so Draw has to set again whatever the rasterisers will read. Several calls
 * first ask TakeDirect3DFailure for an injected failure and return it before changing anything.
 */
#include "devices/d3d/SoftwareDevice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "devices/d3d/DeviceFormats.h"
#include "devices/d3d/Direct3DProfile.h"
#include "devices/d3d/PixelMath.h"
#include "devices/d3d/SoftwareRaster.h"

namespace platform::d3d {
namespace {

// Locks a surface for the length of one call.
class SurfaceLock {
public:
    explicit SurfaceLock(DisplaySurface* surface, uint32_t flags = DDLOCK_WAIT) : mSurface(surface) {
        if (mSurface != nullptr) mResult = mSurface->Lock(nullptr, &mDesc, flags);
    }
    // Unlocks only what was really locked; after a failed Lock there is nothing to release.
    ~SurfaceLock() {
        if (mSurface != nullptr && Succeeded(mResult)) mSurface->Unlock(nullptr);
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;
    HResult Result() const { return mSurface == nullptr ? DDERR_INVALIDOBJECT : mResult; }
    const DDSurfaceDesc& Desc() const { return mDesc; }

private:
    DisplaySurface* mSurface;
    DDSurfaceDesc mDesc;
    HResult mResult = DDERR_NOTLOCKED;
};

// The surfaces one draw locks (textures, then the target), unlocked in turn when it ends. Their
// descriptions are the device's, so that a draw builds no large objects on its stack.
class DrawLocks {
public:
    DrawLocks() = default;
    DrawLocks(const DrawLocks&) = delete;
    DrawLocks& operator=(const DrawLocks&) = delete;
    // Releases in the reverse order of locking. Running this from the destructor lets Draw return
    // at any point without leaving a surface locked.
    ~DrawLocks() {
        while (mCount > 0) mLocked[--mCount]->Unlock(nullptr);
    }
    HResult Lock(DisplaySurface* surface, DDSurfaceDesc& desc, uint32_t flags = DDLOCK_WAIT) {
        if (surface == nullptr) return DDERR_INVALIDOBJECT;
        const HResult result = surface->Lock(nullptr, &desc, flags);
        // Only successful locks are recorded. There is room for one texture per drawn stage and
        // the target, with no check, so a draw must not lock more than that.
        if (Succeeded(result)) mLocked[mCount++] = surface;
        return result;
    }

private:
    DisplaySurface* mLocked[1 + kDrawnStages] = {};
    // The number of locks held, and so also the next free slot.
    int mCount = 0;
};

// Returns a times b for row vectors: a point multiplied by the result goes through a first and
// then through b.
D3DMatrix Multiply(const D3DMatrix& a, const D3DMatrix& b) {
    D3DMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

// A first stage whose colour reads no texture while its alpha is the palette texture's (times
// the diffuse alpha), with one diffuse colour for the whole draw (the vertex-colour draw modes):
// every pixel's colour is the one colour the stage makes of the diffuse, which is the same as
// reading that colour from each palette entry. The stage is turned into that form (entries
// recoloured, colour selected from the texture) so that the textured fast paths draw it; the
// bilinear mix of one colour is that colour, so the pixels stay the same. Returns the colour
// with 0x1000000 set, or 0 where the draw is left as it is.
uint32_t RecolourPalette(RasterState& st, uint32_t fvf, const void* vertices, uint32_t count, bool pretransformed,
                         uint32_t* palette) {
    StageSetup& g = st.stage[0];
    // The palette must be the caller's own copy, as its entries are overwritten below; a texture
    // view that points at some other palette is left alone.
    if (st.stages != 1 || !g.hasTexture || g.texture.format != kTexelP8 || g.texture.palette != palette) return 0;
    // True for an argument that has no modifier bits and does not change from texel to texel. The
    // diffuse colour counts here because the vertices are checked for a single value further down.
    const auto constant = [](uint32_t arg) {
        const uint32_t a = arg & 0xF;
        return (arg & ~0xFu) == 0 && (a == D3DTA_DIFFUSE || a == D3DTA_CURRENT || a == D3DTA_TFACTOR);
    };
    // Only the arguments that the operation really uses have to be constant. The range test relies
    // on the modulate operations and ADD being numbered one after another.
    const bool colourConstant = (g.colorOp == D3DTOP_SELECTARG1 && constant(g.colorArg1)) ||
                                (g.colorOp == D3DTOP_SELECTARG2 && constant(g.colorArg2)) ||
                                (g.colorOp >= D3DTOP_MODULATE && g.colorOp <= D3DTOP_ADD && constant(g.colorArg1) &&
                                 constant(g.colorArg2));
    const auto diffuseOrTexture = [](uint32_t a, uint32_t b) {
        return (a == D3DTA_TEXTURE && (b == D3DTA_DIFFUSE || b == D3DTA_CURRENT)) ||
               (b == D3DTA_TEXTURE && (a == D3DTA_DIFFUSE || a == D3DTA_CURRENT));
    };
    const bool alphaFromTexture = (g.alphaOp == D3DTOP_MODULATE && diffuseOrTexture(g.alphaArg1, g.alphaArg2)) ||
                                  (g.alphaOp == D3DTOP_SELECTARG1 && g.alphaArg1 == D3DTA_TEXTURE);
    if (!colourConstant || !alphaFromTexture) return 0;
    // White is also what Draw gives vertices that carry no diffuse colour.
    uint32_t diffuse = 0xFFFFFFFF;
    if (fvf & D3DFVF_DIFFUSE) {
        // The diffuse colour comes straight after the position, which takes 16 bytes when
        // pretransformed and 12 otherwise. The first vertex is read without a test, so count must
        // not be 0; Draw has returned by then for an empty draw.
        const uint32_t stride = Direct3DDevice::VertexStride(fvf), at = pretransformed ? 16 : 12;
        const auto* in = static_cast<const uint8_t*>(vertices);
        std::memcpy(&diffuse, in + at, 4);
        for (uint32_t i = 1; i < count; ++i) {
            uint32_t d;
            std::memcpy(&d, in + i * stride + at, 4);
            // Two different diffuse colours would be interpolated across the shape, and one
            // palette colour cannot stand for that.
            if (d != diffuse) return 0;
        }
    }
    // Filler: the colour arguments were shown not to read the texture, and the alpha that Shade
    // works out from it is masked away.
    const uint32_t texel[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    // Must run before the stage is rewritten below, as Shade reads the original colour operation
    // from st.
    const uint32_t colour = Shade(st, diffuse, 0, texel) & 0xFFFFFF;
    // Each entry keeps its own alpha, which is the part that still varies over the picture.
    for (int i = 0; i < 256; ++i) palette[i] = (palette[i] & 0xFF000000u) | colour;
    g.colorOp = D3DTOP_SELECTARG1;
    g.colorArg1 = D3DTA_TEXTURE;
    // The extra bit tells a recolouring to black from no recolouring: black returns 0x1000000, not
    // 0.
    return colour | 0x1000000u;
}

// These three checks stand in front of the stored states. IsBlend and IsOp rely on the accepted
// constants being numbered without gaps, and IsArg also refuses modifier bits.
bool IsBlend(uint32_t v) { return v >= D3DBLEND_ZERO && v <= D3DBLEND_INVDESTCOLOR; }
bool IsOp(uint32_t v) { return v >= D3DTOP_DISABLE && v <= D3DTOP_ADD; }
bool IsArg(uint32_t v) { return (v & 0xF) <= D3DTA_SPECULAR && (v & ~0xFu) == 0; }

}  // namespace

SoftwareDevice::SoftwareDevice(DisplaySurfacePtr target) : mTarget(std::move(target)) {
    // Needs mTarget in place already, since the first viewport takes its size from it.
    SetDefaultStates();
}

void SoftwareDevice::SetDefaultStates() {
    // The states a new Direct3D 7 device starts from.
    mRenderStates.fill(0);
    mRenderStates[D3DRENDERSTATE_ZENABLE] = 0;  // no depth buffer attached
    mRenderStates[D3DRENDERSTATE_ZWRITEENABLE] = 1;
    mRenderStates[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    mRenderStates[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    mRenderStates[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
    mRenderStates[D3DRENDERSTATE_DITHERENABLE] = 0;
    mRenderStates[D3DRENDERSTATE_ALPHABLENDENABLE] = 0;
    mRenderStates[D3DRENDERSTATE_SPECULARENABLE] = 0;
    mRenderStates[D3DRENDERSTATE_TEXTUREFACTOR] = 0xFFFFFFFF;
    mRenderStates[D3DRENDERSTATE_LIGHTING] = 1;
    for (int s = 0; s < kStages; ++s) {
        auto& st = mStageStates[s];
        st.fill(0);
        // Only stage 0 starts enabled. While it has no texture, its first colour argument ends the
        // cascade in Draw at once, and pixels take the plain diffuse colour.
        st[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        st[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        st[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        st[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        st[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        st[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Stage s reads coordinate set s until told otherwise.
        st[D3DTSS_TEXCOORDINDEX] = static_cast<uint32_t>(s);
        st[D3DTSS_ADDRESS] = D3DTADDRESS_WRAP;
        st[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        st[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        st[D3DTSS_MAGFILTER] = D3DTFG_POINT;
        st[D3DTSS_MINFILTER] = D3DTFN_POINT;
        st[D3DTSS_MIPFILTER] = D3DTFP_NONE;
    }
    mViewport = D3DViewport();
    // Without a target the viewport keeps its default values, and SetViewport refuses to change
    // it.
    if (mTarget) {
        mViewport.width = static_cast<uint32_t>(mTarget->Width());
        mViewport.height = static_cast<uint32_t>(mTarget->Height());
    }
}

// Fills desc from the current profile, so the limits reported follow whatever profile is set at
// the time of the call. A null desc is refused before an injected failure is taken, so such a call
// does not use one up.
HResult SoftwareDevice::GetCaps(D3DDeviceDesc* desc) {
    if (desc == nullptr) return DDERR_INVALIDPARAMS;
    if (const HResult fault = TakeDirect3DFailure(Direct3DCall::GetCaps); Failed(fault)) return fault;
    const Direct3DProfile profile = GetDirect3DProfile();
    *desc = D3DDeviceDesc();
    desc->textureCaps = D3DPTEXTURECAPS_ALPHA | (profile.alphaPalette ? D3DPTEXTURECAPS_ALPHAPALETTE : 0);
    desc->minTextureWidth = profile.minTextureWidth;
    desc->minTextureHeight = profile.minTextureHeight;
    desc->maxTextureWidth = profile.maxTextureWidth;
    desc->maxTextureHeight = profile.maxTextureHeight;
    desc->maxTextureAspectRatio = profile.maxTextureAspect;
    return D3D_OK;
}

// Offers the formats that the profile enables, in the order listed below. A callback that returns
// false ends the list early, and the call still succeeds.
HResult SoftwareDevice::EnumTextureFormats(const std::function<bool(const DDPixelFormat&)>& callback) {
    if (!callback) return DDERR_INVALIDPARAMS;
    if (const HResult fault = TakeDirect3DFailure(Direct3DCall::EnumTextureFormats); Failed(fault))
        return fault;
    const uint32_t formats = GetDirect3DProfile().textureFormats;
    for (uint32_t type : {kTextureFormatA8R8G8B8, kTextureFormatA4R4G4B4, kTextureFormatR5G6B5,
                          kTextureFormatPalette8})
        if ((formats & type) && !callback(TextureFormatOf(type))) break;
    return D3D_OK;
}

HResult SoftwareDevice::SetRenderTarget(const DisplaySurfacePtr& target, uint32_t) {
    if (const HResult fault = TakeDirect3DFailure(Direct3DCall::SetRenderTarget); Failed(fault))
        return fault;
    if (!target) return DDERR_INVALIDPARAMS;
    DDSurfaceDesc desc;
    target->GetSurfaceDesc(&desc);
    if (!(desc.caps & DDSCAPS_3DDEVICE)) return DDERR_INVALIDCAPS;
    // A new target resets the viewport to its full size, so a caller's own viewport has to be set
    // again after the change. Setting the same target again leaves the viewport alone.
    if (target != mTarget) {
        mTarget = target;
        mViewport = D3DViewport();
        mViewport.width = desc.width;
        mViewport.height = desc.height;
    }
    return D3D_OK;
}

// Scenes do not nest. The injected failure comes first, so a call that fails that way leaves
// mInScene as it was; EndScene works the same way.
HResult SoftwareDevice::BeginScene() {
    if (const HResult fault = TakeDirect3DFailure(Direct3DCall::BeginScene); Failed(fault)) return fault;
    if (mInScene) return D3DERR_SCENE_IN_SCENE;
    mInScene = true;
    return D3D_OK;
}

HResult SoftwareDevice::EndScene() {
    if (const HResult fault = TakeDirect3DFailure(Direct3DCall::EndScene); Failed(fault)) return fault;
    if (!mInScene) return D3DERR_SCENE_NOT_IN_SCENE;
    mInScene = false;
    return D3D_OK;
}

HResult SoftwareDevice::Clear(uint32_t count, const D3DRect* rects, uint32_t flags, uint32_t color,
                              float, uint32_t) {
    if (const HResult fault = TakeDirect3DFailure(Direct3DCall::Clear); Failed(fault)) return fault;
    if (count > 0 && rects == nullptr) return DDERR_INVALIDPARAMS;
    if (!(flags & D3DCLEAR_TARGET)) return D3D_OK;  // there is no depth buffer
    // The old contents may be dropped only when the fill below covers all of the surface. With
    // rectangles, or a smaller viewport, the pixels outside the fill have to survive.
    SurfaceLock lock(mTarget.get(), DDLOCK_WAIT | (count == 0 && ViewportIsTarget() ? DDLOCK_DISCARDCONTENTS : 0u));
    if (Failed(lock.Result())) return lock.Result();
    TargetView view;
    if (!TargetViewOf(lock.Desc(), view)) return D3DERR_WRONGTEXTUREFORMAT;
    // The viewport limits a clear just as it limits a draw.
    const int32_t vx0 = static_cast<int32_t>(mViewport.x), vy0 = static_cast<int32_t>(mViewport.y);
    const int32_t vx1 = static_cast<int32_t>(mViewport.x + mViewport.width);
    const int32_t vy1 = static_cast<int32_t>(mViewport.y + mViewport.height);
    if (count == 0) {
        FillTarget(view, vx0, vy0, vx1, vy1, color);
        return D3D_OK;
    }
    // Each rectangle is cut to the viewport: with a viewport from 100 to 300, a rectangle from 50
    // to 200 fills 100 to 200. One that lies wholly outside reaches FillTarget with its left edge
    // not below its right, or its top not below its bottom.
    for (uint32_t i = 0; i < count; ++i)
        FillTarget(view, std::max(rects[i].x1, vx0), std::max(rects[i].y1, vy0), std::min(rects[i].x2, vx1),
                   std::min(rects[i].y2, vy1), color);
    return D3D_OK;
}

HResult SoftwareDevice::SetViewport(const D3DViewport& viewport) {
    if (!mTarget) return DDERR_INVALIDOBJECT;
    // The sums are taken in 64 bits because a 32-bit one could wrap: x = 0xFFFFFFFF with width 2
    // would come out as 1 and pass. Empty viewports are refused too.
    if (viewport.width == 0 || viewport.height == 0 ||
        static_cast<uint64_t>(viewport.x) + viewport.width > static_cast<uint64_t>(mTarget->Width()) ||
        static_cast<uint64_t>(viewport.y) + viewport.height > static_cast<uint64_t>(mTarget->Height()))
        return DDERR_INVALIDPARAMS;
    mViewport = viewport;
    return D3D_OK;
}

HResult SoftwareDevice::GetViewport(D3DViewport* viewport) {
    if (viewport == nullptr) return DDERR_INVALIDPARAMS;
    *viewport = mViewport;
    return D3D_OK;
}

HResult SoftwareDevice::SetRenderState(uint32_t state, uint32_t value) {
    if (state >= kRenderStates) return DDERR_INVALIDPARAMS;
    // Only the blend factors and the cull mode are checked. Other states are stored as given,
    // including those that have no effect on drawing.
    if ((state == D3DRENDERSTATE_SRCBLEND || state == D3DRENDERSTATE_DESTBLEND) && !IsBlend(value))
        return D3DERR_UNSUPPORTEDFACTORVALUE;
    if (state == D3DRENDERSTATE_CULLMODE && (value < D3DCULL_NONE || value > D3DCULL_CCW))
        return DDERR_INVALIDPARAMS;
    mRenderStates[state] = value;
    return D3D_OK;
}

HResult SoftwareDevice::GetRenderState(uint32_t state, uint32_t* value) {
    if (state >= kRenderStates || value == nullptr) return DDERR_INVALIDPARAMS;
    *value = mRenderStates[state];
    return D3D_OK;
}

HResult SoftwareDevice::SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) {
    if (stage >= kStages || state >= kStageStates) return DDERR_INVALIDPARAMS;
    // Each state has its own error code, and a refused value leaves the stored one unchanged.
    // States not listed, such as the mip filter and the coordinate index, are accepted with any
    // value.
    switch (state) {
        case D3DTSS_COLOROP:
            if (!IsOp(value)) return D3DERR_UNSUPPORTEDCOLOROPERATION;
            break;
        case D3DTSS_ALPHAOP:
            if (!IsOp(value)) return D3DERR_UNSUPPORTEDALPHAOPERATION;
            break;
        case D3DTSS_COLORARG1:
        case D3DTSS_COLORARG2:
            if (!IsArg(value)) return D3DERR_UNSUPPORTEDCOLORARG;
            break;
        case D3DTSS_ALPHAARG1:
        case D3DTSS_ALPHAARG2:
            if (!IsArg(value)) return D3DERR_UNSUPPORTEDALPHAARG;
            break;
        case D3DTSS_ADDRESS:
        case D3DTSS_ADDRESSU:
        case D3DTSS_ADDRESSV:
            if (value < D3DTADDRESS_WRAP || value > D3DTADDRESS_CLAMP) return DDERR_INVALIDPARAMS;
            break;
        case D3DTSS_MAGFILTER:
        case D3DTSS_MINFILTER:
            // The magnification constants serve both filters, as point and linear have the same
            // numbers in the two sets.
            if (value != D3DTFG_POINT && value != D3DTFG_LINEAR) return D3DERR_UNSUPPORTEDTEXTUREFILTER;
            break;
        default: break;
    }
    auto& st = mStageStates[stage];
    st[state] = value;
    // The combined address state overwrites both directions, and Draw reads only those two.
    // Setting U or V afterwards changes that direction alone and leaves the combined value as it
    // was.
    if (state == D3DTSS_ADDRESS) st[D3DTSS_ADDRESSU] = st[D3DTSS_ADDRESSV] = value;
    return D3D_OK;
}

HResult SoftwareDevice::GetTextureStageState(uint32_t stage, uint32_t state, uint32_t* value) {
    if (stage >= kStages || state >= kStageStates || value == nullptr) return DDERR_INVALIDPARAMS;
    *value = mStageStates[stage][state];
    return D3D_OK;
}

HResult SoftwareDevice::SetTexture(uint32_t stage, const DisplaySurfacePtr& texture) {
    if (const HResult fault = TakeDirect3DFailure(Direct3DCall::SetTexture); Failed(fault)) return fault;
    if (stage >= kStages) return DDERR_INVALIDPARAMS;
    // The same surface again (a picture's pieces drawn one after another): its format was
    // checked when it was set, and a surface keeps its format.
    if (texture == mTextures[stage]) return D3D_OK;
    // A null texture skips the checks and clears the stage.
    if (texture) {
        DDSurfaceDesc desc;
        texture->GetSurfaceDesc(&desc);
        TexelFormat format;
        if (!(desc.caps & DDSCAPS_TEXTURE) || !TexelFormatOf(desc.pixelFormat, format))
            return D3DERR_WRONGTEXTUREFORMAT;
    }
    mTextures[stage] = texture;
    return D3D_OK;
}

// Only stores the matrix; the three are multiplied together in Draw, so they may be set in any
// order.
HResult SoftwareDevice::SetTransform(uint32_t state, const D3DMatrix& matrix) {
    switch (state) {
        case D3DTRANSFORMSTATE_WORLD: mWorld = matrix; return D3D_OK;
        case D3DTRANSFORMSTATE_VIEW: mView = matrix; return D3D_OK;
        case D3DTRANSFORMSTATE_PROJECTION: mProjection = matrix; return D3D_OK;
        default: return DDERR_INVALIDPARAMS;
    }
}

HResult SoftwareDevice::GetTransform(uint32_t state, D3DMatrix* matrix) {
    if (matrix == nullptr) return DDERR_INVALIDPARAMS;
    switch (state) {
        case D3DTRANSFORMSTATE_WORLD: *matrix = mWorld; return D3D_OK;
        case D3DTRANSFORMSTATE_VIEW: *matrix = mView; return D3D_OK;
        case D3DTRANSFORMSTATE_PROJECTION: *matrix = mProjection; return D3D_OK;
        default: return DDERR_INVALIDPARAMS;
    }
}

HResult SoftwareDevice::DrawPrimitive(uint32_t type, uint32_t fvf, const void* vertices, uint32_t count,
                                      uint32_t) {
    if (const HResult fault = TakeDirect3DFailure(Direct3DCall::DrawPrimitive); Failed(fault)) return fault;
    // Zero strips marks an ordinary draw, whose vertices are read according to its type;
    // DrawQuadStrips passes the number of its quads instead.
    return Draw(type, fvf, vertices, count, 0);
}

bool SoftwareDevice::ViewportIsTarget() const {
    if (!mTarget) return false;
    DDSurfaceDesc desc;
    mTarget->GetSurfaceDesc(&desc);
    const uint32_t bits = desc.pixelFormat.rgbBitCount;
    // A target of a format the device cannot draw keeps what it holds.
    return (bits == 16 || bits == 24 || bits == 32) && mViewport.x == 0 && mViewport.y == 0 &&
           mViewport.width == desc.width && mViewport.height == desc.height;
}

bool SoftwareDevice::WritesWholeTarget(uint32_t type, uint32_t fvf, const void* vertices, uint32_t count) const {
    // Screen-space strips whose first four corners form an upright rectangle over the whole
    // viewport and target, drawn unblended and unculled: both triangles (or the rectangle
    // path) store a value in every pixel whose centre lies inside.
    if (type != D3DPT_TRIANGLESTRIP || count < 4 || (fvf & 0xE) != D3DFVF_XYZRHW) return false;
    // The same rule by which Draw chooses kBlendOff; the two have to stay in step, or a blended
    // draw could lose the pixels it blends with.
    const bool blendOff = !mRenderStates[D3DRENDERSTATE_ALPHABLENDENABLE] ||
                          (mRenderStates[D3DRENDERSTATE_SRCBLEND] == D3DBLEND_ONE &&
                           mRenderStates[D3DRENDERSTATE_DESTBLEND] == D3DBLEND_ZERO);
    if (!blendOff || mRenderStates[D3DRENDERSTATE_CULLMODE] != D3DCULL_NONE || !ViewportIsTarget()) return false;
    const uint32_t stride = VertexStride(fvf);
    // Position and rhw of each corner, 16 bytes as they stand in the vertex. The depth in element
    // 2 is not looked at.
    float corner[4][4];
    for (int i = 0; i < 4; ++i) {
        std::memcpy(corner[i], static_cast<const uint8_t*>(vertices) + i * stride, 16);
        // A NaN or infinite value has no place on the screen, so such a draw is not promised to
        // cover anything.
        if (!std::isfinite(corner[i][0]) || !std::isfinite(corner[i][1]) || !std::isfinite(corner[i][3])) return false;
    }
    // In strip order corners 0 and 1 share one vertical edge, 2 and 3 the other, and 0 and 2 share
    // a horizontal edge, as do 1 and 3.
    if (!(corner[0][0] == corner[1][0] && corner[2][0] == corner[3][0] && corner[0][1] == corner[2][1] &&
          corner[1][1] == corner[3][1]))
        return false;
    // Pixel centres x with left <= x < right are drawn: all of 0 .. width - 1, likewise rows.
    const float left = std::min(corner[0][0], corner[2][0]), right = std::max(corner[0][0], corner[2][0]);
    const float top = std::min(corner[0][1], corner[1][1]), bottom = std::max(corner[0][1], corner[1][1]);
    // For a width of 640 the last centre is at x = 639, so a right edge of 639.5 is enough while
    // 639 itself is not. A wrong yes here would lose old pixels; a wrong no only keeps contents
    // that nobody needs.
    return left <= 0.0f && top <= 0.0f && right > static_cast<float>(mViewport.width) - 1.0f &&
           bottom > static_cast<float>(mViewport.height) - 1.0f;
}

HResult SoftwareDevice::WillOverwrite(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The edges are compared as 64-bit signed numbers, so that a negative right or bottom is not
    // turned into a huge unsigned one. An area that misses part of the target is no error; the
    // hint is just ignored.
    if (!ViewportIsTarget() || left > 0 || top > 0 || right < static_cast<int64_t>(mViewport.width) ||
        bottom < static_cast<int64_t>(mViewport.height))
        return D3D_OK;
    // The lock is taken for its discard flag alone and released on return, with no pixel written.
    // ViewportIsTarget has already ruled out a null target.
    SurfaceLock lock(mTarget.get(), DDLOCK_WAIT | DDLOCK_DISCARDCONTENTS);
    return lock.Result();
}

HResult SoftwareDevice::DrawQuadStrips(uint32_t fvf, const void* vertices, uint32_t quads, uint32_t flags) {
    // Each strip is a draw of its own for the failures tests inject.
    if (GetDirect3DFailuresPending()) return Direct3DDevice::DrawQuadStrips(fvf, vertices, quads, flags);
    // Keeps 4 * quads within 32 bits: 0x40000000 quads would wrap to a count of 0.
    if (quads > UINT32_MAX / 4) return DDERR_INVALIDPARAMS;
    return Draw(D3DPT_TRIANGLESTRIP, fvf, vertices, 4 * quads, quads);
}

// Keeps a copy of the global profile and fetches it again only when the generation number has
// moved, so that a draw does not copy it each time. The number is read before the profile: a
// change between the two leaves the older number stored, and the next call loads again.
const Direct3DProfile& SoftwareDevice::Profile() {
    const uint64_t generation = Direct3DProfileGeneration();
    if (generation != mProfileGeneration) {
        mProfile = GetDirect3DProfile();
        mProfileGeneration = generation;
    }
    return mProfile;
}

HResult SoftwareDevice::Draw(uint32_t type, uint32_t fvf, const void* vertices, uint32_t count, uint32_t strips) {
    if (type < D3DPT_LINELIST || type > D3DPT_TRIANGLEFAN) return D3DERR_INVALIDPRIMITIVETYPE;
    // Bits 1 to 3 of fvf hold the position type. Only plain positions and ready screen positions
    // are taken.
    const bool pretransformed = (fvf & 0xE) == D3DFVF_XYZRHW;
    if (!pretransformed && (fvf & 0xE) != D3DFVF_XYZ) return D3DERR_INVALIDVERTEXTYPE;
    const uint32_t texSets = (fvf >> 8) & 0xF;
    // Bits 8 to 11 count the texture coordinate sets, at most eight; bit 0 and everything above
    // bit 11 must be clear.
    if (texSets > 8 || (fvf & ~0xFFEu) != 0) return D3DERR_INVALIDVERTEXTYPE;
    if (vertices == nullptr && count > 0) return DDERR_INVALIDPARAMS;
    // Tested before the empty draw below, so a draw without vertices still fails outside a scene.
    if (!mInScene) return D3DERR_SCENE_NOT_IN_SCENE;
    if (count == 0) return D3D_OK;
    // Quads are first offered to DrawTexelCopies. When it returns true it has dealt with the whole
    // draw and copied holds the result; otherwise the general path starts from here, with no lock
    // taken yet.
    if (HResult copied = D3D_OK;
        (strips > 0 || (type == D3DPT_TRIANGLESTRIP && count == 4)) &&
        DrawTexelCopies(type, fvf, vertices, count, strips > 0 ? strips : 1, copied))
        return copied;

    // Declared ahead of the first lock, so that each return below releases what has been locked so
    // far.
    DrawLocks locks;
    // The state is the device's and every field is set here: a draw clears no large object.
    RasterState& st = mState;
    // The state still holds the previous draw. Without this reset an old hasTexture in a stage
    // that is now unused would turn off the flat fill path below.
    st.stage[0] = StageSetup();
    st.stage[1] = StageSetup();
    st.stages = 0;

    // The stage cascade ends at the first disabled stage, or at one whose first colour argument
    // is a texture that is not set.
    uint32_t (&palettes)[kDrawnStages][256] = mPalettes;
    // Zero for stages the loop does not reach, as the vertex loop further down reads both entries
    // whatever the number of stages.
    uint32_t coordIndex[kDrawnStages] = {0, 0};
    for (int s = 0; s < kDrawnStages; ++s) {
        const auto& ss = mStageStates[s];
        if (ss[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        if ((ss[D3DTSS_COLORARG1] & 0xF) == D3DTA_TEXTURE && !mTextures[s]) break;
        StageSetup& g = st.stage[s];
        g.colorOp = ss[D3DTSS_COLOROP];
        g.colorArg1 = ss[D3DTSS_COLORARG1];
        g.colorArg2 = ss[D3DTSS_COLORARG2];
        g.alphaOp = ss[D3DTSS_ALPHAOP];
        g.alphaArg1 = ss[D3DTSS_ALPHAARG1];
        g.alphaArg2 = ss[D3DTSS_ALPHAARG2];
        g.addressU = ss[D3DTSS_ADDRESSU];
        g.addressV = ss[D3DTSS_ADDRESSV];
        g.magFilter = ss[D3DTSS_MAGFILTER];
        g.minFilter = ss[D3DTSS_MINFILTER];
        // The upper half of this state carries flags, not an index, and is left out.
        coordIndex[s] = ss[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        const auto reads = [](uint32_t arg) { return (arg & 0xF) == D3DTA_TEXTURE; };
        // An argument that the operation does not use does not count as reading the texture. With
        // SELECTARG2 for colour and alpha disabled, a texture in argument 1 is neither locked nor
        // sampled.
        const bool colorReads = g.colorOp != D3DTOP_SELECTARG2 ? reads(g.colorArg1) : false;
        const bool colorReads2 = g.colorOp != D3DTOP_SELECTARG1 ? reads(g.colorArg2) : false;
        const bool alphaReads = g.alphaOp != D3DTOP_DISABLE &&
                                ((g.alphaOp != D3DTOP_SELECTARG2 && reads(g.alphaArg1)) ||
                                 (g.alphaOp != D3DTOP_SELECTARG1 && reads(g.alphaArg2)));
        g.usesTexture = colorReads || colorReads2 || alphaReads;
        if (mTextures[s] && g.usesTexture) {
            // Description 0 belongs to the target, so stage s uses 1 + s. The reference is taken
            // first and filled by the lock that follows.
            const DDSurfaceDesc& d = mLockDescs[1 + s];
            // Read only: the texture's contents stamp stays, and with it what was widened.
            if (const HResult locked = locks.Lock(mTextures[s].get(), mLockDescs[1 + s], DDLOCK_WAIT | DDLOCK_READONLY);
                Failed(locked))
                return locked;
            g.hasTexture = true;
            // The result can go unchecked because SetTexture accepted the surface only after the
            // same conversion had succeeded.
            TexelFormatOf(d.pixelFormat, g.texture.format);
            g.texture.pixels = static_cast<const uint8_t*>(d.surface);
            g.texture.width = static_cast<int32_t>(d.width);
            g.texture.height = static_cast<int32_t>(d.height);
            g.texture.pitch = d.pitch;
            if (g.texture.format == kTexelP8) {
                // The entries are copied into the device's own table, because they may be changed
                // here and again in RecolourPalette. Without palette alpha in the profile each
                // entry is made opaque; a texture with no palette reads as zero entries, which are
                // then transparent or opaque black accordingly.
                const auto& palette = mTextures[s]->GetPalette();
                const bool alpha = Profile().alphaPalette;
                for (int i = 0; i < 256; ++i) {
                    const uint32_t e = palette ? palette->Entries()[i] : 0;
                    palettes[s][i] = alpha ? e : (e | 0xFF000000u);
                }
                g.texture.palette = palettes[s];
            }
        }
        // Counts every stage the cascade passes, including one that samples nothing and only
        // combines colours.
        st.stages = s + 1;
    }
    // The target last, once nothing else can fail: a draw that writes every pixel of it lets
    // it drop what it held.
    const uint32_t targetFlags =
        DDLOCK_WAIT | (WritesWholeTarget(type, fvf, vertices, count) ? DDLOCK_DISCARDCONTENTS : 0u);
    if (const HResult locked = locks.Lock(mTarget.get(), mLockDescs[0], targetFlags); Failed(locked)) return locked;
    if (!TargetViewOf(mLockDescs[0], st.target)) return D3DERR_WRONGTEXTUREFORMAT;
    // The clip rectangle is the viewport, cut at the right and bottom edges of the locked surface.
    // The rasterisers are given positions that may lie outside it.
    st.clipX0 = static_cast<int32_t>(mViewport.x);
    st.clipY0 = static_cast<int32_t>(mViewport.y);
    st.clipX1 = std::min(static_cast<int32_t>(mViewport.x + mViewport.width), st.target.width);
    st.clipY1 = std::min(static_cast<int32_t>(mViewport.y + mViewport.height), st.target.height);

    const uint32_t src = mRenderStates[D3DRENDERSTATE_SRCBLEND], dst = mRenderStates[D3DRENDERSTATE_DESTBLEND];
    st.srcBlend = src;
    st.destBlend = dst;
    // Source one and target zero is a plain store even with blending enabled. The two common alpha
    // forms get modes of their own, and any other pair goes through the factor arithmetic of the
    // general mode.
    if (!mRenderStates[D3DRENDERSTATE_ALPHABLENDENABLE] || (src == D3DBLEND_ONE && dst == D3DBLEND_ZERO))
        st.blend = kBlendOff;
    else if (src == D3DBLEND_SRCALPHA && dst == D3DBLEND_INVSRCALPHA)
        st.blend = kBlendAlpha;
    else if (src == D3DBLEND_SRCALPHA && dst == D3DBLEND_ONE)
        st.blend = kBlendAdd;
    else
        st.blend = kBlendGeneral;
    st.cull = mRenderStates[D3DRENDERSTATE_CULLMODE];
    st.textureFactor = mRenderStates[D3DRENDERSTATE_TEXTUREFACTOR];

    // The place of this call matters: it needs the texture factor set just above, and it may
    // rewrite stage 0, which the fast path tests below must see in its new form. It also has to
    // come before the texture is widened, as it changes the palette.
    const uint32_t recolour = RecolourPalette(st, fvf, vertices, count, pretransformed, palettes[0]);
    // Fast paths: one texture modulated by the diffuse colour, or no texture at all.
    const bool frameFormat = st.target.xrgb32 && st.blend != kBlendGeneral;
    const StageSetup& g0 = st.stage[0];
    const auto texOrDiffuse = [](uint32_t a, uint32_t b) {
        return ((a & 0xF) == D3DTA_TEXTURE && ((b & 0xF) == D3DTA_DIFFUSE || (b & 0xF) == D3DTA_CURRENT)) ||
               ((b & 0xF) == D3DTA_TEXTURE && ((a & 0xF) == D3DTA_DIFFUSE || (a & 0xF) == D3DTA_CURRENT));
    };
    // Either the texture times the diffuse colour, in either order, or the texture alone. Stage 0
    // has no earlier stage, so its current colour is the diffuse one.
    const bool colorOk = (g0.colorOp == D3DTOP_MODULATE && texOrDiffuse(g0.colorArg1, g0.colorArg2)) ||
                         (g0.colorOp == D3DTOP_SELECTARG1 && (g0.colorArg1 & 0xF) == D3DTA_TEXTURE);
    const bool alphaOk = (g0.alphaOp == D3DTOP_MODULATE && texOrDiffuse(g0.alphaArg1, g0.alphaArg2)) ||
                         (g0.alphaOp == D3DTOP_SELECTARG1 && (g0.alphaArg1 & 0xF) == D3DTA_TEXTURE);
    // The fast path covers a single stage with both directions clamped; wrapped or mirrored
    // textures, a second stage, general blending and other target layouts take the general one.
    st.fastTextured = frameFormat && st.stages == 1 && g0.hasTexture && (g0.colorArg1 & ~0xFu) == 0 &&
                      colorOk && alphaOk && g0.addressU == D3DTADDRESS_CLAMP && g0.addressV == D3DTADDRESS_CLAMP;
    // A stage whose texture is not set reads white: with none set, a flat colour is one colour.
    st.fastFill = frameFormat && !st.stage[0].hasTexture && !st.stage[1].hasTexture;

    // Vertices to the screen.
    const uint32_t stride = (pretransformed ? 16 : 12) + ((fvf & D3DFVF_DIFFUSE) ? 4 : 0) +
                            ((fvf & D3DFVF_SPECULAR) ? 4 : 0) + 8 * texSets;
    // World, then view, then projection, multiplied once for the whole draw. Pretransformed
    // vertices skip the product and never use the matrix.
    const D3DMatrix matrix = pretransformed ? D3DMatrix::Identity() : Multiply(Multiply(mWorld, mView), mProjection);
    // Kept between draws: a quad a call must not cost an allocation.
    std::vector<ScreenVertex>& screen = mScreenVertices;
    screen.resize(count);
    const auto* in = static_cast<const uint8_t*>(vertices);
    for (uint32_t i = 0; i < count; ++i, in += stride) {
        float f[4] = {0, 0, 0, 1};
        std::memcpy(f, in, pretransformed ? 16 : 12);
        // The offset of the next optional field. Fields follow in a fixed order (diffuse,
        // specular, coordinate sets), and each one present moves it on.
        size_t at = pretransformed ? 16 : 12;
        // Field by field: a whole default vertex copied in reads back stores it has not
        // finished, which stalls the processor far longer than these few stores take.
        ScreenVertex& v = screen[i];
        v.diffuse = 0xFFFFFFFF;
        v.specular = 0;
        std::memset(v.tex, 0, sizeof v.tex);
        if (fvf & D3DFVF_DIFFUSE) std::memcpy(&v.diffuse, in + at, 4), at += 4;
        if (fvf & D3DFVF_SPECULAR) std::memcpy(&v.specular, in + at, 4), at += 4;
        // Each stage takes the set it was told to use. After a 16-byte position and a diffuse
        // colour, set 1 starts at 20 + 8 = 28. A stage that names a set the vertex does not have
        // keeps coordinates 0, 0.
        for (int s = 0; s < kDrawnStages; ++s)
            if (coordIndex[s] < texSets) std::memcpy(v.tex[s], in + at + 8 * coordIndex[s], 8);
        // Positions given in screen units are used as they are: the viewport clips them but does
        // not move them.
        if (pretransformed) {
            v.x = f[0];
            v.y = f[1];
            v.rhw = f[3];
            continue;
        }
        float c[4];
        // One row vector times the matrix; w is taken as 1, so the last row is added unscaled.
        for (int j = 0; j < 4; ++j)
            c[j] = f[0] * matrix.m[0][j] + f[1] * matrix.m[1][j] + f[2] * matrix.m[2][j] + matrix.m[3][j];
        // No clipping on z: only a point behind the eye (w <= 0) cannot be placed.
        const float w = c[3] > 1e-6f ? c[3] : 1e-6f;
        // Maps -1 .. 1 onto the viewport, so 0 in one 640 wide at x = 0 lands on 320. Y is turned
        // over, as it points up before this step and down on the screen.
        v.x = static_cast<float>(mViewport.x) + (1.0f + c[0] / w) * 0.5f * static_cast<float>(mViewport.width);
        v.y = static_cast<float>(mViewport.y) + (1.0f - c[1] / w) * 0.5f * static_cast<float>(mViewport.height);
        v.rhw = 1.0f / w;
    }

    // Names the widened form of the texture that this draw can use. Without a texture the key
    // keeps its default value and a null surface is passed along with it.
    WidenedTextureKey widenedKey;
    st.skipTransparent = true;
    if (st.stage[0].hasTexture) {
        const Direct3DProfile& profile = Profile();
        const auto& palette = mTextures[0]->GetPalette();
        // New texels, a new palette, another palette alpha setting or another recolouring each
        // make a different key. The recolour value has to be in it because the changed entries are
        // only in the device's copy, so the palette's own stamp does not show them.
        widenedKey = {mTextures[0]->ContentStamp(), palette ? palette->ContentStamp() : 0,
                      st.stage[0].texture.format == kTexelP8 && profile.alphaPalette, recolour};
        st.skipTransparent = profile.skipTransparentTexels;
    }
    static const DisplaySurfacePtr kNoTexture;
    st.widened = mWidened.For(widenedKey, st.stage[0].hasTexture ? mTextures[0] : kNoTexture);

    if (strips > 0) {
        // Four-vertex strips, each drawn as DrawPrimitive draws one.
        for (uint32_t q = 0; q < strips; ++q) {
            const ScreenVertex* v = screen.data() + 4 * q;
            // When the corners cannot be drawn as a rectangle the call returns false and the strip
            // is drawn as its two triangles instead.
            if (RasterRectangle(st, v[0], v[1], v[2], v[3])) continue;
            RasterTriangle(st, v[0], v[1], v[2]);
            // The second triangle starts with 2, 1 rather than 1, 2, so that it winds the same way
            // as the first and culling treats both alike.
            RasterTriangle(st, v[2], v[1], v[3]);
        }
        return D3D_OK;
    }
    switch (type) {
        case D3DPT_TRIANGLELIST:
            // Vertices left over after the last full group of three are ignored.
            for (uint32_t i = 0; i + 2 < count; i += 3) {
                // Two triangles sharing a diagonal that make an upright rectangle, as a picture's
                // quad comes (corners 0 1 2, then 2 3 0), drawn as the rectangle.
                const ScreenVertex* v = screen.data() + i;
                // The shared corners must match byte for byte, colours and coordinates included.
                // RasterRectangle wants strip order, so corner 3 (v[4]) goes second; that turns
                // the winding round, which is why this is done only with culling off.
                if (i + 5 < count && st.cull == D3DCULL_NONE && std::memcmp(&v[3], &v[2], sizeof *v) == 0 &&
                    std::memcmp(&v[5], &v[0], sizeof *v) == 0 && RasterRectangle(st, v[0], v[4], v[1], v[2])) {
                    // Skips the second triangle; with the loop's own step that makes six vertices.
                    i += 3;
                    continue;
                }
                RasterTriangle(st, v[0], v[1], v[2]);
            }
            break;
        case D3DPT_TRIANGLESTRIP:
            if (count == 4 && RasterRectangle(st, screen[0], screen[1], screen[2], screen[3])) break;
            for (uint32_t i = 0; i + 2 < count; ++i) {
                // Every other triangle of a strip winds the opposite way, so the odd ones swap
                // their first two vertices: triangle 1 is drawn as 2, 1, 3.
                if (i & 1)
                    RasterTriangle(st, screen[i + 1], screen[i], screen[i + 2]);
                else
                    RasterTriangle(st, screen[i], screen[i + 1], screen[i + 2]);
            }
            break;
        case D3DPT_TRIANGLEFAN:
            // All triangles share vertex 0, so five vertices give three triangles.
            for (uint32_t i = 1; i + 1 < count; ++i) RasterTriangle(st, screen[0], screen[i], screen[i + 1]);
            break;
        case D3DPT_LINESTRIP:
            // Neighbouring lines share a vertex: four vertices give three lines, and a single
            // vertex draws nothing.
            for (uint32_t i = 0; i + 1 < count; ++i) RasterLine(st, screen[i], screen[i + 1]);
            break;
        default:  // D3DPT_LINELIST
            // Vertices are taken in pairs, and an odd one at the end is dropped.
            for (uint32_t i = 0; i + 1 < count; i += 2) RasterLine(st, screen[i], screen[i + 1]);
            break;
    }
    return D3D_OK;
}

}  // namespace platform::d3d
