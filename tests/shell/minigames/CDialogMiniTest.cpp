// The minigame base: folding of the grades, tip texts and the money reported to the level,
// the outro's timing, forced ends, step markers and the double start.
#include "shell/app/GameGlobals.h"
#include "tests/shell/minigames/MinigameFixture.h"

using namespace minigame_test;

namespace {

constexpr int32_t kBaseId = 150;

// A game that ends when the test says, with the grades and rewards the test sets.
class ScriptedGame : public CDialogMini {
public:
    ScriptedGame(cCustomer* first, cCustomer* second, int32_t markers = 0)
        : CDialogMini("dlgBase", kBaseId, first, second, nullptr, markers) {}
    bool IsFinished() override { return over; }
    bool IsLastMoveDone() override { return lastMoveDone; }
    void OnStart() override { ++starts; }
    void End(int32_t grade0, int32_t reward0, int32_t grade1 = 1, int32_t reward1 = 0) {
        mGrade = {grade0, grade1};
        mReward = {reward0, reward1};
        over = true;
    }
    using CDialogMini::mMarkerCentre;
    bool over = false;
    bool lastMoveDone = true;
    int starts = 0;
};

struct FoldCase {
    int32_t grade;
    int32_t moodLevel;
    int32_t reward;
    int32_t finalGrade;
    const char16_t* tipText;
    int32_t reported;
};

}  // namespace

TEST_F(MinigameTest, GradesFoldAndTheTipFollowsMoodAndGrade) {
    const FoldCase cases[] = {
        {3, 2, 20, 4, u"20 x 3", 60},  // perfect: (2 + 1) x 20
        {4, 0, 20, 4, u"20 x 1", 20},  // marked right
        {2, 2, 20, 2, u"20", 40},      // one mistake: mood level x reward
        {2, 3, 0, 2, u"", 0},          // no reward set: no tip text
        {1, 2, 20, 0, u"", 20},        // poor: folded to 0, (2 - 1) x 20
        {1, 0, 20, 0, u"", -20},       // poor with no heart: the level gets a negative reward
        {0, 4, 20, 0, u"", 60},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "grade " << c.grade << " mood " << c.moodLevel);
        level_test::FakeLevelObject object(kObjCustomer, nullptr);
        QueueRequest(kMiniTea, &object);
        TestCustomer* customer = AddCustomer("cat", c.moodLevel);
        auto* game = Show(new ScriptedGame(customer, nullptr));
        game->End(c.grade, c.reward);
        game->Update();
        EXPECT_TRUE(game->IsPlayOver());
        EXPECT_TRUE(game->ResultsSet());
        EXPECT_EQ(game->GetGrade(0), c.finalGrade);
        EXPECT_EQ(game->GetRewardText(0), std::u16string(c.tipText));
        EXPECT_EQ(game->GetFailureStage() > 0, c.finalGrade <= 2);
        EXPECT_EQ(game->GetSuccessStage() > 0, c.finalGrade > 2);
        ASSERT_GT(RunUntilClosed(*game, kBaseId), 0);
        // The level got grade, kind value (-1), second grade, reward.
        EXPECT_EQ(object.service, (std::vector<int>{c.finalGrade, -1, 1, c.reported}));
        EXPECT_TRUE(level->tasks.minigameRequests.empty());
        services.Flush();
    }
}

TEST_F(MinigameTest, TwoCustomersAreGradedAndPaidEach) {
    level_test::FakeLevelObject table(kObjTable, nullptr);
    QueueRequest(kMiniMenu, &table);
    auto* game = Show(new ScriptedGame(AddCustomer("cat", 1), AddCustomer("dog", 4)));
    // Each stands at its own place of the pair.
    EXPECT_FALSE(game->FindObject("sprChar")->IsVisible());
    EXPECT_EQ(game->GetCustomerTopLeft(1).y, 420.0f + 25.0f);
    game->End(3, 20, 2, 20);
    ASSERT_GT(RunUntilClosed(*game, kBaseId), 0);
    EXPECT_EQ(table.service, (std::vector<int>{4, -1, 2, (1 + 1) * 20 + 4 * 20}));
}

TEST_F(MinigameTest, TheOutroLastsOverASecondAndWaitsForTheLastMove) {
    level_test::FakeLevelObject object(kObjCustomer, nullptr);
    QueueRequest(kMiniTea, &object);
    auto* game = Show(new ScriptedGame(AddCustomer("cat", 2), nullptr));
    EXPECT_EQ(game->starts, 2);  // at the end of ShowModal and when the fade-in ended
    game->lastMoveDone = false;
    game->End(3, 20);
    for (int i = 0; i < 30; ++i) game->Update();
    // A won game waits for its last move before it shows its result.
    EXPECT_FALSE(game->ResultsSet());
    EXPECT_EQ(game->GetOutroTimer(), 300u);
    game->lastMoveDone = true;
    // Held while the pause dialog is up.
    gPauseDialogShown = 1;
    for (int i = 0; i < 30; ++i) game->Update();
    gPauseDialogShown = 0;
    EXPECT_EQ(game->GetOutroTimer(), 300u);
    int updates = 0;
    uint32_t chainEnd = 0;
    while (!game->IsAutoClosing() && updates < 500) {
        game->Update();
        ++updates;
        if (chainEnd == 0 && game->GetSuccessStage() == 5) chainEnd = game->GetOutroTimer();
    }
    // The wait counted towards the outro: the chain, started at 300 ms, ends after a second and
    // the dialog closes with it.
    EXPECT_EQ(game->GetSuccessStage(), 5);
    EXPECT_GT(chainEnd, 1000u);
    EXPECT_EQ(game->GetOutroTimer(), chainEnd);
    EXPECT_EQ(game->starts, 2);
    ASSERT_GT(RunUntilClosed(*game, kBaseId), 0);
    // The automatic close plays no click.
    EXPECT_TRUE(services.playedSounds.empty());
    EXPECT_EQ(object.service, (std::vector<int>{4, -1, 1, 60}));
}

