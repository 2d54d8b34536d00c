// Tea board: teapot, fill picture, the wanted choice's silhouette, the choices, the wrong mark.
#include <cmath>

#include "game/proto/cTeaProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/minigames/BoardPictures.h"
#include "shell/minigames/CDialogTea.h"

using namespace board_pictures;

namespace {

constexpr float kPi = 3.14159265358979f;

int32_t Round(float v) { return int32_t(std::lround(v)); }

}  // namespace

// Draws from back to front: teapot, fill, silhouette, choices, wrong mark, result. Without a
// prototype only the customers and the result are drawn.
void CDialogTea::DrawGame(Graphics* g) {
    DrawCustomers(g);
    const int32_t a = DialogAlpha();
    const RgbaColor white(255, 255, 255, a);
    g->SetDrawMode(kDrawModeNormal);
    g->SetTintImages(true);
    g->SetColor(white);
    if (mTeaProto != nullptr) {
        const cTeaProto& p = *mTeaProto;
        DrawAt(g, p.teapot, float(p.teapotX), float(p.teapotY), white);

        // The fill picture pulses once every two seconds; its cell tells the group.
        const float pulse = std::sin(float(mCycleTime) * kPi / 1000.0f) * 0.2f + 0.8f;
        DrawCentred(g, p.fill, float(p.fillX), float(p.fillY), 1.0f,
                    RgbaColor(p.r, p.g, p.b, Round(pulse * float(a))), kDrawModeAdditive, mGroup);

        // The wanted choice's silhouette fades in with the choices and out once it is in the pot.
        int32_t shadowAlpha = -1;
        // With a = 200 and 150 ms elapsed the alpha is 200 * 150 / 300 = 100. The literal 300
        // equals kAppearMs and kVanishMs, so the silhouette fades in step with the choices; change
        // them together.
        if (mPhase == kAppearing) shadowAlpha = mPhaseTime < 300 ? int32_t(uint32_t(a) * mPhaseTime / 300u) : a;
        else if (mPhase == kChoosing) shadowAlpha = a;
        else if (mPhase == kInThePot && mPhaseTime < 300) shadowAlpha = int32_t(uint32_t(a) * (300u - mPhaseTime) / 300u);
        const int32_t wanted = GetWantedIndex();
        const auto& choices = p.groups[size_t(mGroup)];
        // The wanted index is used here as a position in the list, while a click compares it with
        // choice->index; the two must agree for the silhouette to show the right answer.
        if (shadowAlpha >= 0 && wanted >= 0 && wanted < int32_t(choices.size()))
            DrawCentred(g, choices[size_t(wanted)].shadow, p.x, p.y, 1.0f, RgbaColor(255, 255, 255, shadowAlpha));

        for (const cTeaItem& item : mItems) DrawItem(g, item, a);

        if (mPhase == kWrongPause) {
            const float dy = mJitter.NextSignedFloat(3.0f);
            const float dx = mJitter.NextSignedFloat(3.0f);
            DrawCentred(g, p.wrong, float(mWrongX) + dx, float(mWrongY) + dy, 1.0f, white);
        }
    }
    DrawResult(g, a);
    g->SetTintImages(false);
}

void CDialogTea::DrawItem(Graphics* g, const cTeaItem& item, int32_t a) const {
    MemoryImage* image = item.choice != nullptr ? item.choice->image : nullptr;
    switch (item.state) {
        case cTeaItem::kSinking: {
            // From kSinkMs on, the fade below would reach zero and then turn negative.
            if (item.timer >= cTeaItem::kSinkMs) return;
            const float t = float(item.timer) / float(cTeaItem::kSinkMs);
            // Grows from single to triple size while fading out: at 100 ms the scale is 2 and the
            // alpha half.
            DrawCentred(g, image, item.x, item.y, 2.0f * t + 1.0f,
                        RgbaColor(255, 255, 255, Round(float(a) * (1.0f - t))));
            return;
        }
        case cTeaItem::kAppearing: {
            // Size and alpha rise together, so at 150 ms the picture is half size and half opaque.
            // Update switches to kIdle at 300 ms, which keeps t below 1.
            const float t = float(item.timer) / float(cTeaItem::kAppearMs);
            DrawCentred(g, image, item.x, item.y, t, RgbaColor(255, 255, 255, Round(float(a) * t)));
            return;
        }
        case cTeaItem::kVanishing: {
            // Both values become float before the subtraction, because an unsigned difference
            // would wrap round once the timer passed kVanishMs.
            const float left = float(cTeaItem::kVanishMs) - float(item.timer);
            const float t = left > 0.0f ? left / float(cTeaItem::kVanishMs) : 0.0f;
            DrawCentred(g, image, item.x, item.y, t, RgbaColor(255, 255, 255, Round(float(a) * t)));
            return;
        }
        default: break;
    }
    // A chosen item can keep its hovered flag in flight, so the state is tested too.
    const bool lit = item.hovered && item.state == cTeaItem::kIdle;
    DrawCentred(g, image, item.x, item.y, lit ? 1.1f : 1.0f, RgbaColor(255, 255, 255, a));
    // The added dark grey brightens the enlarged picture slightly.
    if (lit) DrawCentred(g, image, item.x, item.y, 1.1f, RgbaColor(32, 32, 32, a), kDrawModeAdditive);
}
