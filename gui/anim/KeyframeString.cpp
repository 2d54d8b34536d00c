/*
 * Reads a keyframe string by searching it again for each value wanted, with no state kept between
 * calls. GetKeyframeFieldValues finds and splits a field, GetKeyframeField picks one value out of
 * it, and ParseKeyframe turns the texts into numbers or defaults.
 */
#include "gui/anim/KeyframeString.h"

#include <string>
#include <utility>

#include "gui/layout/PropertyValues.h"

namespace {
constexpr float kPi = 3.1415927f;
}

std::vector<std::string> GetKeyframeFieldValues(std::string_view text, std::string_view name) {
    std::vector<std::string> values;
    std::string opener(name);
    opener += '(';
    const size_t at = text.find(opener);
    if (at == std::string_view::npos) return values;
    const size_t begin = at + opener.size();
    const size_t close = text.find(')', begin);
    if (close == std::string_view::npos) return values;
    std::string_view inner = text.substr(begin, close - begin);
    for (;;) {
        // Without a comma the substr takes the rest, so the last value is kept too. "s()" gives
        // one empty value and "s(2,)" gives "2" and an empty one.
        const size_t comma = inner.find(',');
        values.emplace_back(inner.substr(0, comma));
        if (comma == std::string_view::npos) break;
        inner.remove_prefix(comma + 1);
    }
    return values;
}

std::string GetKeyframeField(std::string_view text, std::string_view name, size_t index) {
    std::vector<std::string> values = GetKeyframeFieldValues(text, name);
    return index < values.size() ? std::move(values[index]) : std::string();
}

namespace {

// A value that is present, read as a real; the fallback when it is missing or empty.
float RealOr(std::string_view text, std::string_view name, size_t index, float fallback) {
    // Gaps fall back one by one: "c(128,,0)" gives alpha 128, red 255, green 0 and blue 255.
    const std::string value = GetKeyframeField(text, name, index);
    return value.empty() ? fallback : PropertyFloat(value);
}

}  // namespace

void ParseKeyframe(sKeyFrame& key, std::string_view text) {
    // The caller may pass a keyframe that was filled before, so what an earlier string left here
    // must go first. The frame number is not touched.
    key.hasCornerOffsets = false;
    key.cosineEasing = false;
    key.curve.Clear();

    const std::string turn = GetKeyframeField(text, "r", 0);
    key.angle = turn.empty()
                    ? 0.0f
                    : static_cast<float>(PropertyInt(turn)) * kPi / 180.0f;
    key.cosineEasing = GetKeyframeField(text, "icos", 0) == "1";

    // The first value alone decides: "v(,5)" counts as no corner offsets, and the scale, shift and
    // curve are read instead.
    if (!GetKeyframeField(text, "v", 0).empty()) {
        key.hasCornerOffsets = true;
        for (size_t i = 0; i < 8; ++i) key.cornerOffsets[i] = RealOr(text, "v", i, 0.0f);
    } else {
        key.scaleX = RealOr(text, "s", 0, 1.0f);
        key.scaleY = RealOr(text, "s", 1, 1.0f);
        key.translateX = RealOr(text, "t", 0, 0.0f);
        key.translateY = RealOr(text, "t", 1, 0.0f);
        const std::vector<std::string> in = GetKeyframeFieldValues(text, "in");
        // Values are taken as x, y pairs up to the first pair with both empty. An odd last x gets
        // y 0: "in(0,0,10)" gives (0,0) and (10,0).
        for (size_t i = 0; i < in.size(); i += 2) {
            const std::string& x = in[i];
            const std::string empty;
            const std::string& y = i + 1 < in.size() ? in[i + 1] : empty;
            if (x.empty() && y.empty()) break;
            key.curve.AddPoint({x.empty() ? 0.0f : PropertyFloat(x),
                                y.empty() ? 0.0f : PropertyFloat(y)});
        }
        // Fewer than 4 points form no segment, so they are dropped and IsEmpty reports that there
        // is no path.
        if (key.curve.points.size() < 4) key.curve.Clear();
    }

    key.alpha = RealOr(text, "c", 0, 255.0f);
    key.red = RealOr(text, "c", 1, 255.0f);
    key.green = RealOr(text, "c", 2, 255.0f);
    key.blue = RealOr(text, "c", 3, 255.0f);
    key.pivotX = RealOr(text, "pp", 0, 0.0f);
    key.pivotY = RealOr(text, "pp", 1, 0.0f);
}
