// The step-by-step making board: loading its steps, clicking spots step by step, wrong clicks
// that lose a step, the coins of the clean steps, the grades, and the clicks it ignores.
#include "game/proto/cOrigamiProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/app/ShellFactories.h"
#include "shell/minigames/CDialogOrigami.h"
#include "tests/shell/minigames/StepBoardsFixture.h"

using namespace minigame_test;

namespace {

constexpr int32_t kOrigamiId = 112;

struct OrigamiTest : StepBoardsTest {
    CDialogOrigami* Open(cCustomer* first, int32_t variant = 0) {
        return Show(new CDialogOrigami("dlgOrigami", kOrigamiId, first, nullptr, nullptr, variant));
    }
    // Clicks every idle spot of the current step, then lets them pop away.
    static void CleanStep(CDialogOrigami& d) {
        std::vector<std::pair<int32_t, int32_t>> at;
        for (const cFoldPoint& s : d.GetSpots())
            if (s.state == cFoldPoint::kIdle) at.push_back({s.x, s.y});
        for (const auto& [x, y] : at) Click(d, x, y);
        Tick(d, 26);
    }
    // A click beside the spots, then the pause and the fading of the step's spots.
    static void LoseStep(CDialogOrigami& d) {
        Click(d, 10, 10);
        Tick(d, 61 + 61);
    }
    int32_t LitMarkers(const CDialogOrigami& d) {
        int32_t lit = 0;
        for (const cStepMarker& m : d.GetMarkers())
            if (m.GetState() == cStepMarker::kLit || m.GetState() == cStepMarker::kLighting) ++lit;
        return lit;
    }
    level_test::FakeLevelObject object{kObjCustomer, nullptr};
};

}  // namespace

TEST_F(OrigamiTest, TheStepsAreReadWithTheirSpotsAndBadFilesAreRefused) {
    auto* boat = dynamic_cast<cOrigamiProto*>(FindProtoByName("mini_origami0"));
    ASSERT_NE(boat, nullptr);
    ASSERT_EQ(boat->steps.size(), 4u);
    EXPECT_TRUE(boat->IsPlayable());
    EXPECT_TRUE(boat->Problem().empty());
    EXPECT_EQ(boat->steps[0].x, 40);  // image_x + offset x
    EXPECT_EQ(boat->steps[0].y, 45);
    EXPECT_EQ(boat->steps[1].spots.size(), 2u);
    EXPECT_EQ(boat->steps[2].spots.size(), 1u);
    EXPECT_TRUE(boat->steps[3].spots.empty());
    EXPECT_EQ(boat->moneyX, 700.0f);
    EXPECT_EQ(boat->LowerPath(), "data\\mini\\origami0.ini");

    auto* odd = dynamic_cast<cOrigamiProto*>(FindProtoByName("mini_origami1"));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->LowerPath(), "data\\mini\\origami1.ini");
    ASSERT_EQ(odd->steps.size(), 3u);
    // A 0/0 pair ends the list; a pair with one value is a spot.
    EXPECT_EQ(odd->steps[0].spots.size(), 1u);
    ASSERT_EQ(odd->steps[1].spots.size(), 1u);
    EXPECT_EQ(odd->steps[1].spots[0].y, 7);
    // The finished work is never clicked: its spots are dropped, with a message.
    EXPECT_TRUE(odd->steps[2].spots.empty());
    EXPECT_NE(odd->Problem().find("last step"), std::string::npos);
    EXPECT_TRUE(odd->IsPlayable());

    auto* single = dynamic_cast<cOrigamiProto*>(FindProtoByName("mini_origami2"));
    ASSERT_NE(single, nullptr);
    EXPECT_FALSE(single->IsPlayable());
    EXPECT_NE(single->Problem().find("fewer than two steps"), std::string::npos);

    cOrigamiProto empty;
    empty.Load("data\\mini\\missing.ini", 0.0f, 1.0f);
    EXPECT_TRUE(empty.steps.empty());
    EXPECT_FALSE(empty.IsPlayable());

    // The level answers the wish without a board it could never finish.
    EXPECT_EQ(FromFactory(kMiniOrigami, "dlgOrigami", kOrigamiId, 2), nullptr);
    EXPECT_EQ(FromFactory(kMiniOrigami, "dlgOrigami", kOrigamiId, 7), nullptr);
    EXPECT_NE(dynamic_cast<CDialogOrigami*>(FromFactory(kMiniOrigami, "dlgOrigami", kOrigamiId, 1).get()), nullptr);
}

