/*
 * Holds the screen's pixel format and surfaces, creates and releases them, and decides whether 3D
 * is on. CreateSurface prefers mDD7, falls back to mDD, and publishes the primary's mask order in
 * gRgbOrder. RecreateScreenImage then wraps either the draw surface or the secondary one in
 * mScreenImage for software drawing. Surfaces and the image set change under mCritSect, which
 * nested calls take again, so it has to stay recursive. A display built from masks alone has no
 * display object and serves only as a format with clamp tables.
 */
#include "graphics/display/DDInterface.h"

#include <algorithm>

#include "devices/display/DirectXErrorName.h"
#include "graphics/GraphicsHost.h"
#include "graphics/d3d/D3DInterface.h"
#include "graphics/d3d/D3DTester.h"
#include "graphics/display/DDImage.h"

using namespace platform;

std::atomic<bool> gRgbOrder{true};

NativeDisplay::~NativeDisplay() = default;

// Counts the zero bits below the lowest set bit, so 0xF800 gives 11. A zero mask has to return
// early, since the loop would never meet a set bit.
int32_t NativeDisplay::MaskShift(uint32_t mask) {
    if (mask == 0) return 0;
    int32_t shift = 0;
    while ((mask & 1) == 0) mask >>= 1, ++shift;
    return shift;
}

// Moves the mask down to bit 0 and counts up to its highest set bit: 0x07E0 becomes 0x3F, which
// gives 6. A gap inside a mask would be counted too.
int32_t NativeDisplay::MaskBits(uint32_t mask) {
    if (mask == 0) return 0;
    mask >>= MaskShift(mask);
    int32_t bits = 0;
    while (mask != 0) mask >>= 1, ++bits;
    return bits;
}

DDInterface::DDInterface(GraphicsHost* app)
    : mApp(app), mD3DInterface(std::make_unique<D3DInterface>()) {}

DDInterface::DDInterface(int32_t bitCount, uint32_t redMask, uint32_t greenMask, uint32_t blueMask)
    : mD3DInterface(std::make_unique<D3DInterface>()) {
    mBitCount = bitCount;
    mRedMask = redMask;
    mGreenMask = greenMask;
    mBlueMask = blueMask;
    mRedBits = MaskBits(redMask), mGreenBits = MaskBits(greenMask), mBlueBits = MaskBits(blueMask);
    mRedShift = MaskShift(redMask), mGreenShift = MaskShift(greenMask), mBlueShift = MaskShift(blueMask);
    // Comes last because the bit counts set above decide the table sizes.
    FillClampTables();
}

DDInterface::~DDInterface() {
    mRedAddTable.reset();
    mGreenAddTable.reset();
    mBlueAddTable.reset();
    // Runs while mD3DInterface still exists, because it makes that object drop its images before
    // the surfaces go.
    ReleaseSurfaces();
    mD3DInterface.reset();
    mD3DTester.reset();
    mErrorString.clear();
    CritSectGuard guard(mCritSect);
    // The set holds plain pointers, so this forgets the images without deleting them.
    mDDImageSet.clear();
}

std::string DDInterface::ResultToString(int32_t result) {
    switch (result) {
        case RESULT_OK: return "RESULT_OK";
        case RESULT_FAIL: return "RESULT_FAIL";
        case RESULT_DD_CREATE_FAIL: return "RESULT_DD_CREATE_FAIL";
        case RESULT_SURFACE_FAIL: return "RESULT_SURFACE_FAIL";
        case RESULT_EXCLUSIVE_FAIL: return "RESULT_EXCLUSIVE_FAIL";
        case RESULT_DISPCHANGE_FAIL: return "RESULT_DISPCHANGE_FAIL";
        case RESULT_INVALID_COLORDEPTH: return "RESULT_INVALID_COLORDEPTH";
        // The 7 that Init can return also ends up here.
        default: return "RESULT_UNKNOWN";
    }
}

