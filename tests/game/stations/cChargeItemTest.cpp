// Charge stations: portions and reservations per customer, recharge timing and sounds, the
// charge wish, and the portion row as drawn.
#include "game/stations/cChargeItem.h"

#include <gtest/gtest.h>

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "tests/game/stations/StationTestSupport.h"

using station_test::StationFixture;

namespace {

class ChargeItemTest : public StationFixture {
protected:
    // A station of `portions` portions of 1000 ms.
    cChargeItem* Station(int portions, const std::string& proto = "station", const std::string& icon = "") {
        std::string extra = "charge_point=" + std::to_string(portions) + "\n";
        if (!icon.empty()) extra += "charge_icon=" + icon + "\n";
        return Make<cChargeItem>("charge", proto, 0, 0, extra);
    }
    static void Run(cObject* o, int ticks) {
        for (int i = 0; i < ticks; ++i) o->Update();
    }
};

TEST_F(ChargeItemTest, RechargingTwoPortionsTakesTwoSecondsAndFinishesOnce) {
    cChargeItem* station = Station(3);
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->GetMaxCharge(), 3000);
    EXPECT_TRUE(station->IsFull());  // a station starts full
    station->TakePortion();
    station->TakePortion();
    EXPECT_EQ(station->GetCharge(), 1000);
    EXPECT_FALSE(station->HasSparePortion());
    EXPECT_FALSE(station->IsEmpty());

    station->StartRecharge();
    EXPECT_TRUE(station->IsRecharging());
    EXPECT_FALSE(station->CanReservePortion());  // not while recharging
    EXPECT_EQ(Played(station_test::kSoundStart), 1);
    EXPECT_EQ(Played(station_test::kSoundProcess), 1);
    Run(station, 199);
    EXPECT_TRUE(station->IsRecharging());
    EXPECT_EQ(station->GetCharge(), 2990);
    EXPECT_EQ(Played(station_test::kSoundFinish), 0);
    Run(station, 1);
    EXPECT_FALSE(station->IsRecharging());
    EXPECT_TRUE(station->IsFull());
    EXPECT_EQ(station->GetCharge(), 3000);
    Run(station, 50);
    EXPECT_EQ(Played(station_test::kSoundFinish), 1);
}

TEST_F(ChargeItemTest, AStationHoldingMoreThanItsMaximumDoesNotRecharge) {
    cChargeItem* station = Station(2);
    EXPECT_FALSE(station->CanAddPortion());
    station->AddPortion();  // a book given back that was never taken
    EXPECT_EQ(station->GetCharge(), 3000);
    station->StartRecharge();
    EXPECT_FALSE(station->IsRecharging());
    EXPECT_EQ(Played(station_test::kSoundStart), 0);
}

TEST_F(ChargeItemTest, ReservationsAreKeptPerCustomer) {
    cChargeItem* station = Station(3);
    cObject a, b;
    station->ReservePortion(&a);
    station->ReservePortion(&a);  // one per customer
    station->ReservePortion(&b);
    EXPECT_EQ(station->GetReserved(), 2000);
    EXPECT_TRUE(station->CanReservePortion());

    // The waiter picks up a's portion; a's wish is cancelled afterwards.
    station->TakePortion(&a);
    EXPECT_EQ(station->GetCharge(), 2000);
    EXPECT_EQ(station->GetReserved(), 1000);
    station->UnreservePortion(&a);
    EXPECT_EQ(station->GetReserved(), 1000);
    station->UnreservePortion(&b);
    station->UnreservePortion(&b);
    EXPECT_EQ(station->GetReserved(), 0);

    // Taken without a holder: the oldest reservation goes, never below none.
    station->ReservePortion(&b);
    station->TakePortion();
    EXPECT_EQ(station->GetReserved(), 0);
    EXPECT_FALSE(station->HoldsReservation(&b));
    station->TakePortion();
    station->TakePortion();
    EXPECT_EQ(station->GetCharge(), 0);  // never below empty
    EXPECT_EQ(station->GetReserved(), 0);
    EXPECT_TRUE(station->IsEmpty());
    EXPECT_FALSE(station->CanReservePortion());
}

TEST_F(ChargeItemTest, ACustomerThatLeavesGivesItsReservationBack) {
    cChargeItem* station = Station(1);
    auto* customer = new cObject();
    station->ReservePortion(customer);
    EXPECT_FALSE(station->CanReservePortion());
    customer->Kill();
    station->PruneDeadLinks();
    delete customer;
    EXPECT_EQ(station->GetReserved(), 0);
    EXPECT_TRUE(station->CanReservePortion());
}

