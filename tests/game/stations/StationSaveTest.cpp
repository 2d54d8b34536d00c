// Save records of tables, stations and the cook: what is written reads back, and damaged
// records (cut short or with bytes changed) read without failing and leave values in range.
#include <gtest/gtest.h>

#include <vector>

#include "game/save/cSaveStream.h"
#include "game/stations/cChargeItem.h"
#include "game/stations/cTable.h"
#include "gui/math/GameRandom.h"
#include "tests/game/stations/StationTestSupport.h"

using station_test::StationFixture;

namespace {

// Live objects are made and driven by the fixture, then saved, and the bytes are read into
// separately built objects. Matching values therefore come from the record and not from shared
// state.
class StationSaveTest : public StationFixture {
protected:
    // Save and SaveLinks write into one stream, in the order in which Read takes them back. The
    // bytes are copied out because the stream is gone after the return.
    static std::vector<uint8_t> Record(cObject* o) {
        cSaveStream out;
        o->Save(out);
        o->SaveLinks(out);
        EXPECT_FALSE(out.Failed());
        return std::vector<uint8_t>(out.Data(), out.Data() + out.Position());
    }
    // Reads a record into the object (after the head the world reads to know the type).
    static void Read(cObject& o, std::vector<uint8_t> bytes) {
        // The bytes are taken by value: Attach gets a writable pointer to this copy, which lives
        // until the reading is over, and the caller's record stays unchanged.
        cSaveStream in;
        in.Attach(bytes.data(), int32_t(bytes.size()), false);
        int32_t type = 0;
        in.ReadTag("object_beg");
        // The type is read only to move past it, since the caller has already chosen the class of
        // the object.
        in.ReadInt(type);
        o.Load(in);
        o.LoadLinks(in);
    }
    // Every shorter record and a few hundred with changed bytes.
    static std::vector<std::vector<uint8_t>> Damaged(const std::vector<uint8_t>& bytes) {
        std::vector<std::vector<uint8_t>> out;
        // The lengths run from 0 to one byte short of the whole. A record of 100 bytes gives 100
        // cut versions and 300 changed ones, 400 in all.
        for (size_t n = 0; n < bytes.size(); ++n) out.emplace_back(bytes.begin(), bytes.begin() + long(n));
        sRand rand;
        // The fixed seed gives the same damage in every run, so a failure can be repeated.
        rand.Seed(99);
        for (int i = 0; i < 300; ++i) {
            std::vector<uint8_t> changed = bytes;
            // At most four bytes differ: a position can be drawn twice, and the new value can
            // equal the old one.
            for (int k = 0; k < 4; ++k) changed[size_t(rand.Next(int(bytes.size())))] = uint8_t(rand.Next(256));
            out.push_back(changed);
        }
        return out;
    }
};

TEST_F(StationSaveTest, ATableReadsBackItsCourseAndLeftovers) {
    StartLevel();
    cTable* table = Make<cTable>("table", "table2");
    table->TakeOrder(Action("serve_food"));
    table->PutLeftover(15, 1);
    // PutLeftover takes the leftover first and the place second, while GetLeftover below takes
    // them the other way round.
    table->PutLeftover(2, 2);
    table->OnWishQueued(3, false);
    table->ReceiveService(2, 4, 2, 10);
    table->TakeBill(nullptr, true);
    const auto bytes = Record(table);

    // The copy gets a world but no layer section, so its state, dish and leftovers can only come
    // from the record.
    cTable copy;
    copy.SetWorld(world.get());
    Read(copy, bytes);
    EXPECT_EQ(copy.GetTableState(), kTableBillDue);
    EXPECT_EQ(copy.GetDish(), 4);
    EXPECT_TRUE(copy.IsLastGroup());
    EXPECT_EQ(copy.GetLeftover(1, 15), 1);
    EXPECT_EQ(copy.GetLeftover(2, 2), 1);
    // The wish must come back as the running level's own action, so the level has to be still
    // there when the record is read.
    EXPECT_EQ(copy.GetWish(), Action("serve_food"));
    EXPECT_EQ(copy.GetWishState(), kWantServing);
    EXPECT_EQ(copy.GetQueueNumber(), 3);
    EXPECT_EQ(copy.GetBonusTimer(), table->GetBonusTimer());

    // A changed byte can still form a valid record, so no exact value is expected, only states
    // within the enum's range.
    for (const auto& damaged : Damaged(bytes)) {
        cTable broken;
        broken.SetWorld(world.get());
        Read(broken, damaged);
        EXPECT_GE(broken.GetTableState(), kTableFree);
        EXPECT_LE(broken.GetTableState(), kTableCleanRaised);
        EXPECT_GE(broken.GetWishState(), kWantNone);
        EXPECT_LE(broken.GetWishState(), kWantFinished);
    }
}

TEST_F(StationSaveTest, AStationAndTheCookReadBackTheirCounts) {
    StartLevel();
    // With charge_time=1000 and three portions a full station holds 3000. Taking one leaves the
    // 2000 expected below, while GetPortions still gives the capacity of 3.
    cChargeItem* station = Make<cChargeItem>("charge", "station", 0, 0, "charge_point=3\ncharge_icon=phone\n");
    cObject holder;
    station->ReservePortion(&holder);
    station->TakePortion(nullptr);
    station->StartRecharge();
    const auto stationBytes = Record(station);
    cChargeItem copy;
    copy.SetWorld(world.get());
    // The sub type is set before Init so that the copy has a station prototype when the record is
    // read.
    copy.SetSubType("station");
    copy.Init();
    Read(copy, stationBytes);
    EXPECT_EQ(copy.GetCharge(), 2000);
    EXPECT_EQ(copy.GetPortions(), 3);
    EXPECT_EQ(copy.GetReserved(), 0);
    EXPECT_TRUE(copy.IsRecharging());
    EXPECT_EQ(copy.GetChargeAtStart(), 2000);
    EXPECT_EQ(copy.GetChargeIcon(), kChargeIconPhone);

    PreparedDishCounts[1] = 2;
    cCook* cook = Make<cCook>("cook", "");
    cook->AddPlateRequest(nullptr, 3);
    // The cook is stopped wherever 900 updates bring it. The copy is compared with the cook
    // itself, so no timing is written into the test.
    for (int i = 0; i < 900; ++i) cook->Update();
    const auto cookBytes = Record(cook);
    cCook cookCopy;
    cookCopy.SetWorld(world.get());
    Read(cookCopy, cookBytes);
    EXPECT_EQ(cookCopy.GetProduced(1), cook->GetProduced(1));
    EXPECT_EQ(cookCopy.GetCookingDish(), cook->GetCookingDish());
    EXPECT_EQ(cookCopy.GetTimer(), cook->GetTimer());
    ASSERT_EQ(cookCopy.GetPlateRequests().size(), 1u);
    EXPECT_EQ(cookCopy.GetPlateRequests()[0].dish, 3);

    for (const auto& damaged : Damaged(stationBytes)) {
        cChargeItem broken;
        broken.SetWorld(world.get());
        Read(broken, damaged);
        EXPECT_GE(broken.GetReserved(), 0);
        EXPECT_GE(broken.GetChargeIcon(), kChargeIconBook);
        EXPECT_LE(broken.GetChargeIcon(), kChargeIconCells);
        // The result is ignored: the call only has to return, whatever charge the damaged record
        // left in a station that was not given a sub type or Init here.
        broken.FullPortionCount();
    }
    for (const auto& damaged : Damaged(cookBytes)) {
        cCook broken;
        broken.SetWorld(world.get());
        Read(broken, damaged);
        // The lowest value allowed is -1, one below the dish range; the requests further down must
        // name a real dish.
        EXPECT_GE(broken.GetCookingDish(), -1);
        EXPECT_LT(broken.GetCookingDish(), kCookDishCount);
        for (const PlateRequest& r : broken.GetPlateRequests()) {
            EXPECT_GE(r.dish, 0);
            EXPECT_LT(r.dish, kCookDishCount);
        }
        EXPECT_EQ(broken.ReadyCount(7), 0);
    }
}

}  // namespace
