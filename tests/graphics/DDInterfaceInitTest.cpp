// Opening the display windowed and full screen, with each call that can fail made to fail.
#include <gtest/gtest.h>

#include "devices/d3d/Direct3DProfile.h"
#include "devices/display/DirectXErrorName.h"
#include "graphics/context/Graphics.h"
#include "graphics/d3d/D3DInterface.h"
#include "tests/support/SurfaceTestSupport.h"

using namespace platform;
using surface_test::Display;

namespace {

// One way for opening the display to fail: which call fails, and the result code and error text
// Init must then give.
struct InitFault {
    bool windowed;
    bool threeD;
    DisplayCall call;
    // Number of calls of this kind that succeed first. Windowed CreateSurface with 1 lets the
    // primary surface through and fails the draw surface.
    int skip;
    // Turns off the newer creation call in the settings, so that Init takes the plain
    // DirectDrawCreate path.
    bool withoutCreateEx;
    int32_t code;
    const char* text;
};

// Codes group the failures: 1 for the clipper, 2 for creating the DirectDraw object, 3 for any
// surface, 4 for the cooperative level and 5 for the display mode. The skip counts depend on the
// order in which Init creates surfaces: primary, draw surface, old cursor area, new cursor area.
// Adding or moving a surface in Init shifts these numbers.
const InitFault kFaults[] = {
    {true, false, DisplayCall::DirectDrawCreate, 0, false, 2, "DirectDrawCreateEx: E_OUTOFMEMORY"},
    {true, false, DisplayCall::QueryInterface, 0, false, 2, "QueryrInterface IID_IDirectDraw: E_OUTOFMEMORY"},
    {true, false, DisplayCall::DirectDrawCreate, 0, true, 2, "DirectDrawCreate: E_OUTOFMEMORY"},
    {true, false, DisplayCall::CreateSurface, 0, false, 3, "CreateSurface Windowed Primary: E_OUTOFMEMORY"},
    {true, false, DisplayCall::CreateSurface, 1, false, 3, "CreateSurface Windowed DrawSurface: E_OUTOFMEMORY"},
    {true, false, DisplayCall::CreateClipper, 0, false, 1, "CreateClipper Windowed: E_OUTOFMEMORY"},
    {true, false, DisplayCall::CreateSurface, 2, false, 3, "CreateSurface OldCursorArea: E_OUTOFMEMORY"},
    {true, false, DisplayCall::CreateSurface, 3, false, 3, "CreateSurface NewCursorArea: E_OUTOFMEMORY"},
    {false, false, DisplayCall::SetCooperativeLevel, 0, false, 4, "SetCooperativeLevel FullScreen: E_OUTOFMEMORY"},
    {false, false, DisplayCall::SetDisplayMode, 0, false, 5, "SetDisplayMode FullScreen: E_OUTOFMEMORY"},
    {false, false, DisplayCall::CreateSurface, 0, false, 3, "CreateSurface FullScreen Primary: E_OUTOFMEMORY"},
    {false, false, DisplayCall::GetAttachedSurface, 0, false, 3, "GetAttachedSurface: E_OUTOFMEMORY"},
    {false, false, DisplayCall::CreateSurface, 1, false, 3, "CreateSurface FullScreen DrawSurface: E_OUTOFMEMORY"},
    {false, false, DisplayCall::CreateClipper, 0, false, 1, "CreateClipper FullScreen: E_OUTOFMEMORY"},
    {false, false, DisplayCall::CreateSurface, 2, false, 3, "CreateSurface OldCursorArea: E_OUTOFMEMORY"},
};

// Keeps an unopened display so that a test can change settings or arm a failure before calling
// Init. The display takes the application's address, so app is declared before it and outlives it.
struct Fixture {
    VornAppBase app;
    HeadlessPresenter presenter{640, 480};
    DDInterface display{&app};
    Fixture() {
        SetDebugOutputHook([](const std::string&) {});
        // Display settings are shared by the whole process. Resetting them here and in the
        // destructor keeps one test's desktop format or mode list out of the next.
        ResetDisplaySettings();
        app.mDDInterface = &display;
    }
    // Runs before the members are destroyed: surfaces go while the application is still linked to
    // the display, then the link is cleared so the application never points to a destroyed
    // display.
    ~Fixture() {
        display.ReleaseSurfaces();
        app.mDDInterface = nullptr;
        ResetDisplaySettings();
        SetDebugOutputHook(nullptr);
    }
};

// A renderer that starts, so that the 3D paths of the display can be followed.
class StartingRenderer : public D3DInterface {
public:
    // Reports success without making a device, so Init goes on past the renderer and the sizes it
    // works out can be checked.
    bool InitFromDisplay(DDInterface*) override { return true; }
};

}  // namespace

