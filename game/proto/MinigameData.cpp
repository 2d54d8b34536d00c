/*
 * Reads minigame settings from INI files and limits them before a prototype uses them. Integers
 * are clamped to the range the caller gives, while unusable floats become 0. Pictures come from
 * the shared image cache, so a caller that reads one must release it there later.
 */
#include "game/proto/MinigameData.h"

#include <algorithm>
#include <cmath>

#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniRead.h"
#include "platform/DebugOutput.h"

namespace minigame_data {

int32_t ReadInt(const std::string& path, const std::string& section, const std::string& key, int32_t low,
                int32_t high) {
    return std::clamp<int32_t>(IniReadInt(path, section, key), low, high);
}

int32_t ReadPosition(const std::string& path, const std::string& section, const std::string& key) {
    return ReadInt(path, section, key, -kPositionLimit, kPositionLimit);
}

float ReadFloat(const std::string& path, const std::string& section, const std::string& key, float limit) {
    const float value = IniReadFloat(path, section, key);
    // The finite test rejects NaN and infinity. With a limit of 100, 250 gives 0, not 100.
    return std::isfinite(value) && std::fabs(value) <= limit ? value : 0.0f;
}

MemoryImage* ReadImage(const std::string& path, const std::string& section, const std::string& key) {
    const std::string file = IniReadString(path, section, key);
    return file.empty() ? nullptr : cImageCache::GetImage(file);
}

// A picture can exist and still have cells of zero size, so both are checked.
bool HasCells(const MemoryImage* image) {
    return image != nullptr && image->GetCellWidth() > 0 && image->GetCellHeight() > 0;
}

void Report(const std::string& protoName, const std::string& text) {
    platform::DebugOutput("minigame \"" + protoName + "\": " + text + "\n");
}

}  // namespace minigame_data
