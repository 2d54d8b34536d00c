#pragma once
// A short text shown letter by letter: every letter flies, turns, grows and fades in on its own
// delay, stays, and later leaves the same way played backwards. Letters are glyphs of the first
// active layer of an image font, or small pictures appended after the text. Time is counted in
// 10 ms updates.
// Thread rule: main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Rect.h"
#include "base/RgbaColor.h"
#include "graphics/context/Transform2D.h"

class Graphics;
class Image;
class Font;
class cTextEffect;

enum : uint8_t {
    kMotionTurn = 0x01,
    kMotionGrow = 0x02,
    kMotionBounce = 0x04,  // with kMotionGrow: end with a bounce
    kMotionFade = 0x08,
    kMotionFly = 0x10,     // from an offset
    kMotionSlide = 0x20,   // from the text's centre to the letter's place
};

// How letters appear (or, played backwards, vanish).
struct cMotionParams {
    uint8_t flags = 0;
    int32_t letterDelay = 0;  // ms added per letter index
    int32_t duration = 0;     // ms of one letter's movement; 0 is done at once
    float offsetX = 0.0f, offsetY = 0.0f;
    int32_t startDelay = 0;   // ms before the first letter
    float bounceScale = 0.0f;
    int32_t bounceTime = 0;   // ms, the last part of duration
    float growScale = 0.0f;   // scale added at the start; -1 grows from nothing
    float turnAngle = 0.0f;   // radians at the start
    int32_t sound = -1;       // played when a letter starts appearing; -1 none
    int32_t soundEvery = 1;   // for letters whose index is a multiple of it

    void SetDefaults();
};

struct cTextEffectLetter {
    Image* image = nullptr;  // not owned; null draws nothing
    int32_t character = 0;   // 0 for a picture
    int32_t left = 0, top = 0;
    int32_t index = 0;
    RgbaColor color{255, 255, 255, 255};
    Transform2D transform;
    float x = 0.0f, y = 0.0f;  // centre relative to the effect's position
    IntRect source;
    int32_t timer = 0;  // ms in the present phase; negative while waiting
    int32_t phase = 0;  // 0 hidden, 1 appearing, 2 shown, 3 vanishing, 4 gone
    cTextEffect* owner = nullptr;
};

// The look of a letter at time t (0 <= t < p.duration) of a movement: transform and alpha.
void ApplyLetterMotion(const cMotionParams& p, int32_t t, cTextEffectLetter& letter);

class cTextEffect {
public:
    enum Phase { kHidden = 0, kAppearing = 1, kShown = 2, kVanishing = 3, kGone = 4 };

    cTextEffect() = default;
    // Letters point back at their effect: a copy would share letters with the original.
    cTextEffect(const cTextEffect&) = delete;
    cTextEffect& operator=(const cTextEffect&) = delete;

    // One letter per character from the first active layer of an image font (letters without
    // image for a font without layers, a system font or none).
    void SetText(const std::u16string& text, Font* font);
    // One picture letter: the image's cell, with space before and after it.
    void AddImageLetter(Image* image, int32_t cell, int32_t spaceBefore, int32_t spaceAfter, int32_t offsetY);
    // Centres the letters and keeps the blocks; vanishAt -1 never vanishes by itself.
    void Setup(const cMotionParams& appear, const cMotionParams& vanish, int32_t vanishAt);
    // Clear, SetText, Setup and the position; the letters stay hidden until StartAppear.
    void Show(const std::u16string& text, Font* font, float x, float y, int32_t vanishAt,
              const cMotionParams& appear, const cMotionParams& vanish);
    void StartAppear();
    void HideAll();
    void Update();
    void Draw(Graphics* g);
    bool IsHidden() const { return AllIn(kHidden); }
    bool IsShown() const { return AllIn(kShown); }
    bool IsFinished() const { return AllIn(kGone); }
    void Clear();

    void SetPosition(float x, float y) { mX = x, mY = y; }
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    int32_t GetWidth() const { return mWidth; }
    // What the letters cover once shown, relative to the position (empty without letters).
    IntRect RestingBounds() const;
    int32_t GetTime() const { return mTime; }
    const std::vector<cTextEffectLetter>& Letters() const { return mLetters; }

private:
    bool AllIn(int32_t phase) const;
    void StartVanish();

    std::vector<cTextEffectLetter> mLetters;
    int32_t mVanishAt = 0;
    int32_t mTime = 0;
    float mX = 0.0f, mY = 0.0f;
    int32_t mWidth = 0;
    cMotionParams mAppear, mVanish;
};