TEST_F(MinigameTest, AFailedChainAlsoTimesTheOutro) {
    level_test::FakeLevelObject object(kObjCustomer, nullptr);
    QueueRequest(kMiniTea, &object);
    auto* game = Show(new ScriptedGame(AddCustomer("cat", 2), nullptr));
    game->End(2, 0);
    int updates = 0;
    while (!game->IsAutoClosing() && updates < 500) {
        game->Update();
        ++updates;
    }
    // The broken heart is over well before a second; the dialog still waits for the second.
    EXPECT_EQ(game->GetFailureStage(), 6);
    EXPECT_EQ(game->GetSuccessStage(), 0);
    EXPECT_EQ(updates, 101);
    EXPECT_EQ(game->GetOutroTimer(), 1010u);
}

TEST_F(MinigameTest, AForcedEndMarksWrongDropsTheCustomerAndAppliesNothing) {
    level_test::FakeLevelObject object(kObjCustomer, nullptr);
    QueueRequest(kMiniTea, &object);
    TestCustomer* customer = AddCustomer("cat", 3);
    auto* game = Show(new ScriptedGame(customer, nullptr));
    game->ForceFinish();
    EXPECT_EQ(game->GetCustomer(0), nullptr);
    EXPECT_FALSE(game->AppliesResult());
    EXPECT_EQ(game->GetGrade(0), 0);
    // The customer leaves the world before the outro is over.
    level->customers.clear();
    owned.clear();
    ASSERT_GT(RunUntilClosed(*game, kBaseId), 0);
    EXPECT_TRUE(object.service.empty());
    EXPECT_TRUE(level->tasks.minigameRequests.empty());
    EXPECT_EQ(level->openMinigame, nullptr);
}

TEST_F(MinigameTest, AForcedEndAfterTheGameWasWonKeepsTheGrade) {
    level_test::FakeLevelObject object(kObjCustomer, nullptr);
    QueueRequest(kMiniTea, &object);
    auto* game = Show(new ScriptedGame(AddCustomer("cat", 3), nullptr));
    game->End(3, 20);
    game->Update();
    game->ForceFinish();
    EXPECT_EQ(game->GetGrade(0), 4);
    ASSERT_GT(RunUntilClosed(*game, kBaseId), 0);
    EXPECT_TRUE(object.service.empty());
}

TEST_F(MinigameTest, AButtonClosesAtOnceWithTheGradesAsTheyStand) {
    level_test::FakeLevelObject object(kObjCustomer, nullptr);
    QueueRequest(kMiniTea, &object);
    services.sounds["SOUND_BTN_CLK"] = 5;
    auto* game = Show(new ScriptedGame(AddCustomer("cat", 1), nullptr));
    menu_test::ClickObject(*game, "btnClose");
    EXPECT_TRUE(game->IsClosing());
    ASSERT_EQ(RunUntilClosed(*game, kBaseId), 51);
    EXPECT_EQ(services.playedSounds, std::vector<int32_t>{5});
    EXPECT_EQ(object.service, (std::vector<int>{1, -1, 1, 0}));
}

TEST_F(MinigameTest, StepMarkersLightOneByOne) {
    auto* game = new ScriptedGame(AddCustomer("cat", 1), nullptr, 3);
    game->mMarkerCentre = Vector2(500.0f, 700.0f);
    Show(game);
    const std::vector<cStepMarker>& markers = game->GetMarkers();
    ASSERT_EQ(markers.size(), 3u);
    // Coins 32 wide side by side round the centre; the first lit from the start.
    EXPECT_EQ(markers[0].GetX(), 468.0f);
    EXPECT_EQ(markers[2].GetX(), 532.0f);
    EXPECT_EQ(markers[0].GetState(), cStepMarker::kLit);
    EXPECT_EQ(markers[1].GetState(), cStepMarker::kOff);
    game->NextStep(1);
    EXPECT_EQ(game->GetReward(0), 1);
    EXPECT_EQ(markers[1].GetState(), cStepMarker::kLighting);
    for (int i = 0; i < 20; ++i) game->Update();
    EXPECT_EQ(markers[1].GetState(), cStepMarker::kLit);
    game->NextStep(2);
    game->NextStep(3);  // no marker left: only the reward counts
    EXPECT_EQ(game->GetReward(0), 3);
    EXPECT_EQ(markers[2].GetState(), cStepMarker::kLighting);

    auto* plain = Show(new ScriptedGame(nullptr, nullptr, 0));
    plain->NextStep(1);
    EXPECT_TRUE(plain->GetMarkers().empty());
    EXPECT_EQ(plain->GetReward(0), 1);
}
