/*
 * Checks how the presence of a GPU is judged from a device directory and one environment variable;
 * a temporary directory takes the place of the real one, so the result does not depend on the
 * machine.
 */
#include "platform/sdl/GpuPresence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

TEST(GpuPresence, ARenderNodeMeansAGpuUnlessSoftwareGlIsForced) {
    testing_support::TempDir dir;
    const std::string dri = dir.Str();
    testing_support::ScopedEnv noForce("LIBGL_ALWAYS_SOFTWARE", nullptr);
    EXPECT_FALSE(platform::sdl::GpuRenderingAvailable(dri + "/missing"));
    std::ofstream(dri + "/card0") << "";  // a display node alone renders nothing
    EXPECT_FALSE(platform::sdl::GpuRenderingAvailable(dri));
    std::ofstream(dri + "/renderD128") << "";
    EXPECT_TRUE(platform::sdl::GpuRenderingAvailable(dri));
    {
        testing_support::ScopedEnv force("LIBGL_ALWAYS_SOFTWARE", "1");
        EXPECT_FALSE(platform::sdl::GpuRenderingAvailable(dri));
    }
    // The value counts, not just that the variable is set: with "0" the render node decides again.
    testing_support::ScopedEnv notForced("LIBGL_ALWAYS_SOFTWARE", "0");
    EXPECT_TRUE(platform::sdl::GpuRenderingAvailable(dri));
}

}  // namespace
