// Customers on a manual clock in a small restaurant: arriving without room, queueing, the rating
// bonus, a whole visit from the street to the street, pairs, dancing, the exit queue, and the
// data errors that send a customer home.
#include <algorithm>

#include "game/save/cSaveStream.h"

#include "tests/game/actors/CustomerTestSupport.h"

using namespace customer_test;

namespace {

class CustomerStates : public CustomerFixture {
protected:
    // Ticks until the state is reached, recording every state on the way.
    bool Follow(cCustomer* c, int32_t state, std::vector<int32_t>& seen, int limit = 5000) {
        return TickUntil(
            [&] {
                if (seen.empty() || seen.back() != c->GetState()) seen.push_back(c->GetState());
                return c->GetState() == state;
            },
            limit);
    }
    static bool InOrder(const std::vector<int32_t>& seen, const std::vector<int32_t>& expected) {
        auto at = seen.begin();
        for (int32_t s : expected) {
            at = std::find(at, seen.end(), s);
            if (at == seen.end()) return false;
        }
        return true;
    }
};

TEST_F(CustomerStates, ACustomerWithoutRoomGoesBackToTheStreetUncounted) {
    struct Case {
        const char* name;
        bool accept;
        int queueSize;
    } cases[] = {{"entrance refuses", false, 4}, {"seat queue full", true, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        host.canAccept = k.accept;
        host.seatQueueSize = k.queueSize;
        host.log.clear();
        cCustomer* c = Spawn();
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(ReachState(c, kCustLeavingStreet));
        EXPECT_TRUE(TickUntil([&] { return !c->IsAlive(); }));
        EXPECT_FALSE(host.Logged("add"));
        EXPECT_TRUE(host.arrivals.empty());
    }
}

TEST_F(CustomerStates, TheRatingBonusGivesAtMostTwoHeartsOnce) {
    struct Case {
        int32_t rating;
        int32_t hearts;
    } cases[] = {{6, 2}, {3, 2}, {2, 1}, {1, 0}, {0, 0}};  // the kind expects level 1
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rating);
        host.rating = k.rating;
        host.log.clear();
        host.seatQueue.clear();
        cCustomer* c = Spawn();
        ASSERT_TRUE(ReachState(c, kCustWishing));
        Tick(50);
        EXPECT_EQ(c->GetMoodPoints(), 40000 + k.hearts * kMoodPerHeart);
        EXPECT_EQ(host.Count("popup heart"), k.hearts > 0 ? 1 : 0);
        if (k.hearts > 0) {
            EXPECT_TRUE(host.Logged("popup heart +" + std::to_string(k.hearts)));
        }
        c->Kill();
        host.arrivals.clear();
    }
}

