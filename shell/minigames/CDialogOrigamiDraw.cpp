// Step-by-step making board: the step pictures, the cross-fade, the spots, the wrong mark and
// the finished work popping up.
#include <cmath>
#include <numbers>

#include "game/proto/cOrigamiProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/minigames/CDialogOrigami.h"

using namespace board_pictures;

namespace {

// Paints the board from the phase and timers that UpdateGame advances; apart from the jitter,
// drawing changes no board state. DrawGame layers customers, step pictures, spots, wrong mark and
// result in that order, and the phase decides which step pictures appear. Tinting is switched on
// before the pictures and off again at the end.
constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

void CDialogOrigami::DrawStep(Graphics* g, const cOrigamiStep* step, int32_t alpha) const {
    if (step == nullptr) return;
    DrawAt(g, step->image, float(mBackX + step->x), float(mBackY + step->y), White(alpha));
}

void CDialogOrigami::DrawSpot(Graphics* g, const cFoldPoint& spot, int32_t alpha) {
    const float x = float(spot.x), y = float(spot.y);
    const float t = float(spot.timer);
    switch (spot.state) {
        // Grows from 1 to 3 times its size while fading: at timer 125 and full alpha the scale is
        // 2 and the opacity 127.
        case cFoldPoint::kPopping: {
            const float f = t / float(kPopMs);
            DrawCentred(g, mProto->selectImage, x, y, 1.0f + 2.0f * f,
                        White(255 - int32_t(std::lround(float(alpha) * f))));
            return;
        }
        case cFoldPoint::kFading: {
            int32_t a = 255;
            // Opaque until 500, then gone over the last 100: 550 gives 128 and 600 gives 0, just
            // before UpdateGame hides the spot.
            if (spot.timer >= 500) a -= 255 * (spot.timer - 500) / 100;
            DrawCentred(g, mProto->pointImage, x, y, 1.0f + 0.5f * std::cos(kPi * t / 100.0f), White(a));
            return;
        }
        default: break;
    }
    if (spot.hovered) {
        DrawCentred(g, mProto->selectImage, x, y, 1.2f, White(alpha));
        return;
    }
    // Opacity swings between 255 and 153 and scale between 1.1 and 0.9, both lowest at timer 500.
    const float pulse = 0.8f + 0.2f * std::cos(2.0f * kPi * t / 1000.0f);
    DrawCentred(g, mProto->pointImage, x, y, 1.0f + 0.1f * std::cos(kPi * t / 500.0f),
                White(int32_t(std::lround(pulse * 255.0f))));
}

void CDialogOrigami::DrawGame(Graphics* g) {
    DrawCustomers(g);
    const int32_t a = DialogAlpha();
    g->SetDrawMode(0);
    g->SetTintImages(true);
    if (mProto != nullptr) {
        if (mPhase == kCrossFade) {
            // The timer stays within 0 to 300 in this phase, so b stays within 0 to 255. At 150 b
            // is 127, and with full dialog alpha the old step is drawn at 127 and the new one at
            // 126.
            const int32_t b = mPhaseTimer * 255 / kCrossFadeMs;
            DrawStep(g, mPrevious, (255 - b) * a >> 8);
            DrawStep(g, mCurrent, a * b >> 8);
            for (const cFoldPoint& spot : mSpots) DrawSpot(g, spot, a * b >> 8);
        } else if (mPhase == kPlaying || mPhase == kWrongPause) {
            DrawStep(g, mCurrent, a);
            for (const cFoldPoint& spot : mSpots) DrawSpot(g, spot, a);
        }
        if (mPhase == kWrongPause && mProto->wrongImage != nullptr) {
            const float dy = mJitter.Next(3.0f);
            const float dx = mJitter.Next(3.0f);
            DrawCentred(g, mProto->wrongImage, float(mWrongX) + dx, float(mWrongY) + dy, 1.0f, White(255));
        }
        if (mPhase == kFinishedWork) {
            const int32_t t = mPhaseTimer;
            // This phase runs well past 300, and without the check the alpha would turn negative:
            // 310 gives 255 - 263.
            if (t < kCrossFadeMs) DrawStep(g, mPrevious, (255 - t * 255 / kCrossFadeMs) * a >> 8);
            if (mCurrent != nullptr && mCurrent->image != nullptr) {
                const float w = float(mCurrent->image->GetCellWidth()), h = float(mCurrent->image->GetCellHeight());
                // Step positions are top left corners, but scaling needs the centre, so half the
                // picture size is added.
                const float cx = float(mBackX + mCurrent->x) + w / 2.0f, cy = float(mBackY + mCurrent->y) + h / 2.0f;
                // The work swells to 1.6 times its size at 200 and is back to 1 at 400, while its
                // opacity climbs to full. It then stands still until IsLastMoveDone ends the
                // phase.
                if (t < 400)
                    DrawCentred(g, mCurrent->image, cx, cy, 1.0f + 0.6f * std::sin(kPi * float(t) / 400.0f),
                                White(a * (t * 255 / 400) >> 8));
                else
                    DrawCentred(g, mCurrent->image, cx, cy, 1.0f, White(a));
            }
        }
    }
    DrawResult(g, a);
    g->SetTintImages(false);
}
