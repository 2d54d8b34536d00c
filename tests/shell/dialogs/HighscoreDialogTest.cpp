// The high-score table: its rows, the new-entry greeting and the clear question.
#include <gtest/gtest.h>

#include "gui/data/HighScores.h"
#include "gui/objects/sObjText.h"
#include "shell/dialogs/CDialogHighscore.h"
#include "shell/dialogs/ConfirmDialogs.h"
#include "game/GameIds.h"
#include "tests/shell/dialogs/MenuFixture.h"

using namespace menu_test;

namespace {

// Builds the score dialog from a menu layout whose row count and gap the test chooses, fills the
// global score table and reads the rows back. ScoresLayout replaces the properties of "dlgScores"
// and leaves the other layouts as they are. The table must be filled before the dialog is created,
// because the constructor already makes the rows and their texts. The later tests use the
// unchanged layouts and follow the buttons to a screen request or to the clear question.
testing_support::LayoutFileContents ScoresLayout(const std::string& numScores) {
    testing_support::LayoutFileContents c = MenuLayouts();
    for (auto& layout : c.layouts) {
        if (layout.first != "dlgScores") continue;
        layout.second.properties.clear();
        // "none" leaves the property out altogether, which is a different case from an empty or
        // unreadable value.
        if (numScores != "none") layout.second.Prop("_iNumScores", numScores);
        layout.second.Prop("_iGapY", "6");
    }
    return c;
}

}  // namespace

TEST(HighscoreRowCountTest, IsKeptWithinOneToTen) {
    // Text without a number gives the default of 10, and numbers are clamped: 15 becomes 10, while
    // 0 and -3 become 1. The last value does not fit into 32 bits and must end at 10 too, not wrap
    // round to some other count.
    const std::pair<const char*, int32_t> cases[] = {{"", 10}, {"abc", 10}, {"5", 5}, {" 7", 7}, {"15", 10},
                                                     {"0", 1}, {"-3", 1},   {"10", 10}, {"99999999999", 10}};
    for (const auto& [text, rows] : cases) EXPECT_EQ(HighscoreRowCount(text), rows) << text;
}

TEST(HighscoreDialogTest, RowsFollowTheTableAndTheLayoutsRowCount) {
    for (const char* numScores : {"none", "3", "15", "-2"}) {
        OwningServices services;
        MenuData data(ScoresLayout(numScores));
        gScoreTable[0].score = 1234567;
        SetName(gScoreTable[0].name, u"Anna", 19);
        gScoreTable[1].score = 80;
        // The name uses every unit it is allowed, so no letter may be lost on the way to its row.
        SetName(gScoreTable[1].name, u"ABCDEFGHIJKLMNOPQRST", 20);  // a full 20-unit name
        auto* dialog = new CDialogHighscore("dlgScores", DialogId::kScores, 0);
        const int32_t expected = std::string(numScores) == "3" ? 3 : std::string(numScores) == "-2" ? 1 : 10;
        EXPECT_EQ(dialog->GetRowCount(), expected) << numScores;
        // The row height of 24 plus the gap of 6 gives a pitch of 30; with the first row at 200,
        // row 2 lies at 260.
        EXPECT_EQ(dialog->GetRowPitch(), 24 + 6);
        for (int32_t a = 0; a < dialog->GetRowCount(); ++a) {
            ASSERT_NE(dialog->GetNumRow(a), nullptr);
            const std::string number = std::to_string(a + 1) + ".";
            EXPECT_EQ(dialog->GetNumRow(a)->GetText(), std::u16string(number.begin(), number.end())) << a;
            EXPECT_FLOAT_EQ(dialog->GetNameRow(a)->GetRestCorners()[0].y, 200.0f + 30.0f * float(a));
        }
        // Asking for the row after the last one gives null, not an invalid pointer.
        EXPECT_EQ(dialog->GetNumRow(dialog->GetRowCount()), nullptr);
        EXPECT_EQ(dialog->GetNameRow(0)->GetText(), u"Anna");
        EXPECT_EQ(dialog->GetScoreRow(0)->GetText(), u"1,234,567");
        // With a single row the entries below it have no widgets to check.
        if (dialog->GetRowCount() > 2) {
            EXPECT_EQ(dialog->GetNameRow(1)->GetText(), u"ABCDEFGHIJKLMNOPQRST");
            EXPECT_EQ(dialog->GetNameRow(2)->GetText(), u"(nobody)");
            EXPECT_EQ(dialog->GetScoreRow(2)->GetText(), u"-");
        }
        EXPECT_FALSE(dialog->FindObject("txtName")->IsVisible());
        // This dialog was never shown, so the test deletes it itself, while the services and data
        // of this round still exist.
        delete dialog;
    }
}

