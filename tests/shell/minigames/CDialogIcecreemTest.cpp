// The ice cream board: the bands under the arrow, the wanted flavour, the one click that
// decides, the scoop the board waits for, and forced ends.
#include <set>

#include "game/proto/cIcecreemProto.h"
#include "shell/minigames/CDialogIcecreem.h"
#include "tests/shell/minigames/IceKaraokeMoneyFixture.h"

using namespace minigame_test;

namespace {

constexpr int32_t kIceId = 125;

struct IcecreemTest : IceKaraokeMoneyTest {
    CDialogIcecreem* Open(cCustomer* first, cCustomer* second = nullptr) {
        return Show(new CDialogIcecreem("dlgIcecreem", kIceId, first, second, nullptr));
    }
    // Updates until the station of the colour is lit (or is not, with `lit` false).
    static bool WaitForLit(CDialogIcecreem& ice, int32_t colour, bool lit = true) {
        for (int i = 0; i < 1000; ++i) {
            if ((ice.GetLitColour() == colour) == lit) return true;
            ice.Update();
        }
        return false;
    }
    level_test::FakeLevelObject customer{kObjCustomer, nullptr};
};

}  // namespace

TEST_F(IcecreemTest, TheBoardLoadsItsPrototype) {
    auto* proto = dynamic_cast<cIcecreemProto*>(FindProtoByName("mini_icecreem"));
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->colours[2].x, 700.0f);
    EXPECT_EQ(proto->colours[3].pos, 200);
    EXPECT_EQ(proto->cloudCy, 80.0f);
    EXPECT_EQ(proto->arrowPeriod, 1000);
    ASSERT_NE(proto->button, nullptr);
    EXPECT_EQ(proto->button->GetCellHeight(), 40);  // idle, lit, pressed
}

TEST_F(IcecreemTest, TheArrowLightsTheBandItPointsAt) {
    CDialogIcecreem* ice = Open(AddCustomer("cat", 1));
    // Bands end at 50, 100, 150 and 200 on a bar 200 px wide.
    const std::pair<float, int32_t> cases[] = {{0.0f, 0}, {49.9f, 0}, {50.0f, 1}, {120.0f, 2}, {199.0f, 3}, {200.0f, 3}};
    for (const auto& [offset, colour] : cases) EXPECT_EQ(ice->BandAt(offset), colour) << offset;
    // The arrow starts in the middle and swings over the whole bar within one period.
    EXPECT_EQ(ice->GetStations()[0].lit, ice->GetLitColour() == 0);
    float low = 1e9f, high = -1e9f;
    std::set<int32_t> lit;
    for (int i = 0; i < 100; ++i) {
        ice->Update();
        low = std::min(low, ice->ArrowOffset());
        high = std::max(high, ice->ArrowOffset());
        lit.insert(ice->GetLitColour());
        int litStations = 0;
        for (const cIceStation& s : ice->GetStations()) litStations += s.lit ? 1 : 0;
        ASSERT_EQ(litStations, 1);
        EXPECT_TRUE(ice->GetStations()[size_t(ice->GetLitColour())].lit);
    }
    EXPECT_NEAR(low, 0.0f, 0.1f);
    EXPECT_NEAR(high, 200.0f, 0.1f);
    EXPECT_EQ(lit.size(), 4u);
}

TEST_F(IcecreemTest, TheWantedFlavourIsTheSecondOfTwoDraws) {
    sRand copy = gRand;
    copy.Next(4);
    const int32_t expected = copy.Next(4);
    CDialogIcecreem* ice = Open(AddCustomer("cat", 1));
    EXPECT_EQ(ice->GetWantedColour(), expected);
}

