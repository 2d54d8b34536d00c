// The waiter's task state machine through every task type, cancelling, hand items, and the
// level's refusal of a waiter without a prototype.
#include "tests/game/actors/WaiterFixture.h"

#include "game/save/cSaveStream.h"

using namespace waiter_test;

namespace {

// Adds nothing to the shared fixture; the name of its own keeps these tests in a separate suite.
class WaiterTest : public WaiterFixture {};

}  // namespace

TEST_F(WaiterTest, StartsAtHomeIdleWithEmptyHands) {
    EXPECT_EQ(waiter.GetState(), kWaiterAtHome);
    EXPECT_EQ(waiter.GetHome(), Vector2(150, 200));
    ASSERT_NE(waiter.GetWaiterProto(), nullptr);
    EXPECT_EQ(waiter.GetAction(), kWaiterIdle0);
    EXPECT_EQ(waiter.GetDirection(), 4);
    EXPECT_EQ(waiter.GetRightHand().kind, kEmptyHand);
    EXPECT_EQ(waiter.GetRightHand().value, -1);
    // -1 stands for no dish, just as it does for the value of an empty hand.
    EXPECT_EQ(waiter.GetDish(), -1);
    EXPECT_TRUE(waiter.IsAnimValid());
}

TEST_F(WaiterTest, ActionAndUseTasksWalkServeForTheWishTimeAndComplete) {
    // Both types take the same path, so one body checks them. The recorded states and calls are
    // reset for each pass because the fixture is shared.
    for (int type : {0, 3}) {
        SCOPED_TRACE(type);
        states.clear();
        patron.calls = {};
        patron.leftovers = {3, 5};
        cGameAction wish = Wish(type, 500);
        patron.wish = &wish;
        Give(patron);
        // One tick is enough for him to take the task from the level, clear the leftovers and set
        // off.
        Tick();
        EXPECT_EQ(waiter.GetState(), kWaiterWalkingToServe);
        EXPECT_EQ(patron.calls.log, (std::vector<std::string>{"queued", "leftover 3", "leftover 5"}))
            << "he clears the object's leftovers first";
        ASSERT_TRUE(RunTo(kWaiterServing));
        // A free-standing object is served from beside it.
        EXPECT_NEAR(waiter.GetPosition().x, 130, 0.01f);
        EXPECT_NEAR(waiter.GetPosition().y, 305, 0.01f);
        EXPECT_EQ(waiter.GetAction(), kWaiterIdle0);
        EXPECT_EQ(patron.calls.Count("arrived"), 1);
        // 49 ticks are 490 ms, one tick short of the wish.
        Tick(49);
        EXPECT_EQ(patron.calls.Count("complete"), 0);
        Tick();
        EXPECT_EQ(patron.calls.Count("complete"), 1) << "after exactly the wish's 500 ms";
        EXPECT_EQ(waiter.GetState(), kWaiterIdle);
        EXPECT_FALSE(waiter.HasTask());
        // Walking to serve, serving, idle: nothing else may come in between.
        EXPECT_EQ(StatePath(), (std::vector<int32_t>{3, 4, 2}));
        EXPECT_EQ(game->tasks.taskCount, 0);
    }
}

TEST_F(WaiterTest, TheBillLeavesTheLeftoversWhereTheyAre) {
    patron.leftovers = {3};
    // The bill has the same type, 0, as the wishes above. The third argument, 8, sets it apart,
    // and it alone decides that the leftovers stay.
    cGameAction bill = Wish(0, 300, 8);
    patron.wish = &bill;
    Give(patron);
    Tick();
    EXPECT_EQ(patron.calls.Count("leftover 3"), 0);
    EXPECT_EQ(patron.leftovers.size(), 1u);
}

TEST_F(WaiterTest, ASeatedCustomerIsServedFromTheTablesWaiterSlot) {
    // As a child of the table the customer is not approached himself: the waiter becomes the
    // table's child and stands at its slot instead of beside him.
    table.AddChild(&patron);
    cGameAction wish = Wish(0, 300);
    patron.wish = &wish;
    Give(patron);
    ASSERT_TRUE(RunTo(kWaiterServing));
    EXPECT_EQ(waiter.GetOwner(), &table);
    EXPECT_EQ(waiter.GetPosition(), Vector2(230, 300));
}

