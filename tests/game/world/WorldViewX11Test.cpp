// Each episode's restaurant in the real window, under the test's X server: the viewer loads
// the episode's prototypes and map from the built data and draws the world; the objects'
// pictures show at their places, and every episode looks different from the others.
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

// One tolerance serves two opposite checks: a probe passes when its pixel is Near the expected
// colour, and two episodes count as different at a point when their pixels are not Near. Raising
// it loosens the first check and tightens the second.
constexpr int kTolerance = 12;

struct Probe {
    int x = 0, y = 0;
    Rgb colour;
};

// One run of the viewer on an episode: started, its probes read, its pixels sampled, stopped.
class Viewer {
public:
    // Starts the viewer in the background and returns without waiting for it. From then on the run
    // is followed through files in its folder: out, err, pid and rc.
    Viewer(const fs::path& program, const fs::path& folder, int episode) : mFolder(folder) {
        for (const char* name : {"config", "runtime", "data"}) fs::create_directories(mFolder / name);
        // The XDG base directory rules ask for a runtime directory that its owner alone can
        // access, so the permissions are replaced, not added to.
        fs::permissions(mFolder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream(File("pixels.py")) << kPixelsScript;
        // Pointing the XDG variables into the run's folder keeps the user's own settings and saved
        // data out of the test.
        const std::string env = "XDG_CONFIG_HOME='" + (mFolder / "config").string() + "' XDG_RUNTIME_DIR='" +
                                (mFolder / "runtime").string() + "' XDG_DATA_HOME='" + (mFolder / "data").string() +
                                "' ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ";
        // The viewer is put in the background inside the subshell, so $! is the viewer's own
        // process id. The subshell then waits for it and writes its exit status to rc, which makes
        // the existence of rc the sign that the process has ended. The last & lets Shell return at
        // once.
        const std::string command = "( " + env + "'" + program.string() + "' -nosound -episode " +
                                    std::to_string(episode) + " > '" + File("out").string() + "' 2> '" +
                                    File("err").string() + "' & echo $! > '" + File("pid").string() + "'; wait $!; echo $? > '" +
                                    File("rc").string() + "' ) > /dev/null 2>&1 &";
        Shell(command);
    }
    // Kills the viewer if it has a pid but no rc yet, then waits for rc, so that one run is over
    // before the next episode starts and before the folder is removed. Without a pid file there is
    // nothing to wait for.
    ~Viewer() {
        if (fs::exists(File("pid")) && !fs::exists(File("rc")))
            Shell("kill $(cat '" + File("pid").string() + "') > /dev/null 2>&1");
        WaitFor([&] { return fs::exists(File("rc")) || !fs::exists(File("pid")); });
    }

    fs::path File(const char* name) const { return mFolder / name; }
    std::string Out() const { return ReadAll(File("out")); }
    std::string Err() const { return ReadAll(File("err")); }

    // Waits for the ready line, then for a visible window, and parses the probes last. The output
    // is read again after ready, so the probe lines printed before it are all there. The search
    // for ready includes the newline before it, so some line must come first. Returns false when
    // either wait fails.
    bool Start() {
        if (!WaitFor([&] { return Out().find("\nready\n") != std::string::npos; })) return false;
        const std::string pidText = ReadAll(File("pid"));
        const std::string pid = pidText.substr(0, pidText.find('\n'));
        if (!WaitFor([&] {
            // The search fails outright when another program's window goes while it looks.
            Shell("xdotool search --onlyvisible --pid " + pid + " > '" + File("window").string() + "' 2> /dev/null");
            return !ReadAll(File("window")).empty();
        })) return false;
        const std::string window = ReadAll(File("window"));
        // The search prints one window id per line, and the first one is taken.
        mWindow = window.substr(0, window.find('\n'));
        std::istringstream lines(Out());
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("probe ", 0) != 0) continue;
            // Skips the six characters of "probe " and splits the rest at spaces: "table 120 300"
            // followed by a colour gives the name table at (120, 300). A name must therefore be a
            // single word, and a repeated name replaces the earlier probe.
            std::istringstream words(line.substr(6));
            std::string name, hex;
            Probe p;
            words >> name >> p.x >> p.y >> hex;
            p.colour = ParseRgb(hex);
            probes[name] = p;
        }
        return !mWindow.empty();
    }

    // Samples all points in one run of the script, which gets the window id and then x y pairs:
    // (32, 24) and (160, 24) become "32 24 160 24". Each output line becomes one colour in the
    // order of the points, so callers compare the counts before they pair them up.
    std::vector<Rgb> Pixels(const std::vector<std::pair<int, int>>& points) {
        std::string command = "/usr/bin/python3 '" + File("pixels.py").string() + "' " + mWindow;
        for (const auto& [x, y] : points) command += " " + std::to_string(x) + " " + std::to_string(y);
        Shell(command + " > '" + File("pixels").string() + "' 2>&1");
        std::vector<Rgb> colours;
        std::istringstream lines(ReadAll(File("pixels")));
        std::string line;
        while (std::getline(lines, line)) colours.push_back(ParseRgb(line));
        return colours;
    }

    std::map<std::string, Probe> probes;