TEST_F(CustomerStates, AWholeVisitFromTheStreetBackToTheStreet) {
    host.nextWishes = {&tea};
    cCustomer* c = Spawn();
    std::vector<int32_t> seen;
    ASSERT_TRUE(Follow(c, kCustWishing, seen));
    EXPECT_TRUE(InOrder(seen, {kCustEntering, kCustAtDoor, kCustPassingDoor, kCustInSeatQueue, kCustWishing}));
    EXPECT_TRUE(host.Logged("add"));
    EXPECT_TRUE(c->IsInSeatQueue());
    EXPECT_EQ(c->GetWish(), &tableWish);
    EXPECT_EQ(c->GetBonusHearts(), 0) << "a table wish carries no tip";

    // The table wish is served: seated at the table, the legs appear under it.
    Serve(c, 2);
    EXPECT_EQ(c->GetSeat(), table);
    EXPECT_EQ(host.seating, 1);
    ASSERT_TRUE(Follow(c, kCustWaitingForFood, seen));
    EXPECT_FALSE(c->IsInSeatQueue());
    ASSERT_NE(c->GetFoot(), nullptr);
    EXPECT_EQ(c->GetFoot()->GetOwner(), table);
    EXPECT_TRUE(InOrder(seen, {kCustWalkingToSeat, kCustIdle, kCustReadingMenu, kCustWaitingForFood}));
    EXPECT_TRUE(host.Logged("take order food"));

    // The table hands the food over; the customer eats and leaves trash.
    ASSERT_TRUE(c->ReceiveService(3, 2, 2, 120));
    EXPECT_EQ(c->GetState(), kCustBeingServed);
    c->CompleteWish();
    EXPECT_TRUE(host.Logged("leftover 1 at 0"));
    EXPECT_TRUE(host.Logged("dish 2 3"));
    ASSERT_TRUE(Follow(c, kCustUsing, seen));
    EXPECT_EQ(c->GetAction(), 18) << "eats";
    ASSERT_TRUE(Follow(c, kCustIdle, seen));
    EXPECT_TRUE(host.Logged("plate_trash at 0"));

    // The next wish, then no more: it pays and goes.
    ASSERT_TRUE(Follow(c, kCustWishing, seen));
    EXPECT_EQ(c->GetWish(), &tea);
    EXPECT_EQ(c->GetBonusHearts(), 3);
    Serve(c, 2);
    ASSERT_TRUE(Follow(c, kCustInExitQueue, seen, 20000));
    EXPECT_TRUE(host.Logged("bill"));
    EXPECT_TRUE(host.Logged("served 0 2 0"));
    EXPECT_EQ(host.seating, 0) << "the group gave its table back";
    EXPECT_EQ(c->GetSeat(), nullptr);
    EXPECT_EQ(c->GetFoot(), nullptr);
    ASSERT_TRUE(Follow(c, kCustLeavingStreet, seen));
    EXPECT_TRUE(InOrder(seen, {kCustInExitQueue, kCustAtExitDoor, kCustPassingExit, kCustLeavingStreet}));
    EXPECT_TRUE(host.Logged("remove"));
    EXPECT_TRUE(TickUntil([&] { return !c->IsAlive(); }));
}

TEST_F(CustomerStates, APairQueuesAsTwoAndTheLeaderAsksAndOrdersForBoth) {
    cCustomer* a = Spawn(0);
    cCustomer* b = Spawn(1);
    a->SetPartner(b);
    b->SetPartner(a);
    ASSERT_TRUE(ReachState(a, kCustWishing));
    EXPECT_EQ(b->GetState(), kCustInSeatQueue) << "the second waits for its leader";
    EXPECT_EQ(b->GetWish(), nullptr);
    Serve(a, 2);
    EXPECT_EQ(a->GetSeat(), table);
    EXPECT_EQ(b->GetSeat(), table);
    ASSERT_TRUE(ReachState(a, kCustWaitingForFood, 5000));
    EXPECT_EQ(b->GetState(), kCustWaitingForFood);
    EXPECT_EQ(b->GetWish(), &food);
    EXPECT_EQ(host.Count("take order"), 1);
}

TEST_F(CustomerStates, QueuedCustomersDanceWhileASongPlaysAndStopWhenTheQueueMoves) {
    cCustomer* c = Spawn();
    ASSERT_TRUE(ReachState(c, kCustWishing));
    host.danceStarts = 1;
    Tick();
    EXPECT_EQ(c->GetState(), kCustDancing);
    EXPECT_EQ(host.Count("tutorial 24"), 1);
    EXPECT_EQ(c->GetAction(), 2) << "dances";
    EXPECT_EQ(c->GetMoodPoints(), 60000) << "a dance heart";
    EXPECT_TRUE(host.Logged("popup heart +1"));
    host.StartDance();
    EXPECT_EQ(c->GetMoodPoints(), 80000) << "one more song, one more heart";

    // The queue moves on: the leader stops dancing, its table wish still up.
    c->SetQueueSpot(0, 0, Vector2(400, 300));
    Tick();
    EXPECT_EQ(c->GetState(), kCustWishing);
    host.danceStarts = 0;
    ASSERT_TRUE(TickUntil([&] { return !c->IsWalking(); }));
    Tick(2);
    EXPECT_EQ(c->GetState(), kCustWishing);
}

