/*
 * Checks that debug text goes to an installed hook and, once the previous hook is put back, to
 * stderr. The hook is process-wide and refers to a local string, so it has to be restored before
 * the test ends.
 */
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

namespace {

TEST(DebugOutputTest, HookCapturesTextAndRestoringItSendsToStderrAgain) {
    std::string captured;
    auto previous = platform::SetDebugOutputHook([&](const std::string& text) { captured += text; });
    platform::DebugOutput("Seconds       = 1.5\r\n");
    platform::DebugOutput("Avg FPS       = 60\r\n");
    EXPECT_EQ(captured, "Seconds       = 1.5\r\nAvg FPS       = 60\r\n");
    platform::SetDebugOutputHook(previous);

    testing::internal::CaptureStderr();
    platform::DebugOutput("to stderr\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n");
    EXPECT_EQ(captured.find("to stderr"), std::string::npos);
}

}  // namespace