private:
    fs::path mFolder;
    std::string mWindow;
};

// A coarse grid over the window: what a screenshot comparison needs.
std::vector<std::pair<int, int>> SampleGrid() {
    std::vector<std::pair<int, int>> points;
    // Gives 8 rows (y from 24 to 696) of 8 columns (x from 32 to 928), 64 points in all.
    for (int y = 24; y < 768; y += 96)
        for (int x = 32; x < 1024; x += 128) points.emplace_back(x, y);
    return points;
}

TEST(WorldViewX11, EachEpisodesRestaurantIsDrawnAndLooksItsOwn) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    if (Shell("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool not installed";
    testing_support::SharedDisplayLock displayLock;
    const fs::path program =
        fs::path(testing_support::TestDataDir()).parent_path() / "tools" / "vorn_world_view" / "vorn_world_view";
    ASSERT_TRUE(fs::exists(program)) << program;
    testing_support::TempDir folder;
    std::vector<std::vector<Rgb>> shots;
    for (int episode = 0; episode < 4; ++episode) {
        // A folder per episode keeps the pid, rc and out files of an earlier run from being taken
        // for this one's.
        const fs::path runFolder = folder.Path() / std::to_string(episode);
        Viewer viewer(program, runFolder, episode);
        ASSERT_TRUE(viewer.Start()) << "episode " << episode << ": " << viewer.Out() << viewer.Err();
        ASSERT_GE(viewer.probes.size(), 4u) << viewer.Out();
        std::vector<std::pair<int, int>> points;
        // The map is walked in name order here and in both loops below, so seen[i] belongs to the
        // i-th probe.
        for (const auto& [name, p] : viewer.probes) points.emplace_back(p.x, p.y);
        std::vector<Rgb> seen;
        // The window can be visible before its picture is complete, so the sampling is repeated
        // until every probe matches. The last sample stays in seen for the failure messages.
        const bool drawn = WaitFor([&] {
            seen = viewer.Pixels(points);
            if (seen.size() != points.size()) return false;
            size_t i = 0;
            for (const auto& [name, p] : viewer.probes)
                if (!Near(seen[i++], p.colour, kTolerance)) return false;
            return true;
        });
        size_t i = 0;
        for (const auto& [name, p] : viewer.probes) {
            // A sample that came back short is filled with a default colour, so each probe still
            // gets its own message.
            const Rgb got = i < seen.size() ? seen[i] : Rgb{};
            ++i;
            EXPECT_TRUE(drawn && Near(got, p.colour, kTolerance))
                << "episode " << episode << " " << name << " at " << p.x << "," << p.y << ": " << got.r << " "
                << got.g << " " << got.b << " expected " << p.colour.r << " " << p.colour.g << " " << p.colour.b;
        }
        shots.push_back(viewer.Pixels(SampleGrid()));
        ASSERT_EQ(shots.back().size(), SampleGrid().size());
    }
    // Four shots make six pairs. With 64 points in a shot, more than 32 must differ in every pair.
    for (size_t a = 0; a < shots.size(); ++a) {
        for (size_t b = a + 1; b < shots.size(); ++b) {
            size_t differing = 0;
            for (size_t k = 0; k < shots[a].size(); ++k)
                if (!Near(shots[a][k], shots[b][k], kTolerance)) ++differing;
            // Floors, walls and furniture differ: most of the window changes.
            EXPECT_GT(differing, shots[a].size() / 2) << "episodes " << a << " and " << b;
        }
    }
}

}  // namespace