TEST_F(CustomerStates, TheExitQueueFacesTheDoorOnlyAtItsFront) {
    cCustomer* first = Spawn();
    cCustomer* second = Spawn();
    ASSERT_TRUE(ReachState(second, kCustInSeatQueue));
    ASSERT_TRUE(ReachState(first, kCustWishing));
    host.doorBlocked = true;  // the door lets nobody out yet
    first->Leave();
    second->Leave();
    EXPECT_EQ(first->GetState(), kCustLeavingSeatQueue);
    ASSERT_TRUE(ReachState(first, kCustAtExitDoor));
    EXPECT_EQ(first->GetDirection(), 0) << "at the front it faces the door";
    EXPECT_EQ(host.departures.size(), 1u);
    ASSERT_TRUE(TickUntil([&] { return second->GetState() == kCustInExitQueue && !second->IsWalking() &&
                                       second->GetDirection() == 7; }));
    Tick(20);
    EXPECT_EQ(second->GetState(), kCustInExitQueue) << "waits behind";
    EXPECT_EQ(second->GetQueueSpotIndex(), 1);
    host.doorBlocked = false;
    EXPECT_TRUE(ReachState(first, kCustLeavingStreet));
    EXPECT_TRUE(ReachState(second, kCustLeavingStreet)) << "the queue moved up";
    EXPECT_TRUE(host.departures.empty());
}

TEST_F(CustomerStates, AMissingTableActionSendsTheCustomerHomeOnce) {
    host.specials.erase(CustomerSpecial::SeatAtTable);
    host.rating = 5;
    cCustomer* c = Spawn();
    ASSERT_TRUE(ReachState(c, kCustLeavingSeatQueue));
    EXPECT_EQ(host.Count("data error"), 1);
    EXPECT_EQ(host.Count("popup heart"), 1) << "the bonus is not given again";
    EXPECT_EQ(c->GetMoodPoints(), 80000);
    EXPECT_FALSE(c->IsInSeatQueue());
    EXPECT_TRUE(host.seatQueue.empty());
    EXPECT_TRUE(ReachState(c, kCustLeavingStreet, 5000));
}

TEST_F(CustomerStates, AKindWithoutPrototypeNeverEnters) {
    cCustomer* c = Spawn(0, "unicorn");
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->IsAlive());
    EXPECT_EQ(host.Count("data error"), 1);
    Tick(10);
    EXPECT_FALSE(host.Logged("add"));
}

TEST_F(CustomerStates, AnAngryCustomerLeavesWithoutPayingAndIsLost) {
    cCustomer* c = Spawn();
    ASSERT_TRUE(ReachState(c, kCustWishing));
    Serve(c, 2);
    ASSERT_TRUE(ReachState(c, kCustWaitingForFood, 5000));
    c->SetMoodPoints(20000);
    host.log.clear();
    EXPECT_FALSE(c->ReceiveService(1, 0, 2, 100));
    EXPECT_EQ(c->GetMoodPoints(), 0);
    EXPECT_TRUE(host.Logged("tutorial 18 -2"));
    EXPECT_EQ(host.Count("score"), 0);
    // The level clears the wish and the customer reacts angrily.
    c->ClearWish();
    c->ReactAngry();
    EXPECT_EQ(c->GetState(), kCustReacting);
    ASSERT_TRUE(ReachState(c, kCustInExitQueue, 2000));
    EXPECT_TRUE(host.Logged("lost"));
    EXPECT_TRUE(host.Logged("table to clean"));
    EXPECT_FALSE(host.Logged("bill"));
    EXPECT_EQ(host.seating, 0);
}

TEST_F(CustomerStates, AfterClosingTimeAnUnansweredWishSendsTheCustomerHomeAngry) {
    cCustomer* waiting = Spawn();
    ASSERT_TRUE(ReachState(waiting, kCustWishing));
    cCustomer* served = Spawn();
    ASSERT_TRUE(ReachState(served, kCustInSeatQueue));
    host.timeOver = true;
    Tick();
    EXPECT_EQ(waiting->GetState(), kCustReacting);
    EXPECT_EQ(waiting->GetMoodPoints(), 0);
    EXPECT_EQ(waiting->GetWish(), nullptr);
    EXPECT_TRUE(host.Logged("bad reaction"));
    EXPECT_TRUE(ReachState(waiting, kCustLeavingSeatQueue));

    // A wish the player took on is still served.
    ASSERT_TRUE(ReachState(served, kCustWishing));
    host.timeOver = false;
    served->OnWishQueued(1, false);
    host.timeOver = true;
    Tick(20);
    EXPECT_EQ(served->GetState(), kCustBeingServed);
    EXPECT_EQ(served->GetMoodPoints(), 40000);
}

