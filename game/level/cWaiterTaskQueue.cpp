// The waiter task queue, the combo chain and the minigame requests.
#include "game/level/cWaiterTaskQueue.h"

#include <algorithm>

#include "game/level/LevelWords.h"
#include "game/level/cGameAction.h"
#include "game/world/ObjectTypes.h"
#include "game/world/cObject.h"

// All refusals come before the first change, so a refused click leaves the queue, the slots and
// the chain as they were.
bool cWaiterTaskQueue::QueueWaiterTask(cObject* object) {
    if (!object || taskCount >= kMaxWaiterTasks || !object->CanBeServed()) return false;
    cGameAction* wish = object->GetWish();
    if (!wish) return false;  // nothing to serve
    cWaiterTask* task = nullptr;
    // The queue holds pointers into the fixed slot array, so a task keeps its address while others
    // are added or removed. A slot counts as free by its position alone, which is why the position
    // is set as soon as the task is queued.
    for (cWaiterTask& slot : taskSlots)
        if (slot.queuePosition == 0) {
            task = &slot;
            break;
        }
    if (!task) return false;
    taskCount += 1;
    taskQueue.push_back(task);
    const int queueSize = int(taskQueue.size());
    task->queuePosition = queueSize;
    task->wish = wish;
    task->object = object;
    task->waiter = nullptr;

    // A different wish kind starts a new chain, and a table wish does so even after another table
    // wish. Two wishes of one kind followed by one of another give lengths 1, 2, 1. The stored
    // minigame result is reset too, so it can't pass into the new chain.
    if (wish->kind != chainKind || wish->kind == kWishTable) {
        chainLength = 0;
        chainGrade = 2;
        chainState = 0;
        chainReward = 0;
    }
    chainLength += 1;
    longestChain = std::max(longestChain, chainLength);
    // The task keeps its own copy of step, grade and mood, because later clicks can change the
    // chain while this task is still waiting.
    task->chainStep = chainLength;
    task->chainGrade = chainGrade;
    task->moodAtQueue = object->GetMood();
    if (chainLength > 1 && hooks.onChainGrew) hooks.onChainGrew(chainLength, wish->kind);

    // Three outcomes follow. A wish without a minigame, or one that is direct or finished, is just
    // queued. A customer who repeats the previous wish kind, food excepted, takes over the chain's
    // stored result. Anything else is queued with the flag set and adds a minigame request.
    if (wish->mini == kMiniNone || object->IsDirectWish() || object->HasFinishedWish()) {
        object->OnWishQueued(queueSize, false);
    } else if (object->GetTypeCode() == kObjCustomer && wish->type != kActionFood && wish->kind == chainKind) {
        object->OnWishQueued(queueSize, false);
        if (hooks.receiveChainResult) hooks.receiveChainResult(object, chainGrade, chainState, chainReward);
    } else {
        object->OnWishQueued(queueSize, true);
        minigameRequests.push_back({wish->mini, object});
    }
    // Set last, because the tests above compare this wish with the previous one. Set earlier,
    // every wish would look like a continuation of the chain.
    chainKind = wish->kind;
    return true;
}