// Returns true on failure, the reverse of Succeeded. A success leaves an earlier mErrorString in
// place.
bool DDInterface::CheckDXResult(const char* call, HResult result) {
    if (Succeeded(result)) return false;
    mErrorString = std::string(call) + ": " + GetDirectXErrorName(result);
    return true;
}

HResult DDInterface::CreateSurface(const DDSurfaceDesc& desc, DisplaySurfacePtr* surface) {
    CritSectGuard guard(mCritSect);
    HResult result;
    if (mDD7) {
        result = mDD7->CreateSurface(desc, surface);
    } else if (mDD) {
        result = mDD->CreateSurfaceVersion1(desc, surface);
    } else {
        return DDERR_NOTINITIALIZED;
    }
    if (Failed(result)) return result;
    // The primary decides the screen format; while it is being made, it is the new surface.
    DisplaySurface* primary = mPrimarySurface ? mPrimarySurface.get() : surface->get();
    DDSurfaceDesc primaryDesc;
    primary->GetSurfaceDesc(&primaryDesc);
    const DDPixelFormat& f = primaryDesc.pixelFormat;
    // Stored before the depth check, so a refused surface still updates it. Blue 0xFF, green
    // 0xFF00 and red 0xFF0000 give true.
    gRgbOrder = f.blueMask < f.greenMask && f.greenMask < f.redMask;
    if (f.rgbBitCount != 16 && f.rgbBitCount != 32) {
        // A 24-bit screen, for example, ends here; the caller gets a null pointer along with the
        // error.
        surface->reset();
        return DDERR_INVALIDPIXELFORMAT;
    }
    return result;
}

void ClearSurface(const DisplaySurfacePtr& surface) {
    if (!surface) return;
    DDSurfaceDesc desc;
    if (Failed(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY))) return;
    auto* row = static_cast<uint8_t*>(desc.surface);
    const size_t bytes = desc.pixelFormat.rgbBitCount / 8 * desc.width;
    // Rows are pitch bytes apart, which can exceed the visible width, so each is cleared
    // separately: 800 pixels at 32 bits clear 3200 bytes.
    for (uint32_t y = 0; y < desc.height; ++y, row += desc.pitch) std::fill_n(row, bytes, 0);
    surface->Unlock(nullptr);
}

// Returns whether the test ran in this call, not whether 3D is usable; that answer goes to mIs3D.
// The tester is kept, so later calls return false at once.
bool DDInterface::RunD3DTest(DisplayPresenter* window) {
    if (mD3DTester) return false;
    const bool auto3D = mApp != nullptr && mApp->GetDisplayConfig().auto3D;
    const bool asked = mApp != nullptr && mApp->GetDisplayConfig().choice3DKnown;
    // Also guards the mApp uses below, as both flags are false without an application.
    if (!auto3D && !asked) return false;
    mD3DTester = std::make_unique<D3DTester>();
    mD3DTester->SetVideoMemoryRequirements(mApp->GetDisplayConfig().minVideoMemory, mApp->GetDisplayConfig().recommendedVideoMemory);
    mD3DTester->Run(mDD7.get(), window);
    const bool quiet = mD3DTester->mFailureReason.empty() && mD3DTester->mWarning.empty();
    if (auto3D && quiet) mIs3D = true;
    if (!mD3DTester->mFailureReason.empty()) mIs3D = false;
    // A warning switches 3D off only with mResultFresh set; otherwise mIs3D keeps its earlier
    // value.
    if (mD3DTester->mResultFresh && !quiet) mIs3D = false;
    return true;
}

