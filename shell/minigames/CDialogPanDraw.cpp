// Pancake board: the pancake with its ring of toppings, the row, the wrong mark and the
// finished dish.
#include <cmath>
#include <numbers>

#include "game/proto/cPanProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/minigames/CDialogPan.h"

using namespace board_pictures;

namespace {

// Draws the board from mPhase and the topping states set by the update code. Up to kOnPancake it
// shows the pancake, its ring and the four toppings, then the dish grows in and stays. Each
// topping picks its picture by its own state, so the picked one turns from row picture to small
// picture without DrawGame knowing.
constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

// Needs mProto, which DrawGame checks. The missing place stays empty here even after landing,
// because DrawTopping paints the picked topping there.
void CDialogPan::DrawPancake(Graphics* g, int32_t alpha) const {
    DrawAt(g, mProto->pancakeImage, float(mProto->pancakeX), float(mProto->pancakeY), White(alpha));
    for (int32_t i = 0; i < kOffered; ++i) {
        if (i == mMissing || mOrder[size_t(i)] == nullptr) continue;
        float x = 0.0f, y = 0.0f;
        RingPlace(i, x, y);
        DrawCentred(g, mOrder[size_t(i)]->small, x, y, 1.0f, White(alpha));
    }
}

void CDialogPan::DrawTopping(Graphics* g, const cPanTopping& t, int32_t alpha) {
    if (t.kind == nullptr) return;
    switch (t.state) {
        case cPanTopping::kOnPancake:
            // The timer keeps running in this state, so the topping goes on swelling and shrinking
            // between 1.2 and 0.8, with 1.2 at timer 50.
            DrawCentred(g, t.kind->small, t.x, t.y, 1.0f + 0.2f * std::sin(kPi * float(t.timer) / 100.0f),
                        White(alpha));
            return;
        case cPanTopping::kLanding:
            // Cross-fades the row picture into the small one: at timer 100 and alpha 255 they are
            // drawn at 128 and 127. Update leaves this state at 200, so neither value goes below
            // zero.
            DrawCentred(g, t.kind->image, t.x, t.y, 1.0f, White(alpha - alpha * t.timer / 200));
            DrawCentred(g, t.kind->small, t.x, t.y, 1.0f, White(alpha * t.timer / 200));
            return;
        default: break;
    }
    // The shake moves copies only, so the hit box stays put and the topping ends exactly at home.
    float x = t.x, y = t.y;
    if (t.state == cPanTopping::kShaking) {
        x += mJitter.Next(4.0f);
        y += mJitter.Next(4.0f);
    }
    // A wrongly clicked topping keeps its hovered flag while shaking, so the state is tested too.
    const bool lit = t.hovered && t.state == cPanTopping::kInRow;
    DrawCentred(g, t.kind->image, x, y, lit ? 1.1f : 1.0f, White(alpha));
    // A second grey pass over the first; both must use the same place and scale to line up.
    if (lit) DrawCentred(g, t.kind->image, x, y, 1.1f, RgbaColor(64, 64, 64, alpha), kModeShapeAdded);
}

void CDialogPan::DrawGame(Graphics* g) {
    DrawCustomers(g);
    const int32_t a = DialogAlpha();
    g->SetDrawMode(0);
    g->SetTintImages(true);
    if (mProto != nullptr) {
        // Compares by number, so kChoosing to kOnPancake must stay the lowest phases.
        if (mPhase <= kOnPancake) {
            DrawPancake(g, a);
            for (const cPanTopping& t : mToppings) DrawTopping(g, t, a);
            if (mPhase == kWrongPause) {
                const float dy = mJitter.Next(3.0f);
                const float dx = mJitter.Next(3.0f);
                DrawCentred(g, mProto->wrongImage, float(mWrongX) + dx, float(mWrongY) + dy, 1.0f, White(a));
            }
        } else if (mPhase == kDishAppearing) {
            // The pancake gives way to the dish: gone at once while the dialog is fully shown.
            DrawPancake(g, 255 - a);
            for (const cPanTopping& t : mToppings) DrawTopping(g, t, 255 - a);
            const float w = float(CellWidth(mProto->finalImage)), h = float(CellHeight(mProto->finalImage));
            const float t = float(mPhaseTimer);
            // Over 500 the dish swells to 1.4 and returns to 1 while its opacity rises; at 250 it
            // is largest and drawn at 127 for full alpha.
            DrawCentred(g, mProto->finalImage, float(mProto->finalX) + w / 2.0f, float(mProto->finalY) + h / 2.0f,
                        1.0f + 0.4f * std::sin(kPi * t / 500.0f), White(a * mPhaseTimer / 500));
        } else {
            // Covers the same area as the centred picture at scale 1, so the dish doesn't jump
            // when the phase changes.
            DrawAt(g, mProto->finalImage, float(mProto->finalX), float(mProto->finalY), White(a));
        }
    }
    DrawResult(g, a);
    g->SetTintImages(false);
}
