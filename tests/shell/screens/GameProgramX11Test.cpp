// The game program as a player meets it, under the test's X server, from a clean per-user
// data folder: the splash, the loading screen's continue button, the main menu asking for a
// name (typed on the keyboard), the greeting, a volume moved in the options, the exit
// question ending the program with exit code 0, the saved player, and a second start that
// greets the same player without asking. The test runs its own X server with a desktop of
// the game's size, on which the full-screen game fills the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/data/ProfileRecords.h"
#include "platform/DisplayPresenter.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrameWidth = 1024;
constexpr int kFrameHeight = 768;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

template <typename Predicate>
bool WaitFor(Predicate ready, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ready();
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Rgb {
    int r = -1, g = -1, b = -1;
    bool Near(int R, int G, int B, int tolerance) const {
        return r >= 0 && std::abs(r - R) <= tolerance && std::abs(g - G) <= tolerance && std::abs(b - B) <= tolerance;
    }
    bool operator==(const Rgb&) const = default;
};

// The centre of a layout object, read from the layout's source ("TYPE NAME at L T R B").
bool LayoutCentre(const std::string& layout, const std::string& object, int& x, int& y) {
    const fs::path file = fs::path(__FILE__).parent_path() / "../../../content/layouts" / (layout + ".txt");
    const std::regex line("^\\s*\\w+ " + object + " at (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+)");
    std::istringstream lines(ReadAll(file));
    std::string text;
    std::smatch m;
    while (std::getline(lines, text)) {
        if (!std::regex_search(text, m, line)) continue;
        x = static_cast<int>((std::stof(m[1]) + std::stof(m[3])) / 2);
        y = static_cast<int>((std::stof(m[2]) + std::stof(m[4])) / 2);
        return true;
    }
    return false;
}

// Prints "RRGGBB" for each x, y pair: pixels of the root window.
const char* const kPixelsScript = R"(import sys
from Xlib import X, display
d = display.Display()
w = d.screen().root
a = sys.argv[1:]
for i in range(0, len(a), 2):
    raw = w.get_image(int(a[i]), int(a[i + 1]), 1, 1, X.ZPixmap, 0xffffffff).data
    print('%02x%02x%02x' % (raw[2], raw[1], raw[0]))
)";

