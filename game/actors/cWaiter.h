#pragma once
// The waiter: takes the level's tasks one at a time. Only what the level asks of him stands
// here yet; his walking and serving come with the characters.
// Thread rule: built on the loading thread with its world, then main thread only.
#include "game/world/cObject.h"

class cGameAction;

class cWaiter : public cObject {
public:
    // Starts serving the object's wish.
    virtual void SetTask(cObject* object, cGameAction* wish);
    // Drops the task of the object when it is his.
    virtual void CancelTask(cObject* object);
    // Busy while he holds a task object.
    bool HasTask() const { return mTaskObject != nullptr; }
    cObject* GetTaskObject() const { return mTaskObject; }
    void PruneDeadLinks() override;

protected:
    cObject* mTaskObject = nullptr;
    cGameAction* mTaskWish = nullptr;
};
