#pragma once
// Small readers the minigame prototypes share: numbers kept within the ranges the boards can
// play with, pictures by the path a key names, and the note written when data is corrected or
// refused.
// Thread rule: any thread (see IniRead.h and cImageCache.h).
#include <cstdint>
#include <string>

class MemoryImage;

namespace minigame_data {

// Positions and sizes beyond this are taken as 0 (a float) or clamped (an int): they could
// only put a picture out of sight or overflow the board's sums.
inline constexpr int32_t kPositionLimit = 100000;

// The int value clamped to [low, high].
int32_t ReadInt(const std::string& path, const std::string& section, const std::string& key, int32_t low,
                int32_t high);
// A position: the int value clamped to +-kPositionLimit.
int32_t ReadPosition(const std::string& path, const std::string& section, const std::string& key);
// The float value; 0 when it is not a finite number within +-limit.
float ReadFloat(const std::string& path, const std::string& section, const std::string& key,
                float limit = float(kPositionLimit));
// The picture the key names through the image cache (one holder), or null for an empty key.
MemoryImage* ReadImage(const std::string& path, const std::string& section, const std::string& key);
// Whether the picture exists and has a visible cell.
bool HasCells(const MemoryImage* image);
// A line for the developer about the prototype's data: what was corrected or refused.
void Report(const std::string& protoName, const std::string& text);

}  // namespace minigame_data
