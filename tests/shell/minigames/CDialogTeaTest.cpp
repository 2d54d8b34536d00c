// The tea board: dealing the groups on the arc, choosing by mouse, mistakes and the pause,
// the flight into the pot, grading, the ignored clicks, data the board refuses.
#include <algorithm>
#include <cmath>

#include "game/proto/cTeaProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/app/ShellFactories.h"
#include "shell/minigames/CDialogTea.h"
#include "tests/shell/minigames/FoodBoardsFixture.h"

using namespace food_boards_test;

namespace {

// Plays the tea board on the fixture's data, where four groups of choices are dealt on an arc and
// one choice of each is wanted. A right click sends the choice flying to the pot, after which the
// next group appears or the game is done; a wrong one brings a pause and leaves the same group to
// be chosen. Clicks count only while the board is choosing and nothing flies, so the helpers
// update the board until that holds before they click.
constexpr int32_t kTeaId = 111;

struct TeaTest : FoodBoardsTest {
    CDialogTea* Open(cCustomer* customer) { return Show(new CDialogTea("dlgTea", kTeaId, customer, nullptr, nullptr)); }
    // Gives the first idle item that is, or is not, the wanted choice, or null when there is none.
    // Items already flying or vanishing are passed over because they are not idle.
    static const cTeaItem* Find(const CDialogTea& tea, bool wanted) {
        for (const cTeaItem& item : tea.GetItems())
            if (item.state == cTeaItem::kIdle && (item.choice->index == tea.GetWantedIndex()) == wanted) return &item;
        return nullptr;
    }
    // Both parts are needed for a click to count, so the phase alone is not taken as a sign that
    // the board is ready.
    static bool Choosing(const CDialogTea& tea) {
        return tea.GetPhase() == CDialogTea::kChoosing && tea.GetInFlight() == nullptr;
    }
    // Picks the wanted choice and waits until the next group can be chosen (or the game ends).
    void ChooseRight(CDialogTea& tea) {
        // A failed ASSERT leaves the function it stands in, which must therefore return void; the
        // helpers report failures this way and return no value.
        ASSERT_TRUE(UpdateUntil(tea, [&] { return Choosing(tea); }));
        // Remembered before the click, so that the wait below ends with a later group's choices.
        // After the last group no other comes, and kDone ends the wait instead.
        const int32_t group = tea.GetGroup();
        ClickCentre(tea, Find(tea, true));
        ASSERT_NE(tea.GetInFlight(), nullptr);
        ASSERT_TRUE(UpdateUntil(tea, [&] {
            return tea.GetPhase() == CDialogTea::kDone || (tea.GetGroup() != group && Choosing(tea));
        }));
    }
    // One mistake: a wrong choice, or empty space; then the pause ends.
    void ChooseWrong(CDialogTea& tea, bool emptySpace) {
        ASSERT_TRUE(UpdateUntil(tea, [&] { return Choosing(tea); }));
        // The lowest choice is centred at (600, 500) and reaches down to 530, so (600, 700) hits
        // nothing.
        if (emptySpace) Click(tea, 600, 700);
        else ClickCentre(tea, Find(tea, false));
        EXPECT_EQ(tea.GetPhase(), CDialogTea::kWrongPause);
        ASSERT_TRUE(UpdateUntil(tea, [&] { return Choosing(tea); }));
    }
};

}  // namespace

TEST_F(TeaTest, TheBoardLoadsItsGroupsAndFormula) {
    auto* proto = dynamic_cast<cTeaProto*>(FindProtoByName("mini_tea"));
    ASSERT_NE(proto, nullptr);
    for (const auto& group : proto->groups) EXPECT_EQ(group.size(), 3u);
    // The wanted index for each group, in the order the groups are played: tea, dobavka, sugar,
    // spoon.
    EXPECT_EQ(proto->formula, (std::array<int32_t, 4>{1, 0, 2, 1}));
    EXPECT_EQ(proto->radiusH, 200.0f);
    EXPECT_EQ(proto->g, 200);
    ASSERT_NE(proto->fill, nullptr);
    // The fill picture is 160 high and holds four cells, one for each group.
    EXPECT_EQ(proto->fill->GetCellHeight(), 40);
    EXPECT_TRUE(proto->IsPlayable());
}

