// Customer wishes, moods and paying: the tip and how it drains, servable carry wishes and their
// reservations, a cancelled table wish giving its table back, "see" wishes, what a finished
// wish leaves on the table, the graded service, and how a visit ends.
#include "tests/game/actors/CustomerTestSupport.h"

using namespace customer_test;

namespace {

// Offers two starting points, a customer still in the queue and one at the table. The helpers
// check with EXPECT because ASSERT cannot be used in a function that returns a value.
class CustomerWishes : public CustomerFixture {
protected:
    // A customer seated at the table, reading the menu done, with no wish.
    cCustomer* Seated(int seatIndex = 0) {
        // The customer returned is still in the seat queue and holds no seat. Seat 0 is followed
        // until it asks for a table, seat 1 only until it queues, because the second of a pair
        // leaves the asking to its leader.
        cCustomer* c = Spawn(seatIndex);
        EXPECT_TRUE(ReachState(c, seatIndex == 0 ? kCustWishing : kCustInSeatQueue));
        return c;
    }
    // Plays the visit up to the wait for food: the table wish is served, then the customer walks
    // to its chair and reads the menu. Tests go on from there by setting a wish of their own in
    // place of the order.
    cCustomer* AtTable() {
        cCustomer* c = Spawn();
        EXPECT_TRUE(ReachState(c, kCustWishing));
        Serve(c, 2);
        EXPECT_TRUE(ReachState(c, kCustWaitingForFood, 5000));
        return c;
    }
};

TEST_F(CustomerWishes, TheTipIsOneCoinPerHeartAndDrainsWhileTheWishWaits) {
    cCustomer* c = AtTable();
    // At 20000 points a heart this makes three hearts, and at 25 a heart the tip starts at 75. The
    // 1000 ticks below cost one coin, which leaves 50.
    c->SetMoodPoints(60000);
    c->SetWish(&tea, true);
    ASSERT_EQ(c->GetState(), kCustWishing);
    EXPECT_EQ(c->GetBonusHearts(), 3);
    EXPECT_EQ(c->GetBonus(), 75);
    Tick(1000);
    EXPECT_EQ(c->GetBonus(), 50) << "a coin every ten seconds";

    // Table, karaoke, bill, charge and clean wishes carry no tip.
    for (int kind : {0, 7, 8, 9, 11}) {
        cGameAction plain = MakeAction("plain", kActionAction, kind);
        c->SetWish(&plain, true);
        EXPECT_EQ(c->GetBonusHearts(), 0) << kind;
        EXPECT_EQ(c->GetBonus(), 0) << kind;
        // The customer keeps a pointer to the wish, and plain ends with this pass of the loop, so
        // the wish is taken back first.
        c->SetWish(nullptr, true);
    }
}

TEST_F(CustomerWishes, ACarryWishIsUnservableWhileTheStationIsEmptyUntilItIsQueued) {
    cCustomer* c = AtTable();
    // Nothing is left to carry from the station. The shelf stays empty to the end of the test, so
    // the later change to servable comes from the queueing alone.
    shelf->portions = 0;
    host.log.clear();
    c->SetWish(&book, true);
    Tick();
    EXPECT_FALSE(c->IsServable());
    EXPECT_EQ(host.Count("tutorial 20"), 1);
    Tick(20);
    EXPECT_EQ(host.Count("tutorial 20"), 1) << "told once, not every tick";
    // Once the player has taken the wish on, an empty station no longer makes it unservable.
    c->OnWishQueued(1, true);
    Tick();
    EXPECT_TRUE(c->IsServable()) << "a queued wish stays servable";

}

TEST_F(CustomerWishes, ACarryWishWithoutAStationSendsTheCustomerHome) {
    cCustomer* c = AtTable();
    // The action is made without a target, so there is no station the waiter could fetch from.
    cGameAction broken = MakeAction("broken", kActionCarry, 2);
    c->SetWish(&broken, true);
    // No tick runs after SetWish: the call itself reports the error, drops the wish, frees the
    // seat and sends the customer to the exit queue.
    EXPECT_EQ(host.Count("data error"), 1);
    EXPECT_EQ(c->GetWish(), nullptr);
    EXPECT_EQ(c->GetState(), kCustInExitQueue);
    EXPECT_EQ(c->GetSeat(), nullptr);
    EXPECT_TRUE(host.Logged("table to clean"));
    EXPECT_EQ(host.seating, 0);
}

TEST_F(CustomerWishes, AReservationIsHeldOncePerCustomer) {
    cCustomer* c = AtTable();
    c->SetWish(&book, true);
    c->OnWishQueued(1, false);
    // The second call for the same wish must not take another portion, or the shelf would keep one
    // reserved that nobody fetches.
    c->OnWishQueued(1, false);
    EXPECT_EQ(shelf->reserved, 1);
    c->OnWishCancelled(true);
    // The reservation went back with the first cancel, so this one finds nothing to return;
    // without that check the count would drop to -1.
    c->OnWishCancelled(true);
    EXPECT_EQ(shelf->reserved, 0) << "never below zero";

    // Picked up: the waiter took the portion, a later cancel gives nothing back.
    c->OnWishQueued(1, false);
    c->CompleteWish();
    // Only the difference matters here: whatever the count is after the wish is completed, the
    // late cancel must leave it alone.
    const int32_t after = shelf->reserved;
    c->OnWishCancelled(true);
    EXPECT_EQ(shelf->reserved, after);
}

TEST_F(CustomerWishes, ACancelledTableWishGivesTheTableBack) {
    cCustomer* a = Spawn(0);
    cCustomer* b = Spawn(1);
    a->SetPartner(b);
    b->SetPartner(a);
    ASSERT_TRUE(ReachState(a, kCustWishing));
    // The table is taken as soon as the wish is queued, before anyone walks, so a second group
    // cannot be promised the same one.
    a->OnWishQueued(1, false);
    EXPECT_EQ(a->GetSeat(), table);
    EXPECT_EQ(host.seating, 1);
    // The only table is held, even for the very pair that holds it.
    EXPECT_EQ(host.FindFreeTable(a, b), nullptr);

    // Only the leader's wish is cancelled, but the partner got its seat through it and has to lose
    // it as well.
    a->OnWishCancelled(true);
    EXPECT_EQ(a->GetSeat(), nullptr);
    EXPECT_EQ(b->GetSeat(), nullptr);
    EXPECT_EQ(host.seating, 0);
    EXPECT_EQ(host.FindFreeTable(a, b), table);

    // Queueing again after a cancel has to start from a clean count; a table not given back would
    // make this 2.
    a->OnWishQueued(1, false);
    EXPECT_EQ(host.seating, 1) << "counted once for the group";
    EXPECT_EQ(b->GetSeat(), table);
}

TEST_F(CustomerWishes, ALookEndsInOneReactionAndTheCustomerGoesBackToItsSeat) {
    struct Case {
        int32_t rating;
        // A look moves the mood by one heart of 20000 from the 60000 set below: up to 80000 for a
        // good decoration, down to 40000 for a bad one.
        int32_t mood;
    } cases[] = {{1, 80000}, {-1, 40000}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rating);
        deco->SetRating(k.rating);
        cCustomer* c = AtTable();
        c->SetMoodPoints(60000);
        c->SetWish(&look, true);
        // The walk to the decoration uses the same state as the walk to a chair, so the state
        // alone doesn't tell where the customer is going.
        EXPECT_EQ(c->GetState(), kCustWalkingToSeat);
        EXPECT_EQ(c->GetFoot(), nullptr) << "stands up";
        ASSERT_TRUE(ReachState(c, kCustLooking));
        ASSERT_TRUE(ReachState(c, kCustReacting));
        EXPECT_EQ(c->GetWish(), nullptr);
        // The place is given up when the look ends, not when the customer is back at its table, so
        // others can look in the meantime.
        EXPECT_EQ(FakeHost::Users(deco), 0) << "the place at the decoration is free again";
        ASSERT_TRUE(ReachState(c, kCustIdle, 5000));
        EXPECT_EQ(c->GetOwner(), table);
        // Staying put: no second look.
        Tick(200);
        EXPECT_NE(c->GetState(), kCustLooking);
        // Checked after 200 further ticks, so a second reaction would show as another heart gained
        // or lost.
        EXPECT_EQ(c->GetMoodPoints(), k.mood);
        // The table, the fake host's lists and the customer outlast one pass, so what this
        // customer held is released before the next case spawns its own.
        c->Kill();
        table->ReleaseSlot(2);
        host.seatQueue.clear();
        host.arrivals.clear();
    }
}

