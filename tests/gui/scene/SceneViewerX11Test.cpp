// Story scenes in the real window, played by the scene viewer under the test's X server: a
// scene written here shows its moving polygon and its sprite where and when its keys say and
// plays to its "Finish" node; every scene of the built data plays to its end with all its
// pictures, texts and sounds found.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/DisplayLock.h"
#include "tests/support/ProgramRunSupport.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// A blue ground; a yellow box moving from x 100 to 800 over frames 0 to 100 (0.01 s a frame);
// the sun picture shown from frame 50; the end node after 1.5 s.
const char* const kMovingScene = R"(<?xml version="1.0"?>
<body resource_group_id="Slide0">
  <object id="root">
    <animation ftl="0.01"><key frame="0" scale="1; 1"/><key frame="1" scale="1; 1"/></animation>
    <childs>
      <object type="polygon" id="ground">
        <animation ftl="0.01">
          <key frame="0" quad="0; 0; 1024; 0; 1024; 768; 0; 768" color="30, 60, 200, 255"/>
          <key frame="1" quad="0; 0; 1024; 0; 1024; 768; 0; 768" color="30, 60, 200, 255"/>
        </animation>
      </object>
      <object type="polygon" id="box">
        <animation ftl="0.01">
          <key frame="0" position="100; 300" quad="0; 0; 100; 0; 100; 100; 0; 100" color="250, 220, 0, 255"/>
          <key frame="100" position="800; 300" quad="0; 0; 100; 0; 100; 100; 0; 100" color="250, 220, 0, 255"/>
        </animation>
      </object>
      <object type="sprite" id="sun" texture="IMAGE_SLIDE0_SUN">
        <animation ftl="0.01">
          <key frame="0" position="436; 520" quad="0; 0; 128; 0; 128; 128; 0; 128" visible="0" interp="0"/>
          <key frame="50" position="436; 520" quad="0; 0; 128; 0; 128; 128; 0; 128"/>
        </animation>
      </object>
      <object type="dummy" id="Finish">
        <animation ftl="0.01"><key frame="0"/><key frame="150"/></animation>
      </object>
    </childs>
  </object>
</body>
)";

// Screen-kernel rounding and the 3D path's filtering.
constexpr int kTolerance = 10;
const Rgb kGround{30, 60, 200};
const Rgb kBox{250, 220, 0};

