/*
 * Checks the numbers given out for message names and the packing of two 16-bit words into one
 * message parameter, including their signs when unpacked.
 */
#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(WindowMessages, RegisteredNumbersAreStablePerNameWithoutRegardToCase) {
    const uint32_t a = RegisterWindowMessage("VornNotify");
    const uint32_t b = RegisterWindowMessage("vornnotify");
    const uint32_t c = RegisterWindowMessage("OtherNotify");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GE(c, 0xC000u);
}

TEST(WindowMessages, ParameterPackingKeepsSignedWords) {
    // X goes into the low word and Y into the high one, so this packs to 0x8000FFFF.
    const int32_t l = MakeLParam(-1, -32768);
    EXPECT_EQ(LParamX(l), -1);
    EXPECT_EQ(LParamY(l), -32768);
    EXPECT_EQ(static_cast<uint32_t>(MakeLParam(0x1234, 0x5678)), 0x56781234u);
    EXPECT_EQ(WheelDelta(MakeWParam(MK_LBUTTON, static_cast<uint32_t>(-120))), -120);
    EXPECT_EQ(LowWord(MakeWParam(MK_LBUTTON, 5)), MK_LBUTTON);
    EXPECT_EQ(HighWord(MakeWParam(MK_LBUTTON, 5)), 5u);
}
