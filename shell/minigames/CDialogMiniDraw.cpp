// Minigame dialog base: drawing of the customers, the tip bubbles, the result hearts and the
// step markers.
#include <cmath>

#include "game/effects/cImageEffect.h"
#include "game/proto/cProtoDatabase.h"
#include "game/tutorial/cTutorial.h"
#include "game/util/GameUtils.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "gui/tables/TextTable.h"
#include "shell/minigames/BoardPictures.h"
#include "shell/minigames/CDialogMini.h"
#include "shell/minigames/MinigameLinks.h"

using board_pictures::DrawAt;

namespace {

// Paints the minigame dialog in layers: the base dialog, then the game, then the tutorial on top.
// The default game layer holds only the customer portraits, so a derived game that wants bubbles,
// hearts and markers calls DrawResult from its own DrawGame. Once play is over and the results are
// set, the outro timer fades in a bubble for each customer present, and grade and reward pick its
// contents. The code here only reads the timer, grades and rewards.
MemoryImage* CommonImage(const char* name) {
    cProtoDatabase* database = GetProtoDatabase();
    return database != nullptr ? database->GetCommonImage(name) : nullptr;
}

}  // namespace

void CDialogMini::Draw(Graphics* g) {
    CBaseDialog::Draw(g);
    DrawGame(g);
    Tutorial().Draw(g);
}

void CDialogMini::DrawGame(Graphics* g) { DrawCustomers(g); }

void CDialogMini::DrawCustomers(Graphics* g) {
    for (int32_t i = 0; i < kCustomers; ++i) {
        if (!mPresent[i] || mSprite[i] == nullptr) continue;
        // Uses the stored prototype, not mCustomer, which may already be null.
        DrawCustomerPortrait(g, mProto[i], DialogAlpha(), mTopLeft[i], mBottomRight[i], mGrade[i]);
    }
}

void CDialogMini::DrawResult(Graphics* g, int32_t alpha) {
    if (mFinished && mResultsSet) {
        float fade = 1.0f;
        int32_t faded = alpha;
        // The bubble fades in over the first 200 ms: at 50 ms with alpha 255, fade is 0.25 and
        // faded is 255 * 50 / 200 = 63.
        if (mOutroTimer < 200) {
            fade = float(mOutroTimer) / 200.0f;
            faded = int32_t(uint32_t(alpha) * mOutroTimer / 200u);
        }
        for (int32_t i = 0; i < kCustomers; ++i) {
            if (!mPresent[i]) continue;
            DrawCustomerText(g, fade, faded, i);
            DrawResultEffects(g, i);
        }
    }
    // Markers also show during play, so they stay outside the result check and take the unfaded
    // alpha.
    for (const cStepMarker& marker : mMarkers) marker.Draw(g, alpha);
}

void CDialogMini::DrawCustomerText(Graphics* g, float fade, int32_t alpha, int32_t i) {
    const RgbaColor white(255, 255, 255, alpha);
    const float ax = mBubbleAnchor[i].x, ay = mBubbleAnchor[i].y;
    float h = 0.0f;
    if (mBubbleImage != nullptr) {
        h = float(mBubbleImage->GetCellHeight());
        DrawAt(g, mBubbleImage, ax, ay - h, white);
    }
    // The text waits until the bubble is almost fully faded in.
    if (fade < 0.99f || !HasGuiServices()) return;
    g->SetFont(Services().GetFont("FONT_BLUE_BOLD"));
    g->SetDrawMode(kDrawModeNormal);
    g->SetColor(white);
    const int32_t hx = int32_t(std::lround(ax)), hy = int32_t(std::lround(ay - h));
    if (mReward[i] != 0 && mGrade[i] >= 2) {
        MemoryImage* coin = CommonImage("DATA\\ORDERS\\bonus_money.tga");
        const int32_t coinWidth = coin != nullptr ? coin->GetCellWidth() : 0;
        const int32_t coinHeight = coin != nullptr ? coin->GetCellHeight() : 0;
        g->WriteString(GetTextByKey("txtWithTips"), hx + 150, hy + 50, -1, 0, true, 0, -1, -1);
        // Grade 2 gets no heart on the right, so coin and amount move right by half a coin to
        // balance the row.
        const int32_t o = mGrade[i] == 2 ? coinWidth / 2 : 0;
        const int32_t textWidth = g->WriteString(mRewardText[i], hx + 150 + o, hy + 100, -1, 0, true, 0, -1, -1);
        // The measured text width sets the coin's place: with o = 0, a coin 20 wide and text 40
        // wide, its left edge is hx - 20 - 10 + 135 = hx + 105.
        DrawAt(g, coin, float(hx + o - textWidth / 2 - coinWidth / 2 + 135), float(hy - coinHeight + 105), white);
        if (mGrade[i] > 2) {
            MemoryImage* heart = CommonImage("data\\images\\internal\\heart_full.tga");
            if (heart != nullptr)
                DrawAt(g, heart, float(hx + o + textWidth / 2 - heart->GetCellWidth() / 2 + 165),
                       float(hy - heart->GetCellHeight() + 105), white);
        }
    } else {
        g->WriteString(GetTextByKey("txtWithoutTips"), hx + 150, hy + 80, -1, 0, true, 0, -1, -1);
    }
}

void CDialogMini::DrawResultEffects(Graphics* g, int32_t i) {
    const float cx = (mTopLeft[i].x + mBottomRight[i].x) / 2.0f;
    const float cy = (mTopLeft[i].y + mBottomRight[i].y) / 2.0f;
    if (mGrade[i] < 2) {
        for (auto& effect : mFailureEffects) effect->Draw(g, cx, cy);
    } else if (mGrade[i] > 2) {
        // Effect 0 is drawn last, so it lies over the others.
        for (int32_t k : {1, 2, 3, 0}) mSuccessEffects[size_t(k)]->Draw(g, cx, cy);
    }
}
