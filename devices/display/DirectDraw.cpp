/*
 * Builds the display object and, through it, memory-backed surfaces, clippers and palettes, and
 * imitates a monitor's refresh from a steady clock. State lives in a DisplayDevice held by shared
 * pointer by the display object and its surfaces, so it outlasts whichever goes first. Callers set
 * a cooperative level before creating surfaces or asking for the scan line, and that level must be
 * exclusive before a display mode or a flip chain is accepted. CreateSurface reserves video
 * memory, allocates the pixels and records a new primary in the device, where PresentIfDirty later
 * finds it to show it.
 */
#include "devices/display/DirectDraw.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "devices/display/DisplayDevice.h"

namespace platform {
namespace {

// Larger surfaces than this are refused, so that sizes multiply safely.
constexpr int kMaxSurfaceSide = 16384;

// The three RGB formats must match in every field, flags and alpha mask included. For 8-bit
// palettized formats the flag and bit count decide, and the masks are ignored.
bool IsTextureFormat(const DDPixelFormat& f) {
    const DDPixelFormat argb{DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const DDPixelFormat argb4444{DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF00, 0xF0, 0xF, 0xF000};
    const DDPixelFormat rgb565{DDPF_RGB, 16, 0xF800, 0x7E0, 0x1F, 0};
    if (f == argb || f == argb4444 || f == rgb565) return true;
    return (f.flags & DDPF_PALETTEINDEXED8) != 0 && f.rgbBitCount == 8;
}

// Leaves out the alpha flag and alpha mask, so a 32-bit format that differs from the screen's only
// in its alpha bits still counts as the screen's layout.
bool SameLayout(const DDPixelFormat& a, const DDPixelFormat& b) {
    return a.rgbBitCount == b.rgbBitCount && a.redMask == b.redMask && a.greenMask == b.greenMask &&
           a.blueMask == b.blueMask && (a.flags & DDPF_PALETTEINDEXED8) == (b.flags & DDPF_PALETTEINDEXED8);
}

HResult CreateObject(std::shared_ptr<DirectDraw>* out) {
    if (out == nullptr) return DDERR_INVALIDPARAMS;
    // Cleared before the failure check, so a failed creation leaves the caller with null rather
    // than an old object.
    out->reset();
    if (const HResult fault = TakeInjectedFailure(DisplayCall::DirectDrawCreate); Failed(fault))
        return fault;
    *out = std::make_shared<DirectDraw>();
    return DD_OK;
}

}  // namespace

DirectDrawEntryPoints LoadDirectDrawEntryPoints() {
    DirectDrawEntryPoints entry;
    entry.create = &CreateObject;
    if (GetDisplaySettings().hasCreateEx) entry.createEx = &CreateObject;
    return entry;
}

// Desktop format and video memory size are copied once here; later changes to the settings do not
// reach this object's copies, whereas EnumDisplayModes reads the settings afresh on every call.
DirectDraw::DirectDraw() : mDevice(std::make_shared<DisplayDevice>()) {
    const DisplaySettings settings = GetDisplaySettings();
    mDevice->desktopFormat = PixelFormatOf(settings.desktopFormat);
    mDevice->videoTotal = settings.videoMemoryBytes;
}

DirectDraw::~DirectDraw() { RestoreDisplayMode(); }

// Needs an object already owned by a shared_ptr, as CreateObject makes it; shared_from_this throws
// otherwise. The result shares that ownership, and on an injected failure *out keeps its old
// value.
HResult DirectDraw::QueryVersion1(std::shared_ptr<DirectDraw>* out) {
    if (out == nullptr) return DDERR_INVALIDPARAMS;
    if (const HResult fault = TakeInjectedFailure(DisplayCall::QueryInterface); Failed(fault))
        return fault;
    // Both interfaces are the one object.
    *out = shared_from_this();
    return DD_OK;
}

HResult DirectDraw::SetCooperativeLevel(DisplayPresenter* window, uint32_t flags) {
    if (const HResult fault = TakeInjectedFailure(DisplayCall::SetCooperativeLevel); Failed(fault))
        return fault;
    // Either flag counts as a request for exclusive mode, but both must be present: 0x10 alone is
    // refused, 0x11 is accepted.
    const bool exclusive = (flags & (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) != 0;
    if (exclusive && (flags & (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) != (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN))
        return DDERR_INVALIDPARAMS;
    if (!exclusive && (flags & DDSCL_NORMAL) == 0) return DDERR_INVALIDPARAMS;
    if (window == nullptr) return DDERR_NOHWND;
    // Must run before the lock below, because RestoreDisplayMode takes the same non-recursive
    // mutex, and before the window is replaced, so that the old window is the one taken out of
    // full screen.
    if (mDevice->exclusive && !exclusive) RestoreDisplayMode();
    std::lock_guard<std::mutex> guard(mDevice->mutex);
    mDevice->window = window;
    mDevice->levelSet = true;
    mDevice->exclusive = exclusive;
    mDevice->presentThread = std::this_thread::get_id();
    return DD_OK;
}

std::vector<std::pair<int, int>> DirectDraw::EnumDisplayModes() const {
    return GetDisplaySettings().modes;
}

HResult DirectDraw::SetDisplayMode(int width, int height, int bitsPerPixel) {
    if (const HResult fault = TakeInjectedFailure(DisplayCall::SetDisplayMode); Failed(fault))
        return fault;
    if (!mDevice->exclusive) return DDERR_NOEXCLUSIVEMODE;
    const auto modes = EnumDisplayModes();
    if (std::find(modes.begin(), modes.end(), std::make_pair(width, height)) == modes.end())
        return DDERR_INVALIDMODE;
    // The depth picks the format, and the desktop's channel order is kept where it has that depth:
    // an X8B8G8R8 desktop stays so at 32 bits but gets R5G6B5 at 16.
    const ScreenFormat desktop = GetDisplaySettings().desktopFormat;
    ScreenFormat format;
    if (bitsPerPixel == 32)
        format = desktop == ScreenFormat::X8B8G8R8 ? desktop : ScreenFormat::X8R8G8B8;
    else if (bitsPerPixel == 16)
        format = desktop == ScreenFormat::X1R5G5B5 ? desktop : ScreenFormat::R5G6B5;
    else if (bitsPerPixel == 24)
        format = ScreenFormat::R8G8B8;
    else
        return DDERR_INVALIDMODE;
    // The window switches first and the mode is recorded after, so a refusal leaves the recorded
    // mode as it was.
    if (!mDevice->window->SetFullScreen(true, width, height)) return DDERR_UNSUPPORTEDMODE;
    std::lock_guard<std::mutex> guard(mDevice->mutex);
    mDevice->modeSet = true;
    mDevice->modeWidth = width;
    mDevice->modeHeight = height;
    mDevice->modeFormat = PixelFormatOf(format);
    return DD_OK;
}

HResult DirectDraw::RestoreDisplayMode() {
    DisplayPresenter* window = nullptr;
    {
        // The flag is cleared and the window pointer copied under the mutex, then the window is
        // called with the mutex released. A repeated call finds no mode set and does nothing,
        // which lets the destructor call this unconditionally.
        std::lock_guard<std::mutex> guard(mDevice->mutex);
        if (!mDevice->modeSet) return DD_OK;
        mDevice->modeSet = false;
        window = mDevice->window;
    }
    if (window != nullptr) window->SetFullScreen(false, 0, 0);
    return DD_OK;
}

HResult DirectDraw::CreateSurfaceVersion1(const DDSurfaceDesc& desc, DisplaySurfacePtr* out) {
    // Works on a copy, so the caller's description is untouched; the extended capabilities are
    // dropped along with the colour key.
    DDSurfaceDesc older = desc;
    older.flags &= ~DDSD_CKSRCBLT;
    older.srcColorKey = {};
    older.caps2 = 0;
    return CreateSurface(older, out);
}

HResult DirectDraw::CreateSurface(const DDSurfaceDesc& desc, DisplaySurfacePtr* out) {
    if (out == nullptr) return DDERR_INVALIDPARAMS;
    out->reset();
    if (const HResult fault = TakeInjectedFailure(DisplayCall::CreateSurface); Failed(fault))
        return fault;
    DisplayDevice& device = *mDevice;
    if (!device.levelSet) return DDERR_NOCOOPERATIVELEVELSET;
    const uint32_t caps = (desc.flags & DDSD_CAPS) ? desc.caps : 0;
    const bool primary = (caps & DDSCAPS_PRIMARYSURFACE) != 0;
    int width = 0, height = 0;
    DDPixelFormat format = device.ScreenFormat();
    bool flipChain = false;
    if (primary) {
        // The device holds the primary weakly, so a new one can be created once the last outside
        // reference to the old one is gone.
        if (!device.primary.expired()) return DDERR_PRIMARYSURFACEALREADYEXISTS;
        // A primary takes its size and format from the screen: the display mode if one is set in
        // exclusive mode, otherwise the window's client area.
        if (desc.flags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) return DDERR_INVALIDPARAMS;
        if (caps & DDSCAPS_FLIP) {
            if (!device.exclusive) return DDERR_NOEXCLUSIVEMODE;
            if (!(caps & DDSCAPS_COMPLEX) || !(desc.flags & DDSD_BACKBUFFERCOUNT) ||
                desc.backBufferCount != 1)
                return DDERR_INVALIDCAPS;
            flipChain = true;
        }
        if (device.exclusive && device.modeSet) {
            width = device.modeWidth;
            height = device.modeHeight;
        } else {
            device.window->GetClientSize(width, height);
        }
    } else {
        if ((desc.flags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT))
            return DDERR_INVALIDPARAMS;
        if (caps & (DDSCAPS_FLIP | DDSCAPS_BACKBUFFER)) return DDERR_INVALIDCAPS;
        // Values from 0x80000000 up turn negative in this cast and are refused by the test for
        // sizes of zero or less.
        width = static_cast<int>(desc.width);
        height = static_cast<int>(desc.height);
        if (desc.flags & DDSD_PIXELFORMAT) {
            format = desc.pixelFormat;
            if (!IsTextureFormat(format) && !SameLayout(format, device.ScreenFormat()))
                return DDERR_INVALIDPIXELFORMAT;
        }
    }
    if (width <= 0 || height <= 0) return DDERR_INVALIDPARAMS;
    if (width > kMaxSurfaceSide || height > kMaxSurfaceSide) return DDERR_TOOBIGSIZE;

    const int bytes = static_cast<int>(format.rgbBitCount / 8);
    // Rows are padded to a multiple of four bytes: 3 pixels of 16 bits take 6 bytes and get a
    // pitch of 8.
    const int pitch = (width * bytes + 3) & ~3;
    // At the largest side and 4 bytes per pixel this is 65536 * 16384 = 2^30, and the doubled
    // charge of a flip chain is 2^31, so both fit in 32 bits.
    const uint32_t size = static_cast<uint32_t>(pitch) * static_cast<uint32_t>(height);
    const bool video = primary || (caps & DDSCAPS_VIDEOMEMORY) != 0;
    const uint32_t charge = video ? size * (flipChain ? 2 : 1) : 0;
    if (charge > 0) {
        // Reserves the memory before allocating. When another thread changes the counter in
        // between, the exchange fails, reloads used and the limit is tested again, so two
        // creations cannot both claim the same space. The min keeps the unsigned subtraction from
        // wrapping.
        uint32_t used = device.videoUsed.load();
        do {
            if (charge > device.videoTotal - std::min(used, device.videoTotal))
                return DDERR_OUTOFVIDEOMEMORY;
        } while (!device.videoUsed.compare_exchange_weak(used, used + charge));
    }

    // Uses new directly because the constructor is private and open to this class as a friend,
    // which make_shared is not. Null means that the object or its pixels could not be allocated.
    auto make = [&](uint32_t surfaceCaps, uint32_t videoBytes) -> DisplaySurfacePtr {
        DisplaySurfacePtr surface(new (std::nothrow) DisplaySurface());
        if (!surface) return nullptr;
        surface->mDevice = mDevice;
        surface->mWidth = width;
        surface->mHeight = height;
        surface->mPitch = pitch;
        surface->mCaps = surfaceCaps;
        surface->mCaps2 = desc.caps2;
        surface->mFormat = format;
        surface->mVideoBytes = videoBytes;
        if (!surface->mPixels.Reset(size)) return nullptr;
        return surface;
    };
    uint32_t surfaceCaps = caps;
    if (!primary && !(caps & DDSCAPS_VIDEOMEMORY)) surfaceCaps |= DDSCAPS_SYSTEMMEMORY;
    if (primary) surfaceCaps |= DDSCAPS_VIDEOMEMORY | (flipChain ? DDSCAPS_FRONTBUFFER : 0);
    DisplaySurfacePtr surface = make(surfaceCaps, charge);
    if (surface && flipChain) {
        // The back buffer drops the primary flag, so IsFrontBuffer is false for it, and records
        // zero video bytes because the front carries the charge for both.
        DisplaySurfacePtr back = make((caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_COMPLEX)) |
                                          DDSCAPS_BACKBUFFER | DDSCAPS_VIDEOMEMORY,
                                      0);
        if (!back) {
            surface.reset();
        } else {
            // The front owns the back buffer while the back points to the front without owning it,
            // which avoids a reference cycle.
            back->mFront = surface.get();
            surface->mBackBuffer = back;
        }
    }
    if (!surface) {
        if (charge > 0) device.videoUsed -= charge;
        return video ? DDERR_OUTOFVIDEOMEMORY : DDERR_OUTOFMEMORY;
    }
    if (desc.flags & DDSD_CKSRCBLT) {
        surface->mHasSrcKey = true;
        surface->mSrcKey = desc.srcColorKey;
    }
    if (primary) {
        // Recorded only after everything has succeeded, so a failed creation never occupies the
        // primary's place.
        std::lock_guard<std::mutex> guard(device.mutex);
        device.primary = surface;
    }
    *out = surface;
    return DD_OK;
}

HResult DirectDraw::CreateClipper(uint32_t, std::shared_ptr<DisplayClipper>* out) {
    if (out == nullptr) return DDERR_INVALIDPARAMS;
    out->reset();
    if (const HResult fault = TakeInjectedFailure(DisplayCall::CreateClipper); Failed(fault))
        return fault;
    *out = std::make_shared<DisplayClipper>();
    return DD_OK;
}

HResult DirectDraw::CreatePalette(uint32_t flags, const uint32_t* entries,
                                  std::shared_ptr<DisplayPalette>* out) {
    if (out == nullptr || entries == nullptr || !(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
    auto palette = std::make_shared<DisplayPalette>();
    // Set before the entries are stored, so the alpha choice is already in force when SetEntries
    // receives the 256 colours.
    palette->KeepAlpha((flags & 0x400) != 0);  // DDPCAPS_ALPHA
    palette->SetEntries(0, 256, entries);
    *out = palette;
    return DD_OK;
}

HResult DirectDraw::GetMonitorFrequency(uint32_t* hz) {
    if (hz == nullptr) return DDERR_INVALIDPARAMS;
    if (const HResult fault = TakeInjectedFailure(DisplayCall::GetMonitorFrequency); Failed(fault))
        return fault;
    *hz = static_cast<uint32_t>(std::max(mDevice->RefreshRate(), 0));
    return DD_OK;
}

// Gives 0 without a window. GetMonitorFrequency passes that on, while the timing calls raise it to
// 30 so that they never divide by zero.
int DisplayDevice::RefreshRate() const { return window != nullptr ? window->GetRefreshRate() : 0; }

namespace {
// The emulated refresh: the visible lines, then a blank of a twentieth of them.
struct Beam {
    int64_t periodMicros;
    int lines;
    int blankLines;
};
}  // namespace

HResult DirectDraw::GetScanLine(uint32_t* line) {
    if (line == nullptr) return DDERR_INVALIDPARAMS;
    int height = 0, width = 0;
    if (mDevice->window == nullptr) return DDERR_NOCOOPERATIVELEVELSET;
    mDevice->window->GetDesktopSize(width, height);
    const int hz = std::clamp(mDevice->RefreshRate(), 30, 240);
    const Beam beam{1000000 / hz, std::max(height, 1), std::max(height, 1) / 20 + 1};
    const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - mDevice->start)
                            .count();
    const int64_t total = beam.lines + beam.blankLines;
    const int64_t at = (now % beam.periodMicros) * total / beam.periodMicros;
    // In the blank *line is left unwritten, so callers must check the result before using it.
    if (at >= beam.lines) return DDERR_VERTICALBLANKINPROGRESS;
    *line = static_cast<uint32_t>(at);
    return DD_OK;
}

HResult DirectDraw::WaitForVerticalBlank(uint32_t flags) {
    if (!(flags & DDWAITVB_BLOCKBEGIN)) return DDERR_INVALIDPARAMS;
    const int hz = std::clamp(mDevice->RefreshRate(), 30, 240);
    const int64_t period = 1000000 / hz;
    const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - mDevice->start)
                            .count();
    // Sleeps up to the next multiple of the period since start: at 60 Hz, 20000 microseconds in,
    // that is 16666 - 3334 = 13332. Exactly on a multiple it sleeps a whole period.
    std::this_thread::sleep_for(std::chrono::microseconds(period - now % period));
    return DD_OK;
}

HResult DirectDraw::GetAvailableVidMem(uint32_t, uint32_t* total, uint32_t* free) {
    const uint32_t used = mDevice->videoUsed.load();
    if (total != nullptr) *total = mDevice->videoTotal;
    // Reports zero free rather than a wrapped number if the used count exceeds the total.
    if (free != nullptr) *free = mDevice->videoTotal - std::min(used, mDevice->videoTotal);
    return DD_OK;
}

HResult DirectDraw::GetDeviceIdentifier(DDDeviceIdentifier* out) {
    if (out == nullptr) return DDERR_INVALIDPARAMS;
    *out = DDDeviceIdentifier();
    // Copying one byte less than the field leaves the final zero of the freshly cleared record in
    // place as terminator.
    std::strncpy(out->driver, "vorn-display", sizeof out->driver - 1);
    std::strncpy(out->description, "Vorn software display (memory surfaces)",
                 sizeof out->description - 1);
    static const uint8_t guid[16] = {0x76, 0x6f, 0x72, 0x6e, 0x2d, 0x64, 0x69, 0x73,
                                     0x70, 0x6c, 0x61, 0x79, 0x00, 0x00, 0x00, 0x01};
    std::memcpy(out->deviceGuid, guid, sizeof guid);
    return DD_OK;
}

HResult DirectDraw::FlipToGDISurface() {
    return mDevice->exclusive ? DD_OK : DDERR_NOEXCLUSIVEMODE;
}

void DirectDraw::PresentIfDirty() {
    // The flag is cleared before the pixels are read, so a change marked during the showing sets
    // it again and is picked up by the next call.
    if (!mDevice->dirty.exchange(false)) return;
    // Holds the surface alive while it is shown. Being declared before the guard, it is released
    // after the mutex, so if this is the last reference the surface is destroyed with the mutex
    // free.
    DisplaySurfacePtr front = mDevice->primary.lock();
    if (!front) return;
    std::lock_guard<std::mutex> guard(mDevice->mutex);
    mDevice->Show(front->ShownPixels(), front->mWidth, front->mHeight, front->mPitch,
                  front->mFormat);
}

}  // namespace platform
