// Playback times and texts, the numbered demo files and the two playback dialogs.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/DemoDialogs.h"
#include "framework/DemoNumberedFiles.h"
#include "framework/DemoTime.h"
#include "platform/WindowMessages.h"
#include "tests/support/TempDir.h"

namespace {

TEST(DemoTime, JumpEntriesAccumulateMinutesAndSeconds) {
    struct Case {
        const char* text;
        int64_t seconds;
    };
    // Each field that holds something multiplies the sum so far by 60 and adds itself: 1:02:03
    // gives (1 * 60 + 2) * 60 + 3 = 3723. Empty fields do not multiply, so 1::30 is 90. Text after
    // the digits is ignored, and a minus applies to its own field only: -1:30 is -60 + 30.
    const Case cases[] = {
        {"1:02:03", 3723}, {"62:03", 3723}, {"3723", 3723}, {"0:30", 30},   {"", 0},
        {"::30", 30},      {"1::30", 90},   {" 5x:7", 307}, {"-1:30", -30}, {"abc", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDemoJumpTime(c.text), c.seconds) << c.text;
    // Endless digits saturate instead of overflowing.
    EXPECT_GT(ParseDemoJumpTime(std::string(400, '9') + ":" + std::string(400, '9')), 0);
}

TEST(DemoTime, JumpTargetCountsBackFromTheEnd) {
    // At 10 ms an update, 30 seconds are 3000 updates, which leads back from 6000 to 3000. The
    // target lies a further 100 updates earlier, one second at this rate.
    EXPECT_EQ(DemoJumpTarget(6000, ParseDemoJumpTime("0:30"), 10), 2900);
    EXPECT_EQ(DemoJumpTarget(6000, 3723, 10), DemoJumpTarget(6000, ParseDemoJumpTime("1:02:03"), 10));
    // A time far beyond the 32-bit range is clamped to the lowest update and must not wrap round
    // to a positive one.
    EXPECT_EQ(DemoJumpTarget(100, INT64_C(1) << 62, 10), INT32_MIN);
}

TEST(DemoTime, ClockAndMarkerTexts) {
    EXPECT_EQ(FormatDemoClock(60000), "00:01:00");
    EXPECT_EQ(FormatDemoClock(3723000), "01:02:03");
    // The time shown is what remains after the marker: (9000 - 3000) updates * 10 ms = 60000 ms.
    EXPECT_EQ(FormatDemoMarkerEntry({"boss", 3000}, 9000, 10), "boss (00:01:00)");
    const std::vector<DemoMarker> markers = {{"a", 10}, {"b", 50}, {"c", 30}};
    // The marker at exactly 30 is left out: only those later than the current update count as
    // ahead.
    const std::vector<DemoMarker> ahead = DemoMarkersAhead(markers, 30);
    ASSERT_EQ(ahead.size(), 1u);
    EXPECT_EQ(ahead[0].name, "b");
}

class NumberedDemos : public ::testing::Test {
protected:
    // Only the names matter to these tests, so every file gets the same one-byte content.
    void Make(std::initializer_list<const char*> names) {
        for (const char* name : names) dir.WriteFile(name, "x");
    }
    bool Has(const char* name) const { return std::filesystem::exists(dir.Path() / name); }
    std::string Prefix() const { return dir.Str() + "/vornapp"; }
    testing_support::TempDir dir;
};

TEST_F(NumberedDemos, RecordingKeepsTheNewestAndDeletesTheOldest) {
    Make({"vornapp4.dmo", "vornapp5.dmo", "vornapp7.dmo", "vornapp.dmo", "other9.dmo", "vornappX.dmo"});
    // Numbers 4, 5 and 7 exist and the count is 3, so the oldest goes and two remain, which leaves
    // room for a new recording. The result is the highest number; the gap at 6 does not matter,
    // and names without a number are neither counted nor deleted.
    EXPECT_EQ(GetNumberedDemoFile(Prefix(), 3, true), 7);
    EXPECT_FALSE(Has("vornapp4.dmo"));
    EXPECT_TRUE(Has("vornapp5.dmo"));
    EXPECT_TRUE(Has("vornapp.dmo"));
    // Fewer than the count: nothing goes.
    EXPECT_EQ(GetNumberedDemoFile(Prefix(), 3, true), 7);
    EXPECT_TRUE(Has("vornapp5.dmo"));
}

TEST_F(NumberedDemos, NoneFoundGivesZero) {
    EXPECT_EQ(GetNumberedDemoFile(Prefix(), 3, true), 0);
    Make({"vornapp99999999999999.dmo"});  // does not fit: not a numbered demo
    EXPECT_EQ(GetNumberedDemoFile(Prefix(), 3, false), 0);
}

TEST_F(NumberedDemos, PlayingNumberTwoOfSixIsTheFifth) {
    Make({"vornapp1.dmo", "vornapp2.dmo", "vornapp3.dmo", "vornapp4.dmo", "vornapp5.dmo", "vornapp6.dmo"});
    const int32_t n = 2 - 1;
    // The highest number is 6, and one step back from it gives 5: number two counts from the
    // newest. With false as the last argument nothing is deleted, though six files exceed the
    // count of 1.
    EXPECT_EQ(GetNumberedDemoFile(Prefix(), n, false) - n, 5);
    EXPECT_TRUE(Has("vornapp1.dmo"));
}

TEST(DemoDialogs, JumpEntryStartsSelectedAndTypingReplacesIt) {
    DemoJumpToTimeDialog dialog(1, "1:00");
    EXPECT_EQ(dialog.mLines, u"[1:00]");
    dialog.KeyChar(u'0');
    dialog.KeyChar(u':');
    dialog.KeyChar(u'3');
    dialog.KeyChar(u'0');
    // Takes back the last 0, so the entry goes from 0:30 to 0:3 before the 5 makes it 0:35.
    dialog.KeyDown(static_cast<int32_t>(platform::VK_BACK));
    dialog.KeyChar(u'5');
    EXPECT_EQ(dialog.Entry(), "0:35");
    EXPECT_EQ(dialog.mResult, Dialog::kNoResult);
    dialog.KeyDown(static_cast<int32_t>(platform::VK_RETURN));
    EXPECT_EQ(dialog.Outcome(), DemoJumpToTimeDialog::kOk);

    DemoJumpToTimeDialog cancelled(1, "");
    cancelled.ButtonRelease(Dialog::kSecondButtonId);
    EXPECT_EQ(cancelled.Outcome(), DemoJumpToTimeDialog::kCancel);
    EXPECT_NE(cancelled.mResult, Dialog::kNoResult);
}

TEST(DemoDialogs, MarkerListShowsTheMarkersAheadAndChoosesOne) {
    const std::vector<DemoMarker> markers = {{"start", 0}, {"middle", 3000}, {"late", 8000}};
    DemoMarkerListDialog dialog(2, markers, 100, 9000, 10);
    ASSERT_EQ(dialog.Entries().size(), 2u);
    EXPECT_EQ(dialog.Entries()[0], "middle (00:01:00)");
    EXPECT_EQ(dialog.Entries()[1], "late (00:00:10)");
    dialog.Choose(5);  // no such entry
    EXPECT_EQ(dialog.Outcome(), 0);
    // The index counts the entries shown, not the markers passed in. "start" lies behind update
    // 100 and is not listed, so 1 means "late" at 8000, not "middle".
    dialog.Choose(1);
    EXPECT_EQ(dialog.Outcome(), DemoMarkerListDialog::kChosen);
    EXPECT_EQ(dialog.ChosenUpdate(), 8000);
}

}  // namespace