void DDInterface::RecreateScreenImage(bool videoMemory) {
    CritSectGuard guard(mCritSect);
    mVideoOnlyDraw = videoMemory;
    if (videoMemory && !mSecondarySurface) {
        DDSurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        desc.width = static_cast<uint32_t>(mWidth);
        desc.height = static_cast<uint32_t>(mHeight);
        desc.caps = DDSCAPS_VIDEOMEMORY;
        // Without the video-memory surface, drawing falls back to mDrawSurface, so mVideoOnlyDraw
        // stays true only when a secondary surface exists.
        if (Failed(CreateSurface(desc, &mSecondarySurface))) mVideoOnlyDraw = false;
    }
    mScreenImage.reset();
    // With no surface to wrap, mScreenImage stays null and its users must check for that.
    if (!mDrawSurface && !(mVideoOnlyDraw && mSecondarySurface)) return;
    mScreenImage = std::make_unique<DDImage>(this);
    mScreenImage->SetSurface(mVideoOnlyDraw ? mSecondarySurface : mDrawSurface);
    mScreenImage->mNoLock = mVideoOnlyDraw;
    mScreenImage->mVideoMemory = mVideoOnlyDraw;
    mScreenImage->SetTransparencyFlags(false, false);
}

void DDInterface::AddDDImage(DDImage* image) {
    CritSectGuard guard(mCritSect);
    mDDImageSet.insert(image);
}

void DDInterface::RemoveDDImage(DDImage* image) {
    CritSectGuard guard(mCritSect);
    mDDImageSet.erase(image);
}

void DDInterface::RemoveImageTexture(MemoryImage* image) {
    if (mD3DInterface) mD3DInterface->RemoveImage(image);
}

// Releases users before what they use: 3D images, then the images wrapping surfaces, then
// surfaces, then the display objects. Null checks let it run again after an earlier release.
void DDInterface::ReleaseSurfaces() {
    CritSectGuard guard(mCritSect);
    mInitialized = false;
    if (mD3DInterface) mD3DInterface->RemoveAllImages();
    mOldCursorAreaImage.reset();
    mNewCursorAreaImage.reset();
    mOldCursorArea.reset();
    mNewCursorArea.reset();
    mHasOldCursorArea = false;
    mScreenImage.reset();
    mDrawSurface.reset();
    mSecondarySurface.reset();
    mPrimarySurface.reset();
    if (mDD) {
        // Needs the live display object, so it precedes the reset.
        if (mHWnd != nullptr) mDD->SetCooperativeLevel(mHWnd, DDSCL_NORMAL);
        mDD.reset();
    }
    mDD7.reset();
}

void DDInterface::FillClampTables() {
    auto fill = [](std::unique_ptr<int32_t[]>& table, int32_t bits) {
        // An entry exists for every sum of two channel values. With 5 bits top is 31 and the size
        // 63, so 20 + 15 = 35 reads 31, and the largest sum, 62, is still in range.
        const int32_t top = (1 << std::clamp(bits, 0, 16)) - 1;
        const int32_t size = 2 * top + 1;
        table.reset(new int32_t[size]);
        for (int32_t i = 0; i < size; ++i) table[i] = std::min(i, top);
    };
    fill(mRedAddTable, mRedBits);
    fill(mGreenAddTable, mGreenBits);
    fill(mBlueAddTable, mBlueBits);
}

bool Has1280x800DisplayMode(DirectDraw& directDraw) {
    for (const auto& mode : directDraw.EnumDisplayModes())
        if (mode.first == 1280 && mode.second == 800) return true;
    return false;
}

bool IsWiderAspect(const Ratio& wide, const Ratio& than) {
    const int32_t a = wide.numerator, b = wide.denominator;
    const int32_t c = than.numerator, d = than.denominator;
    // An unknown monitor size gives a zero term; it must not divide.
    if (b == 0 || d == 0) return false;
    // Compares by cross-multiplying in integers. For 16:9 against 4:3, 4 * 9 / 3 = 12 is below 16,
    // so the answer is true; equal ratios such as 4:3 and 8:6 give false.
    return c * b / d < a || c < a * d / b;
}

// The answer can change once the application's display gets a bit count, so a kept reference may
// go on naming the fallback.
DDInterface& ProcessDisplay() {
    if (gGraphicsHost != nullptr && gGraphicsHost->GetDisplay() != nullptr &&
        gGraphicsHost->GetDisplay()->mBitCount != 0)
        return *gGraphicsHost->GetDisplay();
    static DDInterface fallback(32, 0xFF0000, 0x00FF00, 0x0000FF);
    return fallback;
}
