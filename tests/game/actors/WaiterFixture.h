/*
 * Drives a single waiter through his tasks and records what he does. WaiterFixture writes the data
 * files into a temporary folder, loads the database from them, sets up profile and level, and only
 * then builds the game and places the objects. Give sends an object's wish through the game's task
 * queue to the waiter, and Tick updates him and notes his state. The object, a Recorder, logs his
 * calls, and completing its wish removes the task from the game again. Tests compare the log and
 * the state path.
 */
#pragma once
// A small restaurant for the waiter's tests: a prototype database written by code (the waiter's
// animation sets, a station with a waiter slot, a kitchen, a table), a 40 x 40 grid, a level
// screen that owns the task queue, a cook whose plates a test sets, and task objects that record
// what the waiter asks of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/actors/cWaiter.h"
#include "game/level/cGame.h"
#include "game/level/cGameAction.h"
#include "game/proto/cProtoDatabase.h"
#include "game/proto/cWaiterProto.h"
#include "game/stations/cCook.h"
#include "game/stations/cSimpleItems.h"
#include "game/stations/cTable.h"
#include "game/util/cImageCache.h"
#include "game/world/cWorld.h"
#include "gui/data/IniFile.h"
#include "gui/data/ProfileStore.h"
#include "gui/math/GameRandom.h"
#include "tests/game/level/FakeLevelHost.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

namespace waiter_test {

// Joined with an action to form the names used throughout: "move" and "left" give the set
// "move_left" and the section "move_body_left".
inline const char* const kDirections[5] = {"back", "left_back", "left", "left_front", "front"};
inline const char* const kSetActions[2] = {"move", "idle0"};
inline const char* const kSingles[9] = {"get", "put", "idle1_in", "idle1", "idle2", "idle3", "idle4_in", "idle4", "idle5"};

// What a task object was asked, in order.
struct Calls {
    std::vector<std::string> log;
    int Count(const std::string& call) const { return int(std::count(log.begin(), log.end(), call)); }
};

// Answers the service protocol of a task object and records the waiter's calls.
template <typename Base>
class Recorder : public Base {
public:
    // Borrowed: the test keeps the action alive while the task runs.
    cGameAction* wish = nullptr;
    Calls calls;
    std::vector<int32_t> leftovers;
    bool finishedWish = false;
    int portions = 0;

    cGameAction* GetWish() override { return wish; }
    bool CanBeServed() override { return true; }
    bool IsQueuedForWaiter() override { return true; }
    bool IsWaitingForWaiter() override { return true; }
    bool HasFinishedWish() override { return finishedWish; }
    void OnWishQueued(int32_t, bool) override { calls.log.push_back("queued"); }
    void OnWishCancelled(bool) override { calls.log.push_back("cancelled"); }
    void FinishWish() override { calls.log.push_back("finished"); }
    // Deliberately not logged, so that changes in the queue do not disturb an expected list of
    // calls.
    void SetQueueIndex(int32_t) override {}
    void OnWaiterArrived() override { calls.log.push_back("arrived"); }
    // Like a customer or station: the level's task ends with the wish.
    void CompleteWish() override {
        calls.log.push_back("complete");
        // Without a running game there is no queue to clean, so the call is then only logged.
        if (gCurrentGame) gCurrentGame->RemoveWaiterTask(this, 0, true);
    }
    // Only looks; the entry stays until TakeLeftover gets the same kind.
    int32_t PeekLeftover() override { return leftovers.empty() ? kNoLeftover : leftovers.front(); }
    void TakeLeftover(int32_t kind) override {
        calls.log.push_back("leftover " + std::to_string(kind));
        // Leftovers go strictly from the front. With {20, 21}, taking 21 is logged but removes
        // nothing, while taking 20 leaves {21}.
        if (!leftovers.empty() && leftovers.front() == kind) leftovers.erase(leftovers.begin());
    }
    bool IsEmpty() override { return portions == 0; }
    void TakePortion() override {
        calls.log.push_back("take portion");
        // Counts down without a check, so a test gives the station its portions before the waiter
        // fetches one.
        portions -= 1;
    }
    void StartRecharge() override { calls.log.push_back("recharge"); }
};

using Patron = Recorder<cObject>;
using Station = Recorder<cItem>;

// The recorder laid over the real table, with a way to set the dish that is normally protected.
class Table : public Recorder<cTable> {
public:
    void SetDish(int32_t dish) { mDish = dish; }
};

// The level's cook with plates put on its counter by the test.
class TestCook : public cCook {
public:
    // Puts one more plate of the dish on the counter without any cooking time or request.
    void Produce(int32_t dish) { mProduced[dish] += 1; }
    // The cook finished the object's requested plate.
    void MarkDone(cObject* object, int32_t dish) {
        for (PlateRequest& r : mPlateRequests)
            if (r.object == object && r.dish == dish) {
                // Stops at the first request that fits both object and dish; if none fits, nothing
                // changes.
                r.done = true;
                return;
            }
    }
    // Leaves out the done flag, so tests compare only who asked for which dish, in order.
    std::vector<std::pair<cObject*, int32_t>> Requests() const {
        std::vector<std::pair<cObject*, int32_t>> out;
        for (const PlateRequest& r : GetPlateRequests()) out.emplace_back(r.object, r.dish);
        return out;
    }
    // Replaces the whole list, and each new request starts as not done.
    void SetRequests(const std::vector<std::pair<cObject*, int32_t>>& requests) {
        mPlateRequests.clear();
        for (const auto& [object, dish] : requests) mPlateRequests.push_back(PlateRequest{dish, object, false});
    }
};

// One animation section: a strip of `frames` cells of w x h.
inline std::string AnimSection(const std::string& section, int frames, int timeMs, int sprx, int spry) {
    // AnimSection("get", 5, 500, 0, 0) writes the section [get] with name=W\get.tga, frames=5 and
    // time=500; WriteData registers the picture under the same name without ".tga".
    return "[" + section + "]\nname=W\\" + section + ".tga\nframes=" + std::to_string(frames) +
           "\ntime=" + std::to_string(timeMs) + "\nsprx=" + std::to_string(sprx) + "\nspry=" + std::to_string(spry) + "\n";
}

// Owns everything the waiter touches. Only the waiter is updated by Tick, so the cook, kitchen and
// patron change when he or the test acts on them.
class WaiterFixture : public ::testing::Test {
protected:
    // Sets of these names ("move_left") are left out; sets named in noHand have no hand.
    std::set<std::string> disabledSets;
    // Like disabledSets, this is read once by WriteData during SetUp. A derived fixture fills it
    // in its constructor; a change in the test body comes too late.
    std::set<std::string> noHand;