TEST_F(WaiterTest, CarryTaskFetchesAPortionAndPutsItDown) {
    // With two portions the count can show that exactly one is taken.
    station.portions = 2;
    cGameAction wish = Wish(1, 300, 2, 2, &station);
    patron.wish = &wish;
    Give(patron);
    ASSERT_TRUE(RunTo(kWaiterTakingPortion));
    EXPECT_EQ(waiter.GetOwner(), &station);
    EXPECT_EQ(waiter.GetPosition(), Vector2(300, 130)) << "at the station's first waiter slot";
    EXPECT_EQ(waiter.GetAction(), kWaiterGet);
    EXPECT_EQ(patron.calls.Count("arrived"), 1);
    ASSERT_TRUE(RunTo(kWaiterCarrying));
    // The get animation (500 ms) outlasts the wish's 300 ms: the portion goes when it ends.
    EXPECT_EQ(station.calls.Count("take portion"), 1);
    EXPECT_EQ(station.portions, 1);
    EXPECT_EQ(waiter.GetRightHand().kind, 2);
    // Carried things other than food have no value; for food the value is the dish number.
    EXPECT_EQ(waiter.GetRightHand().value, -1);
    ASSERT_TRUE(RunTo(kWaiterPuttingDown));
    EXPECT_EQ(waiter.GetRightHandBusy(), 1) << "he walked with the busy hand";
    EXPECT_EQ(waiter.GetAction(), kWaiterPut);
    ASSERT_TRUE(RunTo(kWaiterIdle));
    EXPECT_EQ(waiter.GetRightHand().kind, kEmptyHand);
    EXPECT_EQ(patron.calls.Count("complete"), 1);
    // Walking to the station, taking, carrying, putting down, idle.
    EXPECT_EQ(StatePath(), (std::vector<int32_t>{5, 6, 7, 8, 2}));
}

