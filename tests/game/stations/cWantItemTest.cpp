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
    Seat(table, 0, 2.0f);
    Seat(table, 1, 4.5f);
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
    Seat(station, 0, 5.0f);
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

TEST_F(WantItemTest, TheBubbleGrowsInThenStandsAtItsSize) {
    StartLevel();
    // A station without portions draws only its bubble, centred on screen (110, 20).
    cChargeItem* station = Make<cChargeItem>("charge", "station", 0, 0, "charge_point=0\n");
    cGameAction wish;
    wish.kind = 9;
    station->SetWish(&wish, true);
    Image* bubble = Picture("want_empty");
    Image* picture = database->GetOrderImage(9);

    for (int i = 0; i < 15; ++i) station->TickWishTimer();
    // At 150 ms: half transparent, scale 0.5 * 0.5 + 0.5 + 0.45 * sin(7.068583) = 1.068.
    auto drawn = Only(DrawnBy(station), bubble);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].Width(), 60 * 1.068, 0.1);
    EXPECT_EQ(drawn[0].Alpha(), 128u);
    EXPECT_EQ(drawn[0].CentreX(), 110);
    EXPECT_EQ(drawn[0].CentreY(), 20);

    for (int i = 0; i < 15; ++i) station->TickWishTimer();
    drawn = DrawnBy(station);
    ASSERT_EQ(Only(drawn, bubble).size(), 1u);
    EXPECT_EQ(Only(drawn, bubble)[0].Width(), 60);
    EXPECT_EQ(Only(drawn, bubble)[0].Alpha(), 255u);
    // The wish's picture sits 7 higher; no number without a queue number.
    ASSERT_EQ(Only(drawn, picture).size(), 1u);
    EXPECT_EQ(Only(drawn, picture)[0].CentreY(), 13);
    EXPECT_TRUE(Only(drawn, Picture("want_order")).empty());

    // Highlighted it stands 1.3 times as large and is lit in a second pass.
    station->SetFlag(kFlagHighlight, true);
    drawn = Only(DrawnBy(station), bubble);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].Width(), 78);
    EXPECT_EQ(drawn[1].mode, 5);
    EXPECT_EQ(drawn[1].colour, 0xFF646464u);

    // Queued: the number cell at (+20, -20); finished: "wait" in place of the picture.
    station->SetFlag(kFlagHighlight, false);
    station->OnWishQueued(3, false);
    drawn = DrawnBy(station);
    ASSERT_EQ(Only(drawn, Picture("want_order")).size(), 1u);
    EXPECT_EQ(Only(drawn, Picture("want_order"))[0].CentreX(), 130);
    station->FinishWish();
    drawn = DrawnBy(station);
    EXPECT_EQ(Only(drawn, Picture("wait")).size(), 1u);
    EXPECT_TRUE(Only(drawn, picture).empty());

    // No bubble without a level.
    game.reset();
    EXPECT_TRUE(Only(DrawnBy(station), bubble).empty());
}

TEST_F(WantItemTest, TipCoinsEmptyWhileTheWishWaits) {
    StartLevel();
    cChargeItem* station = Make<cChargeItem>("charge", "station", 0, 0, "charge_point=0\n");
    Seat(station, 0, 2.0f);
    cGameAction wish;
    wish.kind = 2;
    station->SetWish(&wish, true);
    for (int i = 0; i < 30; ++i) station->TickWishTimer();
    // Two coins of 10 centred on x 110 below the bubble (y 20 + 25); 1.5 of them left.
    for (int i = 0; i < 500; ++i) station->Update();
    const auto coins = Only(DrawnBy(station), Picture("bonus_money"));
    ASSERT_EQ(coins.size(), 2u);
    EXPECT_EQ(coins[0].CentreX(), 105);
    EXPECT_EQ(coins[0].CentreY(), 45);
    EXPECT_EQ(coins[0].Width(), 10);
    EXPECT_EQ(coins[1].left, 110);
    EXPECT_EQ(coins[1].Width(), 5);
}

}  // namespace