TEST_F(OrigamiTest, SpotsStandOnTheStepPictureOverTheBack) {
    CDialogOrigami* d = Open(AddCustomer("cat", 1));
    // back (500, 60) + image (30, 40) + offset (10, 5) + spot.
    ASSERT_EQ(d->GetSpots().size(), 2u);
    EXPECT_EQ(d->GetSpots()[0].x, 560);
    EXPECT_EQ(d->GetSpots()[0].y, 125);
    EXPECT_EQ(d->GetSpots()[1].x, 640);
    EXPECT_EQ(d->GetMarkers().size(), 4u);
    EXPECT_EQ(LitMarkers(*d), 1);
    EXPECT_EQ(d->GetGrade(0), 2);
    // The hit box is the spot picture round the centre, its bottom edge included.
    Move(*d, 550, 115);
    EXPECT_EQ(d->GetHoveredSpot(), 0);
    Move(*d, 570, 125);
    EXPECT_EQ(d->GetHoveredSpot(), -1);
    Move(*d, 569, 135);
    EXPECT_EQ(d->GetHoveredSpot(), 0);
    Move(*d, 560, 136);
    EXPECT_EQ(d->GetHoveredSpot(), -1);
}

struct GameCase {
    const char* name;
    std::vector<bool> clean;  // per step with spots: clicked cleanly, or lost by a wrong click
    int32_t grade;       // as the board leaves it
    int32_t finalGrade;  // as the customer takes it
    int32_t reward;           // clean steps
    int32_t litMarkers;
};

TEST_F(OrigamiTest, TheGradeFollowsTheCleanStepsAgainstTheMistakes) {
    const GameCase cases[] = {
        {"perfect", {true, true, true}, 3, 4, 3, 4},
        {"one mistake in the second step", {true, false, true}, 2, 2, 2, 3},
        {"two mistakes", {false, false, true}, 1, 0, 1, 2},
    };
    for (const GameCase& c : cases) {
        SCOPED_TRACE(c.name);
        QueueRequest(kMiniOrigami, &object);
        CDialogOrigami* d = Open(AddCustomer("cat", 2));
        for (bool clean : c.clean) {
            ASSERT_NE(d->GetPhase(), CDialogOrigami::kFinishedWork);
            if (clean) CleanStep(*d);
            else LoseStep(*d);
            // Past the cross-fade.
            Tick(*d, 31);
        }
        EXPECT_EQ(d->GetStepIndex(), 3);
        EXPECT_EQ(d->GetPhase(), CDialogOrigami::kFinishedWork);
        EXPECT_EQ(d->GetReward(0), c.reward);
        EXPECT_EQ(LitMarkers(*d), c.litMarkers);
        ASSERT_GT(RunUntilClosed(*d, kOrigamiId), 0);
        const int32_t bonus = c.finalGrade > 2 ? 1 : (c.finalGrade == 2 ? 0 : -1);
        EXPECT_EQ(object.service, (std::vector<int>{c.finalGrade, -1, c.grade, (2 + bonus) * c.reward}));
        object.service.clear();
        services.Flush();
    }
}

