// The waiter's drawing: body, right hand and held item in the order his facing asks, and the
// progress bar over his head while he serves.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/actors/cWaiter.h"
#include "game/level/cGameAction.h"
#include "game/proto/cProtoDatabase.h"
#include "game/proto/cWaiterProto.h"
#include "game/util/GameUtils.h"
#include "game/world/WorldView.h"
#include "graphics/memory/MemoryImage.h"

namespace {

constexpr const char* kBarBackground = "DATA\\ORDERS\\progressbar_empty.tga";
constexpr const char* kBarFill = "DATA\\ORDERS\\progressbar_full.tga";

// The drawing calls take four colours, so one value repeated in all of them gives an even tint.
void FourColours(RgbaColor out[4], const RgbaColor& colour) {
    for (int i = 0; i < 4; ++i) out[i] = colour;
}

// A world rectangle as a screen quad through the published view.
void WorldQuad(float left, float top, float right, float bottom, QuadPoint quad[4]) {
    const WorldView& view = PublishedWorldView();
    // The corners run top left, top right, bottom right, bottom left; both quad draws below rely
    // on this order.
    const Vector2 corners[4] = {view.ToScreen({left, top}), view.ToScreen({right, top}),
                                view.ToScreen({right, bottom}), view.ToScreen({left, bottom})};
    for (int i = 0; i < 4; ++i) quad[i] = QuadPoint{corners[i].x, corners[i].y};
}

}  // namespace

// Chooses the passes by the dimmed and highlight flags. The caller's colours and mode reach only
// the undimmed picture; a dimmed waiter is drawn with fixed colours and gets no progress bar.
void cWaiter::Draw(Graphics* g, const RgbaColor colours[4], int32_t mode) {
    if (!IsAnimValid() || HasFlag(kFlagHidden)) return;
    RgbaColor pass[4];
    if (!HasFlag(kFlagDimmed)) {
        DrawLayers(g, colours, mode);
        if (HasFlag(kFlagHighlight)) {
            FourColours(pass, RgbaColor(140, 140, 140, 255));
            DrawLayers(g, pass, 5);
        }
        // In these three states Update compares mStateTime with the wish's time, so the bar runs
        // on the same clock. A missing wish passes 0, which DrawProgressBar refuses.
        if (mState == kWaiterServing || mState == kWaiterTakingPortion || mState == kWaiterRecharging)
            DrawProgressBar(g, mStateTime, mWish != nullptr ? mWish->timeMs : 0);
        return;
    }
    if (!HasFlag(kFlagHighlight)) {
        FourColours(pass, RgbaColor(255, 255, 255, 64));
        DrawLayers(g, pass, 0);
        return;
    }
    FourColours(pass, RgbaColor(255, 255, 255, 200));
    DrawLayers(g, pass, 0);
    // One cycle of the pulse lasts 1000 units of mHighlightTime. The grey value v is 128 at 0, 64
    // at 250, 0 at 500 and 128 again at 1000.
    const float phase = 2.0f * std::numbers::pi_v<float> * static_cast<float>(mHighlightTime) / 1000.0f;
    const int32_t v = static_cast<int32_t>(std::lrintf(128.0f * (0.5f * std::cos(phase) + 0.5f)));
    FourColours(pass, RgbaColor(v, v, v, 255));
    DrawLayers(g, pass, 5);
}

void cWaiter::DrawLayers(Graphics* g, const RgbaColor colours[4], int32_t mode) {
    const WaiterAnimSet* set = CurrentSet();
    const bool hasHand = set != nullptr && set->enabled != 0 && set->handEnabled != 0;
    const auto body = [&] { mSprite.Draw(g, mPosition, colours, mode); };
    const auto hand = [&] {
        if (hasHand) mHandSprite.Draw(g, mPosition, colours, mode);
    };
    const auto item = [&] { DrawHeldItem(g, colours, mode); };
    switch (mDirection) {
        case 0:
            item(), hand(), body();
            break;
        case 1:
        case 4:
            body(), hand(), item();
            break;
        case 2:
        case 7:
            hand(), item(), body();
            break;
        case 3:
        case 5:
        case 6:
            hand(), body(), item();
            break;
        default:
            break;
    }
}