TEST_F(ChargeItemTest, TheChargeWishIsRaisedOnlyWhereItMayBe) {
    cChargeItem* station = Station(2);
    cChargeItem* fixed = Station(2, "fixed");
    for (cChargeItem* s : {station, fixed}) s->TakePortion();

    // No level (the shop's preview world): no wish.
    Run(station, 5);
    EXPECT_EQ(station->GetWish(), nullptr);

    StartLevel();
    // While the waiter stands at the station, it asks for nothing.
    cObject waiter;
    waiter.SetTypeCode(kObjWaiter);
    station->AddChild(&waiter);
    Run(station, 5);
    EXPECT_EQ(station->GetWish(), nullptr);
    station->RemoveChild(&waiter);

    Run(station, 1);
    Run(fixed, 5);
    EXPECT_EQ(station->GetWish(), Action("recharge_books"));
    EXPECT_EQ(station->GetWishState(), kWantWishing);
    EXPECT_TRUE(station->IsWaitingForWaiter());
    EXPECT_EQ(fixed->GetWish(), nullptr);  // can_charge 0
    EXPECT_FALSE(fixed->CanRecharge());

    // Served: the recharge runs and no new wish comes while it does.
    station->StartRecharge();
    station->CompleteWish();
    Run(station, 50);
    EXPECT_EQ(station->GetWish(), nullptr);
    Run(station, 60);
    EXPECT_TRUE(station->IsFull());
    EXPECT_EQ(station->GetWish(), nullptr);
}

TEST_F(ChargeItemTest, ChargeIconNamesAndAStationWithoutChargeTime) {
    const struct {
        const char* name;
        int32_t icon;
    } cases[] = {{"book", kChargeIconBook}, {"notebook", kChargeIconNotebook}, {"phone", kChargeIconPhone},
                 {"xyz", kChargeIconBook}, {"", kChargeIconCells}};
    for (const auto& c : cases) EXPECT_EQ(Station(1, "station", c.name)->GetChargeIcon(), c.icon) << c.name;

    // A charge time of 0 shows no full portion (and divides by nothing).
    cChargeItem* timeless = Station(3, "timeless");
    EXPECT_EQ(timeless->GetMaxCharge(), 0);
    EXPECT_EQ(timeless->FullPortionCount(), 0);
    MemoryImage target;
    target.Create(20, 20);
    Graphics g(&target);
    RgbaColor white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    timeless->Draw(&g, white, 0);
}

TEST_F(ChargeItemTest, PortionsShowAsCellsOrPicturesOverFrames) {
    // The row starts at (-20, 10), 12 apart: screen x 80, 92, 104 at y 110.
    cChargeItem* cells = Station(3);
    cells->TakePortion();
    auto drawn = DrawnBy(cells);
    const auto green = Only(drawn, Picture("cell_green")), grey = Only(drawn, Picture("cell_gray"));
    ASSERT_EQ(green.size(), 2u);
    ASSERT_EQ(grey.size(), 1u);
    EXPECT_EQ(green[0].CentreX(), 80);
    EXPECT_EQ(green[1].CentreX(), 92);
    EXPECT_EQ(grey[0].CentreX(), 104);
    EXPECT_EQ(grey[0].CentreY(), 110);

    // Any other icon name draws books over their frames; the missing portion only its frame.
    cChargeItem* books = Station(2, "station", "xyz");
    books->TakePortion();
    drawn = DrawnBy(books);
    EXPECT_EQ(Only(drawn, Picture("fill_empty")).size(), 2u);
    const auto full = Only(drawn, Picture("fill_book"));
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].CentreX(), 80);
    EXPECT_TRUE(Only(drawn, Picture("cell_green")).empty());

    // While recharging, a bar at the bubble point fills with the charge gained.
    books->StartRecharge();
    Run(books, 50);
    drawn = DrawnBy(books);
    const auto bar = Only(drawn, Picture("progressbar_empty"));
    const auto fill = Only(drawn, Picture("progressbar_full"));
    ASSERT_EQ(bar.size(), 1u);
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(bar[0].CentreX(), 110);
    EXPECT_EQ(bar[0].CentreY(), 20);
    EXPECT_EQ(fill[0].left, bar[0].left);
    EXPECT_EQ(fill[0].Width(), 20);  // half of 40
}

}  // namespace