TEST(DDInterfaceInit, EachFailureGivesItsCodeAndText) {
    for (const InitFault& f : kFaults) {
        // A fresh fixture for each row keeps a half-opened display from affecting the next one.
        Fixture fx;
        if (f.withoutCreateEx) {
            DisplaySettings s = GetDisplaySettings();
            s.hasCreateEx = false;
            SetDisplaySettings(s);
        }
        // Armed after the fixture is built and just before Init, so that the calls counted by skip
        // are those of Init.
        FailDisplayCall(f.call, E_OUTOFMEMORY_RESULT, f.skip);
        EXPECT_EQ(fx.display.Init(&fx.presenter, f.windowed), f.code) << f.text;
        EXPECT_EQ(fx.display.mErrorString, f.text);
        EXPECT_FALSE(fx.display.mInitialized) << f.text;
        EXPECT_FALSE(fx.display.Redraw(nullptr)) << "a failed display presents nothing";
        // A cursor on a half-made display draws nothing and does not crash.
        MemoryImage cursor(nullptr);
        const uint32_t px = 0xFFFF0000u;
        cursor.SetBits(&px, 1, 1, true);
        fx.display.SetCursorImage(&cursor);
        fx.display.SetCursorPos(10, 10);
        // The second position differs from the first, so this is a real move with an old and a new
        // place to deal with, while the cursor surfaces may not exist.
        fx.display.SetCursorPos(12, 11);
    }
}

TEST(DDInterfaceInit, TwentyFourBitDesktopIsRefusedWithoutText) {
    Fixture fx;
    DisplaySettings s;
    s.desktopFormat = ScreenFormat::R8G8B8;
    SetDisplaySettings(s);
    // The refusal is told by the return code alone. No display call failed, so there is no call
    // name to report.
    EXPECT_EQ(fx.display.Init(&fx.presenter, true), DDInterface::RESULT_INVALID_COLORDEPTH);
    EXPECT_EQ(fx.display.mErrorString, "");
}

TEST(DDInterfaceInit, ThreeDWithoutARendererGivesSeven) {
    Fixture fx;
    // Must be set before Init, which only then tries to start the renderer.
    fx.display.mIs3D = true;
    platform::Direct3DProfile noDevice;
    noDevice.available = false;
    platform::SetDirect3DProfile(noDevice);
    EXPECT_EQ(fx.display.Init(&fx.presenter, true), 7);
    // The fixture resets display settings but not this profile, so it is put back here before any
    // expectation is checked.
    platform::ResetDirect3DProfile();
    EXPECT_EQ(fx.display.mErrorString, "3D init error: QueryInterface IID_IDirect3D7: DDERR_UNSUPPORTED");
    // Init can return 7, yet the name function has no name for it and treats it like an
    // out-of-range value such as -1. Code 5 is the one a failed SetDisplayMode gives.
    EXPECT_EQ(DDInterface::ResultToString(7), "RESULT_UNKNOWN");
    EXPECT_EQ(DDInterface::ResultToString(-1), "RESULT_UNKNOWN");
    EXPECT_EQ(DDInterface::ResultToString(5), "RESULT_DISPCHANGE_FAIL");
}

TEST(DDInterfaceInit, PixelFormatAndClampTablesFollowTheScreen) {
    struct Case {
        ScreenFormat format;
        int32_t bits;
        uint32_t red;
        int32_t redShift, greenBits;
        bool rgbOrder;
    };
    // With X8B8G8R8 red sits in the lowest byte, so its mask is 0xFF, its shift 0, and the RGB
    // order flag is off. R5G6B5 has red in the top five bits: 0xF800 >> 11 is 31.
    const Case cases[] = {{ScreenFormat::X8R8G8B8, 32, 0xFF0000, 16, 8, true},
                          {ScreenFormat::X8B8G8R8, 32, 0xFF, 0, 8, false},
                          {ScreenFormat::R5G6B5, 16, 0xF800, 11, 6, true},
                          {ScreenFormat::X1R5G5B5, 16, 0x7C00, 10, 5, true}};
    for (const Case& c : cases) {
        for (bool windowed : {true, false}) {
            Display d(c.format, windowed);
            ASSERT_EQ(d.result, 0) << surface_test::FormatName(c.format);
            EXPECT_EQ(d.display.mBitCount, c.bits);
            EXPECT_EQ(d.display.mRedMask, c.red);
            EXPECT_EQ(d.display.mRedShift, c.redShift);
            EXPECT_EQ(d.display.mGreenBits, c.greenBits);
            // This flag is global and not part of the display, so it tells about the display
            // opened last.
            EXPECT_EQ(gRgbOrder.load(), c.rgbOrder);
            const int32_t top = (1 << c.greenBits) - 1;
            // The table turns an unclamped sum of two green values into a clamped one. With six
            // bits top is 63, so entry 66 gives 63 while entry 3 stays 3.
            EXPECT_EQ(d.display.mGreenAddTable[top + 3], top);
            EXPECT_EQ(d.display.mGreenAddTable[3], 3);
            ASSERT_NE(d.display.GetScreenImage(), nullptr);
            EXPECT_EQ(d.display.GetScreenImage()->mWidth, 320);
        }
    }
}

