// The yes/no questions and messages: what each does with "btnYes" and with any other button.
#include <gtest/gtest.h>

#include "gui/data/HighScores.h"
#include "gui/data/ProfileStore.h"
#include "gui/objects/sObjListbox.h"
#include "gui/objects/sObjText.h"
#include "shell/dialogs/CDialogHighscore.h"
#include "shell/dialogs/CDialogPlayer.h"
#include "shell/dialogs/ConfirmDialogs.h"
#include "game/GameIds.h"
#include "tests/shell/dialogs/MenuFixture.h"

using namespace menu_test;

namespace {

// Opens each question over recording services, answers it by a button and checks what changed in
// the profiles, the score table, the host's requests and the owner's widgets. Dialogs are created
// with new and vanish from the services once their fade-out has run, so closing is tested by
// looking up the id and not through the pointer. Profiles and scores are global, and the tests
// compare them before and after an answer to show that only "btnYes" acts on them.
struct ConfirmDialogsTest : ::testing::Test {
    OwningServices services;
    RecordingHost host;
    MenuData data;
    ConfirmDialogsTest() { services.sounds["SOUND_BTN_CLK"] = 3; }

    // Clicks the button of the dialog and runs its fade-out; true when it closed.
    bool Answer(CBaseDialog* dialog, const std::string& button) {
        // Taken before the click, because the dialog may no longer exist once the fade-out has
        // run.
        const int32_t id = dialog->GetDialogId();
        ClickObject(*dialog, button);
        Step(*dialog);
        return services.Open<CBaseDialog>(id) == nullptr;
    }
};

}  // namespace

TEST_F(ConfirmDialogsTest, ExitYesEndsTheProgramAndAnyOtherButtonOnlyCloses) {
    auto* no = new CDialogExit("dlgExit", DialogId::kExit);
    ShowFully(no);
    // Without "btnYes" no screen change is requested, so the list of requests is still empty when
    // the second dialog opens.
    EXPECT_TRUE(Answer(no, "btnNo"));
    EXPECT_TRUE(host.requests.empty());

    auto* yes = new CDialogExit("dlgExit", DialogId::kExit);
    ShowFully(yes);
    ClickObject(*yes, "btnYes");
    ClickObject(*yes, "btnYes", 2);  // the second press of a double-click
    yes->OnClick("btnNo");          // and a stray report during the fade-out
    Step(*yes);
    // Three reports reach this dialog, but only the first counts: one request to quit, coming from
    // the main menu.
    EXPECT_EQ(host.requests, (std::vector<ScreenRequest>{{SCREEN_QUIT, SCREEN_MAIN_MENU}}));
    EXPECT_EQ(services.playedSounds, (std::vector<int32_t>{3, 3}));  // one click sound per dialog
    EXPECT_EQ(services.Open<CBaseDialog>(DialogId::kExit), nullptr);
}

TEST_F(ConfirmDialogsTest, DeleteRemovesTheCurrentProfileOnlyOnYesAndRefillsTheListEitherWay) {
    ASSERT_TRUE(CreateProfile(u"Anna"));
    // The profile created last is the current one, so "Boris" is the one a "yes" deletes.
    ASSERT_TRUE(CreateProfile(u"Boris"));
    auto* player = new CDialogPlayer("dlgPlayer", DialogId::kPlayer, nullptr);
    ShowFully(player);
    sObjListbox* list = player->GetList();
    ASSERT_NE(list, nullptr);

    // With the names still in place, a list that was never refilled would look just the same after
    // "no".
    list->Clear();  // shows that "no" still refills
    auto* no = new CDialogDelete("dlgDelete", DialogId::kDelete, player);
    ShowFully(no);
    EXPECT_TRUE(Answer(no, "btnNo"));
    EXPECT_EQ(gProfiles.size(), 2u);
    EXPECT_EQ(list->GetItems(), (std::vector<std::u16string>{u"Anna", u"Boris"}));
    // The owner gets the focus back when the question has closed.
    EXPECT_EQ(services.focusedWidgets.back(), player);

    auto* yes = new CDialogDelete("dlgDelete", DialogId::kDelete, player);
    ShowFully(yes);
    EXPECT_TRUE(Answer(yes, "btnYes"));
    EXPECT_EQ(gProfiles.size(), 1u);
    EXPECT_EQ(list->GetItems(), (std::vector<std::u16string>{u"Anna"}));
    // After the deletion the selection moves to the profile that is left.
    EXPECT_EQ(list->GetSelectedText(), u"Anna");
}

