#pragma once
// The base of every GUI object a layout produces: name, quad, colour, visibility, parent and
// capture, listener, the layout properties and the keyframe animations. Screens update, draw
// and feed input to their objects through the virtual operations below.
// Thread rule: built on the loading or main thread, then main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/anim/sAnimation.h"
#include "gui/objects/sPoint.h"

class Graphics;
struct QuadPoint;
class sListener;

// One layout property: key and value as the file gives them.
struct sProperty {
    std::string key;
    std::string value;
};

class sObj {
public:
    sObj();
    sObj(const sObj&) = delete;
    sObj& operator=(const sObj&) = delete;
    virtual ~sObj();

    virtual uint32_t GetIndex() const;
    virtual void SetIndex(uint32_t index);
    // Reads the object's keys; subclasses read their own first, then call this base part
    // (animations and drawn pose).
    virtual void ApplyProperties();
    virtual void ResetSize();
    // Called once after ApplyProperties when a layout is built.
    virtual void OnCreated();
    // Gives back the images taken from the image table (before destruction).
    virtual void ReleaseImages();
    virtual void SetListener(sListener* listener);
    // Refreshes the pose of a running animation; draws nothing itself.
    virtual void Draw(Graphics* g);
    virtual void MouseMove(int32_t x, int32_t y);
    virtual bool MouseDown(int32_t x, int32_t y, int32_t clickCount);
    virtual bool MouseUp(int32_t x, int32_t y, int32_t clickCount);
    virtual void MouseWheel(int32_t x, int32_t y, int32_t delta);
    virtual void KeyUp(int32_t key);
    virtual void KeyDown(int32_t key);
    virtual void KeyChar(char16_t character);
    virtual void SetVisible(bool visible);
    // Makes this object its parent's capturing object; false without a parent.
    virtual bool TakeCapture();
    // Hands the capture to an object of the same parent; false otherwise.
    virtual bool PassCapture(sObj* other);
    virtual void UpdateCentre();
    virtual void UpdateDrawCentre();
    virtual void SetAlpha(int32_t alpha);
    virtual void TrackMouse(int32_t x, int32_t y);
    // Moves the quad so that its centre is the point.
    virtual void SetPosition(const sPoint& point);
    virtual void MoveBy(const sPoint& offset);
    // One 10 ms update: the animation step.
    virtual void Update(int32_t updateCount);

    // Keyframe animation engine (sObjAnimation.cpp).
    virtual void PlayAnimation(const std::string& name);
    virtual void PlayAnimationMode(const std::string& name, int32_t mode);
    virtual sAnimation* FindAnimation(const std::string& name);
    virtual bool HasAnimation(const std::string& name);
    virtual void EndAnimation();
    virtual void AdvanceKey(sAnimation* animation, const sKeyFrame** startKey,
                            const sKeyFrame** endKey, int32_t* frame, int32_t direction);
    virtual void InterpolateKeys(const sKeyFrame& a, const sKeyFrame& b, sKeyFrame& out,
                                 float t);
    virtual void ApplyKeyState(const sKeyFrame& key);
    // Builds the animation list from the properties (sObjBuildAnimations.cpp).
    virtual void BuildAnimations();
    virtual void TransformCorners(const sPoint& pivot, const sPoint& centre, sQuad& corners,
                                  const sKeyFrame& key);
    virtual void TransformChildren(const sPoint& pivot, const sKeyFrame& key);
    virtual void RefreshPose();
    virtual void PoseAtAnimationStart(const std::string& name);
    virtual void SkipAnimationToEnd();
    virtual void StartWait();

    // What animations ask of the objects they link to. Effect objects start and stop their
    // effect; sprites start their cell animation. Empty here.
    virtual void StartEffectAt(const sPoint& point);
    virtual void StartEffectFollowing(sObj* target);
    virtual void StopEffect();
    virtual void StartCellAnimation();

    // Accessors.
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    uint32_t GetTypeCode() const { return mTypeCode; }
    void SetTypeCode(uint32_t typeCode) { mTypeCode = typeCode; }
    sObj* GetParent() const { return mParent; }
    void SetParent(sObj* parent) { mParent = parent; }
    sObj* GetCapture() const { return mCapture; }
    void SetCapture(sObj* capture) { mCapture = capture; }
    bool IsVisible() const { return mVisible; }
    int32_t GetAlpha() const { return mAlpha; }
    uint32_t GetRed() const { return mRed; }
    uint32_t GetGreen() const { return mGreen; }
    uint32_t GetBlue() const { return mBlue; }
    void SetColor(uint32_t red, uint32_t green, uint32_t blue);
    sListener* GetListener() const { return mListener; }

    const sQuad& GetRestCorners() const { return mRestCorners; }
    void SetRestCorners(const sQuad& corners) { mRestCorners = corners; }
    const sPoint& GetRestCentre() const { return mRestCentre; }
    const sQuad& GetDrawnCorners() const { return mDrawnCorners; }
    const sPoint& GetDrawCentre() const { return mDrawCentre; }
    // The drawn corners in the form the drawing context takes.
    void GetDrawQuad(QuadPoint out[4]) const;

    const std::vector<sProperty>& GetProperties() const { return mProperties; }
    void AddProperty(const std::string& key, const std::string& value);
    // The value of the first property with exactly that key, or an empty string.
    const std::string& GetProperty(const std::string& key) const;

    const std::vector<sAnimation>& GetAnimations() const { return mAnimations; }
    std::vector<sAnimation>& Animations() { return mAnimations; }
    const sAnimation* GetCurrentAnimation() const { return mCurrentAnimation; }
    int32_t GetPlayMode() const { return mPlayMode; }
    int32_t GetFrame() const { return mFrame; }
    bool IsAnimating() const { return mCurrentAnimation != nullptr; }
    bool IsWaiting() const { return mWait.IsRunning(); }

protected:
    // Reads the keys every visible object shares, its colour ("_colObj") and alpha ("_iAlph");
    // false for any other key.
    bool ReadLookKey(const sProperty& property);
    std::string mName;
    sQuad mRestCorners{};
    sPoint mRestCentre;
    uint32_t mTypeCode = 1;
    std::vector<sProperty> mProperties;
    sObj* mParent = nullptr;
    sObj* mCapture = nullptr;
    bool mVisible = true;
    uint32_t mRed = 255;
    uint32_t mGreen = 255;
    uint32_t mBlue = 255;
    int32_t mAlpha = 255;
    uint32_t mIndex = 0;
    sListener* mListener = nullptr;
    sQuad mDrawnCorners{};
    sPoint mDrawCentre;

    // Animation state.
    std::vector<sAnimation> mAnimations;
    sAnimation* mCurrentAnimation = nullptr;
    std::string mAnimationToStart;
    int32_t mPlayMode = 0;
    int32_t mFrame = 0;
    const sKeyFrame* mStartKey = nullptr;
    const sKeyFrame* mEndKey = nullptr;
    float mSegmentFactor = 0.0f;
    int32_t mDirection = 1;
    sCountdown mSegmentTimer;
    sCountdown mCycleTimer;
    sCountdown mWait;
    sKeyFrame mWorkKey;
};

// The owning list of a screen's objects, in layout order (object 0 is the root).
using sObjList = std::vector<sObj*>;
