#include "platform/SystemFacts.h"

#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using testing_support::ScopedEnv;

TEST(SystemFactsTest, OperatingSystemAndVersionAreNamed) {
    EXPECT_EQ(platform::OperatingSystemText().rfind("Linux ", 0), 0u) << platform::OperatingSystemText();
    const std::string version = platform::ProgramVersion();
    EXPECT_FALSE(version.empty());
    EXPECT_NE(version.find('.'), std::string::npos) << version;
}

TEST(SystemFactsTest, DummyDriversCanStart) {
    // Without a display, no session bus is looked for through X (which leaks inside libdbus).
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    EXPECT_TRUE(platform::CanStartVideo());
    EXPECT_TRUE(platform::CanStartAudio());
    // Asking twice is harmless.
    EXPECT_TRUE(platform::CanStartVideo());
}

TEST(SystemFactsTest, UnknownVideoDriverCannotStart) {
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv video("SDL_VIDEODRIVER", "no-such-driver");
    EXPECT_FALSE(platform::CanStartVideo());
}

// Without a display a person can see, video does not start: the off-screen and dummy drivers
// are taken only when asked for by name.
TEST(SystemFactsTest, NoUsableDisplayMeansNoVideo) {
    ScopedEnv video("SDL_VIDEODRIVER", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    for (const char* display : {static_cast<const char*>(nullptr), ":4711"}) {
        ScopedEnv x("DISPLAY", display);
        EXPECT_FALSE(platform::CanStartVideo()) << (display != nullptr ? display : "no DISPLAY");
    }
    ScopedEnv x("DISPLAY", nullptr);
    ScopedEnv asked("SDL_VIDEODRIVER", "offscreen");
    EXPECT_TRUE(platform::CanStartVideo());
}

}  // namespace
