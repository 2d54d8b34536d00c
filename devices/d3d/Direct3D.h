#pragma once
// The 3D device of the display layer: a device created on a render-target surface of a
// DirectDraw object, with the render states, texture stages, transforms and primitive drawing
// of the Direct3D 7 model (numeric state, value and result codes as that model numbers them,
// so recorded error texts read the same). Textures are display surfaces in one of the texture
// formats (A8R8G8B8, A4R4G4B4, R5G6B5, 8-bit palette).
//
// The device draws synchronously into the render target's memory: when a call returns, its
// pixels are in the surface, so locks and blits of the same surface stay in order.
//
// Direct3D::Create picks the device implementation; the one built here rasterizes in software
// (platform/d3d/). A profile (Direct3DProfile.h) sets its capabilities and injects failures.
#include <cstdint>
#include <functional>
#include <memory>

#include "devices/display/DirectDraw.h"
#include "devices/display/DirectDrawTypes.h"

namespace platform {

// Result codes.
inline constexpr HResult D3D_OK = 0;
inline constexpr HResult D3DERR_INITFAILED = MakeDDResult(706);
inline constexpr HResult D3DERR_TEXTURE_BADSIZE = MakeDDResult(738);
inline constexpr HResult D3DERR_INVALIDPRIMITIVETYPE = MakeDDResult(736);
inline constexpr HResult D3DERR_INVALIDVERTEXTYPE = MakeDDResult(737);
inline constexpr HResult D3DERR_SCENE_IN_SCENE = MakeDDResult(760);
inline constexpr HResult D3DERR_SCENE_NOT_IN_SCENE = MakeDDResult(761);
inline constexpr HResult D3DERR_WRONGTEXTUREFORMAT = MakeDDResult(2072);
inline constexpr HResult D3DERR_UNSUPPORTEDCOLOROPERATION = MakeDDResult(2073);
inline constexpr HResult D3DERR_UNSUPPORTEDCOLORARG = MakeDDResult(2074);
inline constexpr HResult D3DERR_UNSUPPORTEDALPHAOPERATION = MakeDDResult(2075);
inline constexpr HResult D3DERR_UNSUPPORTEDALPHAARG = MakeDDResult(2076);
inline constexpr HResult D3DERR_UNSUPPORTEDFACTORVALUE = MakeDDResult(2079);
inline constexpr HResult D3DERR_UNSUPPORTEDTEXTUREFILTER = MakeDDResult(2082);

// Surface and palette flags of the 3D path.
inline constexpr uint32_t DDSCAPS2_D3DTEXTUREMANAGE = 0x20000;
inline constexpr uint32_t DDPCAPS_ALPHA = 0x400;  // palette entries carry alpha in their top byte

// Render states.
inline constexpr uint32_t D3DRENDERSTATE_ZENABLE = 7;
inline constexpr uint32_t D3DRENDERSTATE_ZWRITEENABLE = 14;
inline constexpr uint32_t D3DRENDERSTATE_SRCBLEND = 19;
inline constexpr uint32_t D3DRENDERSTATE_DESTBLEND = 20;
inline constexpr uint32_t D3DRENDERSTATE_CULLMODE = 22;
inline constexpr uint32_t D3DRENDERSTATE_DITHERENABLE = 26;
inline constexpr uint32_t D3DRENDERSTATE_ALPHABLENDENABLE = 27;
inline constexpr uint32_t D3DRENDERSTATE_SPECULARENABLE = 29;
inline constexpr uint32_t D3DRENDERSTATE_TEXTUREFACTOR = 60;
inline constexpr uint32_t D3DRENDERSTATE_LIGHTING = 137;

inline constexpr uint32_t D3DBLEND_ZERO = 1;
inline constexpr uint32_t D3DBLEND_ONE = 2;
inline constexpr uint32_t D3DBLEND_SRCCOLOR = 3;
inline constexpr uint32_t D3DBLEND_INVSRCCOLOR = 4;
inline constexpr uint32_t D3DBLEND_SRCALPHA = 5;
inline constexpr uint32_t D3DBLEND_INVSRCALPHA = 6;
inline constexpr uint32_t D3DBLEND_DESTALPHA = 7;
inline constexpr uint32_t D3DBLEND_INVDESTALPHA = 8;
inline constexpr uint32_t D3DBLEND_DESTCOLOR = 9;
inline constexpr uint32_t D3DBLEND_INVDESTCOLOR = 10;

inline constexpr uint32_t D3DCULL_NONE = 1;
inline constexpr uint32_t D3DCULL_CW = 2;
inline constexpr uint32_t D3DCULL_CCW = 3;

// Texture stage states.
inline constexpr uint32_t D3DTSS_COLOROP = 1;
inline constexpr uint32_t D3DTSS_COLORARG1 = 2;
inline constexpr uint32_t D3DTSS_COLORARG2 = 3;
inline constexpr uint32_t D3DTSS_ALPHAOP = 4;
inline constexpr uint32_t D3DTSS_ALPHAARG1 = 5;
inline constexpr uint32_t D3DTSS_ALPHAARG2 = 6;
inline constexpr uint32_t D3DTSS_TEXCOORDINDEX = 11;
inline constexpr uint32_t D3DTSS_ADDRESS = 12;
inline constexpr uint32_t D3DTSS_ADDRESSU = 13;
inline constexpr uint32_t D3DTSS_ADDRESSV = 14;
inline constexpr uint32_t D3DTSS_MAGFILTER = 16;
inline constexpr uint32_t D3DTSS_MINFILTER = 17;
inline constexpr uint32_t D3DTSS_MIPFILTER = 18;

inline constexpr uint32_t D3DTOP_DISABLE = 1;
inline constexpr uint32_t D3DTOP_SELECTARG1 = 2;
inline constexpr uint32_t D3DTOP_SELECTARG2 = 3;
inline constexpr uint32_t D3DTOP_MODULATE = 4;
inline constexpr uint32_t D3DTOP_MODULATE2X = 5;
inline constexpr uint32_t D3DTOP_MODULATE4X = 6;
inline constexpr uint32_t D3DTOP_ADD = 7;

inline constexpr uint32_t D3DTA_DIFFUSE = 0;
inline constexpr uint32_t D3DTA_CURRENT = 1;
inline constexpr uint32_t D3DTA_TEXTURE = 2;
inline constexpr uint32_t D3DTA_TFACTOR = 3;
inline constexpr uint32_t D3DTA_SPECULAR = 4;

inline constexpr uint32_t D3DTADDRESS_WRAP = 1;
inline constexpr uint32_t D3DTADDRESS_MIRROR = 2;
inline constexpr uint32_t D3DTADDRESS_CLAMP = 3;

inline constexpr uint32_t D3DTFG_POINT = 1;
inline constexpr uint32_t D3DTFG_LINEAR = 2;
inline constexpr uint32_t D3DTFN_POINT = 1;
inline constexpr uint32_t D3DTFN_LINEAR = 2;
inline constexpr uint32_t D3DTFP_NONE = 1;
inline constexpr uint32_t D3DTFP_POINT = 2;
inline constexpr uint32_t D3DTFP_LINEAR = 3;

// Primitives and vertex formats.
inline constexpr uint32_t D3DPT_POINTLIST = 1;
inline constexpr uint32_t D3DPT_LINELIST = 2;
inline constexpr uint32_t D3DPT_LINESTRIP = 3;
inline constexpr uint32_t D3DPT_TRIANGLELIST = 4;
inline constexpr uint32_t D3DPT_TRIANGLESTRIP = 5;
inline constexpr uint32_t D3DPT_TRIANGLEFAN = 6;

inline constexpr uint32_t D3DFVF_XYZ = 0x2;
inline constexpr uint32_t D3DFVF_XYZRHW = 0x4;
inline constexpr uint32_t D3DFVF_DIFFUSE = 0x40;
inline constexpr uint32_t D3DFVF_SPECULAR = 0x80;
inline constexpr uint32_t D3DFVF_TEX1 = 0x100;
inline constexpr uint32_t D3DFVF_TEX2 = 0x200;
inline constexpr uint32_t D3DDP_WAIT = 0x1;

inline constexpr uint32_t D3DTRANSFORMSTATE_WORLD = 1;
inline constexpr uint32_t D3DTRANSFORMSTATE_VIEW = 2;
inline constexpr uint32_t D3DTRANSFORMSTATE_PROJECTION = 3;

inline constexpr uint32_t D3DCLEAR_TARGET = 0x1;
inline constexpr uint32_t D3DCLEAR_ZBUFFER = 0x2;

// Texture capabilities.
inline constexpr uint32_t D3DPTEXTURECAPS_POW2 = 0x2;
inline constexpr uint32_t D3DPTEXTURECAPS_ALPHA = 0x4;
inline constexpr uint32_t D3DPTEXTURECAPS_SQUAREONLY = 0x20;
inline constexpr uint32_t D3DPTEXTURECAPS_ALPHAPALETTE = 0x80;

struct D3DViewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
};