void cWaiter::DrawHeldItem(Graphics* g, const RgbaColor colours[4], int32_t mode) {
    // The item shows only while he moves or plays the first idle action. During kWaiterGet (2) or
    // kWaiterPut (3) it stays hidden even though mHands may already hold it.
    if (mAction > kWaiterIdle0 || mRightHandBusy == 0) return;
    const int32_t kind = mHands[1].kind;
    const cProtoDatabase* database = GetProtoDatabase();
    const WaiterAnimSet* set = CurrentSet();
    // The empty hand is kind 20 and stops here, which keeps the index below within the twenty
    // carried entries.
    if (kind < 0 || kind > 19 || database == nullptr || set == nullptr) return;
    const cMiscItem& carried = database->GetMiscItem(kMiscFirstCarried + kind);
    if (carried.image == nullptr) return;
    const bool mirrored = (mHandSprite.GetFlags() & kSpriteMirrorX) != 0;
    // Only the hand offset changes sign with the mirrored hand sprite; the item's own offset and
    // picture stay as they are. With a hand offset of 12 and an item offset of 3 the centre lies
    // at +15, or at -9 when mirrored.
    const float handX = mirrored ? -set->rightHandOffset.x : set->rightHandOffset.x;
    const float cx = mPosition.x + handX + carried.x;
    const float cy = mPosition.y + set->rightHandOffset.y + carried.y;
    const float w = static_cast<float>(carried.image->GetCellWidth());
    const float h = static_cast<float>(carried.image->GetCellHeight());
    QuadPoint quad[4];
    WorldQuad(cx - w / 2.0f, cy - h / 2.0f, cx + w / 2.0f, cy + h / 2.0f, quad);
    DrawImageQuad(g, carried.image, quad, colours, false, false, mode, 0);
}

void cWaiter::DrawProgressBar(Graphics* g, int32_t time, int32_t total) {
    // Short waits show no bar. The limit also keeps a total of zero out of the division below.
    if (total < 200) return;
    const cProtoDatabase* database = GetProtoDatabase();
    MemoryImage* background = database != nullptr ? database->GetCommonImage(kBarBackground) : nullptr;
    MemoryImage* fill = database != nullptr ? database->GetCommonImage(kBarFill) : nullptr;
    if (background == nullptr) return;
    const float bw = static_cast<float>(background->GetCellWidth());
    const float bh = static_cast<float>(background->GetCellHeight());
    const float cx = mPosition.x + mSprite.GetBoxPosition().x + mSprite.GetBoxSize().x / 2.0f;
    // The background's lower edge rests one picture height above his position: with a picture 120
    // high and a bar 10 high it spans y - 130 to y - 120.
    const float cy = mPosition.y - mSprite.GetPictureSize().y - bh / 2.0f;
    const float left = cx - bw / 2.0f;
    const float top = cy - bh / 2.0f;
    RgbaColor white[4];
    FourColours(white, RgbaColor(255, 255, 255, 255));
    QuadPoint quad[4];
    WorldQuad(left, top, left + bw, top + bh, quad);
    DrawImageQuad(g, background, quad, white, false, false, 0, 0);
    if (fill == nullptr) return;
    const float fullWidth = static_cast<float>(fill->GetCellWidth());
    // A bar that waits past its time (for the end of an animation) stays full.
    const float width = std::min(fullWidth, std::floor(fullWidth * static_cast<float>(time) / static_cast<float>(total)));
    // The width was floored to whole pixels, so this skips an empty fill. For a fill 60 wide and a
    // total of 2000, time 30 gives 0 and time 500 gives 15.
    if (width <= 0.99f) return;
    const float fh = static_cast<float>(fill->GetCellHeight());
    // Quad and source part have the same width, so the fill is uncovered from the left and not
    // stretched.
    WorldQuad(left, top, left + width, top + fh, quad);
    DrawImageQuadPart(g, fill, quad, white, false, false, 0, 0.0f, 0.0f, width, fh);
}
