// The waiter's task hand-over.
#include "game/actors/cWaiter.h"

void cWaiter::SetTask(cObject* object, cGameAction* wish) {
    mTaskObject = object;
    mTaskWish = wish;
}

void cWaiter::CancelTask(cObject* object) {
    if (object != mTaskObject) return;
    mTaskObject = nullptr;
    mTaskWish = nullptr;
}

void cWaiter::PruneDeadLinks() {
    if (mTaskObject && !mTaskObject->IsAlive()) CancelTask(mTaskObject);
}
