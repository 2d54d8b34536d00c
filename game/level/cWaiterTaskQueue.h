#pragma once
// The waiter tasks the player queues by clicking (at most nine, numbered in queue order), the
// combo chain they build, and the queued minigame openings. The level screen owns one and
// gives it the few things it cannot decide alone through Hooks.
// Thread rule: main thread only.
#include <functional>
#include <vector>

class cGameAction;
class cObject;
class cWaiter;

inline constexpr int kMaxWaiterTasks = 9;

struct cWaiterTask {
    int queuePosition = 0;  // 1-based; 0 marks a free slot
    cGameAction* wish = nullptr;
    cObject* object = nullptr;
    cWaiter* waiter = nullptr;
    int chainStep = 0;
    int chainGrade = 2;
    int moodAtQueue = 0;
};

// A queued minigame opening; object is null for the closing money minigame of a won level and
// for a request whose object has gone.
struct cMinigameRequest {
    int type = 0;
    cObject* object = nullptr;
};

class cWaiterTaskQueue {
public:
    struct Hooks {
        // A chain grew past its first step (length, wish kind).
        std::function<void(int length, int kind)> onChainGrew;
        // A customer in a running chain takes the chain's last minigame result at once.
        std::function<void(cObject* customer, int grade, int state, int reward)> receiveChainResult;
        // A task of object is cancelled while its minigame is the open one: end it.
        std::function<void(cObject* object)> forceFinishMinigame;
        // True while a minigame dialog is open (the first request is the open one).
        std::function<bool()> isMinigameOpen;
        std::function<void(cWaiter* waiter, cObject* object)> cancelWaiterTask;
        std::function<bool(cWaiter* waiter)> isWaiterBusy;
        std::function<void(cWaiter* waiter, cObject* object, cGameAction* wish)> giveWaiterTask;
    };
    Hooks hooks;

    cWaiterTask taskSlots[kMaxWaiterTasks];
    std::vector<cWaiterTask*> taskQueue;
    int taskCount = 0;
    std::vector<cMinigameRequest> minigameRequests;

    int chainKind = 26;  // 26 = no chain
    int chainLength = 0;
    int longestChain = 1;
    int chainGrade = 2;
    int chainState = 0;
    int chainReward = 0;

    std::vector<cWaiter*> waiters;
    cWaiter* lastAssignedWaiter = nullptr;

    // A click on an object that waits for the waiter; false when refused.
    bool QueueWaiterTask(cObject* object);
    // Ends the object's task: finish tells a completed wish from a cancelled one (reason).
    void RemoveWaiterTask(cObject* object, int reason, bool finish);
    // Gives waiting tasks, in queue order, to free waiters.
    void AssignWaiterTasks();
    cWaiter* PickFreeWaiter(cGameAction* wish);
    // The task of (object, wish), or null.
    cWaiterTask* FindTask(const cObject* object, const cGameAction* wish);
    cWaiterTask* FindTask(const cObject* object);
    // Requests of objects that are no longer alive lose their object; a task of such an object
    // is dropped.
    void ForgetDeadObjects();
};
