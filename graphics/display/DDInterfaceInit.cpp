/*
 * Builds the DirectDraw display: the device, the primary and draw surfaces, the cursor surfaces
 * and the pixel format data. Init runs the whole sequence and hands the mode-specific part to
 * InitWindowed or InitFullScreen, which both finish in CreateDrawSurfaceAndClipper. The steps
 * share three sizes kept in fields: the draw buffer, the display or window, and mPresentationRect,
 * the part of the display that receives the picture. The mode step may change all three, so work
 * that needs the final sizes has to follow it.
 */
#include <cstdio>

#include "graphics/GraphicsHost.h"
#include "graphics/d3d/D3DInterface.h"
#include "graphics/d3d/D3DTester.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "platform/DebugOutput.h"

using namespace platform;

namespace {

// The double cast makes the arguments match %lu whatever the width of long is on the platform. A
// negative size would therefore print as a large unsigned number.
void PrintSize(const char* label, int32_t width, int32_t height, const Ratio& aspect) {
    char line[128];
    std::snprintf(line, sizeof line, "%s%4lu x %4lu [%2d:%2d]\n", label,
                  static_cast<unsigned long>(static_cast<uint32_t>(width)),
                  static_cast<unsigned long>(static_cast<uint32_t>(height)), aspect.numerator,
                  aspect.denominator);
    DebugOutput(line);
}

}  // namespace

