// Glows: pulse and ramp maths, drawing and the pool.
#include "game/effects/cGlowPool.h"

#include <algorithm>
#include <cmath>

#include "base/RgbaColor.h"
#include "graphics/context/Graphics.h"
#include "graphics/context/Image.h"
#include "graphics/context/Transform2D.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr int32_t kStepMs = 10;

cGlowColor FromHsl(const cGlowHsl& hsl) {
    const uint32_t argb = HslToArgb(hsl.hue, hsl.saturation, hsl.lightness);
    // The top byte of the packed colour is dropped; alpha comes straight from the input.
    return cGlowColor{int32_t(argb >> 16 & 0xFF), int32_t(argb >> 8 & 0xFF), int32_t(argb & 0xFF), hsl.alpha};
}

int32_t Mix(int32_t from, int32_t to, float k) {
    // Rounds to the nearest step: from 255 to 0 at k = 0.5 gives 127.5, so 128.
    return std::clamp(int32_t(std::lround(float(from) + float(to - from) * k)), 0, 255);
}
}  // namespace

void cGlowEffect::SetScale(float width) {
    const int32_t imageWidth = image != nullptr ? image->GetWidth() : 0;
    // Turns a wanted width into a factor: 50 pixels from an image 200 wide gives 0.25. Without an
    // image the scale is 0.
    scale = imageWidth > 0 ? width / float(imageWidth) : 0.0f;
}

void cGlowEffect::Start(Image* startImage, float startX, float startY, int32_t startDuration, float angleFrom,
                        float angleTo, float startSize, float startSizeChange, const cGlowHsl& from,
                        const cGlowHsl& to, bool startLoop, bool startRamp) {
    image = startImage;
    x = startX;
    y = startY;
    timer = 0;
    active = true;
    loop = startLoop;
    ramp = startRamp;
    duration = std::max(startDuration, kStepMs);
    angle = angleFrom;
    // A tenth of the duration is the number of updates: 0 to 90 over 300 ms is 30 updates of 3
    // each.
    angleStep = (angleTo - angleFrom) / (float(duration) * 0.1f);
    size = startSize;
    sizeChange = startSizeChange;
    // Needs the image set above, since SetScale divides by its width.
    SetScale(size);
    colorFrom = FromHsl(from);
    colorTo = FromHsl(to);
    color = colorFrom;
}

// Leaves the active flag alone, so a glow that has already ended stays off.
void cGlowEffect::FadeTo(const cGlowColor& to, int32_t time, float newSizeChange) {
    const int32_t newDuration = std::max(time, kStepMs);
    // The same turning speed over the new duration.
    angleStep *= float(duration) / float(newDuration);
    duration = newDuration;
    timer = 0;
    loop = false;
    ramp = true;
    // Recovers the width drawn now, so the new ramp starts at k = 0 without a jump: scale 0.25 of
    // a 200 pixel image gives size 50.
    size = scale * float(image != nullptr ? image->GetWidth() : 0);
    sizeChange = newSizeChange;
    colorFrom = color;
    colorTo = to;
}

void cGlowEffect::Update() {
    if (!active) return;
    timer += kStepMs;
    // The comparison is strict, so a one-shot still gets the update at exactly its duration: a
    // ramp shows its end colour there, a pulse is back at its first.
    if (!loop && timer > duration) {
        active = false;
        return;
    }
    // The angle is not reset between pulses, so a looping glow turns on past its end angle.
    angle += angleStep;
    // With a duration of 400 the pulse is 0 at the start, 1 at 200 and 0 again at 400. Only the
    // sine wraps the timer: a looping ramp stays at 1 after its first pass.
    const float k = ramp ? std::min(float(timer) / float(duration), 1.0f)
                         : std::sin(kPi * float(timer % duration) / float(duration));
    SetScale(sizeChange * k + size);
    color = cGlowColor{Mix(colorFrom.red, colorTo.red, k), Mix(colorFrom.green, colorTo.green, k),
                       Mix(colorFrom.blue, colorTo.blue, k), Mix(colorFrom.alpha, colorTo.alpha, k)};
}

void cGlowEffect::Draw(Graphics* g) {
    if (!active || image == nullptr) return;
    g->SetDrawMode(kDrawModeAdditive);
    Transform2D transform;
    // Steps that change nothing are left out, so the plainest blit draws it.
    if (scale != 1.0f) transform.Scale(scale, scale);
    if (angle != 0.0f) transform.Rotate(angle);
    g->SetColor(RgbaColor(color.red, color.green, color.blue, color.alpha));
    g->DrawImageTransformedAtFloat(image, transform, x, y);
}

// At least one glow is made, because FindFree falls back to the front of the vector.
cGlowPool::cGlowPool(int32_t count) : mEffects(size_t(std::max(count, 1))) {}

// Does not reserve the glow: until Start sets it active, another call returns the same one.
cGlowEffect* cGlowPool::FindFree() {
    for (cGlowEffect& effect : mEffects) {
        if (!effect.active) return &effect;
    }
    return &mEffects.front();
}

void cGlowPool::Update() {
    for (cGlowEffect& effect : mEffects) effect.Update();
}

void cGlowPool::Draw(Graphics* g) {
    g->SetTintImages(true);
    for (cGlowEffect& effect : mEffects) effect.Draw(g);
    g->SetTintImages(false);
    g->SetDrawMode(kDrawModeNormal);
}
