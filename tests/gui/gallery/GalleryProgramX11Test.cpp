// The gallery program as a person runs it, under the test's X server: the layout objects are
// drawn through the 3D path at their corners in their pictures' colours; a button shows its
// hover and pressed cels under the pointer and a click reaches the screen's listener; the
// dialog fades in over a darkened backdrop and, after a click on one of its buttons, fades
// out again and reports that button.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

// A probe line of the gallery: a point and the colour of each cel the object can show there.
struct Probe {
    int x = 0, y = 0;
    std::vector<Rgb> colors;
};

// Screen-kernel rounding, a pixel of a neighbouring texel row and the 3D path's filtering.
constexpr int kTolerance = 10;

class GalleryProgramX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
        if (Shell("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool not installed";
        displayLock_ = std::make_unique<testing_support::SharedDisplayLock>();
        program_ = fs::path(testing_support::TestDataDir()).parent_path() / "tools" / "vorn_gallery" / "vorn_gallery";
        ASSERT_TRUE(fs::exists(program_)) << program_;
        for (const char* name : {"config", "runtime", "data"}) fs::create_directories(folder_.Path() / name);
        fs::permissions(folder_.Path() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        env_ = "XDG_CONFIG_HOME='" + (folder_.Path() / "config").string() + "' XDG_RUNTIME_DIR='" +
               (folder_.Path() / "runtime").string() + "' XDG_DATA_HOME='" + (folder_.Path() / "data").string() +
               "' ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ";
        std::ofstream(File("pixels.py")) << kPixelsScript;
        Launch();
    }

    void TearDown() override {
        if (fs::exists(File("pid")) && !fs::exists(File("rc")))
            Shell("kill $(cat '" + File("pid").string() + "') > /dev/null 2>&1");
        WaitFor([&] { return fs::exists(File("rc")) || !fs::exists(File("pid")); });
    }

    fs::path File(const char* name) const { return folder_.Path() / name; }
    std::string Out() const { return ReadAll(File("out")); }

    void Launch() {
        const std::string command = "( " + env_ + "'" + program_.string() + "' -nosound > '" + File("out").string() +
                                    "' 2> '" + File("err").string() + "' & echo $! > '" + File("pid").string() +
                                    "'; wait $!; echo $? > '" + File("rc").string() + "' ) > /dev/null 2>&1 &";
        ASSERT_EQ(Shell(command), 0);
        ASSERT_TRUE(WaitFor([&] { return Out().find("\nready\n") != std::string::npos; }))
            << "the gallery did not start: " << Out() << ReadAll(File("err"));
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
        ParseProbes();
    }

    bool OutputHas(const std::string& text, int seconds = kPatience) {
        return WaitFor([&] { return Out().find(text) != std::string::npos; }, seconds);
    }

    // "probe NAME X Y RRGGBB..." and "dialog probe NAME ..." lines.
    void ParseProbes() {
        std::istringstream lines(Out());
        std::string line;
        while (std::getline(lines, line)) {
            const bool dialog = line.rfind("dialog probe ", 0) == 0;
            if (line.rfind("probe ", 0) != 0 && !dialog) continue;
            std::istringstream words(line.substr(dialog ? 13 : 6));
            std::string name, hex;
            Probe p;
            words >> name >> p.x >> p.y;
            while (words >> hex) p.colors.push_back(ParseRgb(hex));
            (dialog ? dialogProbes_ : probes_)[name] = p;
        }
        std::istringstream again(Out());
        while (std::getline(again, line))
            if (line.rfind("background ", 0) == 0) std::istringstream(line.substr(11)) >> background_[0] >> background_[1];
    }

    std::vector<Rgb> Pixels(const std::vector<std::pair<int, int>>& points) {
        std::string command = "/usr/bin/python3 '" + File("pixels.py").string() + "' " + window_;
        for (const auto& [x, y] : points) command += " " + std::to_string(x) + " " + std::to_string(y);
        Shell(command + " > '" + File("pixels").string() + "' 2>&1");
        std::vector<Rgb> colors;
        std::istringstream lines(ReadAll(File("pixels")));
        std::string line;
        while (std::getline(lines, line)) colors.push_back(ParseRgb(line));
        return colors;
    }
    Rgb Pixel(int x, int y) {
        const std::vector<Rgb> c = Pixels({{x, y}});
        return c.empty() ? Rgb{} : c[0];
    }

    void Pointer(const std::string& action) {
        Shell("xdotool " + action + " > /dev/null 2>&1");
    }
    void MoveTo(int x, int y) {
        Pointer("mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y));
    }

    std::unique_ptr<testing_support::SharedDisplayLock> displayLock_;
    testing_support::TempDir folder_;
    fs::path program_;
    std::string env_;
    std::string window_;
    std::map<std::string, Probe> probes_;
    std::map<std::string, Probe> dialogProbes_;
    int background_[2] = {-1, -1};
};

TEST_F(GalleryProgramX11, ObjectsAreDrawnAtTheirCornersInTheirColours) {
    // Sprites, buttons and check boxes at rest, each probed away from captions and labels.
    ASSERT_GE(probes_.size(), 4u) << Out();
    ASSERT_TRUE(probes_.count("btnPlay")) << Out();
    ASSERT_TRUE(probes_.count("chkSound")) << Out();
    MoveTo(2, 2);  // the pointer off every object
    std::vector<std::pair<int, int>> points;
    for (const auto& [name, p] : probes_) points.emplace_back(p.x, p.y);
    std::vector<Rgb> seen;
    const bool allThere = WaitFor(
        [&] {
            seen = Pixels(points);
            if (seen.size() != probes_.size()) return false;
            size_t i = 0;
            for (const auto& [name, p] : probes_)
                if (!Near(seen[i++], p.colors[0], kTolerance)) return false;
            return true;
        },
        10);
    size_t i = 0;
    for (const auto& [name, p] : probes_) {
        EXPECT_TRUE(i < seen.size() && Near(seen[i], p.colors[0], kTolerance))
            << name << " at " << p.x << ", " << p.y << ": " << (i < seen.size() ? seen[i] : Rgb{}) << " for "
            << p.colors[0];
        ++i;
    }
    EXPECT_TRUE(allThere);
}

TEST_F(GalleryProgramX11, ButtonShowsHoverAndPressedCelsAndReportsTheClick) {
    ASSERT_TRUE(probes_.count("btnPlay")) << Out();
    const Probe& play = probes_["btnPlay"];
    ASSERT_EQ(play.colors.size(), 3u);
    // The strip's three cels differ where the probe lies; otherwise this test shows nothing.
    ASSERT_FALSE(Near(play.colors[0], play.colors[1], kTolerance));
    ASSERT_FALSE(Near(play.colors[1], play.colors[2], kTolerance));

    MoveTo(2, 2);
    EXPECT_TRUE(WaitFor([&] { return Near(Pixel(play.x, play.y), play.colors[0], kTolerance); }))
        << Pixel(play.x, play.y);
    Pointer("windowfocus --sync " + window_);
    MoveTo(play.x, play.y);
    EXPECT_TRUE(WaitFor([&] { return Near(Pixel(play.x, play.y), play.colors[1], kTolerance); }))
        << "hover: " << Pixel(play.x, play.y) << " for " << play.colors[1];
    Pointer("mousedown 1");
    EXPECT_TRUE(WaitFor([&] { return Near(Pixel(play.x, play.y), play.colors[2], kTolerance); }))
        << "pressed: " << Pixel(play.x, play.y) << " for " << play.colors[2];
    EXPECT_EQ(Out().find("click btnPlay"), std::string::npos) << "a press alone is no click";
    Pointer("mouseup 1");
    EXPECT_TRUE(OutputHas("click btnPlay\n")) << Out();
    EXPECT_TRUE(WaitFor([&] { return Near(Pixel(play.x, play.y), play.colors[1], kTolerance); }));

    // The check box toggles on the press.
    const Probe& check = probes_["chkSound"];
    MoveTo(check.x, check.y);
    Pointer("click 1");
    EXPECT_TRUE(OutputHas("toggle chkSound on\n")) << Out();
}

TEST_F(GalleryProgramX11, DialogFadesInOverItsBackdropAndOutAgain) {
    ASSERT_GE(background_[0], 0) << Out();
    // The dialog button appears with an animation; it takes clicks once that has ended.
    ASSERT_TRUE(OutputHas("animation end btnDialog")) << Out();
    const std::string out = Out();
    std::istringstream at(out.substr(out.find("animation end btnDialog") + 23));
    std::string animation;
    int x0 = 0, y0 = 0, x2 = 0, y2 = 0;
    at >> animation >> x0 >> y0 >> x2 >> y2;
    ASSERT_GT(x2, x0) << out;

    MoveTo(2, 2);
    Rgb before;
    ASSERT_TRUE(WaitFor([&] { before = Pixel(background_[0], background_[1]); return before.r >= 0; }));
    Pointer("windowfocus --sync " + window_);
    MoveTo(x0 + 12, (y0 + y2) / 2);
    Pointer("click 1");
    ASSERT_TRUE(OutputHas("click btnDialog\n")) << Out();
    ASSERT_TRUE(OutputHas("dialog open\n")) << Out();
    // 51 updates of steps of 5; the backdrop stops at 100 of 255.
    ASSERT_TRUE(OutputHas("dialog shown after 51 updates backdrop 100\n")) << Out();
    ParseProbes();
    ASSERT_TRUE(dialogProbes_.count("btnOK")) << Out();

    // The backdrop darkens what lies under it to 155 / 255; the dialog's objects are drawn on it.
    const Rgb dimmed{before.r * 155 / 255, before.g * 155 / 255, before.b * 155 / 255};
    EXPECT_TRUE(WaitFor([&] { return Near(Pixel(background_[0], background_[1]), dimmed, kTolerance); }))
        << Pixel(background_[0], background_[1]) << " for " << dimmed << " (was " << before << ")";
    for (const auto& [name, p] : dialogProbes_)
        EXPECT_TRUE(WaitFor([&] { return Near(Pixel(p.x, p.y), p.colors[0], kTolerance); }))
            << name << ": " << Pixel(p.x, p.y) << " for " << p.colors[0];

    // A click on OK fades the dialog out and only then reports OK; the screen shows again.
    const Probe& ok = dialogProbes_["btnOK"];
    MoveTo(ok.x, ok.y);
    Pointer("click 1");
    ASSERT_TRUE(OutputHas("dialog click btnOK\n")) << Out();
    ASSERT_TRUE(OutputHas("dialog closed btnOK after 51 updates backdrop 0\n")) << Out();
    EXPECT_EQ(Out().find("dialog click btnCancel"), std::string::npos);
    MoveTo(2, 2);
    EXPECT_TRUE(WaitFor([&] { return Near(Pixel(background_[0], background_[1]), before, kTolerance); }))
        << Pixel(background_[0], background_[1]) << " for " << before;
    // The screen takes clicks again.
    const Probe& play = probes_["btnPlay"];
    MoveTo(play.x, play.y);
    Pointer("click 1");
    EXPECT_TRUE(OutputHas("click btnPlay\n")) << Out();
}

}  // namespace