class SceneViewerX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
        if (Shell("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool not installed";
        displayLock_ = std::make_unique<testing_support::SharedDisplayLock>();
        program_ = fs::path(testing_support::TestDataDir()).parent_path() / "tools" / "vorn_scene_viewer" /
                   "vorn_scene_viewer";
        ASSERT_TRUE(fs::exists(program_)) << program_;
        for (const char* name : {"config", "runtime", "data"}) fs::create_directories(folder_.Path() / name);
        fs::permissions(folder_.Path() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        env_ = "XDG_CONFIG_HOME='" + (folder_.Path() / "config").string() + "' XDG_RUNTIME_DIR='" +
               (folder_.Path() / "runtime").string() + "' XDG_DATA_HOME='" + (folder_.Path() / "data").string() +
               "' ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ";
        std::ofstream(File("pixels.py")) << kPixelsScript;
    }

    void TearDown() override {
        if (fs::exists(File("pid")) && !fs::exists(File("rc")))
            Shell("kill $(cat '" + File("pid").string() + "') > /dev/null 2>&1");
        WaitFor([&] { return fs::exists(File("rc")) || !fs::exists(File("pid")); });
    }

    fs::path File(const char* name) const { return folder_.Path() / name; }
    std::string Out() const { return ReadAll(File("out")); }

    // Starts the viewer with the arguments; waits for its window when asked to.
    void Launch(const std::string& arguments, bool findWindow) {
        for (const char* name : {"out", "err", "pid", "rc", "window"}) fs::remove(File(name));
        const std::string command = "( " + env_ + "'" + program_.string() + "' -nosound " + arguments + " > '" +
                                    File("out").string() + "' 2> '" + File("err").string() + "' & echo $! > '" +
                                    File("pid").string() + "'; wait $!; echo $? > '" + File("rc").string() +
                                    "' ) > /dev/null 2>&1 &";
        ASSERT_EQ(Shell(command), 0);
        ASSERT_TRUE(WaitFor([&] { return Out().find("ready\n") != std::string::npos || fs::exists(File("rc")); }))
            << "the viewer did not start: " << Out() << ReadAll(File("err"));
        ASSERT_NE(Out().find("ready\n"), std::string::npos) << Out() << ReadAll(File("err"));
        if (!findWindow) return;
        ASSERT_TRUE(WaitFor([&] { return !ReadAll(File("pid")).empty(); }));
        const std::string pidText = ReadAll(File("pid"));
        const std::string pid = pidText.substr(0, pidText.find('\n'));
        ASSERT_TRUE(WaitFor([&] {
            // The search fails outright when another program's window goes while it looks.
            Shell("xdotool search --onlyvisible --pid " + pid + " > '" + File("window").string() + "' 2> /dev/null");
            return !ReadAll(File("window")).empty();
        }));
        const std::string window = ReadAll(File("window"));
        window_ = window.substr(0, window.find('\n'));
        ASSERT_FALSE(window_.empty());
    }

    bool OutputHas(const std::string& text, int seconds = kPatience) {
        return WaitFor([&] { return Out().find(text) != std::string::npos; }, seconds);
    }

    Rgb Pixel(int x, int y) {
        Shell("/usr/bin/python3 '" + File("pixels.py").string() + "' " + window_ + " " + std::to_string(x) + " " +
              std::to_string(y) + " > '" + File("pixels").string() + "' 2>&1");
        return ParseRgb(ReadAll(File("pixels")).substr(0, 6));
    }

    void Click(int x, int y) {
        Shell("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) +
              " > /dev/null 2>&1");
        Shell("xdotool click 1 > /dev/null 2>&1");
    }

    std::unique_ptr<testing_support::SharedDisplayLock> displayLock_;
    testing_support::TempDir folder_;
    fs::path program_;
    std::string env_;
    std::string window_;
};

TEST_F(SceneViewerX11, SceneShowsItsKeysAtTwoMomentsAndPlaysToFinish) {
    const std::string scene = folder_.WriteFile("moving.xml", kMovingScene);
    Launch("-file '" + scene + "' -hold 20 -hold 80 -quit", true);
    EXPECT_EQ(Out().find("missing"), std::string::npos) << Out();

    // After 20 updates (0.2 s) the box has covered a fifth of its way: x 240 to 340.
    ASSERT_TRUE(OutputHas("held 20\n")) << Out();
    EXPECT_TRUE(WaitFor([&] { return Near(Pixel(290, 350), kBox, kTolerance); }))
        << "box at 0.2 s: " << Pixel(290, 350);
    EXPECT_TRUE(Near(Pixel(710, 350), kGround, kTolerance)) << Pixel(710, 350);
    EXPECT_TRUE(Near(Pixel(500, 584), kGround, kTolerance)) << "the sun is not shown yet: " << Pixel(500, 584);
    Click(20, 20);
    ASSERT_TRUE(OutputHas("resumed 20\n")) << Out();

    // After 80 updates: x 660 to 760; the sun shows from frame 50.
    ASSERT_TRUE(OutputHas("held 80\n")) << Out();
    EXPECT_TRUE(WaitFor([&] { return Near(Pixel(710, 350), kBox, kTolerance); }))
        << "box at 0.8 s: " << Pixel(710, 350);
    EXPECT_TRUE(Near(Pixel(290, 350), kGround, kTolerance)) << Pixel(290, 350);
    const Rgb sun = Pixel(500, 584);
    EXPECT_FALSE(Near(sun, kGround, 40)) << "the sun is shown: " << sun;
    EXPECT_GT(sun.r, sun.b) << sun;
    Click(20, 20);

    // The end node stops after 150 updates (1.5 s), and the viewer closes.
    ASSERT_TRUE(OutputHas("finish after ")) << Out();
    const std::string out = Out();
    const int updates = std::atoi(out.c_str() + out.find("finish after ") + 13);
    EXPECT_GE(updates, 150);
    EXPECT_LE(updates, 152);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(File("rc")); })) << Out();
    EXPECT_EQ(ReadAll(File("rc")), "0\n") << Out() << ReadAll(File("err"));
}

TEST_F(SceneViewerX11, EveryStoryScenePlaysToItsEndWithAllItsResources) {
    for (int n = 0; n <= 4; ++n) {
        SCOPED_TRACE("scene " + std::to_string(n));
        Launch("-scene " + std::to_string(n) + " -speed 25 -quit", false);
        ASSERT_TRUE(OutputHas("finish after ")) << Out() << ReadAll(File("err"));
        EXPECT_TRUE(WaitFor([&] { return fs::exists(File("rc")); })) << Out();
        EXPECT_EQ(ReadAll(File("rc")), "0\n") << Out() << ReadAll(File("err"));
        // Sounds are not loaded without sound; the headless test of the built scenes checks them.
        for (const char* lack : {"missing image", "missing font", "missing text", "error"})
            EXPECT_EQ(Out().find(lack), std::string::npos) << Out();
    }
}

}  // namespace