TEST_F(CustomerWishes, ALookAtNothingSendsTheCustomerHome) {
    cCustomer* c = AtTable();
    // A see wish without a target leaves nothing to walk to, so the visit ends inside SetWish with
    // one data error.
    cGameAction nowhere = MakeAction("nowhere", kActionSee, 16);
    c->SetWish(&nowhere, true);
    EXPECT_EQ(host.Count("data error"), 1);
    EXPECT_EQ(c->GetWish(), nullptr);
    EXPECT_EQ(c->GetState(), kCustInExitQueue);
}

TEST_F(CustomerWishes, AFinishedWishLeavesItsObjectOnTheTable) {
    struct Case {
        int kind;
        int leftover;  // -1: nothing
    } cases[] = {{1, 1},   {10, 1},  {2, 2},   {3, 3},  {13, 16}, {18, 16}, {14, 12}, {15, 9},
                 {19, 8},  {21, 7},  {22, 10}, {23, 18}, {24, 11}, {25, 6},  {4, -1},  {16, -1}};
    cCustomer* c = AtTable();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        host.log.clear();
        cGameAction wish = MakeAction("w", kActionAction, k.kind, kMiniTea);
        c->SetWish(&wish, true);
        // Called directly, without serving the wish, so that one customer can run through all the
        // kinds and just the leftover is tested.
        c->WishDone(&wish);
        if (k.leftover < 0)
            EXPECT_EQ(host.Count("leftover"), 0);
        else
            EXPECT_TRUE(host.Logged("leftover " + std::to_string(k.leftover) + " at 0"));
        // A dish is logged only together with leftover 1, which here means kinds 1 and 10.
        EXPECT_EQ(host.Count("dish"), k.leftover == 1 ? 1 : 0);
        c->SetWish(nullptr, true);
    }
}