// A guest at its table whose wish is up at closing time withdraws it, starts no other and
// pays as usual: no anger, no lost customer.
TEST_F(CustomerStates, AfterClosingTimeAGuestAtItsTableWithdrawsItsWishAndPays) {
    host.nextWishes = {&tea, &book};
    cCustomer* c = Spawn();
    ASSERT_TRUE(ReachState(c, kCustWishing));
    Serve(c, 2);
    ASSERT_TRUE(ReachState(c, kCustWaitingForFood, 5000));
    ASSERT_TRUE(c->ReceiveService(3, 2, 2, 120));
    c->CompleteWish();
    ASSERT_TRUE(TickUntil([&] { return c->GetState() == kCustWishing && c->GetWish() == &tea; }, 20000));
    const int32_t mood = c->GetMoodPoints();
    host.log.clear();
    host.timeOver = true;
    ASSERT_TRUE(ReachState(c, kCustInExitQueue, 5000));
    EXPECT_EQ(c->GetMoodPoints(), mood);
    EXPECT_EQ(host.Count("bad reaction"), 0);
    EXPECT_FALSE(host.Logged("lost"));
    EXPECT_TRUE(host.Logged("bill"));
    EXPECT_EQ(host.Count("choose"), 0) << "no new wish after closing";
    EXPECT_EQ(host.seating, 0);
}