class GameProgramX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (Shell("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool not installed";
        if (Shell("command -v Xvfb > /dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb not installed";
        // Xvfb picks a free display itself and writes its number once it accepts clients.
        ASSERT_EQ(Shell("( Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> '" + File("display").string() +
                        "' > '" + File("xvfb.log").string() + "' 2>&1 & echo $! > '" + File("xvfb.pid").string() +
                        "' ) > /dev/null 2>&1"),
                  0);
        ASSERT_TRUE(WaitFor([&] { return ReadAll(File("display")).find('\n') != std::string::npos; }, 30))
            << ReadAll(File("xvfb.log"));
        const std::string number = ReadAll(File("display"));
        display_ = "DISPLAY=:" + number.substr(0, number.find('\n')) + " ";
        program_ = fs::path(testing_support::TestDataDir()).parent_path() / "game" / "vorn";
        ASSERT_TRUE(fs::exists(program_)) << program_;
        for (const char* name : {"config", "runtime", "data", "cache"}) fs::create_directories(folder_.Path() / name);
        fs::permissions(folder_.Path() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream(File("pixels.py")) << kPixelsScript;
    }

    void TearDown() override {
        if (fs::exists(File("pid")) && !fs::exists(File("rc")))
            Shell("kill $(cat '" + File("pid").string() + "') > /dev/null 2>&1");
        WaitFor([&] { return fs::exists(File("rc")) || !fs::exists(File("pid")); }, 10);
        if (fs::exists(File("xvfb.pid"))) Shell("kill $(cat '" + File("xvfb.pid").string() + "') > /dev/null 2>&1");
    }

    fs::path File(const char* name) const { return folder_.Path() / name; }

    void Launch() {
        fs::remove(File("rc"));
        fs::remove(File("pid"));
        const std::string env = "XDG_CONFIG_HOME='" + (folder_.Path() / "config").string() + "' XDG_RUNTIME_DIR='" +
                                (folder_.Path() / "runtime").string() + "' XDG_DATA_HOME='" +
                                (folder_.Path() / "data").string() + "' XDG_CACHE_HOME='" +
                                (folder_.Path() / "cache").string() + "' ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ";
        const std::string command = "( " + display_ + env + "'" + program_.string() + "' > '" + File("out").string() +
                                    "' 2> '" + File("err").string() + "' & echo $! > '" + File("pid").string() +
                                    "'; wait $!; echo $? > '" + File("rc").string() + "' ) > /dev/null 2>&1 &";
        ASSERT_EQ(Shell(command), 0);
        ASSERT_TRUE(WaitFor([&] { return !ReadAll(File("pid")).empty(); }, 10));
        const std::string pidText = ReadAll(File("pid"));
        const std::string pid = pidText.substr(0, pidText.find('\n'));
        ASSERT_EQ(Shell(display_ + "xdotool search --sync --onlyvisible --pid " + pid + " > '" + File("window").string() + "'"), 0)
            << ReadAll(File("err"));
        const std::string window = ReadAll(File("window"));
        window_ = window.substr(0, window.find('\n'));
        ASSERT_FALSE(window_.empty());
        // Where the window shows the frame (a full-screen window letterboxes it).
        ASSERT_EQ(Shell(display_ + "xdotool getwindowgeometry --shell " + window_ + " > '" + File("geometry").string() + "'"), 0);
        ReadGeometry();
    }

    void ReadGeometry() {
        std::istringstream lines(ReadAll(File("geometry")));
        std::string line;
        int x = 0, y = 0, w = 0, h = 0;
        while (std::getline(lines, line)) {
            if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
            if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
            if (line.rfind("WIDTH=", 0) == 0) w = std::stoi(line.substr(6));
            if (line.rfind("HEIGHT=", 0) == 0) h = std::stoi(line.substr(7));
        }
        box_ = platform::LetterboxRect(w, h, kFrameWidth, kFrameHeight);
        box_.x += x;
        box_.y += y;
    }

    // A frame position on the root window.
    int DesktopX(int x) const { return box_.x + x * box_.width / kFrameWidth; }
    int DesktopY(int y) const { return box_.y + y * box_.height / kFrameHeight; }

    std::vector<Rgb> Pixels(const std::vector<std::pair<int, int>>& points) {
        std::string command = display_ + "/usr/bin/python3 '" + File("pixels.py").string() + "'";
        for (const auto& [x, y] : points) command += " " + std::to_string(DesktopX(x)) + " " + std::to_string(DesktopY(y));
        if (Shell(command + " > '" + File("pixels").string() + "' 2> /dev/null") != 0) return {};
        std::vector<Rgb> colours;
        std::istringstream lines(ReadAll(File("pixels")));
        std::string hex;
        while (lines >> hex) {
            if (hex.size() != 6) return {};
            colours.push_back({std::stoi(hex.substr(0, 2), nullptr, 16), std::stoi(hex.substr(2, 2), nullptr, 16),
                               std::stoi(hex.substr(4, 2), nullptr, 16)});
        }
        return colours;
    }
    Rgb Pixel(int x, int y) {
        std::vector<Rgb> one = Pixels({{x, y}});
        return one.empty() ? Rgb() : one[0];
    }
    // The pixels of one frame row between two x.
    std::vector<Rgb> Row(int y, int fromX, int toX) {
        std::vector<std::pair<int, int>> points;
        for (int x = fromX; x < toX; x += 2) points.push_back({x, y});
        return Pixels(points);
    }

    void Click(int x, int y) {
        ASSERT_EQ(Shell(display_ + "xdotool mousemove --sync " + std::to_string(DesktopX(x)) + " " + std::to_string(DesktopY(y)) +
                        " > /dev/null 2>&1"),
                  0);
        Pause(150);
        ASSERT_EQ(Shell(display_ + "xdotool click 1 > /dev/null 2>&1"), 0);
        Pause(150);
    }
    void ClickObject(const std::string& layout, const std::string& object) {
        int x = 0, y = 0;
        ASSERT_TRUE(LayoutCentre(layout, object, x, y)) << layout << " " << object;
        Click(x, y);
    }
    bool Exited(int seconds) {
        return WaitFor([&] { return !ReadAll(File("rc")).empty(); }, seconds);
    }

    // Where the panel of a question (and the name dialog) shows its plain colour.
    bool QuestionShown() { return Pixel(300, 500).Near(0xf0, 0xe6, 0xd0, 40); }
    // The main menu's window pane, bright when no dialog dims the menu.
    bool MainMenuClear() { return Pixel(520, 320).Near(0xa8, 0xd8, 0xf0, 30); }

    testing_support::TempDir folder_;
    std::string display_;
    fs::path program_;
    std::string window_;
    platform::PresentRect box_;
};

TEST_F(GameProgramX11, AFirstStartAsksForANameAndTheNextStartGreetsTheSamePlayer) {
    Launch();
    // The splash: the tomato-red ring of the first picture's badge, left of the window's middle.
    EXPECT_TRUE(WaitFor([&] { return Pixel(378, 372).Near(0xdc, 0x4f, 0x41, 50); }, 20)) << "no splash";
    // The loading screen offers to continue once the data is loaded.
    int cx = 0, cy = 0;
    ASSERT_TRUE(LayoutCentre("mnLoadingGame", "btnClickHere", cx, cy));
    ASSERT_TRUE(WaitFor([&] { return Pixel(cx - 140, cy).Near(0x3c, 0x78, 0xd8, 50); }, 60)) << "no continue button";
    Pause(300);
    Click(cx, cy);

    // The main menu asks for a name; typed on the keyboard and ended with Enter.
    ASSERT_TRUE(WaitFor([&] { return QuestionShown(); }, 20)) << "no name question";
    Pause(800);
    ASSERT_EQ(Shell(display_ + "xdotool type --delay 80 Anna > /dev/null 2>&1"), 0);
    ASSERT_EQ(Shell(display_ + "xdotool key Return > /dev/null 2>&1"), 0);
    ASSERT_TRUE(WaitFor([&] { return MainMenuClear(); }, 10)) << "the name question stayed";
    // The greeting now has the name to the right of "Welcome,": text pixels where the plate
    // alone was.
    const std::vector<Rgb> greeting = Row(151, 56, 384);
    bool nameDrawn = false;
    for (size_t i = greeting.size() * 6 / 10; i < greeting.size(); ++i)
        nameDrawn = nameDrawn || !greeting[i].Near(0xf8, 0xf0, 0xdc, 60);
    EXPECT_TRUE(nameDrawn);

    // The options: the effects volume pressed at a quarter of its slider.
    ClickObject("mnMainMenu", "btnOptions");
    Pause(900);
    int sx = 0, sy = 0;
    ASSERT_TRUE(LayoutCentre("dlgOptions", "progSound", sx, sy));
    Click(sx - 75, sy);
    ClickObject("dlgOptions", "btnOK");
    ASSERT_TRUE(WaitFor([&] { return MainMenuClear(); }, 10));

    // The exit question: "Yes" ends the program with exit code 0.
    ClickObject("mnMainMenu", "btnExit");
    ASSERT_TRUE(WaitFor([&] { return QuestionShown(); }, 30)) << "no exit question";
    Pause(800);
    ClickObject("dlgExit", "btnYes");
    ASSERT_TRUE(Exited(30)) << "the program did not end";
    EXPECT_EQ(std::stoi(ReadAll(File("rc"))), 0) << ReadAll(File("err"));

    // The player file holds the player with the chosen volume.
    fs::path profile;
    for (const auto& entry : fs::recursive_directory_iterator(folder_.Path() / "data"))
        if (entry.path().filename() == "profile.dat") profile = entry.path();
    ASSERT_FALSE(profile.empty());
    const std::string bytes = ReadAll(profile);
    ASSERT_EQ(bytes.size(), kProfileHeaderSize + kProfileRecordSize);
    const sProfile saved = DecodeProfile(reinterpret_cast<const uint8_t*>(bytes.data()) + kProfileHeaderSize);
    EXPECT_EQ(NameOf(saved.name), u"Anna");
    EXPECT_NEAR(saved.effectsVolume, 0.25f, 0.05f);

    // A second start greets the same player and asks nothing.
    Launch();
    ASSERT_TRUE(WaitFor([&] { return Pixel(cx - 140, cy).Near(0x3c, 0x78, 0xd8, 50); }, 60));
    Pause(300);
    Click(cx, cy);
    ASSERT_TRUE(WaitFor([&] { return MainMenuClear(); }, 20));
    Pause(1500);
    EXPECT_FALSE(QuestionShown());
    EXPECT_EQ(Row(151, 56, 384), greeting);
    ClickObject("mnMainMenu", "btnExit");
    ASSERT_TRUE(WaitFor([&] { return QuestionShown(); }, 30)) << "no exit question";
    Pause(800);
    ClickObject("dlgExit", "btnYes");
    ASSERT_TRUE(Exited(30)) << "the program did not end";
    EXPECT_EQ(std::stoi(ReadAll(File("rc"))), 0);
}

}  // namespace
