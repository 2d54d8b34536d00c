// Fly objects: acceleration towards the target, arrival, followers and drawing.
#include "game/effects/cFlyManager.h"

#include <algorithm>
#include <cmath>

#include "base/RgbaColor.h"
#include "game/anim/cAnimDef.h"
#include "game/effects/cGlowPool.h"
#include "game/effects/cParticleSystem.h"
#include "graphics/context/Graphics.h"
#include "graphics/context/Image.h"
#include "graphics/context/Transform2D.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/math/GameRandom.h"

namespace {
constexpr int32_t kStepMs = 10;
constexpr int32_t kFadeInMs = 100;
}  // namespace

bool cFlyObject::Update() {
    timer += kStepMs;
    // A delayed object stays still until its timer reaches 0: with a delay of 50, four calls
    // return here and the fifth moves it.
    if (timer < 0) return true;
    if (animation != nullptr) cursor.Step();
    // AddFlyObject sets maxSpeed equal to speed, so a positive acceleration has no effect until
    // the caller raises maxSpeed.
    speed = std::min(speed + acceleration, maxSpeed);
    float dx = 0.0f, dy = 0.0f;
    // A negative speed passes this test and backs the object away from its target until
    // acceleration turns it round.
    if (std::fabs(speed) > 0.01f) {
        const float distanceX = targetX - x, distanceY = targetY - y;
        const float distance = std::sqrt(distanceX * distanceX + distanceY * distanceY);
        // A step longer than the remaining distance would overshoot, so the object is put exactly
        // on its target. The second condition keeps a zero distance out of the division below. A
        // speed equal to the distance takes the other branch, and arrival follows on the next
        // step.
        if (speed > distance || distance <= 0.0f) {
            dx = distanceX, dy = distanceY;
            x = targetX;
            y = targetY;
            alive = false;
        } else {
            dx = distanceX * speed / distance;
            dy = distanceY * speed / distance;
            x += dx;
            y += dy;
        }
    }
    // Followers are moved before the arrival handler runs, so it finds them at the target. The
    // emitter also gets this step's movement, which is zero while the object rests.
    if (emitter != nullptr) {
        emitter->x = x;
        emitter->y = y;
        emitter->vx = dx;
        emitter->vy = dy;
    }
    for (cGlowEffect* glow : glows) {
        if (glow == nullptr) continue;
        glow->x = x;
        glow->y = y;
    }
    if (!alive && manager != nullptr) manager->OnFlyArrived(*this);
    return alive;
}

void cFlyObject::Draw(Graphics* g) {
    Image* picture = animation != nullptr ? static_cast<Image*>(animation->image) : image;
    if (timer < 0 || picture == nullptr) return;
    Transform2D transform;
    float drawScale = scale;
    int32_t alpha = 255;
    if (timer < kFadeInMs) {
        // Opacity and size grow together: at timer 50 alpha is 127 and the scale is halved.
        alpha = timer * 255 / kFadeInMs;
        drawScale *= float(timer) / float(kFadeInMs);
    }
    if (drawScale != 1.0f) transform.Scale(drawScale, drawScale);
    g->SetColor(RgbaColor(255, 255, 255, alpha));
    if (animation != nullptr) {
        Vector2 boxPos, boxSize, offset, size;
        cursor.GetFrameGeometry(boxPos, boxSize, offset, size, false);
        g->DrawImageCellTransformed(picture, x + offset.x, y + offset.y, 0, cursor.GetFrame(), transform);
    } else {
        g->DrawImageTransformedAtFloat(picture, transform, x, y);
    }
}

cFlyManager::~cFlyManager() = default;

cFlyObject* cFlyManager::AddFlyObject(float fromX, float fromY, float toX, float toY, float speed,
                                      const cAnimDef* animation, int32_t delay) {
    auto fly = std::make_unique<cFlyObject>();
    fly->x = fromX;
    fly->y = fromY;
    fly->targetX = toX;
    fly->targetY = toY;
    fly->speed = fly->maxSpeed = speed;
    fly->animation = animation;
    if (animation != nullptr) {
        fly->cursor.SetDef(animation, 0, true);
        // A random first frame keeps objects added together from animating in step.
        fly->cursor.Start(true, false, gRand.Next(animation->frames));
    }
    fly->timer = -delay;
    fly->manager = this;
    mFlyObjects.push_back(std::move(fly));
    return mFlyObjects.back().get();
}

void cFlyManager::UpdateFlyObjects() {
    // By index over the objects present now: an arrival handler may add more.
    const size_t count = mFlyObjects.size();
    bool anyArrived = false;
    for (size_t i = 0; i < count; ++i) {
        // The arrival handler may grow the vector and move its storage, so no reference to an
        // element is held across this call. The object being updated stays in place behind its
        // unique_ptr.
        if (mFlyObjects[i]->alive && !mFlyObjects[i]->Update()) anyArrived = true;
    }
    if (anyArrived) {
        // Removal waits for the end of the loop, because erasing inside it would shift the
        // indices.
        std::erase_if(mFlyObjects, [](const std::unique_ptr<cFlyObject>& fly) { return !fly->alive; });
    }
}

void cFlyManager::DrawFlyObjects(Graphics* g) {
    g->SetDrawMode(kDrawModeNormal);
    // Tinting stays on for the whole loop so that the fade-in alpha each object sets reaches its
    // picture.
    g->SetTintImages(true);
    for (const std::unique_ptr<cFlyObject>& fly : mFlyObjects) fly->Draw(g);
    g->SetTintImages(false);
}

void cFlyManager::OnFlyArrived(cFlyObject&) {}