TEST_F(IcecreemTest, AClickOnTheWantedFlavourEarnsTheTip) {
    QueueRequest(kMiniIcecreem, &customer);
    CDialogIcecreem* ice = Open(AddCustomer("cat", 2));
    const int32_t wanted = ice->GetWantedColour();
    ASSERT_TRUE(WaitForLit(*ice, wanted));
    // While the arrow rests on the wish the portrait is delighted.
    EXPECT_EQ(ice->GetGrade(0), 3);
    Click(*ice, 10, 10);  // anywhere
    EXPECT_EQ(ice->GetResult(), CDialogIcecreem::kRight);
    EXPECT_EQ(ice->GetReward(0), 20);
    EXPECT_TRUE(ice->GetStations()[size_t(wanted)].pressed);
    // The arrow stops; the board waits for the scoop (250 ms) before it shows the result.
    const float offset = ice->ArrowOffset();
    for (int i = 0; i < 24; ++i) {
        ice->Update();
        EXPECT_FALSE(ice->ResultsSet()) << i;
    }
    EXPECT_EQ(ice->ArrowOffset(), offset);
    ice->Update();
    ice->Update();
    EXPECT_EQ(ice->GetStations()[size_t(wanted)].state, cIceStation::kServed);
    EXPECT_TRUE(ice->ResultsSet());
    EXPECT_EQ(ice->GetGrade(0), 4);
    ASSERT_GT(RunUntilClosed(*ice, kIceId), 0);
    // Both grades are set; only the present customer's is folded.
    EXPECT_EQ(customer.service, (std::vector<int>{4, -1, 3, (2 + 1) * 20}));
}

TEST_F(IcecreemTest, AClickOnAnotherFlavourEndsWithoutATipAndASecondClickChangesNothing) {
    QueueRequest(kMiniIcecreem, &customer);
    CDialogIcecreem* ice = Open(AddCustomer("cat", 2));
    const int32_t wanted = ice->GetWantedColour();
    ASSERT_TRUE(WaitForLit(*ice, wanted, false));
    const int32_t served = ice->GetLitColour();
    EXPECT_EQ(ice->GetGrade(0), 1);
    Click(*ice, 700, 500);
    EXPECT_EQ(ice->GetResult(), CDialogIcecreem::kWrong);
    EXPECT_EQ(ice->GetReward(0), 0);
    // The second click, also once the arrow would have reached the wish.
    ASSERT_TRUE(WaitForLit(*ice, served));
    for (int i = 0; i < 5; ++i) {
        ice->Update();
        Click(*ice, 700, 500);
    }
    EXPECT_EQ(ice->GetResult(), CDialogIcecreem::kWrong);
    EXPECT_EQ(ice->GetLitColour(), served);
    for (int32_t c = 0; c < CDialogIcecreem::kStations; ++c)
        EXPECT_EQ(ice->GetStations()[size_t(c)].pressed, c == served);
    ASSERT_GT(RunUntilClosed(*ice, kIceId), 0);
    EXPECT_EQ(customer.service, (std::vector<int>{0, -1, 1, 0}));
}

TEST_F(IcecreemTest, APairSharesTheGradeAndAForcedEndMarksBothWrongAndOutlivesThem) {
    CDialogIcecreem* ice = Open(AddCustomer("cat", 1), AddCustomer("dog", 1));
    ASSERT_TRUE(WaitForLit(*ice, ice->GetWantedColour()));
    EXPECT_EQ(ice->GetGrade(1), 3);
    ice->ForceFinish();
    EXPECT_EQ(ice->GetGrade(0), 0);
    EXPECT_EQ(ice->GetGrade(1), 0);
    EXPECT_FALSE(ice->AppliesResult());
    // The customers may leave the world before the board closes.
    level->customers.clear();
    owned.clear();
    // Neither a click nor the arrow changes the verdict now.
    Click(*ice, 700, 500);
    for (int i = 0; i < 30; ++i) ice->Update();
    EXPECT_EQ(ice->GetResult(), CDialogIcecreem::kPlaying);
    EXPECT_EQ(ice->GetGrade(0), 0);
    EXPECT_GT(RunUntilClosed(*ice, kIceId), 0);
}

TEST_F(IcecreemTest, ASwingPeriodOfZeroIsTakenAsTheShortestSwing) {
    for (const char* period : {"0", "-5", ""}) {
        SCOPED_TRACE(period);
        dir.WriteFile("data/mini/still.ini", std::string("[arrow]\nperiod=") + period + "\n");
        FreeIniCache();
        cIcecreemProto proto;
        proto.Load("data\\mini\\still.ini", 0.0f, 1.0f);
        EXPECT_EQ(proto.arrowPeriod, cIcecreemProto::kMinArrowPeriod);
    }
}
