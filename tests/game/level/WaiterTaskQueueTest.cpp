// The waiter task queue: order, at most nine, cancelling, chains, minigame requests.
#include <gtest/gtest.h>

#include "game/actors/cWaiter.h"
#include "game/level/LevelWords.h"
#include "game/level/cGameAction.h"
#include "game/level/cWaiterTaskQueue.h"
#include "game/world/ObjectTypes.h"
#include "tests/game/level/FakeLevelObject.h"

using level_test::FakeLevelObject;

namespace {

// Queues fake customers and tables in a cWaiterTaskQueue and checks numbering, chains of equal
// wishes, minigame requests and the hand-over to waiters. The queue reaches the rest of the game
// through hooks, which the fixture points at recording vectors and counters or at a real cWaiter.
// An object's wish is a cGameAction built by Wish: its kind decides whether it continues a chain,
// and its mini whether a minigame is asked for. The fakes note the calls they receive, so the
// tests read results both from the queue and from the objects.
cGameAction Wish(int kind, int mini = kMiniNone, int type = kActionAction) {
    cGameAction a;
    a.kind = kind;
    a.mini = mini;
    a.type = type;
    a.score = 10;
    return a;
}

// The hooks are set before each test. Those for chains and minigames write to or read the fields
// of the fixture, while the three waiter hooks forward to cWaiter, so a test that adds a waiter
// runs his real task handling.
struct Queue : ::testing::Test {
    cWaiterTaskQueue q;
    std::vector<std::tuple<cObject*, int, int, int>> chainResults;
    std::vector<std::pair<int, int>> chainEvents;
    int forceFinished = 0;
    bool minigameOpen = false;

    void SetUp() override {
        q.hooks.onChainGrew = [this](int length, int kind) { chainEvents.emplace_back(length, kind); };
        q.hooks.receiveChainResult = [this](cObject* o, int g, int s, int r) { chainResults.emplace_back(o, g, s, r); };
        q.hooks.isMinigameOpen = [this] { return minigameOpen; };
        q.hooks.forceFinishMinigame = [this](cObject*) { forceFinished += 1; };
        q.hooks.cancelWaiterTask = [](cWaiter* w, cObject* o) { w->CancelTask(o); };
        q.hooks.isWaiterBusy = [](cWaiter* w) { return w->HasTask(); };
        q.hooks.giveWaiterTask = [](cWaiter* w, cObject* o, cGameAction* a) { w->SetTask(o, a); };
    }
};

}  // namespace

TEST_F(Queue, OrderAndAtMostNine) {
    cGameAction wish = Wish(2);
    std::vector<std::unique_ptr<FakeLevelObject>> objects;
    for (int i = 0; i < 10; ++i) objects.push_back(std::make_unique<FakeLevelObject>(kObjCustomer, &wish));
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(q.QueueWaiterTask(objects[size_t(i)].get()));
    EXPECT_FALSE(q.QueueWaiterTask(objects[9].get()));  // the tenth is refused
    EXPECT_EQ(q.taskCount, 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(q.taskQueue[size_t(i)]->object, objects[size_t(i)].get());
        // Each pair holds the position, counted from 1, and whether the object has to wait for a
        // minigame.
        EXPECT_EQ(objects[size_t(i)]->queued, (std::vector<std::pair<int, bool>>{{i + 1, false}}));
    }
    FakeLevelObject unservable(kObjCustomer, &wish);
    unservable.canBeServed = false;
    // Frees a slot first, so that the two refusals below come from the objects themselves and not
    // from a full queue.
    q.RemoveWaiterTask(objects[0].get(), 0, true);
    EXPECT_FALSE(q.QueueWaiterTask(&unservable));
    FakeLevelObject noWish(kObjCustomer, nullptr);
    EXPECT_FALSE(q.QueueWaiterTask(&noWish));
}

