// Step markers: state changes, timing and drawing.
#include "shell/minigames/cStepMarker.h"

#include <algorithm>

#include "game/anim/cAnimDef.h"
#include "game/util/GameUtils.h"
#include "graphics/memory/MemoryImage.h"

void cStepMarker::Init(float x, float y, const cAnimDef* coin) {
    mX = x;
    mY = y;
    mCursor = cAnimCursor();
    mCursor.SetDef(coin, 0, true);
    mCursor.position = 0;
    // A coin of 8 frames rests on frame 7; a null or frameless one falls back to frame 0.
    RestartAt(coin != nullptr && coin->frames > 0 ? coin->frames - 1 : 0);
    mState = kOff;
    mTimer = 0;
}

void cStepMarker::RestartAt(int32_t frame) { mCursor.Start(false, false, frame); }

void cStepMarker::SetLit(bool lit, bool atOnce) {
    if (atOnce) {
        mState = lit ? kLit : kOff;
        RestartAt(mCursor.def != nullptr && mCursor.def->frames > 0 ? mCursor.def->frames - 1 : 0);
    } else {
        // A turn in mid-fade starts the new fade from its beginning: a coin lit for 100 ms stands
        // at half alpha, then dims from full alpha.
        if (lit && (mState == kOff || mState == kDimming)) mState = kLighting;
        else if (!lit && (mState == kLighting || mState == kLit)) mState = kDimming;
        // Runs even if the state stays the same: a lit marker told to light again remains lit but
        // replays its animation, so call this on a change only.
        RestartAt(0);
    }
    mTimer = 0;
}

void cStepMarker::Update() {
    mCursor.Step();
    // Goes on counting while the marker rests, where nothing reads it for the state or the colour;
    // SetLit zeroes it before the next fade, which then ends after 20 updates.
    mTimer += 10;
    if (mTimer >= kTransitionMs) {
        if (mState == kLighting) mState = kLit;
        else if (mState == kDimming) mState = kOff;
    }
}

void cStepMarker::DrawColour(int32_t alpha, int32_t out[4]) const {
    const int32_t white = 255;
    out[0] = out[1] = out[2] = white;
    switch (mState) {
        case kOff:
            out[0] = out[1] = out[2] = 32;
            out[3] = alpha * 128 / 255;
            break;
        case kLighting: out[3] = mTimer < kTransitionMs ? alpha * int32_t(mTimer) / 200 : alpha; break;
        case kLit: out[3] = alpha; break;
        // Dimming: at 150 ms a dialog alpha of 255 gives 255 * 50 / 200 = 63. The subtraction is
        // unsigned, so the test before it keeps it from wrapping once the timer passes 200.
        default: out[3] = mTimer < kTransitionMs ? alpha * int32_t(kTransitionMs - mTimer) / 200 : 0; break;
    }
}

void cStepMarker::Draw(Graphics* g, int32_t alpha) const {
    const cAnimDef* def = mCursor.def;
    if (def == nullptr || def->image == nullptr) return;
    Vector2 boxPos, boxSize, offset, size;
    mCursor.GetFrameGeometry(boxPos, boxSize, offset, size, false);
    const float left = mX + offset.x, top = mY + offset.y;
    const QuadPoint quad[4] = {{left, top}, {left + size.x, top}, {left + size.x, top + size.y}, {left, top + size.y}};
    int32_t c[4];
    DrawColour(alpha, c);
    const RgbaColor colour(c[0], c[1], c[2], c[3]);
    const RgbaColor colours[4] = {colour, colour, colour, colour};
    // A definition with more frames than its picture has cells shows the last cell.
    const int32_t cellHeight = def->image->GetCellHeight();
    const int32_t cells = cellHeight > 0 ? def->image->GetHeight() / cellHeight : 1;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires, when
    // the picture is lower than one cell.
    const int32_t cell = std::clamp(mCursor.GetFrame(), 0, std::max(cells - 1, 0));
    DrawImageQuad(g, def->image, quad, colours, false, false, 0, cell);
}
