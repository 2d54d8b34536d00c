// Characters walking routes on a manual clock: A* legs around blocked cells, leaving an owner
// along its slot's way points, entering a target along its slot, cancelling, and placing a
// character part-way along a named path.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/actors/cCharacter.h"
#include "game/anim/cItemSlot.h"
#include "game/save/cSaveStream.h"
#include "game/world/cWorld.h"

namespace {

// Walks one tick per Tick(): the velocity WalkStep works out is added to the position.
class Walker : public cCharacter {
public:
    // WalkStep works out the velocity from the position held before the move, so the addition
    // comes after it. The velocity is added even when WalkStep returns false, which means a step
    // that ends a route must leave it at zero.
    bool Tick() {
        const bool walking = WalkStep();
        const Vector2 at = GetPosition();
        SetPosition(Vector2(at.x + GetVelocity().x, at.y + GetVelocity().y));
        return walking;
    }
    void OnLeaveOwner(cObject* owner) override { left.push_back(owner); }
    void OnEnterOwner(cObject* owner) override { entered.push_back(owner); }
    void OnRouteDone() override { ++routesDone; }
    void OnWalkStart() override { ++walkStarts; }
    void OnWalkStop() override { ++walkStops; }
    // Ticks until the route has ended (or the limit); the ticks taken.
    int WalkToEnd(int limit = 2000) {
        // Ticking comes before the check, so a route that ends at once still costs one tick.
        // Running out of ticks gives -1, which is why callers test for a result above zero.
        for (int tick = 1; tick <= limit; ++tick) {
            Tick();
            // An idle state alone does not count as the end; the way points must have run out as
            // well.
            if (GetRouteState() == kRouteIdle && GetWayPoints().empty()) return tick;
        }
        return -1;
    }
    std::vector<cObject*> left, entered;
    int routesDone = 0, walkStarts = 0, walkStops = 0;
};

// An object with named slots.
class SlotOwner : public cObject {
public:
    // The pointer leads into the map itself. Map nodes stay where they are when other slots are
    // added, so it remains good until that slot is erased or the owner dies. An unknown name gives
    // null.
    cItemSlot* GetLinkPoint(const std::string& name) override {
        auto it = slots.find(name);
        return it == slots.end() ? nullptr : &it->second;
    }
    std::map<std::string, cItemSlot> slots;
};

// The position and the way points are offsets from the owner, not world coordinates: a slot at (2,
// -3) on an owner at (15, 15) places the walker at (17, 12).
cItemSlot MakeSlot(float x, float y, int32_t level, std::vector<cLinkPoint> points) {
    cItemSlot slot;
    slot.x = x;
    slot.y = y;
    slot.level = level;
    slot.wayPoints = std::move(points);
    return slot;
}

// A non-zero window marks a point that lies behind a window, where the owner must not draw the
// walker.
cLinkPoint Point(float x, float y, int32_t level = 0, uint8_t window = 0) {
    cLinkPoint p;
    p.x = x;
    p.y = y;
    p.level = level;
    p.window = window;
    p.valid = 1;
    return p;
}

// A 10 x 10 grid of 10-unit cells with its corner at the origin.
class cCharacterTest : public testing::Test {
protected:
    // The finder is handed the address of the tile map, so the map gets its size and cells first.
    // With a speed of 2 a straight walk of 100 units takes about 50 ticks.
    void SetUp() override {
        world.GetTileMap().Create(100, 100, 10, 10, Vector2(0, 0));
        world.GetPathFinder().Init(&world.GetTileMap(), 1500);
        walker.SetWorld(&world);
        walker.SetSpeed(2.0f);
    }
    void TearDown() override { walker.LeaveAndStop(); }
    // A point belongs to the cell of its coordinates divided by ten, so blocking (8, 8) covers 80
    // to 90 on both axes and with it the point (85, 85).
    void Block(int column, int row) { world.GetTileMap().Cell(column, row)->blocked = 1; }
    // Members are destroyed in reverse order, so the walker goes before the world it points to.
    cWorld world;
    Walker walker;
};

// The target is 0.3 away on each axis, about 0.42 in all, which counts as arrived. The end of the
// route is still reported through OnRouteDone, but no walk start is.
TEST_F(cCharacterTest, AlreadyAtThePointEndsInTheSameTick) {
    walker.SetPosition(Vector2(45, 45));
    walker.SetTargetPoint(Vector2(45.3f, 45.3f));
    EXPECT_FALSE(walker.Tick());
    EXPECT_EQ(walker.GetRouteResult(), kRouteResultAlreadyThere);
    EXPECT_EQ(walker.GetRouteState(), kRouteIdle);
    EXPECT_EQ(walker.routesDone, 1);
    EXPECT_EQ(walker.walkStarts, 0);
}

TEST_F(cCharacterTest, BlockedGoalOrStartEndsWithNoRoute) {
    walker.SetPosition(Vector2(5, 5));
    Block(8, 8);
    walker.SetTargetPoint(Vector2(85, 85));
    EXPECT_FALSE(walker.Tick());
    EXPECT_EQ(walker.GetRouteResult(), kRouteResultNoRoute);
    EXPECT_EQ(walker.GetRouteState(), kRouteIdle);
    EXPECT_EQ(walker.routesDone, 1);
    EXPECT_EQ(walker.GetPosition(), Vector2(5, 5)) << "stays where it is";

    // Now the start is at fault: the walker still stands at (5, 5), which is cell (0, 0), while
    // the goal cell (5, 5) is free.
    Block(0, 0);
    walker.SetTargetPoint(Vector2(55, 55));
    walker.Tick();
    EXPECT_EQ(walker.GetRouteResult(), kRouteResultNoRoute);
}

TEST_F(cCharacterTest, WalksAroundAWallToTheExactPoint) {
    // The wall fills column 5 from row 0 to row 8, so the one gap is row 9, at y 90 to 100.
    for (int row = 0; row < 9; ++row) Block(5, row);
    walker.SetPosition(Vector2(15, 15));
    walker.SetTargetPoint(Vector2(83, 17));
    const int ticks = walker.WalkToEnd();
    ASSERT_GT(ticks, 0);
    // The centre of the goal's cell is (85, 15). Ending on (83, 17) shows that the last leg runs
    // to the requested point and not to the cell centre.
    EXPECT_NEAR(walker.GetPosition().x, 83, 1e-3f) << "the last leg lands on the point";
    EXPECT_NEAR(walker.GetPosition().y, 17, 1e-3f);
    EXPECT_EQ(walker.GetRouteResult(), kRouteResultNone);
    EXPECT_EQ(walker.routesDone, 1);
    EXPECT_EQ(walker.walkStarts, 1);
    EXPECT_EQ(walker.walkStops, 1);
    EXPECT_EQ(walker.GetVelocity(), Vector2());
    // Round the wall's end (row 9) and back: far longer than the straight line.
    EXPECT_GT(ticks, 100 / 2);
}

TEST_F(cCharacterTest, RouteThroughTheCellsOfTheFinder) {
    walker.SetPosition(Vector2(5, 5));
    walker.SetTargetPoint(Vector2(35, 25));
    walker.Tick();
    ASSERT_EQ(walker.GetRouteState(), kRouteWalking);
    // The route's corner (the turn at cell (2, 2)) first, then the goal point itself.
    std::vector<Vector2> points;
    // The cells run (0, 0), (1, 1), (2, 2), (3, 2). Neither the start nor the cell on the straight
    // diagonal gives a way point; what stays is the turn, at its cell centre (25, 25), and the
    // goal.
    for (const WayPoint& w : walker.GetWayPoints()) points.emplace_back(w.x, w.y);
    EXPECT_EQ(points, (std::vector<Vector2>{{25, 25}, {35, 25}}));
    for (const WayPoint& w : walker.GetWayPoints()) EXPECT_EQ(w.level, 0);
}

TEST_F(cCharacterTest, LeavesAlongTheSlotEntersTheTargetAndSitsInItsSlot) {
    SlotOwner chair;
    chair.SetWorld(&world);
    chair.SetPosition(Vector2(15, 15));
    // Way points are listed from the free end towards the seat. Leaving walks them backwards, from
    // (15, 15) behind the window to (25, 25), and entering walks them forwards.
    chair.slots["customer0"] = MakeSlot(2, -3, 7, {Point(10, 10), Point(5, 5, 2), Point(0, 0, 3, 1)});
    SlotOwner table;
    table.SetWorld(&world);
    table.SetPosition(Vector2(75, 65));
    // In world coordinates the path starts at (75, 85) and runs by (75, 75) to (73, 69). The slot
    // itself is at (71, 66), away from its last way point.
    table.slots["customer1"] = MakeSlot(-4, 1, 9, {Point(0, 20), Point(0, 10, 4), Point(-2, 4, 5)});

    const std::string seat = "customer0";
    // A fraction of 1 seats the walker in the slot: position and level come from the slot (level
    // 7), not from the last way point (level 3).
    walker.WalkNamedPath(&chair, &seat, 1.0f);
    ASSERT_EQ(walker.GetOwner(), &chair);
    EXPECT_EQ(walker.GetPosition(), Vector2(17, 12));
    EXPECT_EQ(walker.GetLevel(), 7);

    // Looking up the link point also makes it the walker's destination; no other call sets a
    // target before the next tick.
    ASSERT_NE(walker.GetObjectLinkPoint(&table, "customer1"), nullptr);
    walker.Tick();
    EXPECT_EQ(walker.GetRouteState(), kRouteLeavingOwner);
    EXPECT_EQ(walker.GetPosition(), Vector2(15, 15)) << "starts from the slot's last way point";
    EXPECT_TRUE(walker.HasFlag(kFlagNoOwnerDraw)) << "behind a window the owner does not draw it";
    EXPECT_TRUE(walker.IsBehindWindow());

    // This one walk covers three stages: out along the chair's slot, across the grid, and in along
    // the table's slot.
    ASSERT_GT(walker.WalkToEnd(), 0);
    // Comparing whole lists also proves that each hook ran exactly once.
    EXPECT_EQ(walker.left, std::vector<cObject*>{&chair});
    EXPECT_EQ(walker.entered, std::vector<cObject*>{&table});
    EXPECT_EQ(walker.GetOwner(), &table);
    EXPECT_EQ(walker.GetPosition(), Vector2(71, 66)) << "placed in the slot";
    EXPECT_EQ(walker.GetLevel(), 9);
    EXPECT_FALSE(walker.IsBehindWindow());
    EXPECT_EQ(walker.routesDone, 1);

    // Asking for the slot it already sits in ends the route at once instead of leading it out and
    // in again.
    walker.GetObjectLinkPoint(&table, "customer1");
    walker.Tick();
    EXPECT_EQ(walker.GetRouteResult(), kRouteResultAlreadyThere);
    walker.LeaveAndStop();
    EXPECT_EQ(walker.GetOwner(), nullptr);
}

// With a single way point there is no leg to walk on the way out, so one tick leaves the owner and
// starts the grid route, from (45, 55), without stopping in the leaving state.
TEST_F(cCharacterTest, ASingleWayPointSlotLeavesAndRoutesInOneCall) {
    SlotOwner door;
    door.SetWorld(&world);
    door.SetPosition(Vector2(50, 50));
    door.slots["walk"] = MakeSlot(0, 0, 1, {Point(-5, 5)});
    const std::string walk = "walk";
    walker.WalkNamedPath(&door, &walk, 1.0f);
    walker.SetTargetPoint(Vector2(5, 95));
    walker.Tick();
    EXPECT_EQ(walker.GetOwner(), nullptr);
    EXPECT_EQ(walker.left, std::vector<cObject*>{&door});
    EXPECT_EQ(walker.GetRouteState(), kRouteWalking);
    EXPECT_EQ(walker.GetCurrentSlot(), nullptr);
}

TEST_F(cCharacterTest, CancelWhileLeavingFinishesLeavingWithoutARoute) {
    SlotOwner chair;
    chair.SetWorld(&world);
    chair.SetPosition(Vector2(50, 50));
    chair.slots["customer0"] = MakeSlot(0, 0, 0, {Point(0, 20), Point(0, 10), Point(0, 0)});
    const std::string seat = "customer0";
    walker.WalkNamedPath(&chair, &seat, 1.0f);
    walker.SetTargetPoint(Vector2(5, 5));
    walker.Tick();
    ASSERT_EQ(walker.GetRouteState(), kRouteLeavingOwner);
    // Cancelling drops the goal but not the way out, since the walker may not stop half-way along
    // a slot's path. It goes on from (50, 50) by (50, 60) to (50, 70) and is released there.
    walker.CancelRoute();
    EXPECT_EQ(walker.GetRouteState(), kRouteLeavingOwner);
    ASSERT_GT(walker.WalkToEnd(), 0);
    EXPECT_EQ(walker.GetPosition(), Vector2(50, 70)) << "at the slot path's far end";
    EXPECT_EQ(walker.GetOwner(), nullptr);
    EXPECT_EQ(walker.GetRouteResult(), kRouteResultStop);
    EXPECT_EQ(walker.routesDone, 1);

    walker.CancelRoute();
    EXPECT_EQ(walker.GetRouteState(), kRouteIdle) << "nothing to cancel";
    walker.SetTargetPoint(Vector2(95, 95));
    walker.Tick();
    // Out in the open there is no slot path to finish, so the way points are dropped at once.
    walker.CancelRoute();
    EXPECT_TRUE(walker.GetWayPoints().empty());
    walker.Tick();
    EXPECT_EQ(walker.GetRouteResult(), kRouteResultStop);
    EXPECT_EQ(walker.GetRouteState(), kRouteIdle);
}

TEST_F(cCharacterTest, NamedPathPlacesPartWay) {
    SlotOwner street;
    street.SetWorld(&world);
    street.SetPosition(Vector2(20, 20));
    // The path is 10 + 30 = 40 units long. Half of it is 20: the whole first leg and 10 of the
    // second, an offset of (10, 10) and so (30, 30) in the world. The level is that of the point
    // ahead, and this point is the one still to be walked.
    street.slots["walk0"] = MakeSlot(0, 0, 0, {Point(0, 0), Point(10, 0, 1), Point(10, 30, 6, 1)});
    // The first leg has no length, so finding a place along it must not divide by that length.
    street.slots["walk1"] = MakeSlot(0, 0, 0, {Point(0, 0), Point(0, 0), Point(10, 0)});
    const std::string walk0 = "walk0", walk1 = "walk1";

    walker.WalkNamedPath(&street, &walk0, 0.5f);
    EXPECT_EQ(walker.GetOwner(), &street);
    EXPECT_FLOAT_EQ(walker.GetPosition().x, 30);
    EXPECT_FLOAT_EQ(walker.GetPosition().y, 30);
    EXPECT_EQ(walker.GetLevel(), 6);
    EXPECT_EQ(walker.GetRouteState(), kRouteEnteringTarget);
    ASSERT_EQ(walker.GetWayPoints().size(), 1u);
    EXPECT_EQ(walker.GetWayPoints()[0].noDraw, 1) << "a window way point hides it from its owner";

    walker.WalkNamedPath(&street, &walk1, 0.0f);
    EXPECT_EQ(walker.GetPosition(), Vector2(20, 20)) << "a path with two equal points gives no NaN";
    EXPECT_EQ(walker.GetWayPoints().size(), 2u);

    // Without a path name the walker still belongs to the owner but holds no slot.
    walker.WalkNamedPath(&street, nullptr, 0.5f);
    EXPECT_EQ(walker.GetOwner(), &street);
    EXPECT_EQ(walker.GetCurrentSlot(), nullptr);
}

TEST_F(cCharacterTest, SaveAndLoadKeepTheWalk) {
    walker.SetPosition(Vector2(5, 5));
    walker.SetTargetPoint(Vector2(35, 25));
    walker.Tick();
    cSaveStream stream;
    walker.Save(stream);
    ASSERT_FALSE(stream.Failed());
    // Position is the number of bytes written so far, so exactly the saved part is copied. The
    // vector must outlive both readers, which are attached to its memory.
    std::vector<uint8_t> bytes(stream.Data(), stream.Data() + stream.Position());
    cSaveStream reader;
    reader.Attach(bytes.data(), static_cast<int32_t>(bytes.size()), false);
    // The world reads the object's tag and type code to make the object, which loads the rest.
    int32_t type = -1;
    // Save writes the tag and the type code first, while Load expects to start behind them, so
    // they are read here.
    ASSERT_TRUE(reader.ReadTag("object_beg") && reader.ReadInt(type));
    Walker copy;
    copy.Load(reader);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(copy.GetRouteState(), kRouteWalking);
    ASSERT_EQ(copy.GetWayPoints().size(), walker.GetWayPoints().size());
    // Way point 1 is the goal, after the corner at (25, 25), so the order of the list is kept too.
    EXPECT_EQ(copy.GetWayPoints()[1].x, 35.0f);
    EXPECT_EQ(copy.GetVelocity(), walker.GetVelocity());
    EXPECT_EQ(copy.GetSpeed(), 2.0f);
    EXPECT_TRUE(copy.IsWalking());

    cSaveStream cut;
    cut.Attach(bytes.data(), static_cast<int32_t>(bytes.size() / 2), false);
    Walker damaged;
    cut.ReadTag("object_beg");
    cut.ReadInt(type);
    damaged.Load(cut);  // a short stream ends the load without reading past its end
    EXPECT_TRUE(cut.Failed());
}

// With y growing downwards, the numbers start at up and turn by way of left, down and right. The
// zero vector gives 6, the same as right. (-5, -1) gives 2 because the nearest direction counts,
// not the signs of the parts.
TEST(DirectionOfVectorTest, EightDirections) {
    const struct {
        Vector2 v;
        int direction;
    } cases[] = {{{0, -1}, 0}, {{-1, -1}, 1}, {{-1, 0}, 2}, {{-1, 1}, 3}, {{0, 1}, 4},
                 {{1, 1}, 5},  {{1, 0}, 6},   {{1, -1}, 7}, {{0, 0}, 6},  {{-5, -1}, 2}};
    for (const auto& c : cases) EXPECT_EQ(DirectionOfVector(c.v), c.direction) << c.v.x << "," << c.v.y;
}

}  // namespace