TEST(DDInterfaceInit, RefreshRateIsClampedAndMarkedUnreliable) {
    struct Case {
        int hz;
        bool fail;
        uint32_t rate, period;
        bool unreliable;
    };
    // Rates under 60 rise to 60 and 120 falls to 100; a replaced rate is marked unreliable. The
    // period is a whole division: 1000 / 75 gives 13 and 1000 / 60 gives 16. In the last row the
    // call fails, so the 85 is not used.
    const Case cases[] = {{0, false, 60, 16, true},   {50, false, 60, 16, true}, {75, false, 75, 13, false},
                          {120, false, 100, 10, true}, {85, true, 60, 16, true}};
    for (const Case& c : cases) {
        Fixture fx;
        fx.presenter.SetRefreshRate(c.hz);
        if (c.fail) FailDisplayCall(DisplayCall::GetMonitorFrequency, E_FAIL_RESULT);
        ASSERT_EQ(fx.display.Init(&fx.presenter, true), 0);
        EXPECT_EQ(fx.display.mRefreshRate, c.rate) << c.hz;
        EXPECT_EQ(fx.display.mMillisecondsPerFrame, c.period) << c.hz;
        EXPECT_EQ(fx.app.mRefreshUnreliable, c.unreliable) << c.hz;
    }
}

TEST(DDInterfaceInit, WideMonitorLetterboxesIn3DAndUnknownMonitorSizeIsSafe) {
    // 16:10 monitor, 4:3 application of 800 x 600, full screen with 3D on.
    for (bool wide : {false, true}) {
        Fixture fx;
        // The display owns the renderer, and it has to be in place before Init looks for one.
        fx.display.mD3DInterface = std::make_unique<StartingRenderer>();
        fx.display.mIs3D = true;
        fx.app.mWidth = 800;
        fx.app.mHeight = 600;
        fx.app.mAllowWidescreen = wide;
        // 432 / 270 is 1.6, the 16:10 shape, and this size is what leads Init to a 1280 x 800
        // mode.
        fx.presenter.SetMonitorSizeMm(432, 270);
        ASSERT_EQ(fx.display.Init(&fx.presenter, false), 0);
        EXPECT_EQ(fx.display.mDisplayWidth, 1280);
        EXPECT_EQ(fx.display.mDisplayHeight, 800);
        if (wide) {
            // The height of 600 stays and the width grows to the monitor's shape: 600 * 1280 / 800
            // = 960. That picture then fills the whole screen.
            EXPECT_EQ(fx.display.mWidth, 960);
            EXPECT_EQ(fx.display.mPresentationRect, IntRect(0, 0, 1280, 800));
        } else {
            // Without widescreen the picture keeps its size and is centred: (1280 - 800) / 2 = 240
            // and (800 - 600) / 2 = 100.
            EXPECT_EQ(fx.display.mPresentationRect, IntRect(240, 100, 800, 600));
        }
    }
    {
        // Without a 1280 x 800 mode the display takes 1280 x 768.
        Fixture fx;
        DisplaySettings s;
        s.modes = {{800, 600}, {1280, 768}};
        SetDisplaySettings(s);
        fx.display.mD3DInterface = std::make_unique<StartingRenderer>();
        fx.display.mIs3D = true;
        fx.app.mWidth = 800;
        fx.app.mHeight = 600;
        fx.presenter.SetMonitorSizeMm(432, 270);
        ASSERT_EQ(fx.display.Init(&fx.presenter, false), 0);
        EXPECT_EQ(fx.display.mDisplayHeight, 768);
    }
    // A monitor may report no size, or only one side. Init still has to succeed and must treat the
    // screen as not wide.
    for (auto size : {std::pair{0, 0}, std::pair{400, 0}, std::pair{0, 300}}) {
        Fixture fx;
        fx.display.mD3DInterface = std::make_unique<StartingRenderer>();
        fx.display.mIs3D = true;
        fx.presenter.SetMonitorSizeMm(size.first, size.second);
        EXPECT_EQ(fx.display.Init(&fx.presenter, false), 0);
        EXPECT_FALSE(fx.display.mIsWidescreen);
    }
    // A ratio with a zero second term is never wider, on either side of the comparison. Otherwise
    // 16:10 is 1.6 and 4:3 about 1.33, so the order of arguments decides.
    EXPECT_FALSE(IsWiderAspect(Ratio(400, 0), Ratio(4, 3)));
    EXPECT_FALSE(IsWiderAspect(Ratio(16, 10), Ratio(4, 0)));
    EXPECT_TRUE(IsWiderAspect(Ratio(16, 10), Ratio(4, 3)));
    EXPECT_FALSE(IsWiderAspect(Ratio(4, 3), Ratio(16, 10)));
}