// After closing time a seated group whose order nobody took (or whose table holds no order any
// more) goes home together; one whose order is taken, cooking or coming back waits for it. The
// level only ends once the restaurant is empty, so a partner left waiting would hold it for good.
TEST_F(CustomerStates, AfterClosingTimeAGroupGivesUpAnOrderNobodyTookTogether) {
    struct Case {
        const char* name;
        cGameAction* tableWish;  // the table's wish once the group waits for its food
        bool waitingForClick;
        bool givesUp;
    } cases[] = {
        {"order nobody took", &food, true, true},
        {"no order any more", nullptr, false, true},
        {"order taken", &food, false, false},
        {"food ready, bubble up", &takeBack, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        host.log.clear();
        host.timeOver = false;
        cCustomer* a = Spawn(0);
        cCustomer* b = Spawn(1);
        a->SetPartner(b);
        b->SetPartner(a);
        ASSERT_TRUE(ReachState(a, kCustWishing));
        Serve(a, 2);
        ASSERT_TRUE(TickUntil(
            [&] { return a->GetState() == kCustWaitingForFood && b->GetState() == kCustWaitingForFood; }, 5000));
        ASSERT_EQ(table->wish, &food);
        table->wish = k.tableWish;
        table->wishWaiting = k.waitingForClick;

        host.timeOver = true;
        Tick();
        if (!k.givesUp) {
            Tick(500);
            EXPECT_EQ(a->GetState(), kCustWaitingForFood);
            EXPECT_EQ(b->GetState(), kCustWaitingForFood);
            EXPECT_EQ(a->GetMoodPoints(), 40000);
            EXPECT_EQ(host.Count("bad reaction"), 0);
        } else {
            for (cCustomer* c : {a, b}) {
                EXPECT_EQ(c->GetWish(), nullptr);
                EXPECT_EQ(c->GetMoodPoints(), 0);
            }
            EXPECT_EQ(host.Count("bad reaction"), 2);
            EXPECT_EQ(table->wish, nullptr);
            EXPECT_TRUE(TickUntil([&] {
                return a->GetState() >= kCustInExitQueue && b->GetState() >= kCustInExitQueue;
            }, 5000)) << "states " << a->GetState() << " " << b->GetState();
            EXPECT_TRUE(host.Logged("lost"));
            EXPECT_EQ(host.seating, 0);
        }
        for (cCustomer* c : {a, b}) {
            if (c->GetSeat() != nullptr) c->Leave();  // gives its chair back for the next case
            c->Kill();
        }
        Tick();
        world.PurgeDeadObjects();
        host.seatQueue.clear();
        host.exitQueue.clear();
        host.arrivals.clear();
        host.departures.clear();
        host.customers.clear();
        host.seating = 0;
        table->wish = nullptr;
    }
}

// A seat no way leads to (the floor round the table is blocked) would keep the customer walking
// to it and back to idle for good, and the level open; it goes home with one message instead.
TEST_F(CustomerStates, ACustomerWithNoWayToItsSeatGoesHome) {
    const Vector2 square[4] = {Vector2(-90, -70), Vector2(90, -70), Vector2(90, 70), Vector2(-90, 70)};
    world.GetTileMap().BlockPolygon(table->GetPosition(), square, 4, 1);
    cCustomer* c = Spawn();
    ASSERT_TRUE(ReachState(c, kCustWishing));
    Serve(c, 2);
    ASSERT_EQ(c->GetSeat(), table);
    ASSERT_TRUE(ReachState(c, kCustInExitQueue, 5000)) << "state " << c->GetState();
    EXPECT_EQ(host.Count("data error"), 1);
    EXPECT_EQ(c->GetSeat(), nullptr);
    EXPECT_EQ(host.seating, 0) << "the table is no longer counted";
    EXPECT_EQ(host.Count("bad reaction"), 0);
}

// The second of a pair whose partner went home is a single guest: a table for one, which has
// no second chair, seats it (it used to walk to the missing chair, find no way and go home).
TEST_F(CustomerStates, OneWhosePartnerLeftSitsAtATableForOne) {
    TestItemProto singleProto;
    singleProto.Add(MakeSlot("customer0", -40, 0));
    singleProto.Add(MakeSlot("foot0", -40, 0));
    TestProtos()["table1"] = &singleProto;
    TestItem* single = Item(kObjTable, "table1", "table1", Vector2(600, 800));
    host.tables = {single};
    cCustomer* a = Spawn(0);
    cCustomer* b = Spawn(1);
    a->SetPartner(b);
    b->SetPartner(a);
    ASSERT_TRUE(ReachState(b, kCustInSeatQueue));
    for (auto* list : {&host.seatQueue, &host.arrivals}) std::erase(*list, a);
    std::erase(host.customers, a);
    a->Kill();
    Tick();
    world.PurgeDeadObjects();
    ASSERT_EQ(b->GetPartner(), nullptr);
    ASSERT_TRUE(ReachState(b, kCustWishing)) << "state " << b->GetState();
    Serve(b, 2);
    ASSERT_EQ(b->GetSeat(), single);
    ASSERT_TRUE(TickUntil([&] { return b->GetOwner() == single || !b->IsAlive() || b->GetState() > kCustUsing; }, 5000))
        << "state " << b->GetState();
    EXPECT_EQ(b->GetOwner(), single) << "seated";
    EXPECT_EQ(b->GetSeatIndex(), 0);
    EXPECT_EQ(host.Count("data error"), 0);
}

TEST_F(CustomerStates, SaveRecordKeepsItsLayout) {
    cCustomer* c = Spawn();
    ASSERT_TRUE(ReachState(c, kCustWishing));
    cSaveStream out;
    c->Save(out);
    ASSERT_FALSE(out.Failed());
    std::vector<uint8_t> bytes(out.Data(), out.Data() + out.Position());
    cCustomer copy;
    cSaveStream in;
    in.Attach(bytes.data(), int32_t(bytes.size()), false);
    int32_t type = -1;
    ASSERT_TRUE(in.ReadTag("object_beg"));  // the world reads the head and makes the object
    ASSERT_TRUE(in.ReadInt(type));
    EXPECT_EQ(type, kObjCustomer);
    copy.Load(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Position(), out.Position());
    EXPECT_EQ(copy.GetState(), c->GetState());
    EXPECT_EQ(copy.GetMoodPoints(), c->GetMoodPoints());
    EXPECT_EQ(copy.GetQueueSpot(), c->GetQueueSpot());
    EXPECT_EQ(copy.GetEntryPathFlag(), c->GetEntryPathFlag());

    // A cut record fails the stream without reading past its end.
    for (int32_t cut : {0, 10, out.Position() / 2, out.Position() - 1}) {
        cCustomer damaged;
        cSaveStream part;
        part.Attach(bytes.data(), cut, false);
        part.ReadTag("object_beg");
        part.ReadInt(type);
        damaged.Load(part);
        EXPECT_TRUE(part.Failed()) << cut;
    }
}

}  // namespace
