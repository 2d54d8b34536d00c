#pragma once
// Result codes, flags and records of the display layer. The layer follows the DirectDraw 7
// model (display object, surfaces, clipper, palette) and keeps its numeric result codes and
// flag values, so that error texts, settings and demo records carry the codes that model defines.
#include <cstdint>

namespace platform {

using HResult = int32_t;

constexpr bool Failed(HResult result) { return result < 0; }
constexpr bool Succeeded(HResult result) { return result >= 0; }

constexpr HResult MakeDDResult(uint32_t code) { return static_cast<HResult>(0x88760000u | code); }

inline constexpr HResult DD_OK = 0;
inline constexpr HResult E_FAIL_RESULT = static_cast<HResult>(0x80004005u);
inline constexpr HResult E_OUTOFMEMORY_RESULT = static_cast<HResult>(0x8007000Eu);
inline constexpr HResult DDERR_INVALIDPARAMS = static_cast<HResult>(0x80070057u);
inline constexpr HResult DDERR_UNSUPPORTED = static_cast<HResult>(0x80004001u);
inline constexpr HResult DDERR_NOTINITIALIZED = static_cast<HResult>(0x800401F0u);
inline constexpr HResult DDERR_GENERIC = E_FAIL_RESULT;
inline constexpr HResult DDERR_OUTOFMEMORY = E_OUTOFMEMORY_RESULT;
inline constexpr HResult DDERR_INVALIDCAPS = MakeDDResult(100);
inline constexpr HResult DDERR_INVALIDMODE = MakeDDResult(120);
inline constexpr HResult DDERR_INVALIDOBJECT = MakeDDResult(130);
inline constexpr HResult DDERR_INVALIDPIXELFORMAT = MakeDDResult(145);
inline constexpr HResult DDERR_INVALIDRECT = MakeDDResult(150);
inline constexpr HResult DDERR_NOCOOPERATIVELEVELSET = MakeDDResult(212);
inline constexpr HResult DDERR_NOCOLORKEY = MakeDDResult(215);
inline constexpr HResult DDERR_NOEXCLUSIVEMODE = MakeDDResult(225);
inline constexpr HResult DDERR_NOTFOUND = MakeDDResult(255);
inline constexpr HResult DDERR_OUTOFVIDEOMEMORY = MakeDDResult(380);
inline constexpr HResult DDERR_SURFACEBUSY = MakeDDResult(430);
inline constexpr HResult DDERR_SURFACELOST = MakeDDResult(450);
inline constexpr HResult DDERR_TOOBIGSIZE = MakeDDResult(480);
inline constexpr HResult DDERR_UNSUPPORTEDFORMAT = MakeDDResult(510);
inline constexpr HResult DDERR_VERTICALBLANKINPROGRESS = MakeDDResult(537);
inline constexpr HResult DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDDResult(564);
inline constexpr HResult DDERR_NOHWND = MakeDDResult(569);
inline constexpr HResult DDERR_NOPALETTEATTACHED = MakeDDResult(572);
inline constexpr HResult DDERR_NOTFLIPPABLE = MakeDDResult(582);
inline constexpr HResult DDERR_NOTLOCKED = MakeDDResult(584);
inline constexpr HResult DDERR_NOTPALETTIZED = MakeDDResult(589);
inline constexpr HResult DDERR_UNSUPPORTEDMODE = MakeDDResult(590);

// Surface description fields that are set.
inline constexpr uint32_t DDSD_CAPS = 0x1;
inline constexpr uint32_t DDSD_HEIGHT = 0x2;
inline constexpr uint32_t DDSD_WIDTH = 0x4;
inline constexpr uint32_t DDSD_PITCH = 0x8;
inline constexpr uint32_t DDSD_BACKBUFFERCOUNT = 0x20;
inline constexpr uint32_t DDSD_LPSURFACE = 0x800;
inline constexpr uint32_t DDSD_PIXELFORMAT = 0x1000;
inline constexpr uint32_t DDSD_CKSRCBLT = 0x10000;

// Surface capabilities.
inline constexpr uint32_t DDSCAPS_BACKBUFFER = 0x4;
inline constexpr uint32_t DDSCAPS_COMPLEX = 0x8;
inline constexpr uint32_t DDSCAPS_FLIP = 0x10;
inline constexpr uint32_t DDSCAPS_FRONTBUFFER = 0x20;
inline constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x200;
inline constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x800;
inline constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;
inline constexpr uint32_t DDSCAPS_3DDEVICE = 0x2000;
inline constexpr uint32_t DDSCAPS_VIDEOMEMORY = 0x4000;
inline constexpr uint32_t DDSCAPS2_TEXTUREMANAGE = 0x10;

// Pixel format flags.
inline constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
inline constexpr uint32_t DDPF_PALETTEINDEXED8 = 0x20;
inline constexpr uint32_t DDPF_RGB = 0x40;

// Lock, blit, colour key, cooperative level, flip and vertical-blank flags.
inline constexpr uint32_t DDLOCK_WAIT = 0x1;
inline constexpr uint32_t DDLOCK_READONLY = 0x10;
inline constexpr uint32_t DDLOCK_WRITEONLY = 0x20;
// The caller writes every pixel before it reads any: what the surface held need not be kept.
inline constexpr uint32_t DDLOCK_DISCARDCONTENTS = 0x2000;
inline constexpr uint32_t DDBLT_DDFX = 0x800;
inline constexpr uint32_t DDBLT_KEYSRC = 0x8000;
inline constexpr uint32_t DDBLT_WAIT = 0x1000000;
inline constexpr uint32_t DDBLTFX_ARITHSTRETCHY = 0x1;
inline constexpr uint32_t DDCKEY_SRCBLT = 0x8;
inline constexpr uint32_t DDSCL_FULLSCREEN = 0x1;
inline constexpr uint32_t DDSCL_NORMAL = 0x8;
inline constexpr uint32_t DDSCL_EXCLUSIVE = 0x10;
inline constexpr uint32_t DDFLIP_WAIT = 0x1;
inline constexpr uint32_t DDWAITVB_BLOCKBEGIN = 0x1;
inline constexpr uint32_t DDPCAPS_8BIT = 0x4;
inline constexpr uint32_t DDPCAPS_ALLOW256 = 0x40;

// Left, top, right (exclusive) and bottom (exclusive).
struct DDRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct DDPixelFormat {
    uint32_t flags = 0;  // DDPF_*
    uint32_t rgbBitCount = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;

    bool operator==(const DDPixelFormat&) const = default;
};

struct DDColorKey {
    uint32_t low = 0;
    uint32_t high = 0;
};

// What a surface is and, after a lock, where its pixels are. One record serves creation,
// GetSurfaceDesc and Lock.
struct DDSurfaceDesc {
    uint32_t flags = 0;  // DDSD_*
    uint32_t height = 0;
    uint32_t width = 0;
    int32_t pitch = 0;  // bytes from one row to the next
    uint32_t backBufferCount = 0;
    void* surface = nullptr;  // first pixel, valid while locked
    DDColorKey srcColorKey;
    DDPixelFormat pixelFormat;
    uint32_t caps = 0;   // DDSCAPS_*
    uint32_t caps2 = 0;  // DDSCAPS2_*
};

struct DDBltFx {
    uint32_t effects = 0;  // DDBLTFX_*
};

// The adapter's identity (names and numbers of the emulated device).
struct DDDeviceIdentifier {
    char driver[512] = {};
    char description[512] = {};
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint32_t revision = 0;
    uint8_t deviceGuid[16] = {};
};

}  // namespace platform