TEST_F(TeaTest, TheChoicesStandOnTheLowerArcInRandomOrder) {
    CDialogTea* tea = Open(AddCustomer("cat", 1));
    std::vector<std::pair<float, float>> places;
    std::vector<int32_t> order;
    for (const cTeaItem& item : tea->GetItems()) {
        places.push_back({item.x, item.y});
        order.push_back(item.choice->index);
    }
    // The sine and cosine of 45 degrees are both the root of one half, so d is about 141.42. With
    // y growing downwards, the three choices stand at 45, 90 and 135 degrees: about (741.42,
    // 441.42), (600, 500) and (458.58, 441.42), from right to left.
    const float d = 200.0f * std::sqrt(0.5f);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_NEAR(places[0].first, 600.0f + d, 0.01f);
    EXPECT_NEAR(places[0].second, 300.0f + d, 0.01f);
    EXPECT_NEAR(places[1].first, 600.0f, 0.01f);
    EXPECT_NEAR(places[1].second, 500.0f, 0.01f);
    EXPECT_NEAR(places[2].first, 600.0f - d, 0.01f);
    // Every choice once.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(TeaTest, AGroupOfOneChoiceStandsAt45Degrees) {
    std::string ini = TeaIni(1);
    // With one tea choice the only index is 0, while the fixture's formula wants 1, and such a
    // board would be refused. The wanted index is lowered to match.
    ini.replace(ini.find("tea=1\n"), 6, "tea=0\n");
    WriteBoards(ini, kBentoIni, kBlenderIni + BlenderItems());
    // The customer is added after WriteBoards, which replaces the level and the prototypes.
    CDialogTea* tea = Open(AddCustomer("cat", 1));
    ASSERT_EQ(tea->GetItems().size(), 1u);
    const float d = 200.0f * std::sqrt(0.5f);
    EXPECT_NEAR(tea->GetItems().front().x, 600.0f + d, 0.01f);
    EXPECT_NEAR(tea->GetItems().front().y, 300.0f + d, 0.01f);
}

// One row of mistakes and what they must lead to. Both kinds of mistake weigh the same: none gives
// grade 3, one gives 2, two or more give 1. The level receives these as 4, 2 and 0, and a single
// mistake already costs the whole reward.
struct GradeCase {
    int wrongChoices;
    int emptyClicks;
    int32_t grade;      // after play
    int32_t folded;     // reported to the level
    int32_t reward;     // reward[0]
    int32_t levelCoins; // at mood level 2
};

TEST_F(TeaTest, TheMistakesSetTheGradeAndTheReward) {
    const GradeCase cases[] = {
        {0, 0, 3, 4, 20, (2 + 1) * 20},
        {1, 0, 2, 2, 0, 0},
        {0, 1, 2, 2, 0, 0},
        {1, 1, 1, 0, 0, 0},
        {2, 1, 1, 0, 0, 0},
    };
    for (const GradeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wrongChoices << " wrong, " << c.emptyClicks << " empty");
        // A new object for each row, so that its service holds this game's report alone. It has to
        // outlive the run until the board closes, when the report arrives.
        level_test::FakeLevelObject object(kObjCustomer, nullptr);
        QueueRequest(kMiniTea, &object);
        CDialogTea* tea = Open(AddCustomer("cat", 2));
        for (int group = 0; group < 4; ++group) {
            // The mistakes are made in the second and third groups. They do not move the board on,
            // so ChooseRight still finds the same group waiting.
            if (group == 1)
                for (int i = 0; i < c.wrongChoices; ++i) ChooseWrong(*tea, false);
            if (group == 2)
                for (int i = 0; i < c.emptyClicks; ++i) ChooseWrong(*tea, true);
            ChooseRight(*tea);
        }
        EXPECT_EQ(tea->GetMistakes(), c.wrongChoices + c.emptyClicks);
        EXPECT_EQ(tea->GetPhase(), CDialogTea::kDone);
        EXPECT_EQ(tea->GetGrade(0), c.grade);
        EXPECT_EQ(tea->GetReward(0), c.reward);
        EXPECT_EQ(tea->GetResult(), c.wrongChoices + c.emptyClicks == 0 ? 1 : -1);
        ASSERT_GT(RunUntilClosed(*tea, kTeaId), 0);
        // The second grade is the board's own (no second customer to fold it for).
        EXPECT_EQ(object.service, (std::vector<int>{c.folded, -1, c.grade, c.levelCoins}));
        services.Flush();
    }
}