// Holds the lock for the whole setup, the same one Redraw takes, so no frame is presented from
// half-built surfaces. mInitialized is cleared first and set again just before the successful
// return, so after a failure at any step Redraw returns false at once.
int32_t DDInterface::Init(DisplayPresenter* window, bool windowed) {
    CritSectGuard guard(mCritSect);
    mInitialized = false;
    ReleaseSurfaces();

    int monitorWidth = 0, monitorHeight = 0;
    if (window != nullptr) window->GetMonitorSizeMm(monitorWidth, monitorHeight);
    const Ratio monitorAspect(monitorWidth, monitorHeight);

    const DirectDrawEntryPoints entry = LoadDirectDrawEntryPoints();
    HResult createResult = DD_OK;
    // The newer entry point is preferred. The older interface is then queried from it, so the rest
    // of the setup can work through mDD in both cases. A failure here returns at once, while a
    // failure of the older call is kept in createResult and checked further down, after the size
    // fields are filled in.
    if (entry.createEx != nullptr) {
        if (CheckDXResult("DirectDrawCreateEx", entry.createEx(&mDD7))) return RESULT_DD_CREATE_FAIL;
        if (CheckDXResult("QueryrInterface IID_IDirectDraw", mDD7->QueryVersion1(&mDD)))
            return RESULT_DD_CREATE_FAIL;
    } else {
        createResult = entry.create != nullptr ? entry.create(&mDD) : DDERR_NOTINITIALIZED;
    }

    // The order of the tests matters: the tester is looked at only once RunD3DTest has returned
    // true, and the application is told only about a fresh result.
    if (RunD3DTest(window) && mD3DTester->mResultFresh && mApp != nullptr)
        mApp->On3DTestFinished();

    mHWnd = window;
    mWidth = mApp != nullptr ? mApp->GetDisplayConfig().width : 640;
    mHeight = mApp != nullptr ? mApp->GetDisplayConfig().height : 480;
    mAspect.Set(mWidth, mHeight);
    int desktopWidth = 0, desktopHeight = 0;
    if (window != nullptr) window->GetDesktopSize(desktopWidth, desktopHeight);
    mDesktopWidth = desktopWidth;
    mDesktopHeight = desktopHeight;
    mDesktopAspect.Set(mDesktopWidth, mDesktopHeight);
    // Starts from the plain case in which display, draw buffer and presentation rectangle are all
    // the requested size. With 800x600 requested, the rectangle is (0, 0, 800, 600). The mode step
    // overwrites these values only when it chooses a widescreen layout.
    mDisplayWidth = mWidth;
    mDisplayHeight = mHeight;
    mDisplayAspect = mAspect;
    mIsWidescreen = false;
    mPresentationRect = IntRect(0, 0, mWidth, mHeight);
    if (mApp != nullptr) mApp->SetDisplayRect(IntRect(0, 0, mWidth, mHeight));
    mFullscreenBits = mApp != nullptr ? mApp->GetDisplayConfig().colorDepth : 32;
    mIsWindowed = windowed;
    mHasOldCursorArea = false;
    PrintSize("Application requests ", mWidth, mHeight, mAspect);

    // Catches the failure kept from the older entry point, and also a call that reported success
    // without delivering an interface.
    if (CheckDXResult("DirectDrawCreate", createResult) || !mDD) return RESULT_DD_CREATE_FAIL;

    const int32_t stepResult = windowed ? InitWindowed() : InitFullScreen(monitorAspect);
    if (stepResult != RESULT_OK) return stepResult;
    PrintSize("Draw buffer is       ", mWidth, mHeight, mAspect);

    // A failed query counts as 0 and so ends up at 60. The clamp to 60..100 also keeps the
    // division below away from zero. The frame time is cut to whole milliseconds: 60 Hz gives 16,
    // 75 Hz gives 13 and 100 Hz gives 10.
    uint32_t hz = 0;
    const HResult frequency = mDD->GetMonitorFrequency(&hz);
    mRefreshRate = Failed(frequency) ? 0 : hz;
    if (mRefreshRate < 60) {
        mRefreshRate = 60;
        if (mApp != nullptr) mApp->NoteRefreshUnreliable();
    } else if (mRefreshRate > 100) {
        mRefreshRate = 100;
        if (mApp != nullptr) mApp->NoteRefreshUnreliable();
    }
    mMillisecondsPerFrame = 1000 / mRefreshRate;

    // Both cursor surfaces share this description: cursor-sized and in system memory, whatever
    // mode the draw surface uses.
    DDSurfaceDesc cursorDesc;
    cursorDesc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    cursorDesc.width = static_cast<uint32_t>(mCursorWidth);
    cursorDesc.height = static_cast<uint32_t>(mCursorHeight);
    cursorDesc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (CheckDXResult("CreateSurface OldCursorArea", CreateSurface(cursorDesc, &mOldCursorArea)))
        return RESULT_SURFACE_FAIL;
    if (CheckDXResult("CreateSurface NewCursorArea", CreateSurface(cursorDesc, &mNewCursorArea)))
        return RESULT_SURFACE_FAIL;
    mOldCursorAreaImage = std::make_unique<DDImage>(this);
    mOldCursorAreaImage->SetSurface(mOldCursorArea);
    mOldCursorAreaImage->SetTransparencyFlags(false, false);
    mNewCursorAreaImage = std::make_unique<DDImage>(this);
    mNewCursorAreaImage->SetSurface(mNewCursorArea);
    mNewCursorAreaImage->SetTransparencyFlags(false, false);

    // The format is read back from the primary surface instead of being taken from
    // mFullscreenBits, because a windowed primary has the depth of the desktop. Depths other than
    // 16 and 32, such as 24, are refused.
    DDSurfaceDesc primary;
    mPrimarySurface->GetSurfaceDesc(&primary);
    const DDPixelFormat& f = primary.pixelFormat;
    if (f.rgbBitCount != 16 && f.rgbBitCount != 32) return RESULT_INVALID_COLORDEPTH;
    mBitCount = static_cast<int32_t>(f.rgbBitCount);
    // The masks have to be stored first, since the shifts and bit counts are computed from the
    // fields.
    mRedMask = f.redMask, mGreenMask = f.greenMask, mBlueMask = f.blueMask;
    mRedShift = MaskShift(mRedMask), mGreenShift = MaskShift(mGreenMask), mBlueShift = MaskShift(mBlueMask);
    mRedBits = MaskBits(mRedMask), mGreenBits = MaskBits(mGreenMask), mBlueBits = MaskBits(mBlueMask);
    FillClampTables();

    RecreateScreenImage(mVideoOnlyDraw);

    // Without 3D the test ends at mIs3D and the 3D interface is not set up. If its setup fails,
    // the reason goes into mErrorString and mInitialized stays false.
    if (!mIs3D || mD3DInterface->InitFromDisplay(this)) {
        mInitialized = true;
        return RESULT_OK;
    }
    mErrorString = "3D init error: " + mD3DInterface->mErrorString;
    return 7;
}