TEST_F(Queue, RemovingRenumbersTheLaterTasks) {
    cGameAction wish = Wish(2);
    FakeLevelObject a(kObjCustomer, &wish), b(kObjCustomer, &wish), c(kObjCustomer, &wish), d(kObjCustomer, &wish);
    for (FakeLevelObject* o : {&a, &b, &c, &d}) q.QueueWaiterTask(o);
    // The arguments 1 and false report a cancelled task to the object, while 0 and true below
    // report a finished one. Tasks behind the removed one move up: c goes from 3 to 2 and d from 4
    // to 3.
    q.RemoveWaiterTask(&b, 1, false);
    EXPECT_EQ(b.cancelled, 1);
    EXPECT_EQ(b.finished, 0);
    EXPECT_EQ(c.queueIndex, 2);
    EXPECT_EQ(d.queueIndex, 3);
    EXPECT_EQ(a.queueIndex, -1);  // earlier tasks keep their number
    EXPECT_EQ(q.taskCount, 3);
    q.RemoveWaiterTask(&c, 0, true);
    EXPECT_EQ(c.finished, 1);
    EXPECT_EQ(d.queueIndex, 2);
    q.RemoveWaiterTask(&b, 1, false);  // no task: nothing happens
    EXPECT_EQ(b.cancelled, 1);
    // Freed slots are used again.
    FakeLevelObject e(kObjCustomer, &wish);
    EXPECT_TRUE(q.QueueWaiterTask(&e));
    // Two tasks were left, a at 1 and d at 2, so the new one is third.
    EXPECT_EQ(q.taskQueue.back()->queuePosition, 3);
}

TEST_F(Queue, ChainsCountSteps) {
    cGameAction book = Wish(2), tea = Wish(4), table = Wish(kWishTable);
    FakeLevelObject o1(kObjCustomer, &book), o2(kObjCustomer, &book), o3(kObjCustomer, &book);
    FakeLevelObject o4(kObjCustomer, &tea), t1(kObjTable, &table), t2(kObjTable, &table);
    // The three wishes of kind 2 count 1, 2, 3; kind 4 breaks the chain and starts again at 1.
    // onChainGrew is called only from the second step on, which gives the events (2, 2) and (3,
    // 2).
    for (FakeLevelObject* o : {&o1, &o2, &o3, &o4, &t1, &t2}) q.QueueWaiterTask(o);
    std::vector<int> steps;
    for (cWaiterTask* t : q.taskQueue) steps.push_back(t->chainStep);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 1, 1, 1}));  // a table wish always starts anew
    // The longest chain is a record and stays at 3 when shorter chains follow.
    EXPECT_EQ(q.longestChain, 3);
    EXPECT_EQ(chainEvents, (std::vector<std::pair<int, int>>{{2, 2}, {3, 2}}));
    EXPECT_EQ(q.chainKind, kWishTable);
}

TEST_F(Queue, MinigameRequestsAndChainedResults) {
    cGameAction tea = Wish(4, kMiniTea), food = Wish(kWishFood, kMiniMenu, kActionFood);
    FakeLevelObject a(kObjCustomer, &tea), b(kObjCustomer, &tea), c(kObjCustomer, &food), d(kObjCustomer, &food);
    q.QueueWaiterTask(&a);
    // Set by hand in place of a played minigame. b has the same wish kind as a and continues its
    // chain, so it receives exactly these three values through receiveChainResult.
    q.chainGrade = 4;  // the minigame of a was played perfectly
    q.chainState = 7;
    q.chainReward = 3;
    q.QueueWaiterTask(&b);
    q.QueueWaiterTask(&c);
    q.QueueWaiterTask(&d);
    EXPECT_EQ(a.queued[0], (std::pair<int, bool>(1, true)));
    EXPECT_EQ(b.queued[0], (std::pair<int, bool>(2, false)));  // takes a's result, no minigame
    ASSERT_EQ(chainResults.size(), 1u);
    EXPECT_EQ(chainResults[0], std::make_tuple(static_cast<cObject*>(&b), 4, 7, 3));
    // Dishes always get their own minigame.
    ASSERT_EQ(q.minigameRequests.size(), 3u);
    EXPECT_EQ(q.minigameRequests[0].object, &a);
    EXPECT_EQ(q.minigameRequests[1].object, &c);
    EXPECT_EQ(q.minigameRequests[2].type, kMiniMenu);
    // A direct wish needs no minigame.
    FakeLevelObject direct(kObjCustomer, &tea);
    direct.direct = true;
    q.QueueWaiterTask(&direct);
    EXPECT_EQ(q.minigameRequests.size(), 3u);
}

