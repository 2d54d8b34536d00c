// Window, desktop, cursor and clipboard services on the dummy video driver (a 1024 x 768 desktop).
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Cursor.h"
#include "platform/DisplayMode.h"
#include "platform/WindowMessages.h"
#include "tests/platform/WindowTestSupport.h"

using namespace platform;

namespace {

class WindowDummy : public window_test::DummyVideoTest {};

// The base fixture's SetUp builds the window from the virtual Options(), so this override alone
// turns the suite into full-screen tests. The base options are taken first so that the title stays
// as it is there.
class FullScreenWindowDummy : public window_test::DummyVideoTest {
protected:
    WindowOptions Options() const override {
        WindowOptions options = DummyVideoTest::Options();
        options.fullScreen = true;
        options.width = 800;
        options.height = 500;  // wider than the 4:3 desktop: bars above and below
        return options;
    }
};

}  // namespace

TEST_F(WindowDummy, PresentsFramesOfItsOwnAndOtherSizes) {
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_EQ(window->ClientWidth(), 800);
    EXPECT_EQ(window->ClientHeight(), 600);
    std::vector<uint32_t> frame(800 * 600, 0xFF336699u);
    EXPECT_TRUE(window->Present(frame.data(), 800, 600, 800 * 4));
    // The pitch counts bytes and may be longer than a row: 400 pixels need 1600 bytes, and the
    // 3200 given here step through the upper left quarter of the same buffer.
    EXPECT_TRUE(window->Present(frame.data(), 400, 300, 800 * 4));  // scaled up
    // A row of 800 pixels needs 3200 bytes, so a pitch of 100 must be refused before any pixel is
    // read.
    EXPECT_FALSE(window->Present(frame.data(), 800, 600, 100));      // pitch shorter than a row
    EXPECT_FALSE(window->Present(nullptr, 800, 600, 800 * 4));
}

