// World object base: drawing a subtree in level order, and the dimmed and highlighted passes.
#include <cmath>
#include <numbers>

#include "game/world/cObject.h"
#include "game/world/cWorld.h"

namespace {

void FourColours(RgbaColor out[4], const RgbaColor& colour) {
    for (int i = 0; i < 4; ++i) out[i] = colour;
}

}  // namespace

// An owned object returns here because its owner's DrawSubtree reaches it; NoOwnerDraw children
// are skipped there and so come through here instead.
void cObject::DrawTree(Graphics* g, const RgbaColor colours[4], int32_t mode) {
    if (mOwner != nullptr && !HasFlag(kFlagNoOwnerDraw)) return;
    // With GetDrawHidden on, a hidden object gets past this test, but cObject::Draw still skips
    // its own sprite, so what can appear is its children.
    if (HasFlag(kFlagHidden) && (mWorld == nullptr || !mWorld->GetDrawHidden())) return;
    if (!HasFlag(kFlagLinked)) return;
    DrawSubtree(g, colours, mode);
}

void cObject::DrawSubtree(Graphics* g, const RgbaColor colours[4], int32_t mode) {
    bool selfDrawn = false;
    for (cObject* child : mChildren) {
        // Relies on mChildren being sorted by level. With own level 5 and children at 2, 5 and 8
        // the order is 2, 5, this object, 8.
        if (!selfDrawn && child->mLevel > mLevel) {
            Draw(g, colours, mode);
            selfDrawn = true;
        }
        if (child->HasFlag(kFlagNoOwnerDraw)) continue;
        child->DrawSubtree(g, colours, mode);
    }
    if (!selfDrawn) Draw(g, colours, mode);
}

void cObject::Draw(Graphics* g, const RgbaColor colours[4], int32_t) {
    if (!mSprite.HasDef() || HasFlag(kFlagHidden)) return;
    const int32_t drawMode = static_cast<uint8_t>(mDrawMode);
    RgbaColor pass[4];
    if (!HasFlag(kFlagDimmed)) {
        mSprite.Draw(g, mPosition, colours, drawMode);
        if (HasFlag(kFlagHighlight)) {
            FourColours(pass, RgbaColor(140, 140, 140, 255));
            mSprite.Draw(g, mPosition, pass, 5);
        }
        return;
    }
    if (!HasFlag(kFlagHighlight)) {
        FourColours(pass, RgbaColor(255, 255, 255, 128));
        mSprite.Draw(g, mPosition, pass, 0);
        return;
    }
    FourColours(pass, RgbaColor(255, 255, 255, 200));
    mSprite.Draw(g, mPosition, pass, 0);
    // The glow swings with a period of 1000 in mHighlightTime: 0 gives v = 128, 250 gives 64 and
    // 500 gives 0.
    const float phase = 2.0f * std::numbers::pi_v<float> * static_cast<float>(mHighlightTime) / 1000.0f;
    const int32_t v = static_cast<int32_t>(std::lrintf(128.0f * (0.5f * std::cos(phase) + 0.5f)));
    FourColours(pass, RgbaColor(v, v, v, 255));
    mSprite.Draw(g, mPosition, pass, 5);
}
