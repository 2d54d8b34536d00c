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

class ChargeDrawTest : public ChargeItemTest {
protected:
    void SetUp() override {
        ChargeItemTest::SetUp();
        world->SetCamera(Vector2(0, 0), Vector2(200, 200), 1.0f);
        std::vector<uint32_t> pixels(200 * 200, kBlack);
        target.SetBits(pixels.data(), 200, 200, true);
        Paint("cell_green", kGreen);
        Paint("cell_gray", kGrey);
        Paint("fill_empty", kGrey);
        Paint("fill_book", kRed);
    }
    void Paint(const char* name, uint32_t colour) {
        MemoryImage* image = database->GetCommonImage(std::string("DATA\\ORDERS\\") + name + ".tga");
        ASSERT_NE(image, nullptr) << name;
        const std::vector<uint32_t> pixels(size_t(image->GetWidth() * image->GetHeight()), colour);
        image->SetBits(pixels.data(), image->GetWidth(), image->GetHeight(), true);
    }
    // The pixel at the centre of portion i (the row starts at (-20, 10), 12 apart).
    uint32_t PortionPixel(int i) { return target.GetBits()[(100 + 10) * 200 + 100 - 20 + 12 * i] | 0xFF000000u; }

    static constexpr uint32_t kBlack = 0xFF000000u, kGreen = 0xFF00FF00u, kGrey = 0xFF808080u, kRed = 0xFFFF0000u;
    MemoryImage target;
    RgbaColor white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
};

TEST_F(ChargeDrawTest, CellsShowFullAndEmptyPortions) {
    cChargeItem* station = Station(3);
    station->TakePortion();
    Graphics g(&target);
    station->Draw(&g, white, 0);
    EXPECT_EQ(PortionPixel(0), kGreen);
    EXPECT_EQ(PortionPixel(1), kGreen);
    EXPECT_EQ(PortionPixel(2), kGrey);
    EXPECT_EQ(PortionPixel(3), kBlack);
}

TEST_F(ChargeDrawTest, AnUnknownIconNameDrawsBooks) {
    cChargeItem* station = Station(2, "station", "xyz");
    station->TakePortion();
    Graphics g(&target);
    station->Draw(&g, white, 0);
    EXPECT_EQ(PortionPixel(0), kRed);
    EXPECT_EQ(PortionPixel(1), kGrey);
}

}  // namespace