TEST_F(TeaTest, ClicksAreIgnoredWhileChoicesPauseFlyVanishOrAppear) {
    CDialogTea* tea = Open(AddCustomer("cat", 1));
    ASSERT_TRUE(UpdateUntil(*tea, [&] { return Choosing(*tea); }));

    // The pause after a mistake: neither a wrong click nor the right choice counts.
    Click(*tea, 600, 700);
    ASSERT_EQ(tea->GetMistakes(), 1);
    // Far enough into the pause that a click restarting it would show: the 28 updates and the
    // limit of 5 below would then be too few.
    for (int i = 0; i < 20; ++i) tea->Update();
    Click(*tea, 600, 700);
    ClickCentre(*tea, Find(*tea, true));
    EXPECT_EQ(tea->GetMistakes(), 1);
    EXPECT_EQ(tea->GetInFlight(), nullptr);
    EXPECT_EQ(tea->GetPhase(), CDialogTea::kWrongPause);
    // The pause lasts a little over half a second.
    for (int i = 0; i < 28; ++i) tea->Update();
    EXPECT_EQ(tea->GetPhase(), CDialogTea::kWrongPause);
    ASSERT_TRUE(UpdateUntil(*tea, [&] { return Choosing(*tea); }, 5));

    // In flight, and while the others vanish.
    const cTeaItem* wrong = Find(*tea, false);
    // Copied as numbers, so the same spot can be clicked again once the choice there is vanishing.
    const int32_t wx = int32_t(wrong->x), wy = int32_t(wrong->y);
    ClickCentre(*tea, Find(*tea, true));
    ASSERT_NE(tea->GetInFlight(), nullptr);
    Click(*tea, wx, wy);
    Click(*tea, 600, 700);
    EXPECT_EQ(tea->GetMistakes(), 1);
    ASSERT_TRUE(UpdateUntil(*tea, [&] { return tea->GetPhase() == CDialogTea::kInThePot; }));
    Click(*tea, wx, wy);
    Click(*tea, 600, 700);
    EXPECT_EQ(tea->GetMistakes(), 1);
    EXPECT_EQ(tea->GetGroup(), 0);

    // The next group's choices appear.
    ASSERT_TRUE(UpdateUntil(*tea, [&] { return tea->GetGroup() == 1; }));
    ASSERT_EQ(tea->GetPhase(), CDialogTea::kAppearing);
    // The wanted choice is among these, so a click that counted would show either as a mistake or
    // as a flight.
    for (const cTeaItem& item : tea->GetItems()) Click(*tea, int32_t(item.x), int32_t(item.y));
    Click(*tea, 600, 700);
    EXPECT_EQ(tea->GetMistakes(), 1);
    EXPECT_EQ(tea->GetInFlight(), nullptr);
    EXPECT_EQ(tea->GetPhase(), CDialogTea::kAppearing);
}

TEST_F(TeaTest, ThePortraitsFollowTheHoveredChoiceAndTheFillFollowsTheGroup) {
    CDialogTea* tea = Open(AddCustomer("cat", 1));
    ASSERT_TRUE(UpdateUntil(*tea, [&] { return Choosing(*tea); }));
    // With nothing hovered the grade is 1, the same as over a wrong choice. Only the wanted choice
    // lifts it to 3, and the update after the move brings the change.
    EXPECT_EQ(tea->GetGrade(0), 1);
    const cTeaItem* right = Find(*tea, true);
    const cTeaItem* wrong = Find(*tea, false);
    tea->MouseMove(int32_t(right->x), int32_t(right->y));
    tea->Update();
    EXPECT_EQ(tea->GetGrade(0), 3);
    EXPECT_TRUE(right->hovered);
    tea->MouseMove(int32_t(wrong->x), int32_t(wrong->y));
    tea->Update();
    EXPECT_EQ(tea->GetGrade(0), 1);
    EXPECT_FALSE(right->hovered);

    std::vector<int32_t> cells{tea->GetFillCell()};
    for (int group = 0; group < 4; ++group) {
        ChooseRight(*tea);
        cells.push_back(tea->GetFillCell());
    }
    // The cell moves on with the group, from 0 to 3. The last choice has no next group, so the
    // cell stays at 3 and the value appears twice.
    EXPECT_EQ(cells, (std::vector<int32_t>{0, 1, 2, 3, 3}));
}

TEST_F(TeaTest, APressAfterThePauseCountsWhatIsUnderIt) {
    CDialogTea* tea = Open(AddCustomer("cat", 1));
    ASSERT_TRUE(UpdateUntil(*tea, [&] { return Choosing(*tea); }));
    const cTeaItem* right = Find(*tea, true);
    const int32_t rx = int32_t(right->x), ry = int32_t(right->y);
    // Pointing at the wanted choice, then a press on empty space without a move first.
    tea->MouseMove(rx, ry);
    tea->MouseDown(600, 700, 1);
    tea->MouseUp(600, 700, 1);
    // The press is judged at its own position. Had it used the choice hovered last, the wanted one
    // would have flown and no mistake been counted.
    EXPECT_EQ(tea->GetMistakes(), 1);
    ASSERT_TRUE(UpdateUntil(*tea, [&] { return Choosing(*tea); }));
    // Again no move comes first, and the press alone starts the flight, before the button is
    // released.
    tea->MouseDown(rx, ry, 1);
    EXPECT_NE(tea->GetInFlight(), nullptr);
    EXPECT_EQ(tea->GetMistakes(), 1);
}