// Needs mPrimarySurface to exist, because the clipper is attached to it. The draw surface takes
// mWidth and mHeight as the mode step left them. The mode string serves only to label the error
// messages.
int32_t DDInterface::CreateDrawSurfaceAndClipper(const std::string& mode) {
    DDSurfaceDesc draw;
    draw.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    draw.width = static_cast<uint32_t>(mWidth);
    draw.height = static_cast<uint32_t>(mHeight);
    // With 3D the surface must be a render target in video memory. Without it, system memory keeps
    // reads and writes by the processor cheap.
    draw.caps = mIs3D ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY | DDSCAPS_3DDEVICE
                      : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (CheckDXResult(("CreateSurface " + mode + " DrawSurface").c_str(), CreateSurface(draw, &mDrawSurface)))
        return RESULT_SURFACE_FAIL;

    std::shared_ptr<DisplayClipper> clipper;
    if (CheckDXResult(("CreateClipper " + mode).c_str(), mDD->CreateClipper(0, &clipper))) return RESULT_FAIL;
    // A clipper that can't be tied to the window is not attached, and setup still goes on
    // successfully.
    if (Succeeded(clipper->SetHWnd(0, mHWnd))) mPrimarySurface->SetClipper(clipper);
    return RESULT_OK;
}

int32_t DDInterface::InitWindowed() {
    const Ratio appAspect = mApp != nullptr ? mApp->GetDisplayConfig().aspectRatio : Ratio(4, 3);
    char hack[96];
    std::snprintf(hack, sizeof hack, "Hack aspect is                   [%2d:%2d]\n",
                  appAspect.numerator, appAspect.denominator);
    DebugOutput(hack);
    if (mApp != nullptr && mApp->GetDisplayConfig().aspectCorrection && IsWiderAspect(appAspect, mAspect)) {
        mIsWidescreen = true;
        // The height stays and the width follows the wider aspect, rounded down. A 16:9 aspect on
        // an 800x600 request gives 16 * 600 / 9 = 1066.
        mDisplayWidth = appAspect.numerator * mHeight / appAspect.denominator;
        mDisplayHeight = mHeight;
        mDisplayAspect = appAspect;
        // The window grows around its client area to the wider picture.
        mHWnd->ResizeClient(mDisplayWidth, mDisplayHeight);
        // If the application accepts widescreen, its draw buffer grows to the window size and
        // fills it. Otherwise the buffer keeps its size and is centred: 800 in a window of 1066
        // starts at x = 133, which leaves bars at the sides.
        if (mApp->GetDisplayConfig().allowWidescreen) {
            mWidth = mDisplayWidth;
            mHeight = mDisplayHeight;
            mAspect = mDisplayAspect;
            mPresentationRect = IntRect(0, 0, mDisplayWidth, mDisplayHeight);
        } else {
            mPresentationRect = IntRect((mDisplayWidth - mWidth) / 2, 0, mWidth, mHeight);
        }
    } else {
        // The primary covers the client area, which is the application's size.
        mHWnd->ResizeClient(mDisplayWidth, mDisplayHeight);
    }
    PrintSize("Window is            ", mDisplayWidth, mDisplayHeight, mDisplayAspect);
    mDD->SetCooperativeLevel(mHWnd, DDSCL_NORMAL);

    DDSurfaceDesc desc;
    desc.flags = DDSD_CAPS;
    desc.caps = DDSCAPS_PRIMARYSURFACE | (mIs3D ? DDSCAPS_3DDEVICE : 0);
    const HResult primary = CreateSurface(desc, &mPrimarySurface);
    // Tested ahead of the general check so that the caller receives the colour depth result and
    // not the surface one.
    if (primary == DDERR_INVALIDPIXELFORMAT) return RESULT_INVALID_COLORDEPTH;
    if (CheckDXResult("CreateSurface Windowed Primary", primary)) return RESULT_SURFACE_FAIL;

    return CreateDrawSurfaceAndClipper("Windowed");
}

