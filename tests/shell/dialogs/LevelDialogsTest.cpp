// The level's own dialogs in the running game, driven by mouse messages: the result dialog's
// rows, its time bonus and its one-time result, the won level that may go on, the goals
// dialog, and the end of the game after the last level.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "game/GameHost.h"
#include "game/level/cGame.h"
#include "gui/data/HighScores.h"
#include "gui/objects/sObjText.h"
#include "gui/tables/TextTable.h"
#include "shell/app/GameGlobals.h"
#include "shell/dialogs/CDialogHighscore.h"
#include "shell/dialogs/CDialogLevelUp.h"
#include "shell/screens/CSlide.h"
#include "tests/shell/app/GameAppTestSupport.h"

using testing_support::GameHarness;

namespace {

// Starts a real level from a prepared profile, sets the level's counters directly and steps the
// game until its dialogs have reacted. StartLevel must succeed before OpenResult, which pauses the
// level and requests the result dialog the way the app expects it. The tests then read texts and
// visibility by object name, click buttons, and compare the global profile, the score table, the
// story slide and the current screen. Counts given to Step and StepUntil are updates of 10 ms
// each, so the expected texts depend on exact step counts.
constexpr int kFade = 51;

// Both numbers count from 0, so episode 1, level 3 is shown as "2-4". The furthest level equals
// the current one, which puts the player at the front of the progress made. The total of 4321 and
// the money of 1000 are the starting sums that later checks add to.
sProfile PlayerOn(int episode, int level) {
    sProfile p = game_test::Profile(u"Anna");
    p.currentEpisode = episode;
    p.currentLevel = level;
    p.furthestEpisode = uint32_t(episode);
    p.furthestLevel = uint32_t(level);
    p.episodeUnlockCount = 4;
    p.levelStartFlag = 0;
    p.totalScore = 4321;
    p.money = 1000;
    return p;
}

GameHarness::Options WithProfile(const sProfile& profile) {
    GameHarness::Options options;
    options.playerFiles = {{"profile.dat", game_test::ProfileFile({profile}, u"Anna")}};
    return options;
}

// From the main menu into the running level of the profile.
cGame* StartLevel(GameHarness& game) {
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    game.app->OpenLoadingDialog(SCREEN_GAME, SCREEN_MAIN_MENU);
    // The loading dialog needs some updates before loading begins. Waiting for the thread is only
    // useful after that, and the finished level is taken over by further updates.
    EXPECT_TRUE(game.StepUntil([&] { return game.app->IsLevelLoading(); }, 100));
    EXPECT_TRUE(game.WaitForLoadingThread());
    EXPECT_TRUE(game.StepUntil([&] { return game.app->GetRunningLevel() != nullptr; }, 200));
    EXPECT_TRUE(game.FinishFade());
    // The checks in this helper are EXPECT and not ASSERT, since ASSERT cannot be used in a
    // function that returns a value. It can therefore return null, and each caller has to test for
    // that.
    auto* level = dynamic_cast<cGame*>(game.app->GetRunningLevel());
    EXPECT_NE(level, nullptr);
    if (level != nullptr) {
        EXPECT_EQ(level->GetLoadError(), "");
    }
    return level;
}

// Opens the result dialog over the paused level, as the level does at its end.
CDialogLevelUp* OpenResult(GameHarness& game, cGame& level, bool askMode) {
    level.levelPaused = 1;
    GameDialogRequest request;
    request.dialogId = DialogId::kLevelUp;
    request.owner = &level;
    request.fromLevel = true;
    // 1 opens the dialog as a question with "btnYes" and "btnNo", 0 as a plain result with
    // "btnDone".
    request.value = askMode ? 1 : 0;
    EXPECT_TRUE(game.app->OpenDialog(request));
    return dynamic_cast<CDialogLevelUp*>(game.TopDialog());
}

// Gives "(none)" when the object is missing or is no text, which a failed comparison then shows
// clearly apart from an empty text.
std::u16string Text(GameHarness& game, const char* name) {
    const auto* text = dynamic_cast<const sObjText*>(game.FindObject(name));
    return text != nullptr ? text->GetText() : u"(none)";
}

// A name that is not found counts as not visible.
bool Visible(GameHarness& game, const std::string& name) {
    const sObj* object = game.FindObject(name);
    return object != nullptr && object->IsVisible();
}

// Reads the first profile from the file on disk, so it shows what was really saved and not what is
// in memory. A file too short for the header and one record gives a default profile, and nothing
// is read past the end.
sProfile SavedProfile(GameHarness& game) {
    std::ifstream in(game.PlayerFolder() + "/profile.dat", std::ios::binary);
    const std::vector<uint8_t> saved{std::istreambuf_iterator<char>(in), {}};
    if (saved.size() < kProfileHeaderSize + kProfileRecordSize) return sProfile();
    return DecodeProfile(saved.data() + kProfileHeaderSize);
}

}  // namespace

