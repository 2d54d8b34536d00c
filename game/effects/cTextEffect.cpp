// Text effects: letters laid out from an image font, their motion and their phases.
#include "game/effects/cTextEffect.h"

#include <algorithm>
#include <cmath>

#include "graphics/context/Graphics.h"
#include "graphics/context/Image.h"
#include "graphics/text/FontData.h"
#include "graphics/text/ImageFont.h"
#include "gui/GuiServices.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr int32_t kStepMs = 10;
}  // namespace

// Starts from a fresh cMotionParams, so nothing from earlier use survives. The motion flags are
// not chosen here.
void cMotionParams::SetDefaults() {
    *this = cMotionParams{};
    bounceScale = 0.25f;
    bounceTime = 150;
    growScale = 15.0f;
    turnAngle = 2.0f * kPi;
    soundEvery = 1;
}

// Adds the motion at time t to the letter's transform, which the caller must have reset. At t
// equal to the duration the letter is at rest: unturned, opaque and in place. A falling t
// therefore plays the motion backwards, which is how vanishing works. Scale and turn come before
// the moves, so they don't change the distance moved.
void ApplyLetterMotion(const cMotionParams& p, int32_t t, cTextEffectLetter& letter) {
    // Everything below divides by the duration.
    if (p.duration <= 0) return;
    const float d = float(p.duration);
    const float ft = float(t);
    // The bounce is the end of the movement: never longer than all of it.
    const int32_t bounceTime = std::clamp(p.bounceTime, 0, p.duration);
    if ((p.flags & kMotionGrow) != 0) {
        float s;
        if ((p.flags & kMotionBounce) != 0 && t >= p.duration - bounceTime) {
            // Half a sine wave: with duration 500, bounce time 150 and scale 0.25, the size leaves
            // 1 at t = 350, peaks at 1.25 at 425 and is back at 1 at 500.
            s = 1.0f + p.bounceScale * std::sin(kPi * float(t + bounceTime - p.duration) / float(bounceTime));
        } else {
            // Growing must finish where the bounce begins. If the bounce fills the whole duration
            // the span would be 0, but then the branch above handles every t from 0 on.
            const float span = (p.flags & kMotionBounce) != 0 ? float(p.duration - bounceTime) : d;
            const float k = 1.0f - ft / span;
            // The square slows the change towards the end: with growScale 15 the size is 16 at the
            // start, 4.75 halfway and 1 at the end of the span.
            s = 1.0f + p.growScale * k * k;
        }
        letter.transform.Scale(s, s);
    }
    if ((p.flags & kMotionTurn) != 0) {
        // Also squared, so halfway only a quarter of turnAngle is left.
        const float k = (d - ft) / d;
        letter.transform.Rotate(p.turnAngle * k * k);
    }
    // Halfway through a fade this gives 127.5, rounded to 128.
    letter.color.alpha = (p.flags & kMotionFade) != 0 ? int32_t(std::lround(ft / d * 255.0f)) : 255;
    if ((p.flags & kMotionFly) != 0) {
        const float k = (1.0f - ft / d) * (1.0f - ft / d);
        letter.transform.Translate(k * p.offsetX, k * p.offsetY);
    }
    // Sliding letters start together at the text's middle and spread to their places at constant
    // speed.
    if ((p.flags & kMotionSlide) != 0)
        letter.transform.Translate(letter.x * ft / d, letter.y * ft / d);
    else
        letter.transform.Translate(letter.x, letter.y);
}