TEST(HighscoreDialogTest, TheNewEntryIsGreetedAndLeadsBackToTheMainMenu) {
    OwningServices services;
    RecordingHost host;
    MenuData data;
    gScoreTable[0].score = 900;
    gScoreTable[1].score = 500;
    // The place counts from 1, so 2 marks row 1 as the new entry.
    auto* dialog = new CDialogHighscore("dlgScores", DialogId::kScores, 2);
    dialog->SetNewEntryMode(true);
    dialog->ShowModal(nullptr);
    Step(*dialog, 10);  // halfway through the fade-in: object alpha 50
    EXPECT_EQ(dialog->RowAlpha(1), dialog->GetTransition().GetObjectAlpha());
    // Rows other than the new one are dimmed to 128 of 255 on top of the fade. At an object alpha
    // of 50 that is 50 * 128 / 255 = 25, and 128 once the fade-in is over.
    EXPECT_EQ(dialog->RowAlpha(0), dialog->GetTransition().GetObjectAlpha() * 128 / 255);
    Step(*dialog);
    EXPECT_EQ(dialog->RowAlpha(1), 255);
    EXPECT_EQ(dialog->RowAlpha(0), 128);
    EXPECT_EQ(dialog->RowAlpha(9), 128);

    ClickObject(*dialog, "btnOk");
    // Reports that come during the fade-out are ignored: no second request or music start, and no
    // clear question.
    dialog->OnClick("btnOk");
    dialog->OnClick("btnClear");
    EXPECT_EQ(host.requests, (std::vector<ScreenRequest>{{SCREEN_MAIN_MENU, SCREEN_SLIDE}}));
    EXPECT_EQ(host.menuMusic, 1);
    EXPECT_EQ(services.Open<CBaseDialog>(DialogId::kClearScore), nullptr);
    Step(*dialog);
    EXPECT_EQ(services.Open<CBaseDialog>(DialogId::kScores), nullptr);
}

TEST(HighscoreDialogTest, OutsideTheNewEntryModeOkOnlyClosesAndClearAsksFirst) {
    OwningServices services;
    RecordingHost host;
    MenuData data;
    gScoreTable[0].score = 900;
    auto* dialog = new CDialogHighscore("dlgScores", DialogId::kScores, 0);
    ShowFully(dialog);
    // Outside the new-entry mode no row is singled out, so none is dimmed.
    EXPECT_EQ(dialog->RowAlpha(0), 255);
    EXPECT_EQ(dialog->RowAlpha(5), 255);
    ClickObject(*dialog, "btnClear");
    auto* question = services.Open<CDialogClearScore>(DialogId::kClearScore);
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(dialog->IsClosing());
    // Runs the question's fade-in before it is answered.
    Step(*question);
    ClickObject(*question, "btnYes");
    Step(*question);
    EXPECT_EQ(gScoreTable[0].score, 0u);
    // The question refilled the rows of the dialog below it, which stayed open all the time.
    EXPECT_EQ(dialog->GetScoreRow(0)->GetText(), u"-");
    ClickObject(*dialog, "btnOk");
    Step(*dialog);
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(host.menuMusic, 0);
}
