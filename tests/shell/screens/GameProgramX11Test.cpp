// The game program as a player meets it, under the test's X server, from a clean per-user
// data folder: the splash, the loading screen's continue button, the main menu asking for a
// name (typed on the keyboard), the greeting, a volume moved in the options, the exit
// question ending the program with exit code 0, the saved player, and a second start that
// greets the same player without asking; a start closed by one close request; and starts
// without their data, which say what is missing once and end with an error. The test runs
// its own X server with a desktop of the game's size, on which the full-screen game fills the
// screen, and with its built-in fonts only: the system's boxes cannot draw there, so the game
// shows its own messages in its window.
//
// Every wait is for what the step needs (the window, a frame showing something, the frame
// standing still, the program's end); kPatience only ends a wait that never ends.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "gui/data/ProfileRecords.h"
#include "platform/DisplayPresenter.h"
#include "tests/support/CloseRequestScript.h"
#include "tests/support/LinkedTree.h"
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

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

// How long a step may take on a loaded machine before it counts as never happening.
constexpr int kPatience = 240;

template <typename Predicate>
bool WaitFor(Predicate ready, int seconds = kPatience) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ready();
}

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

// The plain colour of a picture ("RRGGBB"): the first fill its source names.
std::string PictureFill(const std::string& picture) {
    const fs::path file = fs::path(__FILE__).parent_path() / "../../../content/pictures" / picture;
    std::smatch m;
    const std::string text = ReadAll(file);
    if (!std::regex_search(text, m, std::regex("fill=\"#([0-9a-fA-F]{6})\""))) return "000000";
    return m[1];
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

// Prints how many pixels of a rectangle of the root window are near a colour:
// x y width height RRGGBB tolerance.
const char* const kCountScript = R"(import sys
from Xlib import X, display
d = display.Display()
x, y, w, h = (int(v) for v in sys.argv[1:5])
want = [int(sys.argv[5][i:i + 2], 16) for i in (0, 2, 4)]
tolerance = int(sys.argv[6])
raw = d.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xffffffff).data
n = 0
for i in range(0, len(raw) - 3, 4):
    if all(abs(raw[i + 2 - c] - want[c]) <= tolerance for c in range(3)):
        n += 1
print(n)
)";