TEST_F(Queue, CancellingDropsRequestsThatAreNotOpen) {
    cGameAction tea = Wish(4, kMiniTea), menu = Wish(kWishFood, kMiniMenu, kActionFood);
    FakeLevelObject a(kObjCustomer, &menu), b(kObjCustomer, &menu);
    q.QueueWaiterTask(&a);
    q.QueueWaiterTask(&b);
    // While a minigame is open, the first request is the one being played. Cancelling b therefore
    // just drops its waiting request, but cancelling a has to force the dialog to finish.
    minigameOpen = true;  // a's menu is open
    q.RemoveWaiterTask(&b, 1, false);
    EXPECT_EQ(forceFinished, 0);
    ASSERT_EQ(q.minigameRequests.size(), 1u);
    EXPECT_EQ(q.minigameRequests[0].object, &a);
    q.RemoveWaiterTask(&a, 1, false);
    EXPECT_EQ(forceFinished, 1);
    // The open request stays until its dialog reports back.
    EXPECT_EQ(q.minigameRequests.size(), 1u);
    minigameOpen = false;
    FakeLevelObject c(kObjCustomer, &tea);
    // The request of a is still listed at this point, so it is cleared by hand to let the last
    // check see c's request alone.
    q.minigameRequests.clear();
    q.QueueWaiterTask(&c);
    q.RemoveWaiterTask(&c, 1, false);
    EXPECT_TRUE(q.minigameRequests.empty());
}

TEST_F(Queue, DeadObjectsLoseTheirRequestsAndTasks) {
    cGameAction tea = Wish(4, kMiniTea);
    FakeLevelObject a(kObjCustomer, &tea), b(kObjCustomer, &tea), c(kObjCustomer, &tea);
    q.QueueWaiterTask(&a);
    // Differs from b's wish of kind 4, so b does not match the chain kind on record when it is
    // queued.
    q.chainKind = 26;
    q.QueueWaiterTask(&b);
    q.QueueWaiterTask(&c);
    a.Kill();
    // The request stays in the list with a null object, so code that walks the requests must
    // expect null. The task is removed outright, and b and c move up to 1 and 2.
    q.ForgetDeadObjects();
    EXPECT_EQ(q.minigameRequests[0].object, nullptr);
    EXPECT_EQ(q.taskCount, 2);
    EXPECT_EQ(b.queueIndex, 1);
    EXPECT_EQ(c.queueIndex, 2);
}

TEST_F(Queue, WaitersTakeTasksInOrderWhenFree) {
    cGameAction wish = Wish(2);
    FakeLevelObject a(kObjCustomer, &wish), b(kObjCustomer, &wish), notReady(kObjCustomer, &wish);
    // This task is first in the queue but not ready for a waiter; it must be passed over without
    // holding up those behind it.
    notReady.queuedForWaiter = false;
    cWaiter w;
    q.waiters.push_back(&w);
    q.QueueWaiterTask(&notReady);
    q.QueueWaiterTask(&a);
    q.QueueWaiterTask(&b);
    q.AssignWaiterTasks();
    EXPECT_EQ(w.GetTaskObject(), &a);
    EXPECT_EQ(q.taskQueue[1]->waiter, &w);
    EXPECT_EQ(q.taskQueue[2]->waiter, nullptr);  // the only waiter is busy
    q.RemoveWaiterTask(&a, 0, true);
    // Frees the waiter so that isWaiterBusy reports false and the next assignment can reach b. For
    // the cancelled task below, the queue does this itself through the cancelWaiterTask hook.
    w.CancelTask(&a);
    q.AssignWaiterTasks();
    EXPECT_EQ(w.GetTaskObject(), &b);
    // Cancelling a task the waiter holds frees him.
    q.RemoveWaiterTask(&b, 1, false);
    EXPECT_FALSE(w.HasTask());
}
