#pragma once
// What a world object draws: an array of frame animations (not owned), the one playing, its
// playback cursor and the frame geometry worked out after every change.
// Thread rule: main thread only.
#include <cstdint>

#include "base/RgbaColor.h"
#include "game/anim/cAnimCursor.h"
#include "game/anim/cAnimDef.h"

class Graphics;

// cSprite flags
enum : uint8_t { kSpriteMirrorX = 1, kSpriteMirrorY = 2, kSpriteScaleBox = 4 };

class cSprite {
public:
    cSprite() = default;

    // Takes another array of definitions; the entry of the current index continues from the
    // same relative position. Nothing when it is the current array. With a count, indices
    // outside the array play nothing; without one the caller vouches for its indices.
    void SetAnimSet(const cAnimDef* defs, int count = -1);
    // Plays entry `index` (see the cursor's Start). Without restart, the same index with the
    // same loop and backward flags changes nothing; without forceStart and with unchanged
    // flags the position stays where it was. An index outside the array plays nothing.
    void Play(int index, bool loop, bool backward, bool restart, bool forceStart, int startFrame);
    bool Step() { return mCursor.Step(); }
    void SetScale(float scale);
    void SetFlipX(bool flip);
    // Draws the current frame at the world position through the published view.
    void Draw(Graphics* g, const Vector2& position, const RgbaColor colours[4],
              int32_t drawMode) const;

    const cAnimDef* GetDefs() const { return mDefs; }
    int GetDefCount() const { return mDefCount; }
    const cAnimDef* GetDef() const { return mCursor.def; }
    int32_t GetIndex() const { return mIndex; }
    cAnimCursor& Cursor() { return mCursor; }
    const cAnimCursor& Cursor() const { return mCursor; }
    uint8_t GetFlags() const { return mFlags; }
    bool HasDef() const { return mCursor.def != nullptr; }
    void GetPolygon(Vector2 out[5]) const { mCursor.GetPolygon(out); }
    const cAnimCursor& GetCursor() const { return mCursor; }
    const Vector2& GetPictureOffset() const { return mPictureOffset; }
    const Vector2& GetPictureSize() const { return mPictureSize; }
    const Vector2& GetBoxPosition() const { return mBoxPos; }
    const Vector2& GetBoxSize() const { return mBoxSize; }
    void UpdateGeometry();

private:
    const cAnimDef* DefAt(int index) const;

    const cAnimDef* mDefs = nullptr;
    int mDefCount = 0;
    uint8_t mIndex = 0;
    cAnimCursor mCursor;
    uint8_t mFlags = kSpriteScaleBox;
    Vector2 mPictureOffset;
    Vector2 mPictureSize;
    Vector2 mBoxPos;
    Vector2 mBoxSize;
};

// The drawn direction (0..4) and mirror flag of a walking direction 0..7: five directions are
// drawn, three of them mirrored.
void GetCustomerAnimMapping(int direction, int& animDirection, bool& mirrored);