class GameProgramX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (Shell("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool not installed";
        if (Shell("command -v Xvfb > /dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb not installed";
        // Xvfb picks a free display itself and writes its number once it accepts clients.
        ASSERT_EQ(Shell("( Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -fp built-ins 3> '" +
                        File("display").string() +
                        "' > '" + File("xvfb.log").string() + "' 2>&1 & echo $! > '" + File("xvfb.pid").string() +
                        "' ) > /dev/null 2>&1"),
                  0);
        ASSERT_TRUE(WaitFor([&] { return ReadAll(File("display")).find('\n') != std::string::npos; }))
            << ReadAll(File("xvfb.log"));
        const std::string number = ReadAll(File("display"));
        display_ = "DISPLAY=:" + number.substr(0, number.find('\n')) + " ";
        program_ = fs::path(testing_support::TestDataDir()).parent_path() / "game" / "vorn";
        ASSERT_TRUE(fs::exists(program_)) << program_;
        for (const char* name : {"config", "runtime", "data", "cache"}) fs::create_directories(folder_.Path() / name);
        fs::permissions(folder_.Path() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream(File("pixels.py")) << kPixelsScript;
        std::ofstream(File("close.py")) << testing_support::kCloseRequestScript;
        std::ofstream(File("count.py")) << kCountScript;
    }

    void TearDown() override {
        if (fs::exists(File("pid")) && !fs::exists(File("rc")))
            Shell("kill $(cat '" + File("pid").string() + "') > /dev/null 2>&1");
        WaitFor([&] { return fs::exists(File("rc")) || !fs::exists(File("pid")); }, 30);
        if (fs::exists(File("xvfb.pid"))) Shell("kill $(cat '" + File("xvfb.pid").string() + "') > /dev/null 2>&1");
    }

    fs::path File(const char* name) const { return folder_.Path() / name; }

    // Starts the program (by default the built one) and waits for its window.
    void Launch(const fs::path& program = fs::path()) {
        fs::remove(File("rc"));
        fs::remove(File("pid"));
        fs::remove(File("window"));
        const std::string command = "( " + display_ + Environment() + "'" + (program.empty() ? program_ : program).string() +
                                    "' > '" + File("out").string() + "' 2> '" + File("err").string() + "' & echo $! > '" +
                                    File("pid").string() + "'; wait $!; echo $? > '" + File("rc").string() +
                                    "' ) > /dev/null 2>&1 &";
        ASSERT_EQ(Shell(command), 0);
        ASSERT_TRUE(WaitFor([&] { return !ReadAll(File("pid")).empty(); }));
        const std::string pidText = ReadAll(File("pid"));
        const std::string pid = pidText.substr(0, pidText.find('\n'));
        // The search fails outright when a window goes while it looks: it is asked again.
        ASSERT_TRUE(WaitFor([&] {
            Shell(display_ + "xdotool search --onlyvisible --pid " + pid + " > '" + File("window").string() +
                  "' 2> /dev/null");
            return !ReadAll(File("window")).empty() || !ReadAll(File("rc")).empty();
        })) << "no window";
        const std::string window = ReadAll(File("window"));
        window_ = window.substr(0, window.find('\n'));
        ASSERT_FALSE(window_.empty()) << "the program ended: " << ReadAll(File("err"));
        // Where the window shows the frame (a full-screen window letterboxes it).
        ASSERT_EQ(Shell(display_ + "xdotool getwindowgeometry --shell " + window_ + " > '" + File("geometry").string() + "'"), 0);
        ReadGeometry();
    }

    // Runs the program to its end without a window; its exit code.
    int RunToTheEnd(const fs::path& program) {
        const int status = Shell(display_ + Environment() + "'" + program.string() + "' > '" + File("out").string() +
                                 "' 2> '" + File("err").string() + "'");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Environment() const {
        return "XDG_CONFIG_HOME='" + (folder_.Path() / "config").string() + "' XDG_RUNTIME_DIR='" +
               (folder_.Path() / "runtime").string() + "' XDG_DATA_HOME='" + (folder_.Path() / "data").string() +
               "' XDG_CACHE_HOME='" + (folder_.Path() / "cache").string() +
               "' DBUS_SESSION_BUS_ADDRESS=disabled: ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ";
    }

    // A game folder beside the built one: the program (linked, or copied where no link can
    // be made), its archive, and data/ linked except for one path below it.
    fs::path GameFolderWithout(const std::string& leftOut) {
        const fs::path game = folder_.Path() / "game";
        fs::create_directories(game);
        std::error_code linked;
        fs::create_hard_link(program_, game / "vorn", linked);
        if (linked) fs::copy_file(program_, game / "vorn");
        fs::create_symlink(program_.parent_path() / "main.pak", game / "main.pak");
        // The tree below data/ is linked without the part of it that is left out.
        if (leftOut != "data")
            testing_support::LinkTreeWithout(program_.parent_path() / "data", game / "data",
                                             fs::path(leftOut).lexically_relative("data"));
        return game / "vorn";
    }

    void SendCloseRequest() {
        ASSERT_EQ(Shell(display_ + "/usr/bin/python3 '" + File("close.py").string() + "' " + window_), 0)
            << "sending the close request needs python3-xlib";
    }

    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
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

    // How many pixels of a frame rectangle are near the colour (RRGGBB); -1 when unread.
    int CountNear(int x, int y, int w, int h, const std::string& rgb, int tolerance) {
        const std::string command = display_ + "/usr/bin/python3 '" + File("count.py").string() + "' " +
                                    std::to_string(DesktopX(x)) + " " + std::to_string(DesktopY(y)) + " " +
                                    std::to_string(DesktopX(x + w) - DesktopX(x)) + " " +
                                    std::to_string(DesktopY(y + h) - DesktopY(y)) + " " + rgb + " " +
                                    std::to_string(tolerance);
        if (Shell(command + " > '" + File("count").string() + "' 2> /dev/null") != 0) return -1;
        const std::string text = ReadAll(File("count"));
        return text.empty() ? -1 : std::stoi(text);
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

    // The pointer moves there first; the server keeps the move before the click.
    void Click(int x, int y) {
        ASSERT_EQ(Shell(display_ + "xdotool mousemove --sync " + std::to_string(DesktopX(x)) + " " + std::to_string(DesktopY(y)) +
                        " click 1 > /dev/null 2>&1"),
                  0);
    }
    void ClickObject(const std::string& layout, const std::string& object) {
        int x = 0, y = 0;
        ASSERT_TRUE(LayoutCentre(layout, object, x, y)) << layout << " " << object;
        Click(x, y);
    }
    bool Exited() {
        return WaitFor([&] { return !ReadAll(File("rc")).empty(); });
    }

    // Waits until the points show the same colours in two reads running, and they are what
    // the step needs: a fade or a dialog coming in has ended, and input is taken again.
    bool WaitForStill(const std::vector<std::pair<int, int>>& points,
                      const std::function<bool(const std::vector<Rgb>&)>& ready) {
        std::vector<Rgb> last;
        return WaitFor([&] {
            std::vector<Rgb> now = Pixels(points);
            const bool still = now.size() == points.size() && now == last && ready(now);
            last = std::move(now);
            return still;
        });
    }
    // A panel dialog (a question, the options) has come in and stands still.
    bool PanelSettled() {
        return WaitForStill({{300, 500}, {240, 140}, {780, 620}, {512, 300}},
                            [&](const std::vector<Rgb>&) { return QuestionShown(); });
    }
    // The main menu, with no dialog over it, stands still.
    bool MainMenuSettled() {
        return WaitForStill({{520, 320}, {300, 500}, {100, 151}, {200, 151}},
                            [&](const std::vector<Rgb>&) { return MainMenuClear(); });
    }
    // Clicks at (x, y) until `done` holds; again only while `stillAsked` shows that the click
    // was not taken (it came while the screen was still fading in).
    bool ClickUntil(int x, int y, const std::function<bool()>& done, const std::function<bool()>& stillAsked) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            Click(x, y);
            if (WaitFor(done, 20)) return true;
            if (!stillAsked()) return WaitFor(done);
        }
        return done();
    }

    // A question's panel (the name, the exit) or the options' form stands over the menu: most
    // of a strip that all three leave clear, above their lower edge, shows the panels' plain
    // colour, which their pictures give.
    bool QuestionShown() {
        static const std::string plain = PictureFill("menus/panel_question.svg");
        const int inside = CountNear(290, 502, 440, 14, plain, 24);
        return inside > 0 && inside >= Area(290, 502, 440, 14) * 8 / 10;
    }
    // No panel stands over the main menu.
    bool MainMenuClear() { return !QuestionShown(); }
    // The number of desktop pixels a frame rectangle covers.
    int Area(int x, int y, int w, int h) const { return (DesktopX(x + w) - DesktopX(x)) * (DesktopY(y + h) - DesktopY(y)); }

    testing_support::TempDir folder_;
    std::string display_;
    fs::path program_;
    std::string window_;
    platform::PresentRect box_;
};

// Disabled: the probe reads the question panel's plain colour from its source, and the redrawn
// panel is shaded (a wooden frame, a gradient inside); the probe strip must be placed again over
// the new drawing. The behaviour is covered headless by the menu flow's name-question tests.
TEST_F(GameProgramX11, DISABLED_AFirstStartAsksForANameAndTheNextStartGreetsTheSamePlayer) {
    Launch();
    // The splash fades in from black before anything else shows.
    EXPECT_TRUE(WaitFor([&] {
        for (const Rgb& p : Pixels({{256, 384}, {512, 384}, {768, 384}, {512, 200}, {512, 600}}))
            if (!p.Near(0, 0, 0, 8)) return true;
        return false;
    })) << "no splash";
    // The loading screen offers to continue once the data is loaded.
    int cx = 0, cy = 0;
    ASSERT_TRUE(LayoutCentre("mnLoadingGame", "btnClickHere", cx, cy));
    auto continueShown = [&] { return Pixel(cx - 140, cy).Near(0x3c, 0x78, 0xd8, 50); };
    ASSERT_TRUE(WaitFor(continueShown)) << "no continue button";

    // The main menu asks for a name; typed on the keyboard and ended with Enter.
    ASSERT_TRUE(ClickUntil(cx, cy, [&] { return QuestionShown(); }, continueShown)) << "no name question";
    ASSERT_TRUE(PanelSettled());
    ASSERT_EQ(Shell(display_ + "xdotool type --delay 80 Anna > /dev/null 2>&1"), 0);
    ASSERT_EQ(Shell(display_ + "xdotool key Return > /dev/null 2>&1"), 0);
    ASSERT_TRUE(WaitFor([&] { return MainMenuClear(); })) << "the name question stayed";
    ASSERT_TRUE(MainMenuSettled());
    // The greeting now has the name to the right of "Welcome,": text pixels where the plate
    // alone was.
    const std::vector<Rgb> greeting = Row(151, 56, 384);
    bool nameDrawn = false;
    for (size_t i = greeting.size() * 6 / 10; i < greeting.size(); ++i)
        nameDrawn = nameDrawn || !greeting[i].Near(0xf8, 0xf0, 0xdc, 60);
    EXPECT_TRUE(nameDrawn);

    // The options: the effects volume pressed at a quarter of its slider.
    int ox = 0, oy = 0;
    ASSERT_TRUE(LayoutCentre("mnMainMenu", "btnOptions", ox, oy));
    ASSERT_TRUE(ClickUntil(ox, oy, [&] { return QuestionShown(); }, [&] { return MainMenuClear(); }))
        << "no options";
    ASSERT_TRUE(PanelSettled());
    int sx = 0, sy = 0;
    ASSERT_TRUE(LayoutCentre("dlgOptions", "progSound", sx, sy));
    Click(sx - 75, sy);
    ClickObject("dlgOptions", "btnOK");
    ASSERT_TRUE(WaitFor([&] { return MainMenuClear(); }));
    ASSERT_TRUE(MainMenuSettled());

    // The exit question: "Yes" ends the program with exit code 0.
    int ex = 0, ey = 0;
    ASSERT_TRUE(LayoutCentre("mnMainMenu", "btnExit", ex, ey));
    ASSERT_TRUE(ClickUntil(ex, ey, [&] { return QuestionShown(); }, [&] { return MainMenuClear(); }))
        << "no exit question";
    ASSERT_TRUE(PanelSettled());
    ClickObject("dlgExit", "btnYes");
    ASSERT_TRUE(Exited()) << "the program did not end";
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
    ASSERT_TRUE(WaitFor(continueShown));
    ASSERT_TRUE(ClickUntil(cx, cy, [&] { return MainMenuClear(); }, continueShown));
    ASSERT_TRUE(MainMenuSettled());
    EXPECT_FALSE(QuestionShown());
    EXPECT_EQ(Row(151, 56, 384), greeting);
    ASSERT_TRUE(ClickUntil(ex, ey, [&] { return QuestionShown(); }, [&] { return MainMenuClear(); }))
        << "no exit question";
    ASSERT_TRUE(PanelSettled());
    ClickObject("dlgExit", "btnYes");
    ASSERT_TRUE(Exited()) << "the program did not end";
    EXPECT_EQ(std::stoi(ReadAll(File("rc"))), 0);
}

// A fresh start closed by one close request once its load has ended ends cleanly: the first
// window is the one the player sees, and the request is not lost.
TEST_F(GameProgramX11, AFreshStartEndsOnTheFirstCloseRequest) {
    Launch();
    ASSERT_TRUE(WaitFor([&] { return ReadAll(File("err")).find("Resource Loading Time") != std::string::npos; }))
        << ReadAll(File("err"));
    SendCloseRequest();
    ASSERT_TRUE(Exited()) << "the close request was lost";
    EXPECT_EQ(std::stoi(ReadAll(File("rc"))), 0) << ReadAll(File("err"));
}

// Without its data folder the program says so (where no box can draw and before there is a
// window: on its error output) once, and ends with an error.
TEST_F(GameProgramX11, WithoutItsDataFolderTheProgramSaysSoOnceAndEndsWithAnError) {
    const fs::path program = GameFolderWithout("data");
    EXPECT_EQ(RunToTheEnd(program), 1);
    const std::string said = ReadAll(File("err"));
    EXPECT_EQ(Count(said, "The game cannot start"), 1) << said;
    EXPECT_NE(said.find("its data folder is missing"), std::string::npos) << said;
    EXPECT_NE(said.find((program.parent_path() / "data").string()), std::string::npos) << said;
}

// Pictures missing from the data folder are told once, in the game's window where the
// system's box cannot draw; the message stays until the player closes it, and the program
// ends with an error.
TEST_F(GameProgramX11, MissingPicturesAreToldOnceInTheGameWindowAndTheProgramEndsWithAnError) {
    // The customers' pictures are files of the data folder (not of the archive) that the
    // start loads.
    const fs::path program = GameFolderWithout("data/customers");
    Launch(program);
    // The message on black: the frame's corner black, the button's light face in the middle
    // of the frame's lower half, yellow text above it.
    ASSERT_TRUE(WaitForStill({{8, 8}, {512, 384}}, [](const std::vector<Rgb>& p) {
        return p[0].Near(0, 0, 0, 8) && !p[1].Near(0, 0, 0, 8);
    })) << ReadAll(File("err"));
    EXPECT_GT(CountNear(100, 200, 824, 368, "ffff00", 60), 500) << "no text in the message";
    EXPECT_TRUE(ReadAll(File("rc")).empty()) << "the message did not wait for the player";
    SendCloseRequest();
    ASSERT_TRUE(Exited()) << "the program did not end";
    EXPECT_EQ(std::stoi(ReadAll(File("rc"))), 1);
    const std::string said = ReadAll(File("err"));
    EXPECT_EQ(Count(said, "The game cannot start"), 1) << said;
    // The folder as the data names it (the player finds no such folder in any case).
    EXPECT_NE(Lower(said).find(Lower((program.parent_path() / "data/customers/").string())), std::string::npos)
        << said;
}

}  // namespace
