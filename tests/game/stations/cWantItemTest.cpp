// Want items: wish states through the service protocol, tips, the bubble's hit area and its
// drawing as it grows in.
#include "game/stations/cWantItem.h"

#include <gtest/gtest.h>

#include "game/stations/cChargeItem.h"
#include "game/stations/cTable.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "tests/game/stations/StationTestSupport.h"

using station_test::StationFixture;

namespace {

class WantItemTest : public StationFixture {};

TEST_F(WantItemTest, WishStatesFollowTheServiceProtocol) {
    StartLevel();
    cTable* table = Make<cTable>("table", "table2");
    EXPECT_FALSE(table->IsWaitingForWaiter());
    table->SetWish(Action("clean"), true);
    EXPECT_EQ(table->GetWishState(), kWantWishing);
    EXPECT_TRUE(table->IsWaitingForWaiter());
    EXPECT_FALSE(table->IsCancellable());

    // Clicked: queued for the waiter, then cancelled by a second click.
    ASSERT_TRUE(game->QueueWaiterTask(table));
    EXPECT_EQ(table->GetWishState(), kWantServing);
    EXPECT_EQ(table->GetQueueNumber(), 1);
    EXPECT_TRUE(table->IsQueuedForWaiter());
    EXPECT_TRUE(table->IsCancellable());
    game->RemoveWaiterTask(table, 1, false);
    EXPECT_EQ(table->GetWishState(), kWantWishing);
    EXPECT_EQ(table->GetQueueNumber(), 0);

    // Queued again with a minigame; the waiter arrives; the service finishes the wish.
    table->OnWishQueued(2, true);
    EXPECT_EQ(table->GetWishState(), kWantQueued);
    EXPECT_FALSE(table->IsQueuedForWaiter());
    table->OnWaiterArrived();
    EXPECT_EQ(table->GetWishState(), kWantWaiterHere);
    table->FinishWish();
    EXPECT_EQ(table->GetWishState(), kWantFinished);
    EXPECT_TRUE(table->HasFinishedWish());
    EXPECT_EQ(table->GetFinishedWish(), Action("clean"));
    EXPECT_EQ(table->GetQueueNumber(), 0);
    table->ClearWish();
    EXPECT_EQ(table->GetWishState(), kWantNone);
    EXPECT_FALSE(table->HasFinishedWish());
    EXPECT_EQ(table->GetWish(), nullptr);
}

TEST_F(WantItemTest, ACompletedWishIsScoredWithTheTableTip) {
    StartLevel();
    cTable* table = Make<cTable>("table", "table2");
    Seat(table, "customer0")->moodLevel = 2;
    Seat(table, "customer1")->moodLevel = 4;
    table->TakeOrder(Action("serve_food"));
    EXPECT_EQ(table->GetBonusHearts(), 6);
    for (int i = 0; i < 100; ++i) table->Update();
    EXPECT_EQ(table->GetBonusTimer(), 59000);
    EXPECT_EQ(table->GetBonus(), 59000 * 25 / 10000);
    ASSERT_TRUE(game->QueueWaiterTask(table));
    table->CompleteWish();
    // Both customers earn the wish's 10 points, and the table adds its tip.
    EXPECT_EQ(game->levelScore, 2 * 10 + 147);
    EXPECT_EQ(table->GetWish(), nullptr);
    EXPECT_EQ(table->GetBonus(), 0);
    EXPECT_TRUE(game->tasks.taskQueue.empty());
}

TEST_F(WantItemTest, TipsAreForWishesOtherThanSeatingBillsChargingAndCleaning) {
    StartLevel();
    cChargeItem* station = Make<cChargeItem>("charge", "station", 0, 0, "charge_point=2\n");
    Seat(station, "customer0")->moodLevel = 5;
    const struct {
        int kind;
        int hearts;
    } cases[] = {{0, 0}, {1, 5}, {2, 5}, {7, 0}, {8, 0}, {9, 0}, {11, 0}, {17, 5}};
    for (const auto& c : cases) {
        cGameAction wish;
        wish.kind = c.kind;
        station->SetWish(&wish, true);
        EXPECT_EQ(station->GetBonusHearts(), c.hearts) << c.kind;
        EXPECT_EQ(station->GetBonusTimer(), c.hearts * 10000) << c.kind;
        // Without reset the tip runs on.
        station->SetWish(&wish, false);
        EXPECT_EQ(station->GetBonusHearts(), c.hearts) << c.kind;
    }
    station->SetWish(nullptr, true);
}

TEST_F(WantItemTest, OnlyAWaitingOrCancellableBubbleIsHitInALevel) {
    world->SetCamera(Vector2(0, 0), Vector2(200, 200), 1.0f);
    cChargeItem* station = Make<cChargeItem>("charge", "station", 0, 0, "charge_point=2\n");
    cGameAction wish;
    wish.kind = 9;
    station->SetWish(&wish, true);
    // The bubble (60 x 50) is centred on (10, -80).
    const Vector2 probe(1, 1);
    EXPECT_FALSE(station->HitTest(Vector2(10, -80), 16, probe));  // no level
    StartLevel();
    const struct {
        float x, y;
        bool highlighted, hit;
    } cases[] = {{10, -80, false, true}, {38, -60, false, true}, {42, -80, false, false},
                 {10, -108, false, false}, {42, -80, true, true}, {10, -108, true, true}};
    for (const auto& c : cases) {
        station->SetFlag(kFlagHighlight, c.highlighted);
        EXPECT_EQ(station->HitTest(Vector2(c.x, c.y), 16, probe), c.hit) << c.x << "," << c.y;
    }
    station->SetFlag(kFlagHighlight, false);
    station->OnWishQueued(1, true);  // waiting for its minigame: neither waiting nor cancellable
    EXPECT_FALSE(station->HitTest(Vector2(10, -80), 16, probe));
    station->OnServiceStarted();
    EXPECT_TRUE(station->HitTest(Vector2(10, -80), 16, probe));
}

class BubbleDrawTest : public WantItemTest {
protected:
    void SetUp() override {
        WantItemTest::SetUp();
        world->SetCamera(Vector2(0, 0), Vector2(200, 200), 1.0f);
        Paint("want_empty", 0xFFFF0000u);
        Paint("charge", 0xFF0000FFu);
    }
    void Paint(const char* name, uint32_t colour) {
        MemoryImage* image = database->GetCommonImage(std::string("DATA\\ORDERS\\") + name + ".tga");
        if (image == nullptr) image = database->GetOrderImage(9);
        ASSERT_NE(image, nullptr) << name;
        const std::vector<uint32_t> pixels(size_t(image->GetWidth() * image->GetHeight()), colour);
        image->SetBits(pixels.data(), image->GetWidth(), image->GetHeight(), true);
    }
    // Draws the station onto black and returns the pixel at the screen point.
    std::vector<uint32_t> DrawAt(cObject* o) {
        std::vector<uint32_t> pixels(200 * 200, 0xFF000000u);
        MemoryImage target;
        target.SetBits(pixels.data(), 200, 200, true);
        Graphics g(&target);
        RgbaColor white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                              {255, 255, 255, 255}};
        o->Draw(&g, white, 0);
        return std::vector<uint32_t>(target.GetBits(), target.GetBits() + 200 * 200);
    }
    static uint32_t Red(const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y * 200 + x)] >> 16 & 0xFF; }
    static uint32_t Blue(const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y * 200 + x)] & 0xFF; }
};