// Appends to the letters already there, starting at mWidth, so several calls and AddImageLetter
// build one line. Setup must follow, since it centres by the final width.
void cTextEffect::SetText(const std::u16string& text, Font* anyFont) {
    const FontLayerDef* layer = nullptr;
    Image* image = nullptr;
    // Any other kind of font leaves layer null: the letters are still added, but without picture
    // or width, and Draw skips them.
    auto* font = dynamic_cast<ImageFont*>(anyFont);
    if (font != nullptr) {
        font->Prepare();
        if (!font->GetActiveLayers().empty()) {
            layer = font->GetActiveLayers().front().GetLayerDef();
            image = font->GetActiveLayers().front().GetImage();
        }
    }
    int32_t pen = mWidth;
    const int32_t first = int32_t(mLetters.size());
    for (size_t i = 0; i < text.size(); ++i) {
        cTextEffectLetter letter;
        letter.character = text[i];
        letter.index = first + int32_t(i);
        letter.owner = this;
        letter.color.alpha = 0;
        if (layer != nullptr) {
            const char16_t c = font->MapChar(text[i]);
            const FontCharData& glyph = layer->GetCharData(c);
            letter.image = image;
            letter.source = font->GetActiveLayers().front().GetGlyphRect(c);
            letter.left = pen + glyph.offsetX + layer->mOffsetX;
            pen += glyph.width;
            // Kerning and spacing go only between letters of this text, so the width carries no
            // gap after the last one.
            if (i + 1 < text.size()) pen += glyph.GetKerning(font->MapChar(text[i + 1])) + layer->mSpacing;
        }
        mLetters.push_back(letter);
    }
    mWidth = pen;
}

// With a width of 100, 4 before, a cell of 20 and 6 after, the letter's left is 104 and the new
// width 130.
void cTextEffect::AddImageLetter(Image* image, int32_t cell, int32_t spaceBefore, int32_t spaceAfter,
                                 int32_t offsetY) {
    cTextEffectLetter letter;
    letter.image = image;
    letter.index = int32_t(mLetters.size());
    letter.owner = this;
    letter.color.alpha = 0;
    letter.left = mWidth + spaceBefore;
    letter.top = offsetY;
    int32_t cellWidth = 0;
    if (image != nullptr) {
        const int32_t columns = std::max(image->mNumCols, 1);
        // Cells count along the rows: with 4 columns, cell 6 is column 2 of row 1.
        letter.source = image->GetCellRect(cell % columns, cell / columns);
        cellWidth = image->GetCellWidth();
    }
    mWidth += spaceBefore + cellWidth + spaceAfter;
    mLetters.push_back(letter);
}

void cTextEffect::Setup(const cMotionParams& appear, const cMotionParams& vanish, int32_t vanishAt) {
    // Without letters there is no first letter to take the height from.
    const int32_t height = mLetters.empty() ? 0 : mLetters.front().source.height;
    for (cTextEffectLetter& letter : mLetters) {
        // Places become relative to the text's middle: in a width of 200, a letter with left 0
        // gets x = -100. The first letter's height serves for the whole line.
        letter.x = float(letter.left) - float(mWidth) / 2.0f;
        letter.y = float(letter.top) - float(height) / 2.0f;
    }
    mAppear = appear;
    mVanish = vanish;
    // A modulo by zero otherwise.
    mAppear.soundEvery = std::max(mAppear.soundEvery, 1);
    mVanish.soundEvery = std::max(mVanish.soundEvery, 1);
    mTime = 0;
    // A negative vanishAt means the text never vanishes by itself; StartVanish can still be
    // called.
    mVanishAt = vanishAt;
}

void cTextEffect::Show(const std::u16string& text, Font* font, float x, float y, int32_t vanishAt,
                       const cMotionParams& appear, const cMotionParams& vanish) {
    // Needed first because SetText appends. Show only prepares the text; StartAppear sets the
    // letters going.
    Clear();
    SetText(text, font);
    Setup(appear, vanish, vanishAt);
    mX = x;
    mY = y;
}

void cTextEffect::StartAppear() {
    for (cTextEffectLetter& letter : mLetters) {
        // Negative timers are waiting time: with a letter delay of 50 and a start delay of 100,
        // letter 3 begins at -250 and waits 25 updates.
        letter.timer = -(mAppear.letterDelay * letter.index) - mAppear.startDelay;
        letter.phase = kAppearing;
        letter.color.alpha = 0;
        letter.transform.Reset();
    }
}

void cTextEffect::HideAll() {
    for (cTextEffectLetter& letter : mLetters) {
        letter.timer = 0;
        letter.phase = kHidden;
        letter.color.alpha = 0;
        letter.transform.Reset();
    }
}

void cTextEffect::StartVanish() {
    for (cTextEffectLetter& letter : mLetters) {
        letter.timer = -(mVanish.letterDelay * letter.index) - mVanish.startDelay;
        letter.phase = kVanishing;
        // Update leaves a letter alone while its timer is negative, so it must be made opaque and
        // put in place here to stay visible until its turn.
        letter.color.alpha = 255;
        letter.transform.Reset();
        letter.transform.Translate(letter.x, letter.y);
    }
}