TEST(LevelResultDialog, RevealsTheRowsAndTurnsSpareSecondsIntoScore) {
    GameHarness game(WithProfile(PlayerOn(1, 3)));
    cGame* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    // 35000 - 30000 leaves 5 spare seconds, worth 5 * 10 = 50 points, so the score of 100 must end
    // at 150.
    level->elapsedMs = 30000;
    level->levelTimeMs = 35000;
    level->levelScore = 100;
    // Goal level 1 selects the "level up" badge, is shown as "+1" and is stored as rating 2, one
    // higher, so that 0 can mean a level without a result.
    level->goalLevel = 1;
    level->tasks.longestChain = 4;
    level->stats.lostCustomers = 2;
    CDialogLevelUp* result = OpenResult(game, *level, false);
    ASSERT_NE(result, nullptr);

    EXPECT_TRUE(Visible(game, "btnDone"));
    EXPECT_FALSE(Visible(game, "btnYes"));
    EXPECT_FALSE(Visible(game, "txtMessage"));
    EXPECT_EQ(Text(game, "txtHeader"), GetTextByKey("txtLevelUp"));
    // The badge of the day shows with its words, the others and their words not.
    for (const char* badge : {"sprLevelUp", "txtLevelUpSign"}) EXPECT_TRUE(Visible(game, badge)) << badge;
    for (const char* badge : {"sprMaster", "txtMasterSign", "sprExpert", "txtExpertSign"})
        EXPECT_FALSE(Visible(game, badge)) << badge;
    for (const char* row : {"txtLevelVal", "txtScoresVal", "txtTimeVal", "txtComboVal", "sprSign", "txtWellDoneSign"})
        EXPECT_FALSE(Visible(game, row)) << row;

    // Level, score and time come 100 ms, then 300 ms apart.
    game.Step(10);
    EXPECT_TRUE(Visible(game, "txtLevelVal"));
    EXPECT_EQ(Text(game, "txtLevelVal"), u"2-4");
    EXPECT_FALSE(Visible(game, "txtScoresVal"));
    // Index 3 means that level, score and time are shown; the bonus has not started yet, so both
    // texts still have their first values.
    ASSERT_TRUE(game.StepUntil([&] { return result->GetRevealIndex() == 3; }, 100));
    EXPECT_EQ(Text(game, "txtScoresVal"), u"00100");
    EXPECT_EQ(Text(game, "txtTimeVal"), u"0:30/0:35");

    // Then every update turns one second to spare into 10 points, before the next row.
    const std::pair<const char16_t*, const char16_t*> counting[] = {{u"00110", u"0:30/0:34"},
                                                                     {u"00120", u"0:30/0:33"},
                                                                     {u"00130", u"0:30/0:32"},
                                                                     {u"00140", u"0:30/0:31"},
                                                                     {u"00150", u"0:30/0:30"}};
    for (const auto& [score, time] : counting) {
        game.Step(1);
        EXPECT_EQ(Text(game, "txtScoresVal"), score);
        EXPECT_EQ(Text(game, "txtTimeVal"), time);
        EXPECT_FALSE(Visible(game, "txtComboVal"));
    }
    // The bonus changes the level itself and not just the texts: the score has grown, and the
    // level time has shrunk to the elapsed time.
    EXPECT_EQ(level->levelScore, 150);
    EXPECT_EQ(level->levelTimeMs, 30000);
    // The 300 ms to the next row run only after the last spare second has been counted.
    game.Step(30);
    EXPECT_TRUE(Visible(game, "txtComboVal"));
    EXPECT_EQ(Text(game, "txtComboVal"), u"4");
    // 7 is the end of the reveal, with the sign and its word shown as well.
    ASSERT_TRUE(game.StepUntil([&] { return result->GetRevealIndex() == 7; }, 200));
    EXPECT_EQ(Text(game, "txtLooseVal"), u"2");
    EXPECT_EQ(Text(game, "txtRatingVal"), u"+1");
    EXPECT_TRUE(Visible(game, "sprSign"));
    EXPECT_TRUE(Visible(game, "txtWellDoneSign"));
    EXPECT_TRUE(game.DrawFrame());

    // "Done", clicked twice: the result is written and saved once, and the map follows.
    game.Step(kFade);
    int x = 0, y = 0;
    // The position is looked up first, because both clicks have to go to the same point even
    // though the first one starts closing the dialog.
    ASSERT_TRUE(game.ObjectCentre("btnDone", x, y));
    game.DoubleClick(x, y);
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 0; }, 100));
    EXPECT_EQ(gCurrentProfile->GetLevelScore(1, 3), 150);
    EXPECT_EQ(gCurrentProfile->GetLevelRating(1, 3), 2);
    EXPECT_EQ(gCurrentProfile->currentLevel, 4);
    // 1000 + 150. If the double-click booked the result twice, the money would be 1300.
    EXPECT_EQ(gCurrentProfile->money, 1150);
    EXPECT_EQ(gCurrentProfile->levelStartFlag, 0);
    const sProfile saved = SavedProfile(game);
    EXPECT_EQ(saved.GetLevelScore(1, 3), 150);
    EXPECT_EQ(saved.currentLevel, 4);
    EXPECT_EQ(saved.money, 1150);
    ASSERT_TRUE(game.FinishFade());
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_MAP);
    // The level is gone once the map is there, so the results are read from the profile and no
    // longer through the level pointer.
    EXPECT_EQ(game.app->GetScreen(SCREEN_GAME), nullptr);
}

