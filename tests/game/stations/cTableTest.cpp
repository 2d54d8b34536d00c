// Tables: decoration, a visit's whole course, service to pairs, moods and leftovers.
#include "game/stations/cTable.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/proto/cCustomerProto.h"
#include "game/stations/cPlate.h"
#include "tests/game/stations/StationTestSupport.h"

using station_test::TestCustomer;
using station_test::StationFixture;

namespace {

class TableTest : public StationFixture {
protected:
    std::vector<std::string> ChildNames(const cObject* o) const {
        std::vector<std::string> names;
        for (const cObject* child : o->GetChildren())
            if (child->IsAlive()) names.push_back(child->GetName());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Live plates on the table as "prototype@slot".
    std::vector<std::string> Plates(const cTable* table) const {
        std::vector<std::string> plates;
        for (const cObject* child : table->GetChildren()) {
            const auto* plate = dynamic_cast<const cPlate*>(child);
            if (plate && plate->IsAlive()) plates.push_back(plate->GetSubType() + "@" + plate->GetSlot()->name);
        }
        std::sort(plates.begin(), plates.end());
        return plates;
    }
};

using Names = std::vector<std::string>;

TEST_F(TableTest, ChairsAndPiecesComeFromThePrototypeSlots) {
    cTable* pair = Make<cTable>("table", "table2", 100, 50);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(ChildNames(pair), (Names{"back", "chair0", "chair0_front", "chair1", "chair1_front", "front"}));
    // Each piece stands on its slot and plays its animation.
    for (const cObject* child : pair->GetChildren()) {
        const cItemSlot* slot = pair->GetItemProto()->FindSlot(child->GetName());
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(child->GetPosition(), Vector2(100 + slot->x, 50 + slot->y)) << child->GetName();
        EXPECT_TRUE(child->GetSprite().HasDef()) << child->GetName();
    }

    // Without "chair1" there is no second chair, and the second seat still takes a customer.
    cTable* bench = Make<cTable>("table", "bench");
    EXPECT_EQ(ChildNames(bench), (Names{"chair0"}));
    Seat(bench, 0);
    TestCustomer* second = Seat(bench, 1);
    EXPECT_EQ(bench->FindSeatedCustomers().second, second);
    EXPECT_EQ(bench->GetOccupiedCount(kSlotCustomer), 2);
}

TEST_F(TableTest, AVisitRunsTheWholeCourse) {
    StartLevel();
    cCook* cook = Make<cCook>("cook", "");
    game->cook = cook;
    cTable* table = Make<cTable>("table", "table2");
    TestCustomer* a = Seat(table, 0, 3.5f);
    TestCustomer* b = Seat(table, 1, 2.0f);
    cCustomerProto kindA, kindB;
    a->SetProto(&kindA);
    b->SetProto(&kindB);
    a->SetPartner(b);
    b->SetPartner(a);
    EXPECT_EQ(table->FindSeatedCustomers().first, a);
    EXPECT_EQ(table->FindSeatedCustomers().second, b);
    EXPECT_EQ(table->GetTableState(), kTableFree);

    // The group orders: a food wish with the tip of both customers' moods (3 + 2 hearts).
    table->TakeOrder(Action("serve_food"));
    EXPECT_EQ(table->GetTableState(), kTableOrdered);
    EXPECT_EQ(table->GetWishState(), kWantWishing);
    EXPECT_EQ(table->GetBonusHearts(), 5);
    EXPECT_EQ(table->GetBonusTimer(), 50000);

    // Served through the menu: each customer gets the dish with its own grade.
    table->OnWishQueued(1, true);
    EXPECT_EQ(table->GetWishState(), kWantQueued);
    EXPECT_TRUE(table->ReceiveService(3, 4, 2, 30));
    EXPECT_EQ(a->GetMoodPoints(), 90000);  // a better grade: one heart more
    EXPECT_EQ(b->GetMoodPoints(), 40000);
    EXPECT_EQ(a->GetLastValue(), 4);
    EXPECT_EQ(table->GetDish(), 4);
    EXPECT_EQ(table->GetWishState(), kWantServing);
    table->FinishWish();
    cook->AddPlateRequest(table, 4);  // the waiter found no plate of dish 4
    table->Update();
    EXPECT_EQ(table->GetWishState(), kWantFinished);  // still cooking

    // The plate is ready: the table asks for it to be brought, tip kept.
    for (int i = 0; i < 760; ++i) cook->Update();
    ASSERT_TRUE(cook->IsPlateRequestDone(table, 4));
    table->Update();
    EXPECT_EQ(table->GetWish(), Action("take_back"));
    EXPECT_EQ(table->GetWishState(), kWantWishing);
    EXPECT_EQ(table->GetBonusHearts(), 5);
    EXPECT_GT(table->GetBonusTimer(), 0);
    // Brought: both customers get their food plates.
    const int wishesA = a->GetWishCount(), wishesB = b->GetWishCount();
    table->CompleteWish();
    EXPECT_EQ(a->GetWishCount(), wishesA + 1);
    EXPECT_EQ(b->GetWishCount(), wishesB + 1);
    EXPECT_EQ(table->GetWish(), nullptr);
    EXPECT_EQ(table->GetTableState(), kTableOrdered);
    EXPECT_EQ(Plates(table), (Names{"plate_food@plate0", "plate_food@plate1"}));
    EXPECT_EQ(table->GetLeftover(0, 1), 1);
    EXPECT_EQ(table->GetLeftover(1, 1), 1);

    // They eat, then pay: the bill with the money plate in the middle.
    table->RemoveLeftover(1, 0);
    table->RemoveLeftover(1, 1);
    table->TakeBill(a, false);
    EXPECT_EQ(table->GetTableState(), kTableBillDue);
    EXPECT_EQ(table->GetPayerProto(0), &kindA);
    EXPECT_EQ(table->GetPayerProto(1), &kindB);
    EXPECT_EQ(Plates(table), (Names{"plate_money@plate2"}));
    table->Update();
    EXPECT_EQ(table->GetTableState(), kTableBillRaised);
    EXPECT_EQ(table->GetWish(), Action("bill"));
    EXPECT_EQ(table->GetBonusHearts(), 0);  // no tip on a bill

    // Collected: the money goes, the table asks to be cleaned, and is free again.
    table->PutLeftover(2, 0);  // a book left behind
    table->PutLeftover(6, 0);  // the bento box
    table->CompleteWish();
    EXPECT_EQ(table->GetTableState(), kTableToClean);
    EXPECT_EQ(Plates(table), (Names{"food_bento@plate0"}));
    table->Update();
    EXPECT_EQ(table->GetTableState(), kTableCleanRaised);
    EXPECT_EQ(table->GetWish(), Action("clean"));
    table->CompleteWish();
    EXPECT_EQ(table->GetTableState(), kTableFree);
    EXPECT_TRUE(Plates(table).empty());
    EXPECT_EQ(table->GetWishState(), kWantNone);
    // Only the table's food wishes reach the customers.
    EXPECT_EQ(a->GetWishCount(), wishesA + 1);
}

TEST_F(TableTest, TheLastGroupPaysWithTheMoneyMinigameUnlessTheLevelEndsWithIt) {
    StartLevel();
    cTable* table = Make<cTable>("table", "table1");
    TestCustomer* a = Seat(table, 0);
    table->TakeBill(a, true);
    EXPECT_EQ(table->GetPayerProto(1), nullptr);
    table->Update();
    EXPECT_EQ(table->GetWish(), Action("bill_money"));

    cTable* other = Make<cTable>("table", "table1");
    game->levelEndMoney = true;
    other->TakeBill(Seat(other, 0), true);
    other->Update();
    EXPECT_EQ(other->GetWish(), Action("bill"));

    // A group that leaves angry goes straight to the cleaning.
    cTable* angry = Make<cTable>("table", "table1");
    angry->SetState4();
    angry->Update();
    EXPECT_EQ(angry->GetWish(), Action("clean"));
}

TEST_F(TableTest, APairServedWithOneFailingGradeRefusesTheServiceButKeepsTheDish) {
    StartLevel();
    cTable* table = Make<cTable>("table", "table2");
    TestCustomer* a = Seat(table, 0, 1.0f);
    TestCustomer* b = Seat(table, 1, 2.0f);
    table->TakeOrder(Action("serve_food"));
    table->OnWishQueued(1, true);
    EXPECT_FALSE(table->ReceiveService(0, 3, 3, 20));
    EXPECT_EQ(a->GetMoodPoints(), 0);  // both moods change
    EXPECT_EQ(b->GetMoodPoints(), 60000);
    EXPECT_EQ(table->GetDish(), 3);
    EXPECT_EQ(table->GetWishState(), kWantQueued);

    // Outside an order the value is kept and the service accepted without the customers.
    cTable* free = Make<cTable>("table", "table2");
    TestCustomer* c = Seat(free, 0, 2.0f);
    EXPECT_TRUE(free->ReceiveService(0, 5, 0, 0));
    EXPECT_EQ(free->GetDish(), 5);
    EXPECT_EQ(free->GetWishState(), kWantServing);
    EXPECT_EQ(c->GetMoodPoints(), 40000);
}

TEST_F(TableTest, TheTableMoodJoinsBothCustomers) {
    // Hearts of the customers (0 = nobody in the second seat): 5.5 very happy (1), 2 neither
    // (0), none left (-1).
    const struct {
        float first, second;
        int mood;
    } cases[] = {{5.5f, 5.5f, 1}, {5.5f, 0, 1}, {2, 0, 0}, {5.5f, -1, -1}, {-1, 2, -1}, {2, 5.5f, 0}, {-1, 0, -1}};
    for (const auto& c : cases) {
        cTable* table = Make<cTable>("table", "table2");
        Seat(table, 0, std::max(c.first, 0.0f));
        if (c.second != 0) Seat(table, 1, std::max(c.second, 0.0f));
        EXPECT_EQ(table->GetMood(), c.mood) << c.first << " " << c.second;
    }
}

TEST_F(TableTest, LeftoversAreCountedPerPlaceAndNeverBelowNone) {
    StartLevel();
    cTable* table = Make<cTable>("table", "table2");
    EXPECT_EQ(table->PeekLeftover(), kNoLeftover);
    table->PutLeftover(1, 0);
    table->PutLeftover(1, 1);
    table->PutLeftover(15, 1);  // a newspaper: counted, no plate
    EXPECT_EQ(table->FirstLeftoverAt(1), 1);
    EXPECT_EQ(table->GetLeftover(1, 15), 1);

    // The waiter takes food twice: place 0 first, each taking only its own plate.
    EXPECT_EQ(table->PeekLeftover(), 1);
    table->TakeLeftover(1);
    EXPECT_EQ(Plates(table), (Names{"plate_food@plate1"}));
    table->TakeLeftover(1);
    EXPECT_TRUE(Plates(table).empty());
    EXPECT_EQ(table->PeekLeftover(), 15);

    // A customer removes what the waiter already took: the count stays at none.
    table->RemoveLeftover(1, 1);
    table->RemoveLeftover(1, 1);
    EXPECT_EQ(table->GetLeftover(1, 1), 0);
    EXPECT_EQ(table->FirstLeftoverAt(1), 15);
    table->RemoveLeftover(15, 1);
    EXPECT_EQ(table->PeekLeftover(), kNoLeftover);

    // Places and kinds outside the table change nothing.
    for (int bad : {-1, 3, 20, 255}) {
        table->PutLeftover(bad, 0);
        table->PutLeftover(1, bad);
        table->RemoveLeftover(bad, bad);
        table->TakeLeftover(bad);
        EXPECT_EQ(table->FirstLeftoverAt(bad), kNoLeftover);
    }
    EXPECT_EQ(table->PeekLeftover(), kNoLeftover);
}

TEST_F(TableTest, PlatesNeedTheirSlotAndReplaceThePlateThere) {
    StartLevel();
    cTable* single = Make<cTable>("table", "table1");
    EXPECT_EQ(single->PutPlate("plate_food", 1), nullptr);  // no "plate1"
    cPlate* first = single->PutPlate("plate_food", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "plate0");
    cPlate* second = single->PutPlate("food_pan", 0);
    EXPECT_FALSE(first->IsAlive());
    EXPECT_EQ(single->FindPlateByName("food_pan"), second);
    EXPECT_EQ(single->FindPlateByName("plate_food"), nullptr);
    cPlate* trash = single->PutPlateOnSlot("table_trash", "trash", "table_trash");
    ASSERT_NE(trash, nullptr);
    EXPECT_EQ(Plates(single), (Names{"food_pan@plate0", "table_trash@trash"}));
    single->RemovePlatesAtSlot(single->GetItemProto()->FindSlot("trash"));
    EXPECT_EQ(Plates(single), (Names{"food_pan@plate0"}));
    world->PurgeDeadObjects();
    EXPECT_EQ(single->FindPlateByName("food_pan"), second);
}

TEST_F(TableTest, AngerReachesTheCustomersOnlyWhileTheyWaitForFood) {
    StartLevel();
    cTable* table = Make<cTable>("table", "table2");
    TestCustomer* a = Seat(table, 0, 3.0f);
    TestCustomer* b = Seat(table, 1, 3.0f);
    table->ReactAngry();
    EXPECT_EQ(a->GetMoodPoints(), 60000);
    table->TakeOrder(Action("serve_food"));
    table->ReactAngry();
    EXPECT_EQ(a->GetMoodPoints(), 40000);
    EXPECT_EQ(b->GetMoodPoints(), 40000);
}

}  // namespace