TEST_F(OrigamiTest, AWrongClickFreezesClicksUntilTheStepHasFadedAndTheCrossFadeTakesClicks) {
    CDialogOrigami* d = Open(AddCustomer("cat", 1));
    const cFoldPoint first = d->GetSpots()[0];
    Click(*d, 10, 10);
    EXPECT_EQ(d->GetMistakes(), 1);
    EXPECT_EQ(d->GetPhase(), CDialogOrigami::kWrongPause);
    // Frozen: neither a spot nor empty space counts.
    Click(*d, first.x, first.y);
    Click(*d, 10, 10);
    EXPECT_EQ(d->GetMistakes(), 1);
    EXPECT_EQ(d->GetSpots()[0].state, cFoldPoint::kIdle);
    Tick(*d, 61);
    EXPECT_EQ(d->GetPhase(), CDialogOrigami::kPlaying);
    for (const cFoldPoint& s : d->GetSpots()) EXPECT_EQ(s.state, cFoldPoint::kFading);
    // Still frozen while the spots fade.
    Click(*d, 10, 10);
    EXPECT_EQ(d->GetMistakes(), 1);
    Tick(*d, 61);
    EXPECT_EQ(d->GetStepIndex(), 1);
    EXPECT_EQ(d->GetPhase(), CDialogOrigami::kCrossFade);
    EXPECT_FALSE(d->IsPaused());
    // The next step's spots take clicks during the cross-fade.
    const cFoldPoint next = d->GetSpots()[0];
    Click(*d, next.x, next.y);
    EXPECT_EQ(d->GetSpots()[0].state, cFoldPoint::kPopping);
    EXPECT_EQ(d->GetMistakes(), 1);
}

TEST_F(OrigamiTest, ASecondClickOnAPoppingSpotRestartsItWithoutAMistake) {
    CDialogOrigami* d = Open(AddCustomer("cat", 1));
    const cFoldPoint spot = d->GetSpots()[0];
    Click(*d, spot.x, spot.y);
    Tick(*d, 10);
    EXPECT_EQ(d->GetSpots()[0].timer, 100);
    d->MouseDown(spot.x, spot.y, 1);
    d->MouseUp(spot.x, spot.y, 1);
    EXPECT_EQ(d->GetSpots()[0].state, cFoldPoint::kPopping);
    EXPECT_EQ(d->GetSpots()[0].timer, 0);
    EXPECT_EQ(d->GetMistakes(), 0);
}

TEST_F(OrigamiTest, AClickOnceTheFinishedWorkIsCurrentIsIgnoredAndTheBoardCloses) {
    QueueRequest(kMiniOrigami, &object);
    CDialogOrigami* d = Open(AddCustomer("cat", 1));
    CleanStep(*d);
    Tick(*d, 31);
    CleanStep(*d);
    Tick(*d, 31);
    // The last spot pops; the update that removes it makes the finished work current, and a
    // click right then (before the next update ends the game) must not start a pause.
    const cFoldPoint last = d->GetSpots()[0];
    Click(*d, last.x, last.y);
    while (d->GetPhase() != CDialogOrigami::kFinishedWork) d->Update();
    EXPECT_FALSE(d->IsPlayOver());
    Click(*d, 10, 10);
    EXPECT_EQ(d->GetMistakes(), 0);
    EXPECT_EQ(d->GetPhase(), CDialogOrigami::kFinishedWork);
    ASSERT_GT(RunUntilClosed(*d, kOrigamiId, 400), 0);
    EXPECT_EQ(object.service[0], 4);
}

TEST_F(OrigamiTest, AForcedEndMarksTheCustomerWrongAndDrawingLeavesTheWorldsGeneratorAlone) {
    CDialogOrigami* d = Open(AddCustomer("cat", 1));
    Click(*d, 10, 10);
    ExpectDrawingLeavesTheWorldsGenerator(*d, 5);
    d->ForceFinish();
    EXPECT_EQ(d->GetGrade(0), 0);
    EXPECT_FALSE(d->AppliesResult());
    Click(*d, 10, 10);
    EXPECT_EQ(d->GetMistakes(), 1);
}
