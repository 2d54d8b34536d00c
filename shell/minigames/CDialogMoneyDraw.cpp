// Money board: the kinds shown, the hook behind and in front of the coins, the total and the
// sparks.
#include <algorithm>
#include <cmath>

#include "game/anim/cAnimDef.h"
#include "game/proto/cMoneyProto.h"
#include "game/tutorial/cTutorial.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "shell/minigames/BoardPictures.h"
#include "shell/minigames/CDialogMoney.h"
#include "shell/minigames/MinigameLinks.h"

using namespace board_pictures;

namespace {

// The portrait of a kind at its happiest.
constexpr int32_t kShownPortrait = 3;
// Coins fade in over their first and out over their last pixels of the field.
constexpr float kFadeSpan = 50.0f;

}  // namespace

int32_t CDialogMoney::CoinAlpha(const cMoneyCoin& coin, int32_t alpha) const {
    if (coin.state != cMoneyCoin::kFalling) return alpha;
    float f = 1.0f;
    if (coin.y < mY0 + kFadeSpan) f = (coin.y - mY0) / kFadeSpan;
    if (coin.y > mY1 - kFadeSpan) f = (mY1 - coin.y) / kFadeSpan;
    return int32_t(std::lround(float(alpha) * std::clamp(f, 0.0f, 1.0f)));
}

void CDialogMoney::DrawCoin(Graphics* g, const cMoneyCoin& coin, int32_t alpha) const {
    const cAnimDef* def = coin.anim.def;
    if (def == nullptr || def->image == nullptr) return;
    float x = coin.x, y = coin.y;
    if (coin.state == cMoneyCoin::kFalling && coin.y > mY1) return;
    const int32_t shown = CoinAlpha(coin, alpha);
    if (coin.state != cMoneyCoin::kFalling) {
        x += coin.hangX;
        y += coin.hangY;
    }
    DrawAroundCentre(g, def->image, float(std::lround(x)), float(std::lround(y)), White(shown), coin.anim.GetFrame());
}

void CDialogMoney::DrawGame(Graphics* g) {
    DrawCustomers(g);
    const int32_t alpha = DialogAlpha();
    for (int32_t i = 0; i < kCustomers; ++i)
        if (mShown[size_t(i)] != nullptr && mSprite[i] != nullptr)
            DrawCustomerPortrait(g, mShown[size_t(i)], alpha, mTopLeft[i], mBottomRight[i], kShownPortrait);
    g->SetTintImages(true);
    g->SetDrawMode(0);
    g->SetColor(RgbaColor(255, 255, 255, alpha));
    // A tutorial step shows the board without the hook.
    const bool hook = mMoneyProto != nullptr && Tutorial().GetActive() == nullptr;
    if (hook)
        DrawAt(g, mMoneyProto->back, mHookX + mMoneyProto->backX, mHookY + mMoneyProto->backY, White(alpha));
    for (const cMoneyCoin& coin : mCoins) DrawCoin(g, coin, alpha);
    if (hook)
        DrawAt(g, mMoneyProto->front, mHookX + mMoneyProto->frontX, mHookY + mMoneyProto->frontY, White(alpha));
    if (!mTotalText.empty() && HasGuiServices()) {
        g->SetFont(Services().GetFont("FONT_NUMBERS"));
        g->WriteString(mTotalText, int32_t(mHookX) + 150, int32_t(mHookY), -1, 0, true, 0, -1, -1);
    }
    DrawResult(g, alpha);
    mSparks.Draw(g);
    g->SetTintImages(false);
}