// Finds the first task of the object and does nothing if there is none. Finishing leaves the
// minigame requests and the waiter alone; cancelling has to undo both before the slot is freed.
void cWaiterTaskQueue::RemoveWaiterTask(cObject* object, int reason, bool finish) {
    const auto it = std::find_if(taskQueue.begin(), taskQueue.end(),
                                 [&](const cWaiterTask* t) { return t->object == object; });
    if (it == taskQueue.end()) return;
    cWaiterTask* task = *it;
    if (finish) {
        object->FinishWish();
    } else {
        const bool open = hooks.isMinigameOpen && hooks.isMinigameOpen();
        // While a dialog is open the front request is the one being played, so the dialog is ended
        // early only if that request belongs to this object.
        if (open && !minigameRequests.empty() && minigameRequests.front().object == object &&
            hooks.forceFinishMinigame)
            hooks.forceFinishMinigame(object);
        // Requests of this object that are not yet open go with the task.
        const size_t keep = open && !minigameRequests.empty() ? 1 : 0;
        minigameRequests.erase(std::remove_if(minigameRequests.begin() + long(keep), minigameRequests.end(),
                                              [&](const cMinigameRequest& r) { return r.object == object; }),
                               minigameRequests.end());
        if (task->waiter && hooks.cancelWaiterTask) hooks.cancelWaiterTask(task->waiter, object);
        object->OnWishCancelled(reason != 0);
    }
    // Taken as a number because the erase below invalidates the iterator. The slot must also be
    // reset through the iterator before that erase.
    const long position = it - taskQueue.begin();
    *task = cWaiterTask();
    taskQueue.erase(it);
    taskCount -= 1;
    // Tasks behind the gap move up by one, and their objects are told the new number: removing 2
    // from 1, 2, 3 turns 3 into 2.
    for (size_t i = size_t(position); i < taskQueue.size(); ++i) {
        taskQueue[i]->queuePosition = int(i) + 1;
        taskQueue[i]->object->SetQueueIndex(int(i) + 1);
    }
}

// Tasks that already have a waiter, or whose object isn't ready, are passed over without holding
// up those behind them. The waiter is stored in the task before the hook runs, so the hook sees
// the task as assigned.
void cWaiterTaskQueue::AssignWaiterTasks() {
    for (cWaiterTask* task : taskQueue) {
        if (task->waiter || !task->object || !task->wish) continue;
        if (!task->object->IsQueuedForWaiter() || !task->object->CanBeServed()) continue;
        cWaiter* waiter = PickFreeWaiter(task->wish);
        if (!waiter) continue;
        task->waiter = waiter;
        if (hooks.giveWaiterTask) hooks.giveWaiterTask(waiter, task->object, task->wish);
    }
}

// Searches from the last waiter to the first and leaves out the one chosen last time, so work is
// shared: with two free waiters, the second, the first and the second again are picked. The
// previous waiter is the fallback when nobody else is free. Without a busy hook, all waiters count
// as free.
cWaiter* cWaiterTaskQueue::PickFreeWaiter(cGameAction*) {
    const auto busy = [&](cWaiter* w) { return hooks.isWaiterBusy && hooks.isWaiterBusy(w); };
    for (auto it = waiters.rbegin(); it != waiters.rend(); ++it)
        if (!busy(*it) && *it != lastAssignedWaiter) return lastAssignedWaiter = *it;
    if (lastAssignedWaiter && !busy(lastAssignedWaiter)) return lastAssignedWaiter;
    return nullptr;
}

cWaiterTask* cWaiterTaskQueue::FindTask(const cObject* object, const cGameAction* wish) {
    for (cWaiterTask* t : taskQueue)
        if (t->object == object && t->wish == wish) return t;
    return nullptr;
}

cWaiterTask* cWaiterTaskQueue::FindTask(const cObject* object) {
    for (cWaiterTask* t : taskQueue)
        if (t->object == object) return t;
    return nullptr;
}

void cWaiterTaskQueue::ForgetDeadObjects() {
    // The entry stays and loses just its object, so the order of the requests, and with it the
    // front one, doesn't change.
    for (cMinigameRequest& r : minigameRequests)
        if (r.object && !r.object->IsAlive()) r.object = nullptr;
    for (size_t i = 0; i < taskQueue.size();) {
        cObject* object = taskQueue[i]->object;
        if (object && !object->IsAlive()) {
            // Drop without calling into the dying object.
            *taskQueue[i] = cWaiterTask();
            // The index isn't advanced after an erase, because the next task has moved into this
            // place.
            taskQueue.erase(taskQueue.begin() + long(i));
            taskCount -= 1;
            for (size_t j = i; j < taskQueue.size(); ++j) {
                taskQueue[j]->queuePosition = int(j) + 1;
                taskQueue[j]->object->SetQueueIndex(int(j) + 1);
            }
        } else {
            ++i;
        }
    }
}
