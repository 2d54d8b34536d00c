// Close requests and the windows they name: a request sent to a main window that a screen-mode
// change replaced still ends the program, whether it was queued before the change or sent
// after it; a request for a window of no one's does not hide the program's own.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Window.h"
#include "tests/support/VornAppTestApp.h"

using namespace platform;

namespace {

WindowMessage Close(uint32_t window) {
    WindowMessage m;
    m.window = window;
    m.message = WM_CLOSE;
    return m;
}

// A window that is only an id, to be replaced as a screen-mode change replaces the real one.
class IdOnlyWindow : public Window {
public:
    explicit IdOnlyWindow(uint32_t id) : mId(id) {}
    uint32_t Id() const override { return mId; }
    void SetTitle(const std::string&) override {}
    bool IsFullScreen() const override { return false; }
    int ClientWidth() const override { return 640; }
    int ClientHeight() const override { return 480; }
    void SetPosition(int, int) override {}
    void GetPosition(int& x, int& y) const override { x = y = 0; }
    void GetFrameSize(int& l, int& t, int& r, int& b) const override { l = t = r = b = 0; }
    void Show() override {}
    void Hide() override {}
    void Minimise() override {}
    void Restore() override {}
    void Raise() override {}
    bool IsVisible() const override { return true; }
    bool IsMinimised() const override { return false; }
    bool IsMaximised() const override { return false; }
    bool IsActive() const override { return true; }
    bool CapturePointer() override { return true; }
    void ReleasePointer() override {}
    void GetPointerPosition(int& x, int& y) const override { x = y = 0; }
    bool IsPointerInside() const override { return false; }
    bool Present(const uint32_t*, int, int, int) override { return true; }

private:
    uint32_t mId;
};

// The test application with a main window of the test's.
struct ReplacingApp : TestApp {
    void Give(std::unique_ptr<Window> window) { mMainWindow = std::move(window); }
};

TEST(CloseRequests, ACloseSentToAWindowAScreenModeChangeReplacedStillEndsTheProgram) {
    constexpr uint32_t kOldWindow = 7;
    // Queued for the old window, handled after the change made another.
    ReplacingApp replacing;
    replacing.Give(std::make_unique<IdOnlyWindow>(kOldWindow));
    replacing.AppWindowProc(Close(kOldWindow));
    replacing.CreateMainWindow();
    for (int i = 0; i < 20 && !replacing.mShutdown; ++i) replacing.RunLoopStep();
    EXPECT_TRUE(replacing.mShutdown);

    // Sent after the change to the window that is gone.
    ReplacingApp later;
    later.Give(std::make_unique<IdOnlyWindow>(kOldWindow));
    later.CreateMainWindow();
    later.AppWindowProc(Close(kOldWindow));
    for (int i = 0; i < 20 && !later.mShutdown; ++i) later.RunLoopStep();
    EXPECT_TRUE(later.mShutdown);
}

TEST(CloseRequests, ACloseForAnotherWindowDoesNotSwallowTheProgramsOwn) {
    TestApp app;
    app.AppWindowProc(Close(4242));  // no window of this program
    app.AppWindowProc(Close(0));
    for (int i = 0; i < 20 && !app.mShutdown; ++i) app.RunLoopStep();
    EXPECT_TRUE(app.mShutdown);
}

}  // namespace