    void SetUp() override {
        // The caches are global and each test writes files under the same relative paths, so data
        // of an earlier test could be served if they were not emptied.
        FreeIniCache();
        cImageCache::Reset();
        ResetGameRandom();
        gRand.Seed(2024);
        // Must come before LoadCommon, which reads these files.
        WriteData();
        database = std::make_unique<cProtoDatabase>();
        database->LoadCommon(0.0f, 1.0f);

        profile.currentEpisode = 0;
        profile.currentLevel = 0;
        // Profile and level list are global and must stand before the game is built; episode 0 and
        // level 0 select entry 0 of the list filled here.
        gCurrentProfile = &profile;
        LevelTasks().assign(kLevelTaskCount, cLevelTask());
        cLevelTask& t = LevelTasks()[0];
        t.timeMs = 60000;
        t.kinds[0] = "cat";
        t.startNum = 1;
        t.respawnBase = 1000;
        t.queueLimit = 2;
        t.goals = {};
        // WriteData writes no layout of this name, so the objects in play are the ones placed
        // below.
        game = std::make_unique<cGame>("noSuchLayout");

        // 400 / 10 gives the 40 cells in each direction.
        world.GetTileMap().Create(400, 400, 10, 10, Vector2(0, 0));
        world.GetPathFinder().Init(&world.GetTileMap(), 1500);
        Place(kitchen, "kitchen", Vector2(50, 100));
        Place(station, "station", Vector2(300, 100));
        Place(table, "table", Vector2(200, 300));
        cook.SetWorld(&world);
        // The game gets plain pointers to fixture members.
        game->cook = &cook;
        game->kitchen = &kitchen;

        waiter.SetWorld(&world);
        // Names the [waiter] entry in common.prt, so it has to be set before Init.
        waiter.SetSubType("waiter");
        waiter.SetSpeed(2.0f);
        waiter.SetPosition(Vector2(150, 200));
        waiter.Init();
        waiter.ResolveLinks();
        // He is the only waiter on the list, which is why Give can expect each task to land with
        // him.
        game->tasks.waiters.push_back(&waiter);
        patron.SetTypeCode(kObjCustomer);
        patron.SetWorld(&world);
        patron.SetPosition(Vector2(100, 300));
    }
    void TearDown() override {
        // The waiter lets go first, while the game and the other objects still exist.
        waiter.LeaveAndStop();
        // Loops over a copy, because RemoveChild changes the list it would otherwise be walking
        // through.
        for (cObject* o : std::vector<cObject*>(table.GetChildren())) table.RemoveChild(o);
        // Taken down in reverse: the game before the database and the profile it was built on.
        game.reset();
        database.reset();
        gCurrentProfile = nullptr;
        LevelTasks().clear();
        cImageCache::Reset();
        FreeIniCache();
    }