TEST_F(TeaTest, AForcedEndMarksTheCustomerWrongAndTheLevelIgnoresIt) {
    level_test::FakeLevelObject object(kObjCustomer, nullptr);
    QueueRequest(kMiniTea, &object);
    CDialogTea* tea = Open(AddCustomer("cat", 2));
    ChooseRight(*tea);
    tea->ForceFinish();
    // Grade 0 is below the 1 that the worst finished game gives, although the one choice made here
    // was right.
    EXPECT_EQ(tea->GetGrade(0), 0);
    // The customer leaves the world while the outro runs.
    level->customers.clear();
    owned.clear();
    ASSERT_GT(RunUntilClosed(*tea, kTeaId), 0);
    // A request was queued for the object, yet a forced end reports nothing to it.
    EXPECT_TRUE(object.service.empty());
}

TEST_F(TeaTest, DrawingTheBoardNeverMovesTheWorldsGenerator) {
    CDialogTea* tea = Open(AddCustomer("cat", 1));
    ASSERT_TRUE(UpdateUntil(*tea, [&] { return Choosing(*tea); }));
    Click(*tea, 600, 700);
    // The drawing is checked during the pause after a mistake, not on the board at rest.
    ASSERT_EQ(tea->GetPhase(), CDialogTea::kWrongPause);
    ExpectDrawingLeavesTheWorldsGenerator(*tea);
}

struct RefusedCase {
    const char* what;
    std::string ini;
};

TEST_F(TeaTest, BoardsThatCannotBeFinishedAreNotOpened) {
    // The first row leaves out the dobavka group altogether. The second has a single tea choice,
    // index 0, while the formula wants index 1.
    const RefusedCase cases[] = {
        {"a group without choices", kTeaIni + TeaGroup("tea", 3) + TeaGroup("sugar", 3) + TeaGroup("spoon", 3)},
        {"a wanted choice beyond the group", TeaIni(1)},
        {"no file", ""},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBoards(c.ini, kBentoIni, kBlenderIni + BlenderItems());
        auto* proto = dynamic_cast<cTeaProto*>(FindProtoByName("mini_tea"));
        // The prototype itself still exists for bad data; the refusal comes from IsPlayable and
        // from the factory, which returns null.
        ASSERT_NE(proto, nullptr);
        EXPECT_FALSE(proto->IsPlayable());
        EXPECT_EQ(FromFactory(kMiniTea, "dlgTea", kTeaId), nullptr);
    }
    // The same factory call with good data gives a board, which shows that the nulls above come
    // from the data.
    WriteBoards(TeaIni(), kBentoIni, kBlenderIni + BlenderItems());
    EXPECT_NE(dynamic_cast<CDialogTea*>(FromFactory(kMiniTea, "dlgTea", kTeaId).get()), nullptr);
}

TEST_F(TeaTest, HostileNumbersLoadAsZeroAndGroupsStopAtTenChoices) {
    // Numbers that are not finite or far out of range load as 0, while colours are brought to the
    // nearest end of 0 to 255: 999 becomes 255 and -5 becomes 0. Twelve tea choices are written
    // and ten kept, indices 0 to 9, so the wanted index 9 is the last that exists and the board
    // stays playable.
    WriteBoards("[main]\nx=nan\ny=1e30\nradius_h=inf\nradius_v=-1e9\nr=999\ng=-5\n" + TeaGroup("tea", 12) +
                    TeaGroup("dobavka", 1) + TeaGroup("sugar", 1) + TeaGroup("spoon", 1) +
                    "[formula]\ntea=9\n[teapot]\nx=2147483647\n",
                kBentoIni, kBlenderIni + BlenderItems());
    auto* proto = dynamic_cast<cTeaProto*>(FindProtoByName("mini_tea"));
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->groups[0].size(), 10u);
    EXPECT_EQ(proto->x, 0.0f);
    EXPECT_EQ(proto->y, 0.0f);
    EXPECT_EQ(proto->radiusH, 0.0f);
    EXPECT_EQ(proto->radiusV, 0.0f);
    EXPECT_EQ(proto->r, 255);
    EXPECT_EQ(proto->g, 0);
    EXPECT_EQ(proto->teapotX, 0);
    EXPECT_TRUE(proto->IsPlayable());
}
