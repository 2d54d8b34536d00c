// The trophy gallery: earned and locked thumbnails, the photo view and its timing, and the
// buttons while a photo is shown.
#include <gtest/gtest.h>

#include "game/proto/cTrophyProto.h"
#include "game/util/cImageCache.h"
#include "gui/data/IniFile.h"
#include "gui/data/ProfileStore.h"
#include "shell/dialogs/CDialogTrophy.h"
#include "game/GameIds.h"
#include "tests/shell/dialogs/MenuFixture.h"
#include "tests/support/ScopedWorkingFolder.h"

using namespace menu_test;

namespace {

// Drives the gallery over fake services and a three-entry list written to the test's data folder,
// then reads back its view, thumbnails and hover times. Every test starts with a freshly loaded
// list and the profile "Anna", whose flags decide which thumbnails are open. Step advances the
// dialog by 10 ms a step, so the phases of a photo can be checked right at their borders. The
// working folder must be declared after data, whose path it takes, and the list is unloaded while
// the services behind its images still exist.
struct TrophyTest : ::testing::Test {
    OwningServices services;
    RecordingHost host;
    MenuData data;
    testing_support::ScopedWorkingFolder folder{data.dir.Str()};
    cTrophyProto proto;

    TrophyTest() {
        // The cache is shared by the whole process, so it is emptied before and after each test;
        // otherwise a test could find images that belong to another one's services.
        cImageCache::Reset();
        services.sounds["SOUND_BTN_CLK"] = 3;
        std::string ini = "[main]\nhint=data\\images\\trophy\\hint.tga\n";
        // Three trophies in a row, 100 x 100 each, 40 apart.
        for (int i = 0; i < 3; ++i) {
            // The left edges come out at 100, 240 and 380, so the thumbnails span 100-200, 240-340
            // and 380-480 across and 200-300 down. The mouse positions in the tests depend on
            // these numbers.
            ini += "[" + std::to_string(i) + "]\nx=" + std::to_string(100 + 140 * i) + "\ny=200\n";
            for (const char* suffix : {"", "_sm", "_sm_d"})
                services.images["data\\images\\trophy\\foto" + std::to_string(i) + suffix] = {100, 100};
        }
        services.images["data\\images\\trophy\\hint"] = {200, 60};
        services.images["DATA\\IMAGES\\TROPHY\\ramka"] = {510, 515};
        data.dir.WriteFile("data/mini/trophy.ini", ini);
        proto.Load("data\\mini\\trophy.ini", 0, 0);
        CreateProfile(u"Anna");
    }
    ~TrophyTest() override {
        proto.Unload();
        cImageCache::Reset();
    }
    CDialogTrophy* Open(int32_t trophyId) {
        auto* dialog = new CDialogTrophy("dlgTrophy", DialogId::kTrophy, trophyId, &proto);
        ShowFully(dialog);
        return dialog;
    }
    static void Press(CDialogTrophy& dialog, int x, int y) {
        dialog.MouseMove(x, y);
        dialog.MouseDown(x, y, 1);
        dialog.MouseUp(x, y, 1);
    }
};

}  // namespace

TEST_F(TrophyTest, TheListReadsItsSectionsWhileTheyHaveAnX) {
    ASSERT_EQ(proto.GetEntries().size(), 3u);
    EXPECT_EQ(proto.GetEntries()[2].x, 380.0f);
    // The ini gives no width; the 100 comes from the size of the registered image.
    EXPECT_EQ(proto.GetEntries()[2].width, 100.0f);
    EXPECT_NE(proto.GetHintImage(), nullptr);
}

