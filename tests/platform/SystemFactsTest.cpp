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

}  // namespace
