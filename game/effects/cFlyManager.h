#pragma once
// Pictures or animations that accelerate from one point to another and report their arrival
// to their manager. The level screen, the shop and the episode map are fly managers. Objects
// live in stable storage: the pointer AddFlyObject returns stays valid until the object has
// arrived, and an arrival handler may add new objects. Time is counted in 10 ms updates.
// Thread rule: main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/anim/cAnimCursor.h"

class Graphics;
class Image;
class cFlyManager;
struct cGlowEffect;
struct cParticleEmitter;
class cAnimDef;

struct cFlyObject {
    float x = 0.0f, y = 0.0f;
    float targetX = 0.0f, targetY = 0.0f;
    const cAnimDef* animation = nullptr;  // not owned; played looping while flying
    cAnimCursor cursor;
    Image* image = nullptr;  // not owned; drawn when there is no animation
    float speed = 0.0f;      // pixels per update
    float acceleration = 0.0f;
    float maxSpeed = 0.0f;
    int32_t timer = 0;  // negative while waiting to start, then ms since the start
    bool alive = true;
    cFlyManager* manager = nullptr;
    float scale = 1.0f;
    // Moved along with the object; set by their owners.
    cParticleEmitter* emitter = nullptr;
    cGlowEffect* glows[2] = {nullptr, nullptr};
    // What the flight is for, read by the arrival handler (a goal's index); -1 none.
    int32_t targetIndex = -1;

    // One 10 ms step; false once arrived (the manager's arrival handler has run).
    bool Update();
    void Draw(Graphics* g);
};

class cFlyManager {
public:
    cFlyManager() = default;
    cFlyManager(const cFlyManager&) = delete;
    cFlyManager& operator=(const cFlyManager&) = delete;
    virtual ~cFlyManager();

    // A new object flying from (fromX, fromY) to (toX, toY) at speed (also its top speed),
    // starting after delay ms; the caller sets image, acceleration, maxSpeed, followers and
    // target on it.
    cFlyObject* AddFlyObject(float fromX, float fromY, float toX, float toY, float speed, const cAnimDef* animation,
                             int32_t delay);
    // Steps every object present at the start of the call; arrived objects are removed after
    // all have stepped. Objects added meanwhile start stepping on the next call.
    void UpdateFlyObjects();
    void DrawFlyObjects(Graphics* g);

    int32_t FlyObjectCount() const { return int32_t(mFlyObjects.size()); }
    cFlyObject& FlyObjectAt(int32_t i) { return *mFlyObjects[size_t(i)]; }

    // Called once for every object when it reaches its target.
    virtual void OnFlyArrived(cFlyObject& fly);

private:
    std::vector<std::unique_ptr<cFlyObject>> mFlyObjects;
};