TEST_F(BubbleDrawTest, TheBubbleGrowsInThenStandsAtItsSize) {
    StartLevel();
    // A station without portions: only its bubble is drawn, centred on screen (110, 20).
    cChargeItem* station = Make<cChargeItem>("charge", "station", 0, 0, "charge_point=0\n");
    cGameAction wish;
    wish.kind = 9;
    station->SetWish(&wish, true);
    auto p = DrawAt(station);
    EXPECT_EQ(Red(p, 110, 30), 0u);  // grown to nothing yet

    for (int i = 0; i < 15; ++i) station->TickWishTimer();
    p = DrawAt(station);
    // At 150 ms: half transparent, scale 0.5 * 0.5 + 0.5 + 0.45 * sin(7.068583) = 1.07.
    EXPECT_NEAR(double(Red(p, 110, 40)), 128.0, 3.0);
    EXPECT_GT(Red(p, 110 + 31, 20), 0u);     // beyond the 30 of its own half width
    EXPECT_EQ(Red(p, 110 + 34, 20), 0u);

    for (int i = 0; i < 15; ++i) station->TickWishTimer();
    p = DrawAt(station);
    EXPECT_EQ(Red(p, 110, 40), 255u);
    EXPECT_EQ(Red(p, 110 + 28, 20), 255u);
    EXPECT_EQ(Red(p, 110 + 31, 20), 0u);
    // The wish's picture sits 7 higher: 10 x 10 centred on (110, 13).
    EXPECT_EQ(Blue(p, 110, 9), 255u);
    EXPECT_EQ(Blue(p, 110, 19), 0u);

    // Highlighted it stands 1.3 times as large (and is lit).
    station->SetFlag(kFlagHighlight, true);
    p = DrawAt(station);
    EXPECT_GT(Red(p, 110 + 36, 20), 0u);

    // No bubble without a level.
    station->SetFlag(kFlagHighlight, false);
    game.reset();
    p = DrawAt(station);
    EXPECT_EQ(Red(p, 110, 40), 0u);
}

}  // namespace