// The tutorial gets the grade minus 2, from -2 to 2, but the mood moves by one heart at most:
// grade 4 takes 80000 to 100000, not to 120000. At 120000 the mood is full and stays there.
TEST_F(CustomerWishes, AGradedServiceMovesTheMoodByOneHeart) {
    struct Case {
        int grade;
        int32_t mood, after;
        const char* tutorial;
        int reaction;
        bool kept;
    } cases[] = {
        {0, 20000, 0, "tutorial 18 -2", 0, false},      {1, 60000, 40000, "tutorial 18 -1", 0, true},
        {2, 60000, 60000, "tutorial 18 0", 1, true},    {3, 60000, 80000, "tutorial 18 1", 2, true},
        {4, 80000, 100000, "tutorial 18 2", 3, true},   {4, 120000, 120000, "tutorial 18 2", 3, true},
    };
    cCustomer* c = AtTable();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.grade);
        host.log.clear();
        c->SetMoodPoints(k.mood);
        EXPECT_EQ(c->ReceiveDish(k.grade, 5, 90), k.kept);
        EXPECT_EQ(c->GetMoodPoints(), k.after);
        EXPECT_TRUE(host.Logged(k.tutorial));
        EXPECT_TRUE(host.Logged("reaction " + std::to_string(k.reaction)));
        // The score and its popup depend on the return value, while the tutorial and the reaction
        // above are logged for each grade.
        EXPECT_EQ(host.Logged("score 90"), k.kept);
        EXPECT_EQ(host.Logged("popup score +90"), k.kept);
        EXPECT_EQ(c->GetLastGrade(), k.grade);
        EXPECT_EQ(c->GetLastValue(), 5);
    }
}

TEST_F(CustomerWishes, MoodIsReportedAsAngryNeutralOrVeryHappy) {
    cCustomer* c = Seated();
    struct Case {
        int32_t points;
        int32_t mood;
    } cases[] = {{0, -1}, {1, 0}, {99999, 0}, {100000, 1}, {120000, 1}, {-5, -1}, {500000, 1}};
    for (const Case& k : cases) {
        c->SetMoodPoints(k.points);
        EXPECT_EQ(c->GetMood(), k.mood) << k.points;
        EXPECT_GE(c->GetMoodPoints(), 0);
        EXPECT_LE(c->GetMoodPoints(), kMoodMax);
    }
}

// How a visit at the table ends, by the level's situation.
class VisitEnd : public CustomerWishes {
protected:
    // A customer done with its wishes, idling at the table.
    cCustomer* Done() {
        cCustomer* c = AtTable();
        // Puts the count above the most wishes the kind may have, so no further wish can come up
        // when the visit is decided.
        c->SetWishCount(cat.wantMax + 1);
        c->SetWish(nullptr, true);
        c->StartIdle();
        // The way to the table has logged its own events; they are dropped so that tests see only
        // how the visit ends.
        host.log.clear();
        return c;
    }
};

