#pragma once
// Keyframe strings: fields name(value 0,value 1,...) in any order, e.g. "r(90) s(2,2) c(128)".
// r turn in whole degrees, icos(1) cosine easing, v eight corner offsets, s scale, t shift,
// in curve points, c alpha/red/green/blue, pp pivot. The frame number is not part of it.
// Thread rule: any thread (no shared state).
#include <string>
#include <string_view>
#include <vector>

#include "gui/anim/sAnimation.h"

// The index-th value of the field (as it stands), or an empty string when the field, the value
// or the closing ")" is missing. The field is found by a plain search for name + "(".
std::string GetKeyframeField(std::string_view text, std::string_view name, size_t index);

// Every value of the field, in order; empty when the field or its closing ")" is missing.
std::vector<std::string> GetKeyframeFieldValues(std::string_view text, std::string_view name);

// Fills the keyframe from the string. Values the string does not give take their defaults,
// except that a keyframe with corner offsets keeps the scale and shift it had.
void ParseKeyframe(sKeyFrame& key, std::string_view text);
