// Services of the application object: dialogs, volumes, HSL colours, crash text, URLs.
#include <gtest/gtest.h>

#include "framework/audio/SoundManager.h"
#include "framework/widgets/Dialog.h"
#include "graphics/memory/MemoryImage.h"
#include "tests/support/VornAppTestApp.h"

namespace {

// Centring a width of 320 at x = 160 means a screen 160 + 320 + 160 = 640 wide, and y = 96 is a
// fifth of 480. The height is compared with the dialog's own answer for that width, so no text
// metrics are written into the test.
TEST(VornAppDialogs, AddedWithoutSizeIsCentredAtAFifthOfTheHeight) {
    TestApp app;
    Dialog* dialog = app.OpenDialog(7, true, u"Head", u"Lines", u"Foot", 1);
    const IntRect rect = dialog->GetRect();
    EXPECT_EQ(rect.x, 160);
    EXPECT_EQ(rect.y, 96);
    EXPECT_EQ(rect.width, 320);
    EXPECT_EQ(rect.height, dialog->GetPreferredHeight(320));
    EXPECT_EQ(app.GetDialog(7), dialog);
    EXPECT_EQ(app.CountDialogs(), 1);
    EXPECT_TRUE(app.mWidgetManager->HasWidget(dialog));
    // Has to be an ASSERT: back() on an empty stack in the next check would be undefined.
    ASSERT_EQ(app.mWidgetManager->mModalStack.size(), 1u);
    EXPECT_EQ(app.mWidgetManager->mModalStack.back().widget, dialog);
}

TEST(VornAppDialogs, ReopeningAnIdQueuesTheOldDialogForDeletion) {
    TestApp app;
    Dialog* first = app.OpenDialog(3, false, u"a", u"", u"", 1);
    Dialog* second = app.OpenDialog(3, false, u"b", u"", u"", 1);
    EXPECT_NE(first, second);
    EXPECT_EQ(app.CountDialogs(), 1);
    EXPECT_FALSE(app.mWidgetManager->HasWidget(first));
    ASSERT_EQ(app.mDeleteQueue.size(), 1u);
    EXPECT_EQ(app.mDeleteQueue.front().second, first);
    // Until this call the old dialog is out of the widget manager but still waiting in the queue;
    // afterwards the pointer first must not be followed.
    app.DeleteQueuedWidgets();
    EXPECT_TRUE(app.mDeleteQueue.empty());
}

TEST(VornAppDialogs, ClosingWithoutAnAnswerGivesResultZero) {
    TestApp app;
    Dialog* unanswered = app.OpenDialog(1, true, u"", u"", u"", 1);
    Dialog* answered = app.OpenDialog(2, true, u"", u"", u"", 1);
    // Plays the part of a pressed button: a result already set must survive the removal, while an
    // unset one becomes 0.
    answered->mResult = 1001;
    // Kept alive by taking them out without deletion.
    EXPECT_TRUE(app.RemoveDialog(2, true, false));
    EXPECT_TRUE(app.RemoveDialog(1, true, false));
    EXPECT_EQ(unanswered->mResult, 0);  // "no result" is 0x7FFFFFFF, not -1
    EXPECT_EQ(answered->mResult, 1001);
    EXPECT_TRUE(app.mWidgetManager->mModalStack.empty());
    EXPECT_FALSE(app.RemoveDialog(1, true, true));
    // Removal with false as its last argument left both dialogs to the caller.
    delete unanswered;
    delete answered;
}

TEST(VornAppDialogs, DialogButtonsReachTheApplicationAsOffsetIds) {
    TestApp app;
    app.DialogButtonPress(5, 1000);
    app.DialogButtonPress(5, 1001);
    app.DialogButtonRelease(6, 1000);
    app.DialogButtonPress(5, 999);
    // Button 1000 of dialog 5 arrives as 2000 + 5 and button 1001 as 3000 + 5; a release is the
    // negated id, -(2000 + 6). Button 999 leaves no entry.
    EXPECT_EQ(app.buttons, (std::vector<int32_t>{2005, 3005, -2006}));
}

TEST(VornAppVolumes, MutesNestAndVolumesWaitForTheUnmute) {
    TestApp app;
    auto* music = new RecordingMusic();
    app.mMusicInterface = music;
    app.Mute(false);
    app.Mute(false);
    app.SetMusicVolume(0.4);
    // While muted the interface hears 0, but the application remembers the 0.4 and hands it over
    // at the last unmute.
    EXPECT_EQ(music->volume_, 0.0);
    EXPECT_EQ(app.GetMusicVolume(), 0.4);
    app.Unmute(false);
    EXPECT_TRUE(app.IsMuted());
    app.Unmute(false);
    EXPECT_FALSE(app.IsMuted());
    EXPECT_EQ(music->volume_, 0.4);
    // One unmute too many leaves the count at 0; at -1 the next mute would be swallowed.
    app.Unmute(false);
    EXPECT_EQ(app.mMuteCount, 0);
}

// "-nosound" gives a silent effects manager, not none: the manifest's sounds still load, so
// the start-up load succeeds; a manager a derived class made is kept.
TEST(VornAppSound, WithoutSoundTheManagerIsSilentAndSoundsStillLoad) {
    TestApp app;
    app.mNoSound = true;
    app.MakeSoundManager();
    audio::SoundManager* made = app.mSoundManager;
    ASSERT_NE(made, nullptr);
    const int id = made->GetFreeSoundId();
    ASSERT_GE(id, 0);
    EXPECT_TRUE(made->LoadSoundIntoSlot(id, "data/sound/no-such-sound"));
    app.MakeSoundManager();
    EXPECT_EQ(app.mSoundManager, made);
}

TEST(VornAppServices, HslToRgb) {
    // Hue is on a byte scale too, with green a third of the way round at 85. At full saturation
    // the largest and smallest channel add up to twice the lightness: 127 gives 0xFE + 0, 128
    // gives 0xFF + 1. Saturation 0 gives grey whatever the hue, 200 being 0xC8.
    const struct {
        int h, s, l;
        uint32_t rgb;
    } cases[] = {
        {0, 255, 127, 0xFFFE0000}, {0, 255, 128, 0xFFFF0101}, {85, 255, 127, 0xFF00FE00},
        {0, 0, 200, 0xFFC8C8C8},   {170, 0, 200, 0xFFC8C8C8}, {255, 255, 255, 0xFFFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VornAppBase::HSLToRGB(c.h, c.s, c.l), c.rgb) << c.h << "," << c.s << "," << c.l;
}

TEST(VornAppServices, CrashInfoAndVersion) {
    TestApp app;
    app.mProductName = "Vorn";
    app.mMainThreadId = 0x1A2B;
    // The clock counts milliseconds: 3723 s is 3600 + 2 * 60 + 3, printed as 01:02:03. The thread
    // id is printed in hexadecimal without a prefix.
    app.clock.Advance(3723 * 1000);
    const std::string info = app.GetCrashInfo();
    EXPECT_EQ(info, "Product: Vorn\r\nVersion: " + app.mProductVersion +
                        "\r\nTime Loaded: 01:02:03\r\nFullscreen: No\r\nPrimary ThreadId: 1A2B\r\n");
    EXPECT_FALSE(app.mProductVersion.empty());
    EXPECT_EQ(app.GetProductVersion("/any/file"), app.mProductVersion);
}

TEST(VornAppServices, OnlyWebPagesOpenAndAPendingUrlIsNotOpenedTwice) {
    TestApp app;
    EXPECT_FALSE(app.OpenUrl("file:///etc/passwd", false));
    EXPECT_FALSE(app.mOpeningUrl);
    // Set by hand, so that a pending URL exists without a browser being started.
    app.mOpeningUrl = true;
    app.mOpeningUrlText = "https://example.invalid/";
    EXPECT_TRUE(app.OpenUrl("https://example.invalid/", true));  // no second browser
    app.mQuitAfterUrl = true;
    app.OnUrlOpened("https://example.invalid/");
    EXPECT_TRUE(app.mShutdown);
}

TEST(VornAppServices, SetWindowedWhileForcedFullScreenOnlyReappliesThe3DWish) {
    TestApp app;
    app.mForcedFullScreen = true;
    app.mWindowed = false;
    app.SetWindowed(true);
    EXPECT_FALSE(app.mWindowed);
}

TEST(VornAppServices, MemoryImagesRegisterWithTheApplication) {
    TestApp app;
    const size_t before = app.mMemoryImageSet.size();  // the screen image
    {
        // The inner block ends the image's life, and its destructor must take it off the set
        // again.
        MemoryImage image(&app);
        EXPECT_EQ(app.mMemoryImageSet.size(), before + 1);
    }
    EXPECT_EQ(app.mMemoryImageSet.size(), before);
}

}  // namespace
