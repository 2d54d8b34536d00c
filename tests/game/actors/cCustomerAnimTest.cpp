// Customer animations: the row fall-back of a missing direction, the random idle with its
// fall-backs, the reactions of a kind that lacks some pictures, and "_in" follow-ups.
#include "tests/game/actors/CustomerTestSupport.h"

using namespace customer_test;

namespace {

// A seed for which the world's generator's next percentage (and, below 30, the idle choice of
// idleCount) is what the test needs.
uint32_t SeedFor(const std::function<bool(sRand&)>& wanted) {
    // Each seed gets a fresh generator, and the test function must draw from it in the same order
    // and number as the code under test, or the seed found means nothing.
    for (uint32_t seed = 1; seed < 100000; ++seed) {
        sRand r;
        r.Seed(seed);
        if (wanted(r)) return seed;
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

// Scales a 15-bit draw to 0 to 99: 16384 * 100 / 32768 gives 50.
int32_t Percent(sRand& r) { return int32_t((r.Step() * 100u) >> 15); }

class CustomerAnim : public CustomerFixture {
protected:
    // A customer of the kind seated at the table (legs under it), waiting for its food.
    cCustomer* SeatedKind(TestCustomerProto& kind) {
        // The kind is registered before the spawn, which is when the new customer picks it up. The
        // host keeps a bare pointer, so the caller's object must live on while the customer is in
        // use.
        host.protos["cat"] = &kind;
        cCustomer* c = Spawn();
        // The steps depend on each other: a customer can be served once it wishes, and waits for
        // food after that. The checks are EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(ReachState(c, kCustWishing));
        Serve(c, 2);
        EXPECT_TRUE(ReachState(c, kCustWaitingForFood, 5000));
        EXPECT_NE(c->GetFoot(), nullptr);
        return c;
    }
};

TEST_F(CustomerAnim, AWalkOnlyDrawnFromTheFrontIsUsedUnflippedInEveryDirection) {
    // The empty list means that no action is missing; the flag limits the walk to its front
    // pictures, row 4.
    TestCustomerProto frontOnly(KindPictures{{}, true});
    host.protos["cat"] = &frontOnly;
    cCustomer* c = Spawn();
    for (int32_t direction = 0; direction < 8; ++direction) {
        c->PlayAnim(1, direction, true, false, false);
        EXPECT_EQ(c->GetAction(), 1) << direction;
        EXPECT_EQ(c->GetDirectionRow(), 4) << direction;
        EXPECT_FALSE(c->HasFlag(kFlagFlipX)) << direction;
        EXPECT_EQ(c->GetSprite().GetDef(), &frontOnly.stayAnim[4][1]);
    }
    // The full kind mirrors the right-hand directions.
    host.protos["cat"] = &cat;
    cCustomer* d = Spawn();
    // Direction 6 has no row of its own and is drawn as row 2, its mirror image, with the flip
    // flag set.
    d->PlayAnim(1, 6, true, false, false);
    EXPECT_EQ(d->GetDirectionRow(), 2);
    EXPECT_TRUE(d->HasFlag(kFlagFlipX));
}

TEST_F(CustomerAnim, AnActionWithoutAnyPictureChangesNothing) {
    TestCustomerProto noCall(KindPictures{{20}});
    cCustomer* c = SeatedKind(noCall);
    c->PlayAnim(3, 4, true, false, false);
    const cAnimDef* before = c->GetSprite().GetDef();
    // Direction 2 differs from the current 4, so the checks below also catch a call that turns the
    // customer before finding out that there is no picture.
    c->PlayAnim(20, 2, false, false, false);
    EXPECT_EQ(c->GetAction(), 3);
    EXPECT_EQ(c->GetDirection(), 4);
    EXPECT_EQ(c->GetSprite().GetDef(), before);
    // Its wish bubble still rises (idle in place of the call).
    c->SetWish(&tea, true);
    EXPECT_EQ(c->GetState(), kCustWishing);
    EXPECT_EQ(c->GetAction(), 3);
}

TEST_F(CustomerAnim, TheRandomIdleFallsBackToIdle1ThenIdle0) {
    // The first draw decides whether to pick at all, the second which of six idles. && keeps that
    // order and skips the second draw when the first fails. Index 1 needs a draw from 5462 to
    // 10922: 6 * 5462 / 32768 is just above 1.
    const uint32_t pickOne = SeedFor([](sRand& r) { return Percent(r) < 30 && int(6 * r.Step() / 32768) == 1; });
    const uint32_t plain = SeedFor([](sRand& r) { return Percent(r) >= 30; });
    struct Case {
        const char* name;
        std::vector<int32_t> missing;
        uint32_t seed;
        int32_t action;
        bool loop;
    } cases[] = {
        {"idle1_in", {}, pickOne, 9, false},
        {"idle1", {9}, pickOne, 4, true},
        {"idle0", {9, 4}, pickOne, 3, true},
        {"no pick", {}, plain, 3, true},
    };
    std::vector<std::unique_ptr<TestCustomerProto>> kinds;  // alive as long as the world
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        kinds.push_back(std::make_unique<TestCustomerProto>(KindPictures{k.missing}));
        cCustomer* c = SeatedKind(*kinds.back());
        // An action that none of the cases expects is set first, so a match below must come from
        // PlayRandomIdle. The seed follows directly before that call, with no other draw in
        // between.
        c->PlayAnim(18, 4, true, false, false);
        gRand.Seed(k.seed);
        c->PlayRandomIdle();
        EXPECT_EQ(c->GetAction(), k.action);
        EXPECT_EQ((c->GetSprite().Cursor().flags & kCursorLoop) != 0, k.loop);
        // The next case seats a new customer in the same place, so this one is removed, the queues
        // are emptied and its slot at the table is given back.
        c->Kill();
        host.seatQueue.clear();
        host.arrivals.clear();
        table->ReleaseSlot(2);
    }
}

TEST_F(CustomerAnim, AStandingCustomerIdlesStanding) {
    cCustomer* c = Spawn();
    c->PlayAnim(1, 2, true, false, false);
    c->PlayRandomIdle();
    EXPECT_EQ(c->GetAction(), 0);
    EXPECT_EQ(c->GetDirection(), 2);
}

TEST_F(CustomerAnim, AKindWithoutVeryGoodShowsNothingOnHalfItsGoodReactions) {
    const uint32_t strong = SeedFor([](sRand& r) { return Percent(r) < 50; });
    const uint32_t mild = SeedFor([](sRand& r) { return Percent(r) >= 50; });
    // Just the main picture 15 is missing, not its lead-in 14. The strong reaction must play
    // neither, since 14 would have nothing to lead into.
    TestCustomerProto kind(KindPictures{{15}});
    cCustomer* c = SeatedKind(kind);
    c->PlayAnim(3, 4, true, false, false);

    gRand.Seed(strong);
    // Clearing the log makes sure the sound found below belongs to this reaction.
    host.log.clear();
    c->PlayGoodReaction();
    EXPECT_TRUE(host.Logged("sound CAT_HAPPY"));
    EXPECT_EQ(c->GetAction(), 3) << "no very_good: no animation";

    gRand.Seed(mild);
    c->PlayGoodReaction();
    EXPECT_EQ(c->GetAction(), 10) << "good_in first";
    // The result tells whether a follow-up was started: 10 moves on to 11, and 11 has none.
    EXPECT_TRUE(c->ContinueIntroAnim());
    EXPECT_EQ(c->GetAction(), 11);
    EXPECT_FALSE(c->ContinueIntroAnim()) << "good has no follow-up";

    gRand.Seed(strong);
    c->PlayBadReaction();
    EXPECT_TRUE(host.Logged("sound CAT_ANGRY"));
    EXPECT_EQ(c->GetAction(), 16);
}

TEST_F(CustomerAnim, IntroAnimationsLeadIntoTheirMainPart) {
    struct Case {
        int32_t from, to;
        bool loop;
    } cases[] = {{9, 4, true},    {10, 11, false}, {12, 13, false}, {14, 15, false},
                 {16, 17, false}, {22, 23, true},  {24, 25, true}};
    cCustomer* c = SeatedKind(cat);
    for (const Case& k : cases) {
        // The lead-in is started without a loop, so a loop flag found afterwards was set by the
        // follow-up. The idle, 23 and 25 loop; the reactions play once.
        c->PlayAnim(k.from, 4, false, false, false);
        ASSERT_TRUE(c->ContinueIntroAnim()) << k.from;
        EXPECT_EQ(c->GetAction(), k.to);
        EXPECT_EQ((c->GetSprite().Cursor().flags & kCursorLoop) != 0, k.loop) << k.from;
        // Leg pictures are counted from action 3, so action 4 uses entry 1.
        EXPECT_EQ(c->GetFoot()->GetSprite().GetDef(), &cat.footAnim[k.to - 3]) << "the legs follow";
    }
}

}  // namespace
