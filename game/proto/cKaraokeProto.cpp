/*
 * Reads the karaoke disk's timing, place and pictures. Load drops the earlier pictures, raises
 * times that are too short to their minimum and puts the overlays of sector i at index i of three
 * parallel arrays. Unload nulls what it releases, because the next Load and the destructor both
 * run it again.
 */
#include "game/proto/cKaraokeProto.h"

#include <algorithm>

#include "game/proto/MinigameData.h"
#include "game/util/cImageCache.h"
#include "gui/data/IniRead.h"

namespace {

using minigame_data::ReadImage;

// Not a number, or beyond any screen: 0.
float ReadPlace(const std::string& path, const char* key) {
    return minigame_data::ReadFloat(path, "param", key);
}

}  // namespace

cKaraokeProto::~cKaraokeProto() { Unload(); }

void cKaraokeProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    Unload();
    disk = ReadImage(path, "param", "disk");
    period = std::max(IniReadInt(path, "param", "period"), kMinPeriod);
    time = std::max(IniReadInt(path, "param", "time"), kMinTime);
    x = ReadPlace(path, "x");
    y = ReadPlace(path, "y");
    // A rejected radius becomes 0, which makes IsPlayable false.
    radius = ReadPlace(path, "radius");
    for (int32_t i = 0; i < kSectors; ++i) {
        const std::string section = "sector" + std::to_string(i);
        right[size_t(i)] = ReadImage(path, section, "right");
        active[size_t(i)] = ReadImage(path, section, "active");
        wrong[size_t(i)] = ReadImage(path, section, "wrong");
    }
}

void cKaraokeProto::Unload() {
    for (auto* images : {&right, &active, &wrong})
        for (MemoryImage*& image : *images) {
            // The loop variable is a reference to the array entry, so the null below clears the
            // entry and not a copy.
            cImageCache::Release(image);
            image = nullptr;
        }
    cImageCache::Release(disk);
    disk = nullptr;
}