TEST(LevelResultDialog, AWonLevelMayGoOn) {
    GameHarness game(WithProfile(PlayerOn(1, 3)));
    cGame* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    level->goalLevel = 3;
    level->levelHalted = true;
    // With no time to spare there is no bonus to count, and the rows follow one another without
    // that pause.
    level->elapsedMs = level->levelTimeMs;
    CDialogLevelUp* result = OpenResult(game, *level, true);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(Visible(game, "btnYes"));
    EXPECT_TRUE(Visible(game, "btnNo"));
    EXPECT_TRUE(Visible(game, "txtMessage"));
    EXPECT_FALSE(Visible(game, "btnDone"));
    EXPECT_TRUE(Visible(game, "sprExpert"));
    EXPECT_TRUE(Visible(game, "txtExpertSign"));
    EXPECT_FALSE(Visible(game, "txtLevelUpSign"));
    // Asking, the sign and its word never show.
    game.Step(400);
    // When asking, the reveal stops at the sign's row, however long the dialog stays open; 400
    // steps are more than all the rows need.
    EXPECT_EQ(result->GetRevealIndex(), CDialogLevelUp::kSignRow);
    EXPECT_FALSE(Visible(game, "sprSign"));
    EXPECT_FALSE(Visible(game, "txtWellDoneSign"));
    EXPECT_TRUE(Visible(game, "txtRatingVal"));

    ASSERT_TRUE(game.ClickObject("btnNo"));
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 0; }, 100));
    // "No" declines to end the level: the pause and the halt are both lifted, and the same level
    // runs on.
    EXPECT_EQ(level->levelPaused, 0);
    EXPECT_FALSE(level->levelHalted);
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_GAME);
    EXPECT_EQ(gCurrentProfile->GetLevelRating(1, 3), 0);  // nothing written yet
}

TEST(GoalsDialog, ClosingLetsTheLevelAndItsSoundsGoOn) {
    GameHarness game(WithProfile(PlayerOn(1, 3)));
    cGame* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.ClickObject("btnGoal"));
    ASSERT_EQ(game.TopDialogId(), DialogId::kGoals);
    EXPECT_EQ(level->levelPaused, 1);
    // Opening the goals both pauses the level and stops its sounds, so closing has to undo both.
    EXPECT_TRUE(level->soundsStopped);
    game.Step(kFade);
    EXPECT_TRUE(game.DrawFrame());
    ASSERT_TRUE(game.ClickObject("btnOK"));
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 0; }, 100));
    EXPECT_EQ(level->levelPaused, 0);
    EXPECT_FALSE(level->soundsStopped);
}