TEST_F(VisitEnd, TheLastGroupPaysAtOnce) {
    cCustomer* c = Done();
    // Both flags together make this the last group: nobody queues and nobody is still to come.
    // With mood 0 an earlier group would be lost without a bill, as the angry customer test shows,
    // but the last one pays.
    host.seatQueueFree = host.arrivalsOver = true;
    c->SetMoodPoints(0);
    c->DecideAfterWishes();
    EXPECT_TRUE(host.Logged("bill last"));
    EXPECT_FALSE(host.Logged("lost"));
    EXPECT_EQ(c->GetState(), kCustInExitQueue);
    EXPECT_EQ(host.seating, 0);
}

TEST_F(VisitEnd, VeryHappyCustomersSingWhenThereIsRoomElseTheyWait) {
    cCustomer* c = Done();
    c->SetMoodPoints(100000);
    // The entrance is used only as an occupier that fills both places on the stage.
    stage->OccupySlot(0, entrance);
    stage->OccupySlot(1, entrance);
    c->DecideAfterWishes();
    EXPECT_EQ(c->GetState(), kCustPausing) << "no room on the stage";
    // While it waits for the stage the customer keeps its table, so the group is still counted.
    EXPECT_EQ(host.seating, 1);
    stage->ReleaseSlot(1);
    c->DecideAfterWishes();
    EXPECT_TRUE(host.Logged("bill"));
    // The bill is paid and the table given back before the song, so the customer sings without a
    // seat and the table is free for others.
    EXPECT_EQ(c->GetWish(), &karaoke);
    EXPECT_EQ(c->GetSeat(), nullptr);
    EXPECT_EQ(host.seating, 0);
    ASSERT_TRUE(ReachState(c, kCustWishing));
    Serve(c, 3);
    EXPECT_EQ(c->GetState(), kCustUsing);
    // Counts the songs now playing: serving the wish adds one and the end of the song takes it off
    // again.
    EXPECT_EQ(host.danceStarts, 1);
    ASSERT_TRUE(ReachState(c, kCustInExitQueue, 1000));
    EXPECT_EQ(host.danceStarts, 0) << "the song ended";
}

// A singer taken away by its partner (who gave up its own wish at closing time) ends its
// song: otherwise the queue would dance to it for good and the level would never end.
TEST_F(VisitEnd, ASingerLedAwayByItsPartnerEndsTheSong) {
    cCustomer* a = Spawn(0);
    cCustomer* b = Spawn(1);
    a->SetPartner(b);
    b->SetPartner(a);
    ASSERT_TRUE(ReachState(a, kCustWishing));
    Serve(a, 2);
    ASSERT_TRUE(ReachState(a, kCustWaitingForFood, 5000));
    // Both are made ready, because the leader's decision covers the pair and a partner that still
    // wanted something would keep them seated.
    for (cCustomer* c : {a, b}) {
        c->SetWishCount(cat.wantMax + 1);
        c->SetMoodPoints(100000);
        c->SetWish(nullptr, true);
        c->StartIdle();
    }
    a->DecideAfterWishes();
    ASSERT_EQ(a->GetWish(), &karaoke);
    ASSERT_EQ(b->GetWish(), &karaoke);
    ASSERT_TRUE(ReachState(a, kCustWishing));
    // Only a gets to sing. The partner's karaoke wish stays unanswered, and that is the wish
    // closing time makes it give up.
    Serve(a, 3);
    ASSERT_EQ(a->GetState(), kCustUsing);
    ASSERT_EQ(host.danceStarts, 1);
    ASSERT_NE(b->GetState(), kCustUsing);

    host.timeOver = true;
    ASSERT_TRUE(TickUntil([&] { return a->GetState() != kCustUsing; }, 1000));
    EXPECT_NE(b->GetState(), kCustUsing) << "the partner never sang";
    EXPECT_EQ(host.danceStarts, 0) << "the song ended with the singer";
    Tick(600);
    // If leaving ended the song a second time, the count would have fallen to -1 by now.
    EXPECT_EQ(host.danceStarts, 0) << "and only once";
}

