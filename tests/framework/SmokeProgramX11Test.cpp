// The smoke program as a person runs it, under the test's X server: it starts and shows its
// window, takes a click and a key sent to the window, makes a second copy hand over to it,
// and ends with code 0 on a close request from the window system; and, started with -dialog,
// shows a modal dialog in its window that a click on a button closes with that button's result.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <sys/wait.h>

#include "tests/support/CloseRequestScript.h"
#include "tests/support/DisplayLock.h"
#include "tests/support/ProgramRunSupport.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Whether an RRGGBB text is within a few steps of the colour on every channel.
bool NearColor(const std::string& rgb, int r, int g, int b) { return Near(ParseRgb(rgb), Rgb{r, g, b}, 4); }

class SmokeProgramX11 : public ::testing::Test {
protected:
    std::unique_ptr<testing_support::SharedDisplayLock> displayLock_;

    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
        if (Shell("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool not installed";
        displayLock_ = std::make_unique<testing_support::SharedDisplayLock>();
        smoke_ = fs::path(testing_support::TestDataDir()).parent_path() / "tools" / "vorn_smoke" / "vorn_smoke";
        ASSERT_TRUE(fs::exists(smoke_)) << smoke_;
        for (const char* name : {"config", "runtime", "data"}) fs::create_directories(folder_.Path() / name);
        fs::permissions(folder_.Path() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        env_ = "XDG_CONFIG_HOME='" + (folder_.Path() / "config").string() + "' XDG_RUNTIME_DIR='" +
               (folder_.Path() / "runtime").string() + "' XDG_DATA_HOME='" + (folder_.Path() / "data").string() +
               "' ";
        // The X libraries that SDL loads are unloaded again at exit, and what they keep for
        // the process can then no longer be told from a leak: the program's exit code is what
        // is checked here (the application object's own leaks are the unit tests' business).
        env_ += "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ";
    }

    fs::path File(const char* name) const { return folder_.Path() / name; }

    // Starts the program in the background; its output, pid and exit code land in files.
    void Launch(const std::string& arguments = "") {
        const std::string command = "( " + env_ + "'" + smoke_.string() + "' " + arguments + " > '" + File("out").string() +
                                    "' 2> '" + File("err").string() + "' & echo $! > '" + File("pid").string() +
                                    "'; wait $!; echo $? > '" + File("rc").string() + "' ) > /dev/null 2>&1 &";
        ASSERT_EQ(Shell(command), 0);
        ASSERT_TRUE(WaitFor([&] { return ReadAll(File("out")).find("ready") != std::string::npos; }))
            << "the program did not start: " << ReadAll(File("err"));
        ASSERT_TRUE(WaitFor([&] { return !ReadAll(File("pid")).empty(); }));
    }

    bool OutputHas(const std::string& line, int seconds = kPatience) {
        return WaitFor([&] { return ReadAll(File("out")).find(line) != std::string::npos; }, seconds);
    }

    // The program's window once it is mapped, as xdotool names it.
    std::string MappedWindow() {
        const std::string pidText = ReadAll(File("pid"));
        const std::string pid = pidText.substr(0, pidText.find('\n'));
        if (!WaitFor([&] {
            // The search fails outright when another program's window goes while it looks.
            Shell("xdotool search --onlyvisible --pid " + pid + " > '" + File("window").string() + "' 2> /dev/null");
            return !ReadAll(File("window")).empty();
        })) return std::string();
        const std::string window = ReadAll(File("window"));
        return window.substr(0, window.find('\n'));
    }

    // One pixel of the window as the X server shows it, as RRGGBB.
    std::string Pixel(const std::string& window, int x, int y) {
        if (!fs::exists(File("pixel.py"))) std::ofstream(File("pixel.py")) << kPixelsScript;
        Shell("/usr/bin/python3 '" + File("pixel.py").string() + "' " + window + " " + std::to_string(x) + " " +
              std::to_string(y) + " > '" + File("pixel").string() + "' 2>&1");
        const std::string text = ReadAll(File("pixel"));
        return text.substr(0, text.find('\n'));
    }

    void TearDown() override {
        // A program still running after a failure is ended by its pid.
        if (fs::exists(File("pid")) && !fs::exists(File("rc")))
            Shell("kill $(cat '" + File("pid").string() + "') > /dev/null 2>&1");
        WaitFor([&] { return fs::exists(File("rc")) || !fs::exists(File("pid")); });
    }

    testing_support::TempDir folder_;
    fs::path smoke_;
    std::string env_;
};

TEST_F(SmokeProgramX11, ShowsTakesInputHandsOverAndClosesCleanly) {
    Launch();
    const std::string window = MappedWindow();
    ASSERT_FALSE(window.empty());

    // Input sent to the window reaches the program's widgets.
    bool clicked = false, typed = false;
    for (int attempt = 0; attempt < 5 && !(clicked && typed); ++attempt) {
        Shell("xdotool windowfocus --sync " + window + " > /dev/null 2>&1");
        Shell("xdotool mousemove --window " + window + " 100 120 click 1 > /dev/null 2>&1");
        Shell("xdotool key --window " + window + " a > /dev/null 2>&1");
        // Input sent before the window has the focus is lost: a short wait, then again.
        clicked = OutputHas("mouse down 100 120 1", 15);
        typed = OutputHas("key down 65", 15);
    }
    EXPECT_TRUE(clicked) << ReadAll(File("out"));
    EXPECT_TRUE(typed) << ReadAll(File("out"));

    // The frame drawn after the click reaches the screen: a white square where it landed, the
    // drifting colour elsewhere.
    auto pixel = [&](int x, int y) { return Pixel(window, x, y); };
    // (The screen kernels store an opaque channel of 255 as 254.)
    auto nearWhite = [](const std::string& rgb) {
        if (rgb.size() != 6) return false;
        for (int c = 0; c < 3; ++c)
            if (std::stoi(rgb.substr(static_cast<size_t>(c) * 2, 2), nullptr, 16) < 0xF0) return false;
        return true;
    };
    EXPECT_TRUE(WaitFor([&] { return nearWhite(pixel(100, 120)); })) << pixel(100, 120);
    EXPECT_FALSE(nearWhite(pixel(400, 300))) << pixel(400, 300);
    // The untextured triangle in the bottom right corner is filled with its vertex colour
    // (cyan) by the rasterizer, whose table the program filled at start.
    EXPECT_TRUE(WaitFor([&] { return NearColor(pixel(795, 595), 0, 255, 255); })) << pixel(795, 595);

    // A second copy tells the first and ends at once with code 0.
    const int second = Shell(env_ + "'" + smoke_.string() + "' > '" + File("out2").string() + "' 2>&1");
    EXPECT_EQ(second, 0) << ReadAll(File("out2"));
    EXPECT_EQ(ReadAll(File("out2")).find("ready"), std::string::npos);
    EXPECT_TRUE(OutputHas("notified"));

    // A close request ends the program cleanly.
    std::ofstream(File("close.py")) << testing_support::kCloseRequestScript;
    ASSERT_EQ(Shell("/usr/bin/python3 '" + File("close.py").string() + "' " + window), 0)
        << "sending the close request needs python3-xlib";
    ASSERT_TRUE(WaitFor([&] { return !ReadAll(File("rc")).empty(); })) << "the program did not end";
    EXPECT_EQ(ReadAll(File("rc")), "0\n") << ReadAll(File("err"));
    EXPECT_NE(ReadAll(File("out")).find("closed"), std::string::npos);
}

// Covers: a modal dialog opened by the application shows in the real window (its frame and
// buttons reach the screen), a click sent by an X client on its second button closes it, the
// waiting code gets that button's id and the application's listener hears dialog id + 3000.
TEST_F(SmokeProgramX11, DialogInTheWindowClosesWithTheClickedButton) {
    Launch("-dialog");
    const std::string window = MappedWindow();
    ASSERT_FALSE(window.empty());

    // Where the program placed the dialog and its "NO" button, in window coordinates.
    ASSERT_TRUE(OutputHas("dialog button 1001 ")) << ReadAll(File("out"));
    auto rectAfter = [&](const std::string& prefix) {
        const std::string out = ReadAll(File("out"));
        std::istringstream line(out.substr(out.find(prefix) + prefix.size()));
        int x = -1, y = -1, w = 0, h = 0;
        line >> x >> y >> w >> h;
        return std::array<int, 4>{x, y, w, h};
    };
    const auto dialog = rectAfter("dialog at ");
    const auto no = rectAfter("dialog button 1001 ");
    ASSERT_GT(no[2], 8);
    ASSERT_GT(no[3], 8);

    // The dialog is on the screen: its grey frame fill and the light face of the button.
    EXPECT_TRUE(WaitFor([&] { return NearColor(Pixel(window, dialog[0] + 16, dialog[1] + 16), 80, 80, 80); }))
        << Pixel(window, dialog[0] + 16, dialog[1] + 16);
    EXPECT_TRUE(WaitFor([&] { return NearColor(Pixel(window, no[0] + 4, no[1] + 4), 212, 212, 212); }))
        << Pixel(window, no[0] + 4, no[1] + 4);

    // A click in the middle of the button answers the dialog.
    const std::string x = std::to_string(no[0] + no[2] / 2), y = std::to_string(no[1] + no[3] / 2);
    bool answered = false;
    for (int attempt = 0; attempt < 5 && !answered; ++attempt) {
        Shell("xdotool windowfocus --sync " + window + " > /dev/null 2>&1");
        Shell("xdotool mousemove --window " + window + " " + x + " " + y + " click 1 > /dev/null 2>&1");
        answered = OutputHas("dialog result ", 15);
    }
    ASSERT_TRUE(answered) << ReadAll(File("out"));
    EXPECT_NE(ReadAll(File("out")).find("button release 3007\n"), std::string::npos) << ReadAll(File("out"));
    EXPECT_NE(ReadAll(File("out")).find("dialog result 1001\n"), std::string::npos) << ReadAll(File("out"));

    // The program then ends cleanly on its own.
    ASSERT_TRUE(WaitFor([&] { return !ReadAll(File("rc")).empty(); })) << "the program did not end";
    EXPECT_EQ(ReadAll(File("rc")), "0\n") << ReadAll(File("err"));
    EXPECT_NE(ReadAll(File("out")).find("closed"), std::string::npos);
}

// Started where there is no display, the program says so and ends with an error at once,
// rather than running unseen on an off-screen driver.
TEST(SmokeProgramWithoutDisplay, SaysSoAndExitsWithAnError) {
    testing_support::TempDir folder;
    const fs::path smoke = fs::path(testing_support::TestDataDir()).parent_path() / "tools" / "vorn_smoke" / "vorn_smoke";
    ASSERT_TRUE(fs::exists(smoke)) << smoke;
    for (const char* name : {"config", "runtime", "data"}) fs::create_directories(folder.Path() / name);
    fs::permissions(folder.Path() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    for (const std::string display : {"-u DISPLAY", "DISPLAY=:4711"}) {
        const std::string command =
            "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY " + display + " XDG_CONFIG_HOME='" +
            (folder.Path() / "config").string() + "' XDG_RUNTIME_DIR='" + (folder.Path() / "runtime").string() +
            "' XDG_DATA_HOME='" + (folder.Path() / "data").string() +
            "' ASAN_OPTIONS=detect_leaks=0 timeout 60 '" + smoke.string() + "' > '" + (folder.Path() / "out").string() +
            "' 2>&1";
        const int status = Shell(command);
        ASSERT_TRUE(WIFEXITED(status)) << display;
        EXPECT_EQ(WEXITSTATUS(status), 1) << display << ": " << ReadAll(folder.Path() / "out");
        EXPECT_NE(ReadAll(folder.Path() / "out").find("no display"), std::string::npos)
            << display << ": " << ReadAll(folder.Path() / "out");
        EXPECT_EQ(ReadAll(folder.Path() / "out").find("ready"), std::string::npos) << display;
    }
}

}  // namespace