TEST(DDInterfacePresent, WindowedAndFullScreenFramesReachThePresenter) {
    for (bool windowed : {true, false}) {
        for (bool popup : {false, true}) {
            Display d(ScreenFormat::R5G6B5, windowed);
            ASSERT_EQ(d.result, 0);
            // A shown popup changes how the application is drawn over, but the presented frame
            // must be the same in both cases.
            d.app.mPopupShown = popup;
            Graphics g(d.display.GetScreenImage());
            g.SetColor(RgbaColor(255, 0, 0));
            g.FillRect(0, 0, 320, 240);
            g.SetColor(RgbaColor(0, 0, 255));
            g.FillRect(10, 20, 5, 5);
            ASSERT_TRUE(d.display.Redraw(nullptr)) << d.display.mErrorString;
            EXPECT_EQ(d.presenter.FrameWidth(), 320);
            // Full five-bit red reaches the presenter as 0xFF, not as the 0xF8 that GetBits gives
            // for an image.
            EXPECT_EQ(d.presenter.FramePixel(0, 0), 0xFF0000u);
            // The blue square covers columns 10 to 14 and rows 20 to 24, so (12, 22) lies inside
            // it.
            EXPECT_EQ(d.presenter.FramePixel(12, 22), 0x0000FFu);
            EXPECT_EQ(d.presenter.IsFullScreen(), !windowed);
        }
    }
    // Flip belongs to full-screen presenting, so this display is not windowed. It is opened before
    // the failure is armed.
    Display failing(ScreenFormat::X8R8G8B8, false);
    FailDisplayCall(DisplayCall::Flip, DDERR_SURFACELOST);
    EXPECT_FALSE(failing.display.Redraw(nullptr));
    EXPECT_EQ(failing.display.mErrorString, "Redraw FullScreen Flip: DDERR_SURFACELOST");
}

TEST(DirectXErrorName, NamesCodesAndWritesOthersInHex) {
    EXPECT_EQ(GetDirectXErrorName(DDERR_INVALIDPIXELFORMAT), "DDERR_INVALIDPIXELFORMAT");
    EXPECT_EQ(GetDirectXErrorName(static_cast<int32_t>(0x88760091u)), "DDERR_INVALIDPIXELFORMAT");
    // DirectDraw and DirectSound share this value for a general failure, so one name has to win;
    // here it is the DirectSound one.
    EXPECT_EQ(GetDirectXErrorName(static_cast<int32_t>(0x80004005u)), "DSERR_GENERIC");
    EXPECT_EQ(GetDirectXErrorName(static_cast<int32_t>(0x80070057u)), "DDERR_INVALIDPARAMS");
    EXPECT_EQ(GetDirectXErrorName(static_cast<int32_t>(0x887602BCu)), "D3DERR_BADMAJORVERSION");
    EXPECT_EQ(GetDirectXErrorName(static_cast<int32_t>(0x88780096u)), "DSERR_BUFFERLOST");
    // Values without a name come out as lower-case hexadecimal, with no prefix and no leading
    // zeros. Negative codes are written as unsigned.
    EXPECT_EQ(GetDirectXErrorName(0x1234), "1234");
    EXPECT_EQ(GetDirectXErrorName(static_cast<int32_t>(0xDEADBEEFu)), "deadbeef");
}
