#pragma once
// The display layer: one display object that owns the screen (cooperative level, display
// mode, monitor timing, video memory), the surfaces it makes (primary with one back buffer in
// full screen, offscreen surfaces in the screen format, textures), clippers and palettes.
// Every surface lives in main memory; the primary is shown through a DisplayPresenter.
//
// Results and flags follow the DirectDraw 7 model (platform/DirectDrawTypes.h), and the calls
// fail where that model fails: a locked surface cannot be blitted, a blit rectangle outside a
// surface without a clipper is refused, a flip needs a flip chain, and so on.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "devices/display/DirectDrawTypes.h"
#include "platform/DisplayPresenter.h"
#include "platform/LargeBuffer.h"

namespace platform {

class DirectDraw;
class DisplaySurface;
struct DisplayDevice;

using DisplaySurfacePtr = std::shared_ptr<DisplaySurface>;

// The screen formats the layer can be told to use. 32-bit X8R8G8B8 is the default.
enum class ScreenFormat { X8R8G8B8, X8B8G8R8, R5G6B5, X1R5G5B5, R8G8B8 };
DDPixelFormat PixelFormatOf(ScreenFormat format);

// The calls that tests can make fail.
enum class DisplayCall {
    DirectDrawCreate,
    QueryInterface,
    SetCooperativeLevel,
    SetDisplayMode,
    CreateSurface,
    GetAttachedSurface,
    CreateClipper,
    Lock,
    Blt,
    Flip,
    GetMonitorFrequency,
};

// Process-wide settings of the emulated display (tests change them; the program keeps the
// defaults).
struct DisplaySettings {
    ScreenFormat desktopFormat = ScreenFormat::X8R8G8B8;
    bool hasCreateEx = true;                  // the version-7 entry point exists
    uint32_t videoMemoryBytes = 128u << 20;   // for surfaces placed in video memory
    // Full-screen sizes offered, in any depth of 16 or 32 bits.
    std::vector<std::pair<int, int>> modes = {{640, 480},   {800, 600},  {1024, 768},
                                              {1280, 768},  {1280, 800}, {1280, 1024}};
};
DisplaySettings GetDisplaySettings();
void SetDisplaySettings(const DisplaySettings& settings);
// Makes the call fail with `result` after `skip` more successful calls of it (once).
void FailDisplayCall(DisplayCall call, HResult result, int skip = 0);
// Default settings and no pending failures.
void ResetDisplaySettings();

// A number no other contents ever had: surfaces and palettes take a new one whenever their
// contents may have changed, so a copy made from them (a widened texture) can tell it is current.
uint64_t NextContentStamp();

class DisplayPalette {
public:
    HResult GetEntries(uint32_t first, uint32_t count, uint32_t* entries) const;
    HResult SetEntries(uint32_t first, uint32_t count, const uint32_t* entries);
    const uint32_t* Entries() const { return mEntries; }
    // Entries keep their top byte as alpha (palettes made with DDPCAPS_ALPHA, 0x400).
    void KeepAlpha(bool keep) { mKeepAlpha = keep; }
    // Changes with every SetEntries.
    uint64_t ContentStamp() const { return mStamp.load(std::memory_order_acquire); }

private:
    uint32_t mEntries[256] = {};  // 0x00RRGGBB, or 0xAARRGGBB when alpha is kept
    bool mKeepAlpha = false;
    std::atomic<uint64_t> mStamp{NextContentStamp()};
};

// Blits to a surface with a clipper are cut to the surface instead of being refused.
class DisplayClipper {
public:
    HResult SetHWnd(uint32_t flags, DisplayPresenter* window);
    DisplayPresenter* Window() const { return mWindow; }

private:
    DisplayPresenter* mWindow = nullptr;
};

class DisplaySurface : public std::enable_shared_from_this<DisplaySurface> {
public:
    ~DisplaySurface();
    DisplaySurface(const DisplaySurface&) = delete;
    DisplaySurface& operator=(const DisplaySurface&) = delete;

    // Locks the whole surface (rect must be null): fills pointer, pitch, size and format.
    HResult Lock(const DDRect* rect, DDSurfaceDesc* desc, uint32_t flags);
    // The same lock for a caller that only needs the pixels (a draw of the 3D device): the
    // pointer alone, the size, pitch and format being the surface's own (below).
    HResult LockPixels(uint32_t flags, uint8_t*& pixels);
    HResult Unlock(const DDRect* rect);
    HResult GetSurfaceDesc(DDSurfaceDesc* desc) const;
    HResult SetColorKey(uint32_t flags, const DDColorKey* key);
    HResult GetColorKey(uint32_t flags, DDColorKey* key) const;
    // Copies src[srcRect] to this[destRect] (null: whole surfaces), stretching when the sizes
    // differ (nearest pixel); DDBLT_KEYSRC skips source pixels within the source colour key.
    HResult Blt(const DDRect* destRect, DisplaySurface* source, const DDRect* srcRect,
                uint32_t flags, const DDBltFx* fx);
    // Exchanges front and back buffer of a flip chain and shows the new front.
    HResult Flip(DisplaySurface* target, uint32_t flags);
    HResult GetAttachedSurface(uint32_t caps, DisplaySurfacePtr* out);
    HResult SetClipper(std::shared_ptr<DisplayClipper> clipper);
    HResult SetPalette(std::shared_ptr<DisplayPalette> palette);
    const std::shared_ptr<DisplayPalette>& GetPalette() const { return mPalette; }

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Pitch() const { return mPitch; }
    const DDPixelFormat& Format() const { return mFormat; }
    bool IsLocked() const { return mLocked.load(); }
    // Changes whenever the pixels may have changed: at the end of every lock that is not
    // DDLOCK_READONLY and with every blit into the surface.
    uint64_t ContentStamp() const { return mStamp.load(std::memory_order_acquire); }

private:
    friend class DirectDraw;
    DisplaySurface() = default;
    bool IsFrontBuffer() const { return (mCaps & DDSCAPS_PRIMARYSURFACE) != 0; }
    HResult BltLocked(DDRect dest, DisplaySurface& source, DDRect src, uint32_t flags);
    // What both locks do, under the device mutex.
    HResult LockLocked(uint32_t flags);

