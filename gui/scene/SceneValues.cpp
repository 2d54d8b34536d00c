/*
 * Turns attribute text into numbers and lists for the scene nodes and keys. Every reader first
 * cuts its input through SceneValue, directly or by way of SplitSceneList, so a list is shortened
 * as a whole before it is split.
 */
#include "gui/scene/SceneValues.h"

#include <cmath>

#include "base/NumberParse.h"

std::string SceneValue(const std::string& value) { return value.substr(0, kSceneValueLimit); }

std::vector<std::string> SplitSceneList(const std::string& value, const std::string& separator) {
    std::vector<std::string> parts;
    const std::string text = SceneValue(value);
    size_t start = 0;
    while (true) {
        // An empty separator would match at the same place forever, so the whole text becomes one
        // part.
        const size_t at = separator.empty() ? std::string::npos : text.find(separator, start);
        if (at == std::string::npos) {
            // The rest is added even when empty: "1; " cut at "; " gives "1" and "", and an empty
            // text gives one empty part.
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

int32_t SceneInt(const std::string& value) {
    int32_t out = 0;
    if (!StringToInt(SceneValue(value), out)) return 0;
    return out;
}

bool SceneFloat(const std::string& value, float& out) {
    double parsed = 0;
    if (!StringToDouble(SceneValue(value), parsed)) return false;
    const float narrowed = static_cast<float>(parsed);
    if (!std::isfinite(narrowed)) return false;  // beyond the float range
    out = narrowed;
    return true;
}

bool SceneFloatList(const std::string& value, const std::string& separator, float* out, size_t count) {
    const std::vector<std::string> parts = SplitSceneList(value, separator);
    for (size_t i = 0; i < count; ++i) {
        if (i >= parts.size() || !SceneFloat(parts[i], out[i])) return false;
    }
    return true;
}

bool SceneIntList(const std::string& value, const std::string& separator, int32_t* out, size_t count) {
    const std::vector<std::string> parts = SplitSceneList(value, separator);
    for (size_t i = 0; i < count; ++i) {
        // Parsing into a local keeps a failed part from touching the caller's value: "3; x" sets
        // out[0] to 3, leaves out[1] alone and returns false.
        int32_t parsed = 0;
        if (i >= parts.size() || !StringToInt(parts[i], parsed)) return false;
        out[i] = parsed;
    }
    return true;
}
