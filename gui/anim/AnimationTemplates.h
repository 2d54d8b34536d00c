#pragma once
// Animation templates: one ".atxt" file per animation in "data\animations\", read once at
// start-up. A file is "name=value" lines: keys, rate, type (CIRCLE loop, PING_PONG, anything
// else once), time_wait, time_wait_rnd, key_N (keyframe string of frame N - 1), effBegin,
// effPlayed, effEnd, sound_begin, sound_end.
// Thread rule: loaded at start-up before any layout, then read-only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/anim/sAnimation.h"

inline constexpr const char* kAnimationFolder = "data\\animations\\";

// Empties the templates and reads every "data\animations\*.atxt" in name order.
void LoadAnimationTemplates();
// Reads "data\animations\" + the template's name + ".atxt" into it; false when the file
// cannot be read (the template then keeps no keyframes).
bool LoadAnimationFile(sAnimation& animation);
// Fills the animation from the bytes of an animation file.
void ParseAnimationText(sAnimation& animation, const uint8_t* data, size_t size);
// The first template with exactly that name, or null.
const sAnimation* FindAnimationTemplate(const std::string& name);
const std::vector<sAnimation>& AnimationTemplates();
void ClearAnimationTemplates();

