#pragma once
// Reading the values of scene attributes: whole numbers and reals as the strict number parser
// reads them, and lists cut at a separator ("; " between the parts of a pair, ", " between
// the channels of a colour). Values are read up to their first 127 characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kSceneValueLimit = 127;

// The value as the attribute readers see it: at most kSceneValueLimit characters.
std::string SceneValue(const std::string& value);
// The parts of a value cut at every occurrence of the separator.
std::vector<std::string> SplitSceneList(const std::string& value, const std::string& separator);
// 0 when the text is not a whole number.
int32_t SceneInt(const std::string& value);
// False (and the field unchanged) when the text is not a number.
bool SceneFloat(const std::string& value, float& out);
// Reads up to `count` reals from the list into out[0..]; the parts before the first missing
// part or non-number keep their new values. True when all `count` were read.
bool SceneFloatList(const std::string& value, const std::string& separator, float* out, size_t count);
// The same for whole numbers.
bool SceneIntList(const std::string& value, const std::string& separator, int32_t* out, size_t count);
