/*
 * Holds the fields of one animation key and the arithmetic that blends two keys into a third. The
 * player keeps a working key, fills it through Assign or InterpolateEased and passes it to the
 * node. Derived kinds call these methods first and then treat their own fields, so the base part
 * behaves alike in each kind shown here.
 */
#include "gui/scene/SceneObjectKey.h"

#include <cmath>
#include <limits>

#include "gui/scene/SceneValues.h"

namespace {

constexpr const char* kPairSeparator = "; ";
constexpr const char* kColorSeparator = ", ";

}  // namespace

float SceneLerp(float a, float b, float t) { return a + (b - a) * t; }

int32_t SceneLerpInt(int32_t a, int32_t b, float t) {
    // Doubles keep b - a from overflowing. The step is truncated toward a: 0 to 255 at 0.5 gives
    // 127, while 255 to 0 gives 128.
    const double step = (static_cast<double>(b) - a) * t;
    // A truncated step that fits; NaN (from a broken t) moves nothing.
    if (!(std::fabs(step) < 2147483647.0)) return a;
    const int64_t value = static_cast<int64_t>(a) + static_cast<int64_t>(step);
    // With t in 0..1 the value lies between a and b; these limits matter when easing pushes t
    // outside that range.
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

SceneObjectKey::~SceneObjectKey() = default;

// This assigns the base part alone, so a derived key must reset its own fields after the call.
void SceneObjectKey::Reset() { *this = SceneObjectKey(); }

bool SceneObjectKey::Assign(const SceneObjectKey* other) {
    if (other == nullptr) return false;
    const int32_t keptFrame = frame;
    position = other->position;
    centre = other->centre;
    scale = other->scale;
    angle = other->angle;
    color = other->color;
    inheritColor = other->inheritColor;
    visible = other->visible;
    interpolation = other->interpolation;
    acc = other->acc;
    frame = keptFrame;
    return true;
}

bool SceneObjectKey::Interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) {
    // Frames blend like the other numbers: 10 and 20 at t 0.25 give 12.
    frame = SceneLerpInt(a.frame, b.frame, t);
    position = {SceneLerp(a.position.x, b.position.x, t), SceneLerp(a.position.y, b.position.y, t)};
    scale = {SceneLerp(a.scale.x, b.scale.x, t), SceneLerp(a.scale.y, b.scale.y, t)};
    angle = SceneLerp(a.angle, b.angle, t);
    color.red = SceneLerpInt(a.color.red, b.color.red, t);
    color.green = SceneLerpInt(a.color.green, b.color.green, t);
    color.blue = SceneLerpInt(a.color.blue, b.color.blue, t);
    color.alpha = SceneLerpInt(a.color.alpha, b.color.alpha, t);
    // Flags cannot be blended, so the first key's values hold until the next key is reached.
    inheritColor = a.inheritColor;
    visible = a.visible;
    return true;
}

// The ends stay at 0 and 1 for any finite acc. At t 0.5, acc 0 gives 0.25, 0.5 gives 0.5 and 1
// gives 0.75. An acc outside 0..1 is not clamped and can overshoot: acc 2 gives 1.25 there.
float SceneObjectKey::Ease(float t, float acc) { return t * (t + (1 - t) * 2 * acc); }

void SceneObjectKey::InterpolateEased(const SceneObjectKey& a, const SceneObjectKey& b, float t, float acc) {
    Interpolate(a, b, Ease(t, acc));
}

bool SceneObjectKey::SetAttribute(const std::string& name, const std::string& value) {
    if (name == "frame") {
        frame = SceneInt(value);
    } else if (name == "position") {
        // Starting from the current values means a component the reader does not write is kept;
        // the same holds for the other lists below.
        float xy[2] = {position.x, position.y};
        SceneFloatList(value, kPairSeparator, xy, 2);
        position = {xy[0], xy[1]};
    } else if (name == "center") {
        float xy[2] = {centre.x, centre.y};
        SceneFloatList(value, kPairSeparator, xy, 2);
        centre = {xy[0], xy[1]};
    } else if (name == "scale") {
        float xy[2] = {scale.x, scale.y};
        SceneFloatList(value, kPairSeparator, xy, 2);
        scale = {xy[0], xy[1]};
    } else if (name == "angle") {
        SceneFloat(value, angle);
    } else if (name == "color") {
        int32_t rgba[4] = {color.red, color.green, color.blue, color.alpha};
        SceneIntList(value, kColorSeparator, rgba, 4);
        color = {rgba[0], rgba[1], rgba[2], rgba[3]};
    } else if (name == "inherit_color" || name == "inherit_prop" || name == "inherit") {
        inheritColor = SceneInt(value) != 0;
    } else if (name == "visible") {
        visible = SceneInt(value) != 0;
    } else if (name == "interpolation" || name == "interp") {
        interpolation = SceneInt(value);
    } else if (name == "acc") {
        // Unlike angle, acc drops to 0 first, so a value the reader cannot use gives 0, not the
        // default 0.5.
        acc = 0;
        SceneFloat(value, acc);
    } else {
        // Derived kinds take this false as the sign to try their own names; a known name returns
        // true even if its value could not be read.
        return false;
    }
    return true;
}