TEST_F(VisitEnd, AKaraokeWithoutAStageIsNotSung) {
    cCustomer* c = Done();
    c->SetMoodPoints(100000);
    // Without a target there is no stage to wait for, so the customer pays and goes home instead
    // of pausing for a free place.
    karaoke.target = nullptr;
    c->DecideAfterWishes();
    EXPECT_EQ(host.Count("data error"), 1);
    EXPECT_TRUE(host.Logged("bill"));
    EXPECT_EQ(c->GetState(), kCustInExitQueue);
}

TEST_F(VisitEnd, AnAngryCustomerIsLostAndTheTableIsCleanedWithoutABill) {
    cCustomer* c = Done();
    // The same mood as in the last group test, but with the level still running, so the group is
    // lost and the table is only cleaned.
    c->SetMoodPoints(0);
    c->DecideAfterWishes();
    EXPECT_TRUE(host.Logged("served 0 2 -1")) << "scored all the same";
    EXPECT_TRUE(host.Logged("lost"));
    EXPECT_TRUE(host.Logged("table to clean"));
    EXPECT_FALSE(host.Logged("bill"));
}

TEST_F(VisitEnd, ALeaderThatStillWantsKeepsThePairSeated) {
    cCustomer* a = Spawn(0);
    cCustomer* b = Spawn(1);
    a->SetPartner(b);
    b->SetPartner(a);
    ASSERT_TRUE(ReachState(a, kCustWishing));
    Serve(a, 2);
    ASSERT_TRUE(ReachState(a, kCustWaitingForFood, 5000));
    // The partner has had all its wishes, while the leader's count is left as it was and still
    // allows more.
    b->SetWishCount(cat.wantMax);
    b->SetWish(nullptr, true);
    b->StartIdle();
    a->SetWish(nullptr, true);
    a->StartIdle();
    b->DecideAfterWishes();
    // The second of a pair never ends the visit by itself; it pauses until the leader decides.
    EXPECT_EQ(b->GetState(), kCustPausing) << "the second waits";
    a->DecideAfterWishes();
    EXPECT_EQ(a->GetState(), kCustPausing) << "the partner is done but the leader still wants";
    host.log.clear();
    a->SetWishCount(cat.wantMax + 1);
    // Its own decision had put the partner into a pause, so it is set back to idle before the
    // leader decides again.
    b->StartIdle();
    a->DecideAfterWishes();
    EXPECT_TRUE(host.Logged("group 2 2"));
    EXPECT_TRUE(host.Logged("bill"));
    EXPECT_EQ(a->GetState(), kCustInExitQueue);
    // One call on the leader sends both home; the partner isn't asked again.
    EXPECT_EQ(b->GetState(), kCustInExitQueue);
}

TEST_F(VisitEnd, NoSeatMeansGoingHomeAndAWaitingSeatMeansWaiting) {
    cCustomer* c = Seated();
    // The customer has only queued so far, so it leaves by way of the seat queue and not from a
    // table.
    c->DecideAfterWishes();
    EXPECT_EQ(c->GetState(), kCustLeavingSeatQueue) << "no seat: home from the queue";

    cCustomer* d = Spawn();
    ASSERT_TRUE(ReachState(d, kCustWishing));
    // With no table to offer, serving the table wish puts the customer on the bench, where it
    // waits for one.
    host.tables.clear();
    Serve(d, 2);
    EXPECT_EQ(d->GetSeat(), bench);
    EXPECT_EQ(host.seating, 0) << "a bench is not a table";
    ASSERT_TRUE(ReachState(d, kCustAtWaitingSeat, 5000));
    EXPECT_TRUE(d->IsAtWaitingSeat());
    d->DecideAfterWishes();
    EXPECT_EQ(d->GetState(), kCustPausing) << "waits for a table while it has patience";

    // Out of patience on the bench: it goes home instead of pausing there for good, so the
    // level can end. No table was held, so nothing is lost or left to clean.
    host.log.clear();
    d->SetMoodPoints(0);
    d->DecideAfterWishes();
    // Relies on the states for going home being numbered above kCustUsing, so the exact one
    // reached does not matter.
    EXPECT_GT(d->GetState(), kCustUsing);
    EXPECT_EQ(d->GetSeat(), nullptr);
    EXPECT_FALSE(host.Logged("lost"));
    EXPECT_FALSE(host.Logged("table to clean"));
}

}  // namespace
