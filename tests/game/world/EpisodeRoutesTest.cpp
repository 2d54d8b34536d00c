// Routes on every built episode's floor: from the door, the waiter's start, every visible
// table (its waiter and customer places), charge station, the kitchen, the entrance and the
// items customers look at or use can be reached once the furniture has blocked the grid, with
// the restaurant as it starts and with every upgrade bought.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/anim/cItemSlot.h"
#include "game/proto/cItemProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/shop/cUpgradeCatalog.h"
#include "game/util/cImageCache.h"
#include "game/world/ObjectTypes.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "gui/data/IniFile.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/BuiltEpisodeData.h"

#ifdef VORN_GAME_DIR

namespace {

// Every picture is a small one: only the animations' boxes block the grid.
class AnyPicture : public FakeGuiServices {
public:
    MemoryImage* LoadImage(const std::string& path) override {
        loadedPaths.push_back(path);
        auto* image = new MemoryImage();
        image->Create(16, 16);
        return image;
    }
};

// Where a character walking to the slot starts its last leg: the slot's first way point, or
// the slot itself, from the owner's position.
Vector2 EntryPoint(const cObject& object, const cItemSlot& slot) {
    const Vector2 at = object.GetPosition();
    if (!slot.wayPoints.empty()) return Vector2(at.x + slot.wayPoints[0].x, at.y + slot.wayPoints[0].y);
    return Vector2(at.x + slot.x, at.y + slot.y);
}

class EpisodeRoutes : public testing_support::BuiltEpisodeData<testing::TestWithParam<int>> {
protected:
    AnyPicture services;
};

// Routes from the door to every place of the world's visible objects: the waiter's start,
// each table's waiter and customer places, each station's waiter places, the kitchen, the
// entrance, and the places customers stand at or sit on to look at or use an item.
void ExpectEveryPlaceReachable(cWorld& world, const std::string& where) {
    cTileMap& grid = world.GetTileMap();
    int blocked = 0;
    for (const PathCell& cell : grid.Cells()) blocked += cell.blocked != 0;
    EXPECT_GT(blocked, 20) << where << ": the furniture blocks the floor";

    const cObject* entrance = nullptr;
    const cObject* waiter = nullptr;
    for (const cObject* object : world.GetLayer(kLayerObj)) {
        if (object->IsHidden()) continue;
        if (object->GetTypeCode() == kObjEntrance && entrance == nullptr) entrance = object;
        if (object->GetTypeCode() == kObjWaiter && waiter == nullptr) waiter = object;
    }
    ASSERT_NE(entrance, nullptr);
    ASSERT_NE(waiter, nullptr);
    const cItemSlot* enter = const_cast<cObject*>(entrance)->GetLinkPoint("enter");
    ASSERT_NE(enter, nullptr);
    const Vector2 door = EntryPoint(*entrance, *enter);

    cPathFinder& finder = world.GetPathFinder();
    int checked = 0;
    auto expectRoute = [&](const Vector2& goal, const std::string& what) {
        ++checked;
        EXPECT_TRUE(finder.FindPath(door, goal))
            << where << ": no route from the door (" << door.x << ", " << door.y << ") to " << what << " at ("
            << goal.x << ", " << goal.y << ")";
    };
    expectRoute(waiter->GetPosition(), "the waiter's start " + waiter->GetName());
    int tables = 0, stations = 0, kitchens = 0;
    for (cObject* object : world.GetLayer(kLayerObj)) {
        if (object->IsHidden()) continue;
        const uint8_t type = object->GetTypeCode();
        if (type == kObjKitchen) {
            const cItemSlot* slot = object->GetLinkPoint("waiter");
            ASSERT_NE(slot, nullptr) << object->GetName();
            expectRoute(EntryPoint(*object, *slot), object->GetName() + " [waiter]");
            ++kitchens;
        } else if (type == kObjEntrance) {
            for (const cItemSlot& slot : dynamic_cast<cItemProto*>(FindProtoByName(object->GetSubType()))->GetSlots()) {
                if (slot.name == "enter") expectRoute(EntryPoint(*object, slot), object->GetName() + " [enter]");
            }
        } else if (type == kObjTable || type == kObjCharge) {
            const auto* proto = dynamic_cast<cItemProto*>(FindProtoByName(object->GetSubType()));
            ASSERT_NE(proto, nullptr) << object->GetName() << " " << object->GetSubType();
            int waiterSlots = 0;
            for (const cItemSlot& slot : proto->GetSlots()) {
                if (slot.kind == kSlotWaiter) ++waiterSlots;
                if (slot.kind == kSlotWaiter || (type == kObjTable && slot.kind == kSlotCustomer)) {
                    expectRoute(EntryPoint(*object, slot), object->GetName() + " [" + slot.name + "]");
                }
            }
            EXPECT_GT(waiterSlots, 0) << object->GetName() << ": the waiter has nowhere to stand";
            (type == kObjTable ? tables : stations) += 1;
        } else if (type == kObjItem) {
            const auto* proto = dynamic_cast<cItemProto*>(FindProtoByName(object->GetSubType()));
            if (proto == nullptr) continue;
            for (const cItemSlot& slot : proto->GetSlots())
                if (slot.kind == kSlotCustomer || slot.kind == kSlotWalk)
                    expectRoute(EntryPoint(*object, slot), object->GetName() + " [" + slot.name + "]");
        }
    }
    EXPECT_GE(tables, 3) << where;
    EXPECT_GE(stations, 1) << where;
    EXPECT_EQ(kitchens, 1) << where;
    EXPECT_GT(checked, 10) << where;
}

// The episode's prototypes and restaurant, loaded as a level loads them.
void LoadEpisode(int episode, cProtoDatabase& database, cWorld& world) {
    database.LoadCommon(0.0f, 1.0f);
    database.LoadEpisode(episode, true, 0.0f, 1.0f);
    world.LoadMap("data\\maps\\episode" + std::to_string(episode), 0.0f, 1.0f);
    ASSERT_TRUE(world.IsLoaded());
}

TEST_P(EpisodeRoutes, EveryPlaceIsReachableFromTheDoor) {
    const int episode = GetParam();
    cProtoDatabase database;
    cWorld world;
    ASSERT_NO_FATAL_FAILURE(LoadEpisode(episode, database, world));
    world.RebuildPathGrid();
    ExpectEveryPlaceReachable(world, "episode " + std::to_string(episode));
}

// The furniture every upgrade adds (the extra room, its terrace tables, the bigger tables)
// leaves every place reachable too.
TEST_P(EpisodeRoutes, EveryPlaceIsReachableWithEveryUpgradeBought) {
    const int episode = GetParam();
    cProtoDatabase database;
    cWorld world;
    ASSERT_NO_FATAL_FAILURE(LoadEpisode(episode, database, world));
    cUpgradeCatalog catalogue;
    ASSERT_EQ(catalogue.Load("DATA\\MAPS\\episode" + std::to_string(episode) + ".upd"), "");
    ASSERT_FALSE(catalogue.Upgrades().empty());
    for (cUpgrade* upgrade : catalogue.Upgrades()) upgrade->level = upgrade->ItemCount();
    catalogue.ApplyToWorld(&world);
    ExpectEveryPlaceReachable(world, "episode " + std::to_string(episode) + " with every upgrade");
}

INSTANTIATE_TEST_SUITE_P(Episodes, EpisodeRoutes, testing::Values(0, 1, 2, 3));

}  // namespace

#endif  // VORN_GAME_DIR