void cTextEffect::Update() {
    const int32_t oldTime = mTime;
    mTime += kStepMs;
    // The window includes its start but not its end, so successive updates hit a given vanishAt
    // just once; 1005 falls in the step from 1000 to 1010.
    if (mVanishAt >= 0 && mVanishAt >= oldTime && mVanishAt < oldTime + kStepMs) StartVanish();
    for (cTextEffectLetter& letter : mLetters) {
        const int32_t oldTimer = letter.timer;
        letter.timer += kStepMs;
        if (letter.timer < 0 || letter.phase == kHidden || letter.phase == kGone) continue;
        // The moves below add to the transform, so without a reset they would pile up from update
        // to update.
        letter.transform.Reset();
        switch (letter.phase) {
            case kAppearing:
                // True only on the step that takes the timer above 0, so a letter sounds once. A
                // soundEvery of 2 lets letters 0, 2 and 4 sound.
                if (oldTimer <= 0 && letter.timer > 0 && mAppear.sound != kNoSound &&
                    letter.index % mAppear.soundEvery == 0 && HasGuiServices())
                    Services().PlaySample(mAppear.sound);
                if (letter.timer < mAppear.duration)
                    ApplyLetterMotion(mAppear, letter.timer, letter);
                else
                    letter.phase = kShown;
                // A letter done at once shows in place on this update already.
                if (letter.phase == kShown) {
                    letter.transform.Translate(letter.x, letter.y);
                    letter.color.alpha = 255;
                }
                break;
            case kShown:
                letter.transform.Translate(letter.x, letter.y);
                letter.color.alpha = 255;
                break;
            case kVanishing:
                if (letter.timer < mVanish.duration) {
                    // Counts down from the full duration, playing the motion from rest back to its
                    // beginning.
                    ApplyLetterMotion(mVanish, mVanish.duration - letter.timer, letter);
                } else {
                    letter.phase = kGone;
                    letter.color.alpha = 0;
                }
                break;
            default: break;
        }
    }
}

void cTextEffect::Draw(Graphics* g) {
    g->SetTintImages(true);
    for (cTextEffectLetter& letter : mLetters) {
        // Compares the phases by number, so reordering their values would change which letters are
        // drawn.
        if (letter.phase < kAppearing || letter.phase > kVanishing || letter.image == nullptr) continue;
        g->SetColor(letter.color);
        g->DrawImagePartTransformedAtFloat(letter.image, letter.transform, letter.source,
                                           mX + float(letter.source.width) / 2.0f,
                                           mY + float(letter.source.height) / 2.0f);
    }
    g->SetTintImages(false);
}

// The box is relative to mX and mY and ignores running motions. It uses the places from Setup, so
// call it after that.
IntRect cTextEffect::RestingBounds() const {
    if (mLetters.empty()) return IntRect{};
    float left = mLetters.front().x, top = mLetters.front().y, right = left, bottom = top;
    for (const cTextEffectLetter& letter : mLetters) {
        left = std::min(left, letter.x);
        top = std::min(top, letter.y);
        right = std::max(right, letter.x + float(letter.source.width));
        bottom = std::max(bottom, letter.y + float(letter.source.height));
    }
    // Rounds outwards so that no part is cut off: left -10.5 and right 20.2 give x = -11 and width
    // 32.
    const int32_t x = int32_t(std::floor(left)), y = int32_t(std::floor(top));
    return IntRect{x, y, int32_t(std::ceil(right)) - x, int32_t(std::ceil(bottom)) - y};
}

// With no letters this is true for any phase, so an empty text counts as finished at once.
bool cTextEffect::AllIn(int32_t phase) const {
    return std::all_of(mLetters.begin(), mLetters.end(), [phase](const cTextEffectLetter& l) { return l.phase == phase; });
}

// The width must return to 0 because the next letters are placed from it. Position and motions are
// kept.
void cTextEffect::Clear() {
    mLetters.clear();
    mWidth = 0;
    mTime = 0;
    mVanishAt = 0;
}