TEST_F(WaiterTest, AnEmptyCarryStationDropsTheTask) {
    // The stock is looked at twice, on arrival and again when the taking ends. In the second case
    // it runs out after 100 ms, before the 300 ms wish or the 500 ms animation is over.
    struct Case {
        const char* name;
        int portions;
        int emptyAfterTicks;  // -1: empty on arrival
    } cases[] = {{"empty on arrival", 0, -1}, {"emptied while taking", 1, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        station.portions = c.portions;
        station.calls = {};
        patron.calls = {};
        cGameAction wish = Wish(1, 300, 2, 2, &station);
        patron.wish = &wish;
        Give(patron);
        if (c.emptyAfterTicks >= 0) {
            ASSERT_TRUE(RunTo(kWaiterTakingPortion));
            Tick(c.emptyAfterTicks);
            station.portions = 0;
        }
        ASSERT_TRUE(RunTo(kWaiterIdle));
        EXPECT_FALSE(waiter.HasTask());
        EXPECT_EQ(waiter.GetRightHand().kind, kEmptyHand);
        // The hand stays empty and no portion is asked for, so the count cannot fall below zero.
        EXPECT_EQ(station.calls.Count("take portion"), 0);
        EXPECT_EQ(patron.calls.Count("finished"), 1) << "the level removed the task";
        EXPECT_EQ(game->tasks.taskCount, 0);
        EXPECT_EQ(waiter.GetVelocity(), Vector2());
        // The second case uses the same waiter, so he has to leave the station's slot first.
        waiter.LeaveAndStop();
    }
}

TEST_F(WaiterTest, AStationWithoutAWishItemIsTheTaskObjectItself) {
    station.portions = 0;
    // No station is passed with the wish, so the object that gave the task is recharged itself.
    cGameAction wish = Wish(5, 400, 9);
    station.wish = &wish;
    Give(station);
    ASSERT_TRUE(RunTo(kWaiterRecharging));
    EXPECT_EQ(waiter.GetOwner(), &station);
    EXPECT_EQ(station.calls.Count("arrived"), 1);
    // 39 ticks are 390 of the 400 ms, and the recharge comes with the fortieth.
    Tick(39);
    EXPECT_EQ(station.calls.Count("recharge"), 0);
    Tick();
    // The order counts: the recharge is done before the wish is reported complete, and the level
    // removes the task last.
    EXPECT_EQ(station.calls.log, (std::vector<std::string>{"queued", "arrived", "recharge", "complete", "finished"}));
    EXPECT_EQ(waiter.GetState(), kWaiterIdle);
}

TEST_F(WaiterTest, ChargeTaskRechargesTheWishItem) {
    cGameAction wish = Wish(5, 200, 9, 20, &station);
    patron.wish = &wish;
    Give(patron);
    ASSERT_TRUE(RunTo(kWaiterIdle));
    // Here the two roles are split: the station is recharged, while the patron who made the wish
    // hears of its completion.
    EXPECT_EQ(station.calls.Count("recharge"), 1);
    EXPECT_EQ(patron.calls.Count("complete"), 1);
    EXPECT_EQ(StatePath(), (std::vector<int32_t>{12, 13, 2}));
}

TEST_F(WaiterTest, FoodWithAPlateReadyIsCarriedToTheTable) {
    table.SetDish(3);
    // The plate is made before the task is given, so he finds it ready and need not leave a
    // request.
    cook.Produce(3);
    cGameAction wish = Wish(4, 0, 1);
    table.wish = &wish;
    Give(table);
    Tick();
    EXPECT_EQ(waiter.GetState(), kWaiterWalkingToKitchen);
    EXPECT_EQ(waiter.GetDish(), 3);
    EXPECT_EQ(table.calls.Count("arrived"), 1) << "the table hears of the walk at once";
    ASSERT_TRUE(RunTo(kWaiterTakingPlate));
    EXPECT_EQ(waiter.GetOwner(), &kitchen);
    EXPECT_EQ(waiter.GetPosition(), Vector2(50, 140)) << "at the kitchen's waiter slot";
    // The plate is taken as this state begins, not when the get animation ends, so a cancel from
    // here on can no longer leave it on the counter.
    EXPECT_EQ(cook.GetProduced(3), 0) << "the plate left the counter";
    EXPECT_EQ(cook.GetClaimed(3), 0);
    EXPECT_EQ(waiter.GetRightHand().kind, kCarryFood);
    EXPECT_EQ(waiter.GetRightHand().value, 3);
    EXPECT_EQ(waiter.GetAction(), kWaiterGet);
    ASSERT_TRUE(RunTo(kWaiterPuttingPlate));
    EXPECT_EQ(waiter.GetOwner(), &table);
    ASSERT_TRUE(RunTo(kWaiterIdle));
    EXPECT_EQ(waiter.GetRightHand().kind, kEmptyHand);
    EXPECT_EQ(table.calls.Count("complete"), 1);
    // State 16 does not appear, because with a plate ready he goes from the walk straight to
    // taking it.
    EXPECT_EQ(StatePath(), (std::vector<int32_t>{15, 17, 18, 19, 2}));
}

TEST_F(WaiterTest, FoodNotYetCookedLeavesAPlateRequestAndEndsTheTask) {
    table.SetDish(2);
    cGameAction wish = Wish(4, 0, 1);
    table.wish = &wish;
    Give(table);
    ASSERT_TRUE(RunTo(kWaiterIdle));
    // The request names the table and the dish, so that the cook's plate can later be matched to
    // whoever asked for it.
    EXPECT_EQ(cook.Requests(), (std::vector<std::pair<cObject*, int32_t>>{{&table, 2}}));
    EXPECT_EQ(cook.GetClaimed(2), 0);
    EXPECT_EQ(table.calls.Count("finished"), 1);
    EXPECT_FALSE(waiter.HasTask());
    EXPECT_EQ(waiter.GetRightHand().kind, kEmptyHand);

    // When the cook has made it the finished wish fetches its plate, which no longer counts
    // as ready for anyone else.
    cook.Produce(2);
    cook.MarkDone(&table, 2);
    // One plate of dish 2 has been produced, but it is set aside for the table's request, so the
    // ready count stays at 0.
    ASSERT_EQ(cook.ReadyCount(2), 0);
    table.finishedWish = true;
    Give(table);
    ASSERT_TRUE(RunTo(kWaiterTakingPlate));
    // Taking the plate uses up the request together with it; otherwise the cook would still owe
    // the table a dish.
    EXPECT_TRUE(cook.Requests().empty());
    EXPECT_EQ(cook.GetProduced(2), 0);
}

TEST_F(WaiterTest, FoodWithoutAnOrderedDishIsRefused) {
    // No dish at all, and a number he does not accept as a dish. Both must be turned down before
    // anything is asked of the cook.
    for (int dish : {-1, 6}) {
        SCOPED_TRACE(dish);
        table.SetDish(dish);
        table.calls = {};
        cGameAction wish = Wish(4, 0, 1);
        table.wish = &wish;
        Give(table);
        Tick();
        EXPECT_FALSE(waiter.HasTask());
        EXPECT_EQ(waiter.GetState(), kWaiterIdle);
        // The table is told of a cancel, not of a completion, and the task also leaves the level's
        // list.
        EXPECT_EQ(table.calls.Count("cancelled"), 1);
        EXPECT_EQ(game->tasks.taskCount, 0);
        EXPECT_TRUE(cook.Requests().empty());
        EXPECT_EQ(cook.GetClaimed(3), 0);
    }
}

TEST_F(WaiterTest, CancellingInEveryStateFreesHimAndEmptiesHisHands) {
    // One case for each state in which he holds a task. A plate that was already taken is lost by
    // the cancel. The table's own plate request goes only when a food task is cancelled, so the
    // other types leave both requests.
    struct Case {
        int32_t state;
        int type;
        bool plateTaken;
        size_t requestsAfter;  // of the two below
    } cases[] = {
        {kWaiterWalkingToServe, 0, false, 2},
        {kWaiterServing, 0, false, 2},
        {kWaiterWalkingToCarry, 1, false, 2},
        {kWaiterTakingPortion, 1, false, 2},
        {kWaiterCarrying, 1, false, 2},
        {kWaiterPuttingDown, 1, false, 2},
        {kWaiterWalkingToStation, 5, false, 2},
        {kWaiterRecharging, 5, false, 2},
        {kWaiterWalkingToKitchen, 4, false, 1},
        {kWaiterTakingPlate, 4, true, 1},
        {kWaiterCarryingPlate, 4, true, 1},
        {kWaiterPuttingPlate, 4, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        station.portions = 3;
        table.SetDish(3);
        table.calls = {};
        // The cook is shared by all cases, so requests are cleared and one plate of dish 3 is made
        // sure of.
        cook.SetRequests({});
        while (cook.GetProduced(3) < 1) cook.Produce(3);
        // A request from an earlier trip for this table, and one of another table.
        Table other;
        cook.SetRequests({{&table, 3}, {&other, 3}});
        // 2000 ms keep the timed states from ending before the cancel. The other arguments fit the
        // type: food has its own third value, and the carry task its own fourth one.
        cGameAction wish = Wish(c.type, 2000, c.type == 4 ? 1 : 2, c.type == 1 ? 2 : 20, &station);
        table.wish = &wish;
        Give(table);
        ASSERT_TRUE(RunTo(c.state));
        // The removal goes through the level, and the checks below show that it reaches the waiter
        // as well.
        game->RemoveWaiterTask(&table, 1, false);
        EXPECT_EQ(table.calls.Count("cancelled"), 1);
        EXPECT_FALSE(waiter.HasTask());
        EXPECT_EQ(waiter.GetState(), kWaiterIdle);
        EXPECT_EQ(waiter.GetStateTime(), 0);
        EXPECT_EQ(waiter.GetDish(), -1);
        EXPECT_EQ(waiter.GetRightHand().kind, kEmptyHand);
        EXPECT_EQ(waiter.GetRightHandBusy(), 0);
        EXPECT_EQ(waiter.GetVelocity(), Vector2());
        // Cancelled on the way to the kitchen, the plate stays on the counter for someone else;
        // taken plates are not put back.
        EXPECT_EQ(cook.GetProduced(3), c.plateTaken ? 0 : 1);
        EXPECT_EQ(cook.GetClaimed(3), 0);
        EXPECT_EQ(cook.Requests().size(), c.requestsAfter) << "only this table's request goes, and only once";
        EXPECT_EQ(cook.Requests().back().first, &other);
        // He takes the next task from wherever he stopped.
        Tick(3);
        waiter.LeaveAndStop();
        // The other table is destroyed at the end of this pass, so the cook must not keep a
        // request that points to it.
        cook.SetRequests({});
    }
}

TEST_F(WaiterTest, ADeadTaskObjectCancelsTheTask) {
    cGameAction wish = Wish(0, 2000);
    patron.wish = &wish;
    Give(patron);
    ASSERT_TRUE(RunTo(kWaiterServing));
    patron.Kill();
    // The patron still exists as an object here. Pruning is the step in which the waiter notices
    // that he is dead and gives up the task.
    waiter.PruneDeadLinks();
    EXPECT_FALSE(waiter.HasTask());
    EXPECT_EQ(waiter.GetState(), kWaiterIdle);
    // The level's task list refers to the dead object too and has to let go of it separately.
    game->tasks.ForgetDeadObjects();
}

TEST_F(WaiterTest, OnlyAnEmptyRightHandTakesAnItem) {
    waiter.PickUpItem(5, -1);
    EXPECT_EQ(waiter.GetRightHand().kind, 5);
    // The busy flag follows the hand: set by picking up, cleared when the item is put down.
    EXPECT_EQ(waiter.GetRightHandBusy(), 1);
    waiter.PickUpItem(1, 4);
    EXPECT_EQ(waiter.GetRightHand().kind, 5) << "a full hand is unchanged";
    EXPECT_EQ(waiter.GetRightHand().value, -1);
    waiter.DropItemKind(2);
    EXPECT_EQ(waiter.GetRightHand().kind, 5) << "another kind stays in the hand";
    // Putting down needs both kind and value to match, whereas DropItemKind above goes by the kind
    // alone.
    waiter.PutDownItem(5, 7);
    EXPECT_EQ(waiter.GetRightHand().kind, 5) << "the same kind with another value stays too";
    waiter.PutDownItem(5, -1);
    EXPECT_EQ(waiter.GetRightHand().kind, kEmptyHand);
    EXPECT_EQ(waiter.GetRightHandBusy(), 0);
    EXPECT_EQ(waiter.GetHand(0).kind, kEmptyHand) << "the left hand is never filled";
}

TEST_F(WaiterTest, ALevelRefusesAWaiterWithoutAWaiterPrototype) {
    // One name that matches no prototype, and one whose prototype is of another kind. Both must
    // end with no waiter prototype instead of a wrongly typed one.
    for (const char* subType : {"no_such_proto", "not_a_waiter"}) {
        cWaiter stranger;
        stranger.SetWorld(&world);
        stranger.SetSubType(subType);
        stranger.Init();
        EXPECT_EQ(stranger.GetWaiterProto(), nullptr) << subType;
        EXPECT_FALSE(stranger.IsAnimValid());
        // Without pictures nothing is drawn and no state waits on an animation.
        stranger.Update();
        // Null is passed on purpose: Draw has to return before it touches the graphics or the
        // colours.
        stranger.Draw(nullptr, nullptr, 0);
    }
}

TEST_F(WaiterTest, SaveStreamRoundTripKeepsEveryIndexInRange) {
    waiter.PickUpItem(2, -1);
    // The values differ from the defaults (front, idle0, free hand), so a field that was not
    // loaded would show.
    waiter.PlayAnim(kWaiterMove, 6, 0, 1, true);
    cSaveStream out;
    waiter.Save(out);
    std::vector<uint8_t> bytes(out.Data(), out.Data() + out.Position());
    const auto load = [&](const std::vector<uint8_t>& data) {
        cSaveStream in;
        // Attach wants a writable pointer, but the stream is just read here. The vector belongs to
        // the caller and outlives the load.
        in.Attach(const_cast<uint8_t*>(data.data()), int32_t(data.size()), false);
        int32_t type = 0;
        // The tag and type code stand before what Load expects, so they are consumed first.
        in.ReadTag("object_beg");
        in.ReadInt(type);
        auto copy = std::make_unique<cWaiter>();
        copy->SetWorld(&world);
        copy->Load(in);
        return copy;
    };
    auto copy = load(bytes);
    EXPECT_EQ(copy->GetDirection(), 6);
    EXPECT_EQ(copy->GetAction(), kWaiterMove);
    EXPECT_EQ(copy->GetRightHand().kind, 2);
    EXPECT_EQ(copy->GetRightHandBusy(), 1);
    EXPECT_EQ(copy->GetHome(), Vector2(150, 200));

    // Bytes beyond their tables read as the defaults; a short stream stops where it ends.
    const std::string tag = "waiter_beg";
    auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(at, bytes.end());
    // The search finds where the tag starts; its length and the four bytes of stateTime lead to
    // the first of six one-byte indices. The left hand's kind follows them.
    const size_t first = size_t(at - bytes.begin()) + tag.size() + 4;  // after the tag and stateTime
    std::vector<uint8_t> hostile = bytes;
    // 0xEE is 238, far beyond any of the tables, so using such a byte unchecked as an index would
    // read outside them.
    for (size_t i = first; i < first + 6; ++i) hostile[i] = 0xEE;
    hostile[first + 6] = 0xEE;  // left hand kind
    copy = load(hostile);
    // Each bad index falls back by itself: front for both directions, idle0, the idle state and an
    // empty hand.
    EXPECT_EQ(copy->GetDirection(), 4);
    EXPECT_EQ(copy->GetDrawnDirection(), 4);
    EXPECT_EQ(copy->GetAction(), kWaiterIdle0);
    EXPECT_EQ(copy->GetState(), kWaiterIdle);
    EXPECT_EQ(copy->GetHand(0).kind, kEmptyHand);
    // Cuts from an empty stream upwards in steps of 7 end at many different places within the
    // fields. Nothing is compared; each load just has to return.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
}