TEST_F(ConfirmDialogsTest, ClearingTheScoresIsSavedAndRefillsTheOwnersRows) {
    gScoreTable[0].score = 5000;
    SetName(gScoreTable[0].name, u"Anna", 19);
    // The file holds 5000 from here on, so the zero read back from it further down can only come
    // from the save made by the dialog.
    ASSERT_TRUE(SaveScores());

    auto* scores = new CDialogHighscore("dlgScores", DialogId::kScores, 0);
    ShowFully(scores);
    ASSERT_NE(scores->GetNameRow(0), nullptr);
    EXPECT_EQ(scores->GetNameRow(0)->GetText(), u"Anna");

    auto* no = new CDialogClearScore("dlgClearScore", DialogId::kClearScore, scores);
    ShowFully(no);
    EXPECT_TRUE(Answer(no, "btnNo"));
    EXPECT_EQ(gScoreTable[0].score, 5000u);

    auto* yes = new CDialogClearScore("dlgClearScore", DialogId::kClearScore, scores);
    ShowFully(yes);
    EXPECT_TRUE(Answer(yes, "btnYes"));
    EXPECT_EQ(gScoreTable[0].score, 0u);
    // An entry with a score of 0 is shown as a free place, whatever name it had before.
    EXPECT_EQ(scores->GetNameRow(0)->GetText(), u"(nobody)");
    EXPECT_EQ(scores->GetScoreRow(0)->GetText(), u"-");
    // The file was written: a new start reads an empty table.
    ASSERT_TRUE(LoadScores(ScorePath()));
    EXPECT_EQ(gScoreTable[0].score, 0u);

    // Without an owner: the table is cleared and saved all the same.
    gScoreTable[0].score = 10;
    auto* alone = new CDialogClearScore("dlgClearScore", DialogId::kClearScore, nullptr);
    ShowFully(alone);
    EXPECT_TRUE(Answer(alone, "btnYes"));
    EXPECT_EQ(gScoreTable[0].score, 0u);
    // Neither a system box nor a game notice appeared, so all the saves in this test went through
    // without a report.
    EXPECT_TRUE(services.messages.empty());
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(ConfirmDialogsTest, AFailedSaveOfTheClearedTableIsReported) {
    // Loading also sets the path that later saves write to. This folder does not exist, so the
    // read finds nothing and the save made by the dialog must fail.
    LoadScores(data.dir.Str() + "/no/such/folder/highscore.dat");
    gScoreTable[0].score = 10;
    auto* dialog = new CDialogClearScore("dlgClearScore", DialogId::kClearScore, nullptr);
    ShowFully(dialog);
    EXPECT_TRUE(Answer(dialog, "btnYes"));
    // The failed save does not bring the old scores back: the table stays cleared in memory and is
    // still marked as needing a save, and the dialog closes as usual.
    EXPECT_EQ(gScoreTable[0].score, 0u);
    // Said in the game's own notice, not in a system box.
    EXPECT_EQ(host.notices.size(), 1u);
    EXPECT_TRUE(services.messages.empty());
    EXPECT_TRUE(ScoresNeedSaving());
}

TEST_F(ConfirmDialogsTest, MessagesCloseOnAnyButtonAndGiveTheFocusBack) {
    // Lives on the stack for the whole test, since two of the dialogs keep it as their owner and
    // hand the focus to it when they close.
    Widget owner;
    CBaseDialog* dialogs[] = {new CDialogDublicate("dlgDublicate", DialogId::kDuplicate, &owner),
                              new CDialogEmpty("dlgEmpty", DialogId::kEmpty, &owner),
                              new CDialogCredits("dlgCredits", DialogId::kCredits)};
    for (CBaseDialog* dialog : dialogs) {
        const int32_t id = dialog->GetDialogId();
        ShowFully(dialog);
        EXPECT_TRUE(Answer(dialog, "btnOK")) << id;
        // The credits were created without an owner, so there is no widget to expect the focus on.
        if (id != DialogId::kCredits) {
            EXPECT_EQ(services.focusedWidgets.back(), &owner) << id;
        }
    }
}
