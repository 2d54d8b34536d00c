#pragma once
// Pulsing, turning, colour-fading additive glows from a fixed pool. A glow pulses along a sine
// (or ramps once from one colour to another) and repeats while it loops. Time is counted in
// 10 ms updates.
// Thread rule: main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

class Graphics;
class Image;

// A colour as four ints 0..255.
struct cGlowColor {
    int32_t red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const cGlowColor&) const = default;
};

// A colour as hue, saturation and lightness (each 0..255) with an alpha.
struct cGlowHsl {
    int32_t hue = 0, saturation = 0, lightness = 0, alpha = 0;
};

struct cGlowEffect {
    int32_t timer = 0;     // ms since the start
    int32_t duration = 0;  // ms of one pulse or of the whole ramp
    float x = 0.0f, y = 0.0f;
    float angle = 0.0f;
    float angleStep = 0.0f;  // per update
    float size = 0.0f, sizeChange = 0.0f;  // drawn width = size + sizeChange × k
    float scale = 0.0f;      // drawn width / image width
    cGlowColor color, colorFrom, colorTo;
    Image* image = nullptr;  // not owned
    bool active = false;
    bool loop = false;
    bool ramp = false;

    // A duration below one update counts as one update.
    void Start(Image* image, float x, float y, int32_t duration, float angleFrom, float angleTo, float size,
               float sizeChange, const cGlowHsl& from, const cGlowHsl& to, bool loop, bool ramp);
    // A one-shot ramp from the present look to the colour over time ms.
    void FadeTo(const cGlowColor& to, int32_t time, float sizeChange);
    void Update();
    void Draw(Graphics* g);

private:
    void SetScale(float width);
};

class cGlowPool {
public:
    explicit cGlowPool(int32_t count);

    // The first inactive glow, or the first of the pool when every glow is in use (a new Start
    // restarts it).
    cGlowEffect* FindFree();
    void Update();
    // Additive and tinted; leaves the context in normal mode without tinting.
    void Draw(Graphics* g);

    int32_t Count() const { return int32_t(mEffects.size()); }
    cGlowEffect& At(int32_t i) { return mEffects[size_t(i)]; }

private:
    std::vector<cGlowEffect> mEffects;
};
