// The presets the game's particle effects use, made once at start-up.
#include <list>

#include "game/effects/cParticleSystem.h"
#include "gui/tables/ImageTable.h"

namespace {
// A list keeps the presets where they are: emitters and particles point at them.
std::list<cParticlePreset> gPresets;
// Holds a key for each lookup that gave an image, so a picture shared by two presets, such as
// "firework_spark", is listed twice and given back twice, matching the two GetImageByKey calls.
std::list<std::string> gPresetImageKeys;

// Rotation comes last here but second in cParticleKey, hence the reordering in the braces.
cParticleKey Key(float scale, float alpha, float red = 255, float green = 255, float blue = 255,
                 float rotation = 0) {
    return {scale, rotation, red, green, blue, alpha};
}

void Add(const std::string& name, const std::string& imageKey, uint16_t flags, float damping,
         Vector2 acceleration, float middle, cParticleKey start, cParticleKey mid, cParticleKey end) {
    cParticlePreset p;
    p.name = name;
    p.flags = flags;
    p.damping = damping;
    p.acceleration = acceleration;
    p.middle = middle;
    p.start = start;
    p.mid = mid;
    p.end = end;
    // A preset without its picture is still added and can be found by name; DrawOne skips it when
    // drawing.
    p.image = GetImageByKey(imageKey);
    if (p.image != nullptr) gPresetImageKeys.push_back(imageKey);
    gPresets.push_back(p);
}
}  // namespace

void CreateParticlePresets() {
    // Further calls do nothing until ReleaseParticlePresets has emptied the list, so no name is
    // added twice.
    if (!gPresets.empty()) return;
    constexpr float kPi = 3.1415927f;
    const uint16_t glow = kPresetInUse | kPresetAdditive | kPresetScaled | kPresetTinted;
    const uint16_t flat = kPresetInUse | kPresetAdditive | kPresetTinted;
    // Shrinks while it brightens: scale goes 5, 2.5, 0 and alpha 0, 64, 128, with the middle key
    // at 30% of the life.
    Add("glow_spot", "glow_spot", glow, 1.0f, {0, 0}, 0.3f, Key(5, 0), Key(2.5f, 64), Key(0, 128));
    Add("firework_spark", "firework_spark", flat, 1.0f, {0, 0.01f}, 0.1f, Key(1, 0), Key(1, 128), Key(1, 0));
    Add("bomb_spark", "bomb_spark", flat, 1.0f, {0, 0.01f}, 0.1f, Key(1, 0), Key(1, 128), Key(1, 0));
    // With the middle at 0.3 and its rotation at 0.3 * kPi, both parts turn at the same speed,
    // half a turn over the life.
    Add("spark", "spark", kPresetInUse | kPresetScaled | kPresetRotated | kPresetTinted, 1.0f, {0, 0.1f}, 0.3f,
        Key(0.1f, 0, 255, 180, 32, 0), Key(0.3f, 64, 255, 180, 32, 0.3f * kPi), Key(1.0f, 0, 255, 180, 32, kPi));
    Add("circle", "circle", glow, 1.0f, {0, 0}, 0.3f, Key(0, 0, 255, 255, 200), Key(0.25f, 128, 255, 255, 200),
        Key(0.7f, 0, 255, 255, 200));
    Add("rocket_spark", "rocket_spark", flat, 0.95f, {0, 0}, 0.1f, Key(1, 0, 255, 255, 200),
        Key(1, 128, 255, 255, 200), Key(1, 0, 255, 255, 200));
    // The rockets' slowing trail, drawn with the firework spark's picture.
    Add("firework_trail", "firework_spark", flat, 0.95f, {0, 0}, 0.1f, Key(1, 0, 255, 255, 200),
        Key(1, 128, 255, 255, 200), Key(1, 0, 255, 255, 200));
}

// The pointer stays valid until ReleaseParticlePresets; an unknown name gives null.
const cParticlePreset* FindParticlePreset(const std::string& name) {
    for (const cParticlePreset& p : gPresets)
        if (p.name == name) return &p;
    return nullptr;
}

// Particles and emitters hold plain pointers into gPresets, so none may be updated or drawn with
// them after this call.
void ReleaseParticlePresets() {
    for (const std::string& key : gPresetImageKeys) FreeImageByKey(key);
    gPresetImageKeys.clear();
    gPresets.clear();
}