    void WriteData() {
        std::string ini = "[default]\nbbx=-10\nbby=-10\nbbxs=20\nbbys=10\n";
        for (const char* action : kSetActions) {
            for (const char* direction : kDirections) {
                const std::string name = std::string(action) + "_" + direction;
                // A disabled set gets no section at all, whereas a set without a hand keeps its
                // hand section with enable=0.
                if (disabledSets.count(name)) continue;
                const bool hand = !noHand.count(name);
                ini += "[" + name + "]\nenable=1\n";
                ini += AnimSection(std::string(action) + "_body_" + direction, 4, 400, 0, 0);
                ini += "[" + std::string(action) + "_hand_" + direction + "]\nenable=" + (hand ? "1" : "0") +
                       "\nr_x=20\nr_y=15\n";
                // Makes names such as "move_free_rhand_left" and "move_busy_rhand_left". They are
                // written even for a set in noHand; only the enable flag differs.
                for (const char* variant : {"free", "busy"})
                    ini += AnimSection(std::string(action) + "_" + variant + "_rhand_" + direction, 4, 400, 10, 0);
            }
        }
        for (const char* single : kSingles) ini += AnimSection(single, 5, 500, 0, 0);
        dir.WriteFile("data/waiter.ini", ini);
        for (const char* action : kSetActions)
            for (const char* direction : kDirections) {
                // Keys match the name entries in the ini file without the extension. Heights fit
                // the frame counts: 80 / 4 = 20 here and 100 / 5 = 20 for the single actions.
                // Pictures of disabled sets are registered too.
                services.images["W\\" + std::string(action) + "_body_" + direction] = {20, 80};
                for (const char* variant : {"free", "busy"})
                    services.images["W\\" + std::string(action) + "_" + variant + "_rhand_" + direction] = {20, 40};
            }
        for (const char* single : kSingles) services.images["W\\" + std::string(single)] = {20, 100};
        dir.WriteFile("data/station.ini", "[slot0]\nname=waiter0\nx=0\ny=30\n[slot1]\nname=waiter1\nx=10\ny=30\n");
        dir.WriteFile("data/kitchen.ini", "[slot0]\nname=waiter\nx=0\ny=40\n");
        dir.WriteFile("data/table.ini", "[slot0]\nname=waiter0\nx=30\ny=0\n");
        // Ties each sub type to its data file. [not_a_waiter] resolves to an item prototype, so it
        // exists but carries no waiter data.
        dir.WriteFile("data/maps/common.prt",
                      "[waiter]\ntype=waiter\npath=data\\waiter.ini\n[station]\ntype=item\npath=data\\station.ini\n"
                      "[kitchen]\ntype=item\npath=data\\kitchen.ini\n[table]\ntype=table\npath=data\\table.ini\n"
                      "[not_a_waiter]\ntype=item\npath=data\\station.ini\n");
        dir.WriteFile("data/objects/misc/misc.ini", "[food]\nimage=W\\food.tga\n[book]\nimage=W\\book.tga\nx=1\ny=2\n");
        services.images["W\\food"] = {20, 20};
        services.images["W\\book"] = {20, 20};
        services.images["DATA\\ORDERS\\progressbar_empty"] = {64, 10};
        services.images["DATA\\ORDERS\\progressbar_full"] = {64, 10};
    }

    // World, sub type and position are set before Init, which then finds the object complete.
    void Place(cItem& item, const std::string& proto, const Vector2& at) {
        item.SetWorld(&world);
        item.SetSubType(proto);
        item.SetPosition(at);
        item.Init();
    }

    // A wish of the given type; time in milliseconds.
    static cGameAction Wish(int type, int timeMs, int kind = 2, int carry = 20, cItem* item = nullptr) {
        cGameAction a;
        a.name = "wish";
        a.type = type;
        a.kind = kind;
        a.timeMs = timeMs;
        a.carry = carry;
        a.item = item;
        return a;
    }
    // Queues the object's wish at the level and hands it to the waiter.
    void Give(cObject& object) {
        // A failed ASSERT leaves only this function; the test body goes on after it.
        ASSERT_TRUE(game->QueueWaiterTask(&object));
        game->AssignWaiterTasks();
        ASSERT_EQ(waiter.GetTaskObject(), &object);
    }
    void Tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            waiter.Update();
            // Stored after the update, so the state before the first tick is not part of the path.
            states.push_back(waiter.GetState());
        }
    }
    // Ticks until the waiter reaches the state (or the limit); false when he never does.
    bool RunTo(int32_t state, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            // Checked before ticking: if he is already in the state, no tick passes and nothing is
            // recorded.
            if (waiter.GetState() == state) return true;
            Tick();
        }
        return waiter.GetState() == state;
    }
    // The distinct states he went through, in order.
    std::vector<int32_t> StatePath() const {
        std::vector<int32_t> path;
        for (int32_t s : states)
            if (path.empty() || path.back() != s) path.push_back(s);
        return path;
    }

    testing_support::OwnPakInterface pak;
    // Must stay above folder, which is built from its path and, being destroyed first, leaves the
    // directory before it is removed.
    testing_support::TempDir dir;
    testing_support::ScopedWorkingFolder folder{dir.Str()};
    FakeGuiServices services;
    level_test::FakeLevelHost host;
    sProfile profile;
    std::unique_ptr<cProtoDatabase> database;
    std::unique_ptr<cGame> game;
    cWorld world;
    cKitchen kitchen;
    Station station;
    Table table;
    TestCook cook;
    Patron patron;
    cWaiter waiter;
    std::vector<int32_t> states;
};

}  // namespace waiter_test
