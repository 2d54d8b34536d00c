#pragma once
// A horizontal bar filled to a value from 0 to 1 that eases toward a target by a speed per
// update; the loading bar and, made draggable, a slider that reports OnValueChanged. It can
// carry a knob picture at the value. No animations.
// Thread rule: built on the loading or main thread, then main thread only (the loading
// screen's bar takes its target from the loading thread through SetTarget).
#include <cstdint>
#include <memory>

#include "gui/objects/HeldImage.h"
#include "gui/objects/sObj.h"

class MemoryImage;
class sObjSprite;

class sObjProgress : public sObj {
public:
    sObjProgress();
    ~sObjProgress() override;

    void ApplyProperties() override;
    void ReleaseImages() override;
    void Draw(Graphics* g) override;
    void MouseMove(int32_t x, int32_t y) override;
    bool MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    bool MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    bool PassCapture(sObj* other) override;
    void UpdateCentre() override;
    void Update(int32_t updateCount) override;

    // The value of the point projected onto the bar's axis becomes target and shown value.
    virtual void SetValueFromPoint(int32_t x, int32_t y);
    virtual void SetTarget(float value);
    // Target and shown value at once, without telling the listener (a slider's start value).
    void SetValue(float value);
    virtual bool IsFull() const;
    virtual float GetValue() const;

    void SetDraggable(bool draggable) { mDraggable = draggable; }
    bool IsDraggable() const { return mDraggable; }
    bool IsDragging() const { return mDragging; }
    float GetTarget() const { return mTarget; }
    float GetSpeed() const { return mSpeed; }
    const sPoint& GetAxisStart() const { return mAxisStart; }
    const sPoint& GetAxisEnd() const { return mAxisEnd; }
    const sObjSprite* GetKnob() const { return mKnob.get(); }

private:
    void PlaceKnob();
    bool InKnob(float x, float y) const;

    float mSpeed = 0.0f;
    HeldImage mBar;
    HeldImage mBack;
    std::unique_ptr<sObjSprite> mKnob;
    float mTarget = 0.0f;
    float mShown = 0.0f;
    sPoint mAxisStart;
    sPoint mAxisEnd;
    bool mDragging = false;
    bool mDraggable = false;
};