TEST_F(WindowDummy, ShowHideAndPosition) {
    EXPECT_TRUE(window->IsVisible());
    window->Hide();
    EXPECT_FALSE(window->IsVisible());
    window->Show();
    EXPECT_TRUE(window->IsVisible());
    window->SetPosition(40, 50);
    int x = 0, y = 0;
    window->GetPosition(x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    // The start values add up to -4, so the sum of 0 below also shows that GetFrameSize wrote to
    // its arguments.
    int l = -1, t = -1, r = -1, b = -1;
    window->GetFrameSize(l, t, r, b);
    EXPECT_EQ(l + t + r + b, 0);  // no window manager, no frame
}

TEST_F(FullScreenWindowDummy, PointerPositionsAreInTheRequestedSize) {
    EXPECT_TRUE(window->IsFullScreen());
    EXPECT_EQ(window->ClientWidth(), 800);
    // 1024 x 768 shows the 800 x 500 picture as 1024 x 640 from y = 64.
    PushMotion(512, 64 + 320);
    PushMotion(0, 64);
    PushMotion(1023, 703);
    PushMotion(0, 0);  // on the bar above the picture
    // SetUp has already drained the window's own messages, so the four motions are all that is
    // left, in the order they were pushed.
    const auto got = Drain();
    ASSERT_EQ(got.size(), 4u);
    // The scale is 1024 / 800 = 1.28, so 512 / 1.28 = 400 and 320 / 1.28 = 250.
    EXPECT_EQ(got[0].lParam, MakeLParam(400, 250));
    EXPECT_EQ(got[1].lParam, MakeLParam(0, 0));
    // The last desktop pixel of the picture must stay inside the frame: 1023 / 1.28 = 799.2 and
    // (703 - 64) / 1.28 = 499.2, both cut down.
    EXPECT_EQ(got[2].lParam, MakeLParam(799, 499));
    // Positions on the bar are passed on without clamping: (0 - 64) / 1.28 = -50. This last motion
    // also leaves the pointer outside the picture for the check that follows.
    EXPECT_EQ(LParamY(got[3].lParam), -50);
    EXPECT_FALSE(window->IsPointerInside());

    std::vector<uint32_t> frame(800 * 500, 0xFFFF0000u);
    EXPECT_TRUE(window->Present(frame.data(), 800, 500, 800 * 4));
}

TEST_F(WindowDummy, DesktopModeAndEmulatedModeChanges) {
    DisplayMode desktop;
    ASSERT_TRUE(GetDesktopDisplayMode(desktop));
    EXPECT_EQ(desktop.width, 1024);
    EXPECT_EQ(desktop.height, 768);
    EXPECT_EQ(desktop.bitsPerPixel, 32);
    EXPECT_FALSE(ListDisplayModes().empty());

    const ScreenRect work = GetWorkArea();
    EXPECT_EQ(work.width, 1024);
    EXPECT_EQ(work.height, 768);

    DisplayMode current;
    EXPECT_FALSE(IsDisplayModeChanged());
    ASSERT_TRUE(GetCurrentDisplayMode(current));
    EXPECT_EQ(current, desktop);

    // Zero for the colour depth or refresh rate means the desktop's own value, as the comparison
    // below expects.
    EXPECT_TRUE(ChangeDisplayMode({800, 600, 0, 0}));
    EXPECT_TRUE(IsDisplayModeChanged());
    ASSERT_TRUE(GetCurrentDisplayMode(current));
    EXPECT_EQ(current, (DisplayMode{800, 600, desktop.bitsPerPixel, desktop.refreshRate}));
    // The desktop itself is never switched.
    DisplayMode after;
    ASSERT_TRUE(GetDesktopDisplayMode(after));
    EXPECT_EQ(after, desktop);

    EXPECT_FALSE(ChangeDisplayMode({0, 600, 32, 60}));
    // The emulated mode must be dropped here, after which the current mode is the desktop's again.
    RestoreDisplayMode();
    EXPECT_FALSE(IsDisplayModeChanged());
    ASSERT_TRUE(GetCurrentDisplayMode(current));
    EXPECT_EQ(current, desktop);
}

TEST_F(WindowDummy, ClipboardKeepsTextInBothWidths) {
    ASSERT_TRUE(SetClipboardText(u"Grüße \u20AC \U0001F600"));
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
    // and the "e" is one. The last character lies outside the 16-bit range: a surrogate pair in
    // UTF-16, four bytes in UTF-8.
    EXPECT_EQ(GetClipboardText(), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(GetClipboardText16(), u"Grüße \u20AC \U0001F600");
    ASSERT_TRUE(SetClipboardText(std::string("plain")));
    EXPECT_EQ(GetClipboardText16(), u"plain");
}

// The dummy driver makes no cursors at all; the X11 test makes real ones.
TEST_F(WindowDummy, CursorsRefuseBadArguments) {
    std::vector<uint32_t> pixels(32 * 32, 0xFF000000u);
    // Valid hot spots for a 32-pixel side run from 0 to 31.
    EXPECT_EQ(CreateImageCursor(pixels.data(), 32, 32, 32, 4), nullptr);  // hot spot outside
    EXPECT_EQ(CreateImageCursor(pixels.data(), 32, 32, -1, 4), nullptr);
    EXPECT_EQ(CreateImageCursor(nullptr, 32, 32, 0, 0), nullptr);
    EXPECT_EQ(CreateImageCursor(pixels.data(), 0, 32, 0, 0), nullptr);
    // At one bit per pixel, a 32 x 32 mask takes 4 bytes per row and 128 in all.
    std::vector<uint8_t> andMask(128, 0xFF), xorMask(128, 0x00);
    EXPECT_EQ(CreateMaskCursor(andMask.data(), xorMask.data(), 30, 32, 15, 10), nullptr);  // rows of whole bytes
    EXPECT_EQ(CreateMaskCursor(nullptr, xorMask.data(), 32, 32, 15, 10), nullptr);
    // These calls have no result to check; they only have to get through with no cursor set.
    SetCursor(nullptr);
    ShowCursor(false);
    ShowCursor(true);
}