// Row-vector convention: a point (x, y, z, 1) times the matrix.
struct D3DMatrix {
    float m[4][4] = {};
    static D3DMatrix Identity() {
        D3DMatrix r;
        for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
        return r;
    }
};

struct D3DRect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A rectangle of the first stage's texture drawn one texel a pixel: width x height texels from
// texel (u, v), the first of them at pixel (x, y).
struct D3DTexelRect {
    int32_t x = 0, y = 0, u = 0, v = 0, width = 0, height = 0;
};

// What the device can do: the texture sizes it takes and its texture capabilities.
struct D3DDeviceDesc {
    uint32_t textureCaps = 0;  // D3DPTEXTURECAPS_*
    uint32_t minTextureWidth = 0, minTextureHeight = 0;
    uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
    uint32_t maxTextureAspectRatio = 0;  // 0: any
};

// The identity of the adapter as the newer interface reports it; the driver date is the day the
// driver was built.
struct D3DAdapterIdentifier {
    char driver[512] = {};
    char description[512] = {};
    uint8_t deviceGuid[16] = {};
    int32_t driverYear = 0, driverMonth = 0, driverDay = 0;
};

class Direct3DDevice {
public:
    virtual ~Direct3DDevice() = default;

    virtual HResult GetCaps(D3DDeviceDesc* desc) = 0;
    // Offers each texture format in turn; the callback returns false to stop.
    virtual HResult EnumTextureFormats(const std::function<bool(const DDPixelFormat&)>& callback) = 0;
    virtual HResult SetRenderTarget(const DisplaySurfacePtr& target, uint32_t flags) = 0;
    virtual HResult BeginScene() = 0;
    virtual HResult EndScene() = 0;
    // Fills the target (the viewport part of it, or the given rectangles) with an ARGB colour.
    virtual HResult Clear(uint32_t count, const D3DRect* rects, uint32_t flags, uint32_t color,
                          float z, uint32_t stencil) = 0;
    virtual HResult SetViewport(const D3DViewport& viewport) = 0;
    virtual HResult GetViewport(D3DViewport* viewport) = 0;
    virtual HResult SetRenderState(uint32_t state, uint32_t value) = 0;
    virtual HResult GetRenderState(uint32_t state, uint32_t* value) = 0;
    virtual HResult SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) = 0;
    virtual HResult GetTextureStageState(uint32_t stage, uint32_t state, uint32_t* value) = 0;
    // A null texture unsets the stage's texture.
    virtual HResult SetTexture(uint32_t stage, const DisplaySurfacePtr& texture) = 0;
    virtual HResult SetTransform(uint32_t state, const D3DMatrix& matrix) = 0;
    virtual HResult GetTransform(uint32_t state, D3DMatrix* matrix) = 0;
    // Vertices of the flexible format `fvf` (D3DFVF_*), packed one after another.
    virtual HResult DrawPrimitive(uint32_t type, uint32_t fvf, const void* vertices,
                                  uint32_t count, uint32_t flags) = 0;
    // `quads` four-vertex triangle strips, one after another in `vertices`: what as many
    // DrawPrimitive(D3DPT_TRIANGLESTRIP, ..., 4) calls with the same states draw. A device may
    // share the work of setting up the draw among them.
    virtual HResult DrawQuadStrips(uint32_t fvf, const void* vertices, uint32_t quads, uint32_t flags) {
        const uint32_t stride = VertexStride(fvf);
        for (uint32_t q = 0; q < quads; ++q) {
            const HResult r = DrawPrimitive(D3DPT_TRIANGLESTRIP, fvf, static_cast<const uint8_t*>(vertices) + 4 * q * stride,
                                            4, flags);
            if (Failed(r)) return r;
        }
        return D3D_OK;
    }

    // Rectangles of the first stage's texture (of textureWidth x textureHeight texels) drawn one
    // texel a pixel in one diffuse colour: what DrawQuadStrips draws for their quads in the
    // format XYZRHW | DIFFUSE | SPECULAR | TEX1 (z 0, rhw 1, specular 0), the corners half a
    // pixel up and left of the pixels (x - 0.5 .. x + width - 0.5), at texture coordinates
    // u / textureWidth .. (u + width) / textureWidth, likewise down. A device may draw them
    // without building the quads.
    virtual HResult DrawTexelRects(const D3DTexelRect* rects, uint32_t count, uint32_t diffuse, int32_t textureWidth,
                                   int32_t textureHeight, uint32_t flags);

    // The caller's next draws store a value in every pixel of [left, right) x [top, bottom) of
    // the render target before anything reads it: a device may let the target drop what it
    // holds when that is all of it.
    virtual HResult WillOverwrite(int32_t, int32_t, int32_t, int32_t) { return D3D_OK; }

    // The bytes of one vertex of the flexible format `fvf`.
    static uint32_t VertexStride(uint32_t fvf) {
        return ((fvf & 0xE) == D3DFVF_XYZRHW ? 16 : 12) + ((fvf & D3DFVF_DIFFUSE) ? 4 : 0) + ((fvf & D3DFVF_SPECULAR) ? 4 : 0) +
               8 * ((fvf >> 8) & 0xF);
    }
};

using Direct3DDevicePtr = std::shared_ptr<Direct3DDevice>;

class Direct3D {
public:
    virtual ~Direct3D() = default;
    // The 3D interface of a display object; fails when the profile offers no 3D.
    static HResult Create(const std::shared_ptr<DirectDraw>& directDraw, std::shared_ptr<Direct3D>* out);
    // A device rendering into `target`, which needs DDSCAPS_3DDEVICE.
    virtual HResult CreateDevice(const DisplaySurfacePtr& target, Direct3DDevicePtr* out) = 0;
};

// The adapter identity through the newer interface; fails when the profile hides it.
HResult GetAdapterIdentifier(uint32_t adapter, uint32_t flags, D3DAdapterIdentifier* out);

}  // namespace platform