    // A whole-surface copy into a window's front buffer is left pending: the front shows the
    // source's pixels, and the copy is made only when the front is read, or before the source
    // changes (unless the source is about to be overwritten whole: then the buffers trade).
    // All under the device mutex.
    bool CanMirror(const DisplaySurface& source, const DDRect& dest, const DDRect& src, uint32_t flags) const;
    void Mirror(DisplaySurface& source);
    void TakeMirroredPixels();  // front side: make the pending copy now
    void ReleaseMirror(bool discard);  // source side: before these pixels change
    const uint8_t* ShownPixels() const;

    std::shared_ptr<DisplayDevice> mDevice;
    int mWidth = 0;
    int mHeight = 0;
    int mPitch = 0;
    uint32_t mCaps = 0;
    uint32_t mCaps2 = 0;
    DDPixelFormat mFormat;
    // Starts at least on a cache line, so the pixel kernels' vector loads never straddle two;
    // large surfaces are backed by huge pages.
    ZeroedLargeBuffer mPixels;
    std::atomic<bool> mLocked{false};
    bool mReadOnlyLock = false;
    std::atomic<uint64_t> mStamp{NextContentStamp()};
    bool mHasSrcKey = false;
    DDColorKey mSrcKey;
    uint32_t mVideoBytes = 0;  // charged to the video memory
    DisplaySurfacePtr mBackBuffer;     // front buffer of a flip chain only
    DisplaySurface* mFront = nullptr;  // back buffer of a flip chain only
    std::shared_ptr<DisplayClipper> mClipper;
    std::shared_ptr<DisplayPalette> mPalette;
    DisplaySurface* mMirrorOf = nullptr;    // front buffer: its pixels are this surface's
    DisplaySurface* mMirroredBy = nullptr;  // the front whose copy of these pixels is pending
};

class DirectDraw : public std::enable_shared_from_this<DirectDraw> {
public:
    DirectDraw();
    ~DirectDraw();
    DirectDraw(const DirectDraw&) = delete;
    DirectDraw& operator=(const DirectDraw&) = delete;

    // The version-1 interface of the same object.
    HResult QueryVersion1(std::shared_ptr<DirectDraw>* out);

    // DDSCL_NORMAL (windowed, the primary covers the window's client area) or
    // DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN (display modes and flip chains allowed). The calling
    // thread becomes the one that presents. Leaving exclusive mode restores the display mode.
    HResult SetCooperativeLevel(DisplayPresenter* window, uint32_t flags);
    HResult SetDisplayMode(int width, int height, int bitsPerPixel);
    HResult RestoreDisplayMode();
    // The sizes offered for full screen (depth aside).
    std::vector<std::pair<int, int>> EnumDisplayModes() const;
    HResult CreateSurface(const DDSurfaceDesc& desc, DisplaySurfacePtr* out);
    // The older creation path: no colour key is taken from the description.
    HResult CreateSurfaceVersion1(const DDSurfaceDesc& desc, DisplaySurfacePtr* out);
    HResult CreateClipper(uint32_t flags, std::shared_ptr<DisplayClipper>* out);
    HResult CreatePalette(uint32_t flags, const uint32_t* entries,
                          std::shared_ptr<DisplayPalette>* out);
    HResult GetMonitorFrequency(uint32_t* hz);
    // The beam's line on the emulated refresh; DDERR_VERTICALBLANKINPROGRESS in the blank.
    HResult GetScanLine(uint32_t* line);
    HResult WaitForVerticalBlank(uint32_t flags);
    HResult GetAvailableVidMem(uint32_t caps, uint32_t* total, uint32_t* free);
    HResult GetDeviceIdentifier(DDDeviceIdentifier* out);
    HResult FlipToGDISurface();

    // Shows the primary if another thread changed it since it was last shown. Presenting
    // thread only (the main loop calls it when woken).
    void PresentIfDirty();

private:
    std::shared_ptr<DisplayDevice> mDevice;
};

// The two creation entry points; createEx is null when the system offers only the older one.
struct DirectDrawEntryPoints {
    HResult (*create)(std::shared_ptr<DirectDraw>* out) = nullptr;
    HResult (*createEx)(std::shared_ptr<DirectDraw>* out) = nullptr;
};
DirectDrawEntryPoints LoadDirectDrawEntryPoints();

}  // namespace platform
