#include "platform/SystemFacts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets (or, with null, removes) an environment variable for one test and puts the old
// value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : mName(name) {
        const char* old = std::getenv(name);
        if (old) mOld = old;
        mHad = old != nullptr;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (mHad)
            setenv(mName.c_str(), mOld.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName, mOld;
    bool mHad = false;
};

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
