/*
 * Keeps a playback cursor on one entry of a borrowed array of animations and draws its current
 * frame as a quad in the world. Changing the array, entry, scale or mirroring here ends in
 * UpdateGeometry, which stores the offset and size that Draw uses later. Code that changes the
 * cursor's scale directly has to call UpdateGeometry itself. The mirror flags exist in both the
 * sprite and the cursor and must be changed together.
 */
#include "game/anim/cSprite.h"

#include "game/util/GameUtils.h"
#include "graphics/memory/MemoryImage.h"
#include "game/world/WorldView.h"

const cAnimDef* cSprite::DefAt(int index) const {
    if (mDefs == nullptr || index < 0 || index > 255) return nullptr;
    // A negative count means the size is unknown, which leaves only the 0..255 check above.
    if (mDefCount >= 0 && index >= mDefCount) return nullptr;
    return &mDefs[index];
}

void cSprite::SetAnimSet(const cAnimDef* defs, int count) {
    if (defs == mDefs) {
        if (defs != nullptr) mDefCount = count;
        return;
    }
    mDefs = defs;
    mDefCount = defs == nullptr ? 0 : count;  // negative: not known
    // DefAt reads mDefs and mDefCount, so both must be set before this call.
    mCursor.SetDef(DefAt(mIndex), 0, false);
    UpdateGeometry();
}

void cSprite::Play(int index, bool loop, bool backward, bool restart, bool forceStart,
                   int startFrame) {
    const bool cursorLoop = (mCursor.flags & kCursorLoop) != 0;
    const bool cursorBackward = (mCursor.flags & kCursorBackward) != 0;
    const bool sameFlags = loop == cursorLoop && backward == cursorBackward;
    if (!restart && index == mIndex && sameFlags) return;
    // The index is kept in one byte, so a value outside it is stored as 255. DefAt gets the raw
    // value: for -1 it returns null and nothing plays.
    mIndex = static_cast<uint8_t>(index < 0 || index > 255 ? 255 : index);
    mCursor.SetDef(DefAt(index), 0, true);
    if (forceStart || !sameFlags) mCursor.Start(loop, backward, startFrame);
    // The sprite's flags are the master copy: the cursor's two mirror bits are cleared and set
    // again from them, and its other bits stay.
    mCursor.flags &= static_cast<uint8_t>(~(kCursorMirrorX | kCursorMirrorY));
    if ((mFlags & kSpriteMirrorX) != 0) mCursor.flags |= kCursorMirrorX;
    if ((mFlags & kSpriteMirrorY) != 0) mCursor.flags |= kCursorMirrorY;
    UpdateGeometry();
}

void cSprite::SetScale(float scale) {
    mCursor.scale.x = mCursor.scale.y = scale;
    UpdateGeometry();
}

void cSprite::SetFlipX(bool flip) {
    if (flip == ((mFlags & kSpriteMirrorX) != 0)) return;
    if (flip) {
        mFlags |= kSpriteMirrorX;
        mCursor.flags |= kCursorMirrorX;
    } else {
        mFlags &= static_cast<uint8_t>(~kSpriteMirrorX);
        mCursor.flags &= static_cast<uint8_t>(~kCursorMirrorX);
    }
    UpdateGeometry();
}

void cSprite::UpdateGeometry() {
    mCursor.GetFrameGeometry(mBoxPos, mBoxSize, mPictureOffset, mPictureSize,
                             (mFlags & kSpriteScaleBox) != 0);
}

void cSprite::Draw(Graphics* g, const Vector2& position, const RgbaColor colours[4],
                   int32_t drawMode) const {
    const cAnimDef* def = mCursor.def;
    if (def == nullptr || def->image == nullptr) return;
    const WorldView& view = PublishedWorldView();
    const float left = position.x + mPictureOffset.x;
    const float top = position.y + mPictureOffset.y;
    const float right = left + mPictureSize.x;
    const float bottom = top + mPictureSize.y;
    const Vector2 corners[4] = {view.ToScreen({left, top}), view.ToScreen({right, top}),
                                view.ToScreen({right, bottom}), view.ToScreen({left, bottom})};
    QuadPoint quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = QuadPoint{corners[i].x, corners[i].y};
    // Mirroring is passed on as flags, so the corners keep their order round the outline.
    DrawImageQuad(g, def->image, quad, colours, (mCursor.flags & kCursorMirrorX) != 0,
                  (mCursor.flags & kCursorMirrorY) != 0, drawMode, mCursor.GetFrame());
}

void GetCustomerAnimMapping(int direction, int& animDirection, bool& mirrored) {
    static constexpr int kDrawn[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    // A remainder can be negative in C++, hence the added 8: -1 becomes 7, which gives drawing 1,
    // mirrored.
    const int d = ((direction % 8) + 8) % 8;
    animDirection = kDrawn[d];
    mirrored = d >= 5;
}