// Winning the last level of the last episode ends the game: the win message, the final slide
// and the player's total in the high-score table. The profile stays on that level.
TEST(GameEnding, WinningTheLastLevelPlaysTheFinalSlideAndEntersTheScore) {
    GameHarness game(WithProfile(PlayerOn(3, 9)));
    cGame* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    game.Step(10);
    // Every goal reaches its count.
    level->stats.scoreTotal = 1000000;
    for (cGoalProgress& goal : level->goals) {
        goal.shown = goal.target;
        // Timers above 10 and those at -1 are set to 10, while values from 0 to 10 stay: 500 and
        // -1 become 10, 7 remains 7.
        if (goal.timerMs > 10 || goal.timerMs == -1) goal.timerMs = 10;
    }
    // The message is on screen only for a while, so it is looked for at every step and remembered
    // once seen. It is recognised by its kind and its number of letters, not by its wording.
    bool sawWin = false;
    const size_t winLength = GetTextByKey("txtMsgWin0").size();
    ASSERT_TRUE(game.StepUntil(
        [&] {
            if (level->messages.HasCurrent() && level->messages.Current().kind == kMsgExpert)
                sawWin = sawWin || level->messageTexts[0].Letters().size() == winLength;
            // Either dialog ends the wait, since the money minigame may come before the result.
            return game.TopDialogId() == DialogId::kLevelUp || game.TopDialogId() == DialogId::kMoney;
        },
        3000));
    // A won level closes with the money minigame; a click there ends it.
    if (game.TopDialogId() == DialogId::kMoney) {
        ASSERT_TRUE(game.StepUntil(
            [&] {
                // The click is repeated at each step until the result is on top, because one click
                // may come too early to end the minigame.
                if (game.TopDialogId() == DialogId::kMoney) game.Click(512, 384);
                return game.TopDialogId() == DialogId::kLevelUp;
            },
            3000));
    }
    EXPECT_EQ(level->goalLevel, 3);
    EXPECT_TRUE(sawWin);
    // Set while the result is open and not yet booked, so that the sum added to the total is
    // known.
    level->levelScore = 5000;

    // Whether the dialog asks or just reports, one of the two buttons will accept the click. It is
    // tried at every step until one does.
    ASSERT_TRUE(game.StepUntil([&] { return game.ClickObject("btnYes") || game.ClickObject("btnDone"); }, 600));
    ASSERT_TRUE(game.StepUntil([&] { return game.CurrentScreenSlot() == SCREEN_SLIDE; }, 200));
    EXPECT_EQ(gStorySlide, CSlide::kFinalSlide);
    // There is no level after episode 3, level 9, so the position stays; the rating is goal level
    // 3 + 1 = 4.
    EXPECT_EQ(gCurrentProfile->currentEpisode, 3);
    EXPECT_EQ(gCurrentProfile->currentLevel, 9);
    EXPECT_EQ(gCurrentProfile->GetLevelRating(3, 9), 4);
    const uint32_t total = gCurrentProfile->totalScore;
    // At least 4321 + 5000 = 9321; a time bonus may add to it.
    EXPECT_GE(total, 4321u + 5000u);

    // The slide plays to its end, then the table shows the new entry.
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == DialogId::kScores; }, 3000));
    auto* scores = dynamic_cast<CDialogHighscore*>(game.TopDialog());
    ASSERT_NE(scores, nullptr);
    EXPECT_TRUE(scores->IsNewEntryMode());
    // The table was empty, so the entry takes first place, with the same total that was read
    // before the slide.
    EXPECT_EQ(gScoreTable[0].score, total);
    EXPECT_EQ(NameOf(gScoreTable[0].name), u"Anna");
}

// Only a won last level ends the game.
TEST(GameEnding, OtherResultsLeadToTheMap) {
    struct Case {
        int episode, level, goalLevel;
    };
    // The last level lost, a won level that is not the last of its episode, and the last level of
    // an earlier episode won. Each misses one condition for the end of the game; just the third
    // leads to a slide.
    for (const Case c : {Case{3, 9, 0}, Case{3, 8, 2}, Case{2, 9, 3}}) {
        SCOPED_TRACE(std::to_string(c.episode) + "-" + std::to_string(c.level) + " goal level " +
                     std::to_string(c.goalLevel));
        // A new game for each case, so that no profile, level or score is carried over from the
        // one before.
        GameHarness game(WithProfile(PlayerOn(c.episode, c.level)));
        cGame* level = StartLevel(game);
        ASSERT_NE(level, nullptr);
        level->goalLevel = c.goalLevel;
        level->elapsedMs = level->levelTimeMs;
        ASSERT_NE(OpenResult(game, *level, false), nullptr);
        game.Step(kFade + 200);
        ASSERT_TRUE(game.ClickObject("btnDone"));
        ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 0; }, 100));
        ASSERT_TRUE(game.FinishFade());
        // Winning the last level of an episode leads to the next episode's story slide.
        const bool nextEpisode = c.level == 9 && c.goalLevel > 0;
        EXPECT_EQ(game.CurrentScreenSlot(), nextEpisode ? SCREEN_SLIDE : SCREEN_MAP);
        if (nextEpisode) {
            // For the case 2-9 this is slide 3, the story of the episode that comes next.
            EXPECT_EQ(gStorySlide, c.episode + 1);
        }
        // None of these results may enter the player's total in the high-score table.
        EXPECT_EQ(gScoreTable[0].score, 0u);
    }
}
