#include "game/proto/cKaraokeProto.h"

#include <algorithm>
#include <cmath>

#include "game/util/cImageCache.h"
#include "gui/data/IniRead.h"

namespace {

MemoryImage* ReadImage(const std::string& path, const std::string& section, const char* key) {
    const std::string file = IniReadString(path, section, key);
    return file.empty() ? nullptr : cImageCache::GetImage(file);
}

// Not a number, or beyond any screen: 0.
float ReadPlace(const std::string& path, const char* key) {
    const float value = IniReadFloat(path, "param", key);
    return std::isfinite(value) && std::fabs(value) <= 100000.0f ? value : 0.0f;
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
            cImageCache::Release(image);
            image = nullptr;
        }
    cImageCache::Release(disk);
    disk = nullptr;
}