// Goes widescreen only with 3D and a monitor wider than the application's aspect. Otherwise the
// display mode is simply the requested size.
int32_t DDInterface::InitFullScreen(const Ratio& monitorAspect) {
    PrintSize("Desktop is           ", mDesktopWidth, mDesktopHeight, mDesktopAspect);
    if (mIs3D && IsWiderAspect(monitorAspect, mAspect)) {
        mIsWidescreen = true;
        mDisplayWidth = 1280;
        mDisplayHeight = Has1280x800DisplayMode(*mDD) ? 800 : 768;
        mDisplayAspect.Set(1280, mDisplayHeight);
        if (mApp != nullptr && mApp->GetDisplayConfig().allowWidescreen) {
            // The aspect is replaced first because the new width is derived from it. For a height
            // of 600 on 1280x800 the width becomes 960, and Redraw stretches 960x600 over the
            // whole display.
            mAspect = mDisplayAspect;
            mWidth = mAspect.numerator * mHeight / mAspect.denominator;
            mPresentationRect = IntRect(0, 0, mDisplayWidth, mDisplayHeight);
        } else {
            // The picture keeps its own size in the middle: 800x600 on 1280x800 starts at (240,
            // 100).
            mPresentationRect = IntRect((mDisplayWidth - mWidth) / 2,
                                        (mDisplayHeight - mHeight) / 2, mWidth, mHeight);
        }
    }
    PrintSize("Display is           ", mDisplayWidth, mDisplayHeight, mDisplayAspect);
    // DirectDraw needs exclusive mode before it will create a flipping primary, so this step comes
    // ahead of the surfaces.
    if (CheckDXResult("SetCooperativeLevel FullScreen",
                      mDD->SetCooperativeLevel(mHWnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)))
        return RESULT_EXCLUSIVE_FAIL;
    if (CheckDXResult("SetDisplayMode FullScreen",
                      mDD->SetDisplayMode(mDisplayWidth, mDisplayHeight, mFullscreenBits)))
        return RESULT_DISPCHANGE_FAIL;

    DDSurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.backBufferCount = 1;
    desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | (mIs3D ? DDSCAPS_3DDEVICE : 0);
    if (CheckDXResult("CreateSurface FullScreen Primary", CreateSurface(desc, &mPrimarySurface)))
        return RESULT_SURFACE_FAIL;
    // The back buffer belongs to the flipping chain, so it is fetched from the primary and not
    // created separately.
    if (CheckDXResult("GetAttachedSurface",
                      mPrimarySurface->GetAttachedSurface(DDSCAPS_BACKBUFFER, &mSecondarySurface)))
        return RESULT_SURFACE_FAIL;
    // The presentation rectangle may leave borders that no frame draws over. Both buffers are
    // cleared because flipping shows them in turn.
    if (mIsWidescreen) {
        ClearSurface(mPrimarySurface);
        ClearSurface(mSecondarySurface);
    }

    const int32_t result = CreateDrawSurfaceAndClipper("FullScreen");
    if (result != RESULT_OK) return result;
    // In this configuration Redraw copies straight to the primary and does not flip, so the
    // surface that GDI draws on is made the visible one.
    if (mApp != nullptr && !mApp->GetDisplayConfig().waitForVerticalBlank) mDD->FlipToGDISurface();
    return RESULT_OK;
}