TEST_F(TrophyTest, OpenedForATrophyItIsRecordedFirstAndItsPhotoShownAtOnce) {
    CDialogTrophy* dialog = new CDialogTrophy("dlgTrophy", DialogId::kTrophy, 1, &proto);
    // The flag is set by the constructor, before the dialog is shown, so the thumbnail is already
    // unlocked when the gallery first appears.
    EXPECT_EQ(gCurrentProfile->GetFlag(1), 1);
    EXPECT_FALSE(dialog->GetThumbs()[1].locked);
    EXPECT_TRUE(dialog->GetThumbs()[0].locked);
    // Shown without running the fade-in, so that the first Update, which creates the view, is the
    // start of the timing below.
    dialog->ShowModal(nullptr);
    dialog->Update();
    ASSERT_NE(dialog->GetView(), nullptr);
    EXPECT_EQ(dialog->GetView()->index, 1);
    EXPECT_EQ(dialog->GetView()->state, 1);

    // 500 ms zooming in, 100 ms of text, then it waits for a click.
    Step(*dialog, 50);
    EXPECT_EQ(dialog->GetView()->state, 2);
    Step(*dialog, 10);
    EXPECT_EQ(dialog->GetView()->state, 3);
    Step(*dialog, 300);
    EXPECT_EQ(dialog->GetView()->state, 3);
    // The buttons are ignored while the photo is shown; a click closes the photo first.
    ClickObject(*dialog, "btnOK");
    EXPECT_FALSE(dialog->IsClosing());
    EXPECT_EQ(dialog->GetView()->state, 4);
    // Closing mirrors opening: 10 steps for the text in state 4, then 50 steps of zooming out in
    // state 5, after which the view is gone.
    Step(*dialog, 10);
    EXPECT_EQ(dialog->GetView()->state, 5);
    Step(*dialog, 50);
    EXPECT_EQ(dialog->GetView(), nullptr);
    // Forgetting the id is what keeps later updates from opening the same photo again.
    EXPECT_EQ(dialog->GetTrophyId(), kTrophyGalleryOnly);
    Step(*dialog, 10);
    EXPECT_EQ(dialog->GetView(), nullptr);  // not shown again
    ClickObject(*dialog, "btnOK");
    EXPECT_TRUE(dialog->IsClosing());
}

TEST_F(TrophyTest, OnlyEarnedThumbnailsOpenTheirPhoto) {
    gCurrentProfile->SetFlag(2, 1);
    CDialogTrophy* dialog = Open(kTrophyGalleryOnly);
    // The middle of thumbnail 0, whose flag was not set.
    Press(*dialog, 150, 250);  // locked
    dialog->Update();
    EXPECT_EQ(dialog->GetView(), nullptr);
    Press(*dialog, 430, 250);  // earned
    ASSERT_NE(dialog->GetView(), nullptr);
    EXPECT_EQ(dialog->GetView()->index, 2);
    // The zoom starts from the thumbnail's own left edge.
    EXPECT_EQ(dialog->GetView()->startX, 380.0f);

    // A press that leaves the thumbnail before the release opens nothing.
    CDialogTrophy* second = Open(kTrophyGalleryOnly);
    second->MouseMove(430, 250);
    second->MouseDown(430, 250, 1);
    EXPECT_TRUE(second->GetThumbs()[2].pressed);
    // Moving to a point outside all three thumbnails before the release cancels the press, and the
    // pressed index falls back to -1.
    second->MouseMove(600, 600);
    second->MouseUp(600, 600, 1);
    EXPECT_EQ(second->GetView(), nullptr);
    EXPECT_EQ(second->GetPressed(), -1);
}

TEST_F(TrophyTest, HoveringGrowsTheHintAndThePointerLeavingShrinksIt) {
    CDialogTrophy* dialog = Open(kTrophyGalleryOnly);
    dialog->MouseMove(290, 250);
    EXPECT_EQ(dialog->GetHovered(), 1);
    // 150 ms of hovering stops at the limit of 100; the 30 ms after the pointer leaves take it
    // down to 70.
    Step(*dialog, 15);
    EXPECT_EQ(dialog->GetThumbs()[1].hoverTime, 100);
    dialog->MouseMove(5, 5);
    EXPECT_EQ(dialog->GetHovered(), -1);
    Step(*dialog, 3);
    EXPECT_EQ(dialog->GetThumbs()[1].hoverTime, 70);
}

TEST_F(TrophyTest, OkUnpausesARunningLevelAndAnIdWithoutAnEntryIsOnlyRecorded) {
    host.levelScreen = true;
    CDialogTrophy* dialog = Open(7);  // no entry 7 in this list
    EXPECT_EQ(gCurrentProfile->GetFlag(7), 1);
    EXPECT_EQ(dialog->GetTrophyId(), kTrophyGalleryOnly);
    dialog->Update();
    EXPECT_EQ(dialog->GetView(), nullptr);
    ClickObject(*dialog, "btnOK");
    // A second report while the dialog is closing must neither unpause the level again nor play a
    // second click sound.
    dialog->OnClick("btnOK");
    EXPECT_EQ(host.unpauses, 1);
    EXPECT_EQ(services.playedSounds, (std::vector<int32_t>{3}));
}
