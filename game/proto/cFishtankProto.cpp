/*
 * Loads the fish tank board's pictures and movement ranges from an ini file and returns the
 * pictures to the image cache. Load releases earlier pictures before reading, reports periods it
 * had to change and finishes with IsPlayable. A failed check is only reported, and the loaded data
 * stay in place.
 */
#include "game/proto/cFishtankProto.h"

#include "game/proto/MinigameData.h"
#include "game/util/cImageCache.h"
#include "gui/data/IniRead.h"

namespace md = minigame_data;

cFishtankProto::~cFishtankProto() { Unload(); }

void cFishtankProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    Unload();
    for (int32_t i = 0; i < kKinds; ++i) {
        // One key serves both sections, so a fish and its silhouette share an index.
        const std::string key = "image" + std::to_string(i);
        fish[size_t(i)] = md::ReadImage(path, "fish", key);
        shadow[size_t(i)] = md::ReadImage(path, "shadow", key);
    }
    spotX = md::ReadPosition(path, "spot0", "x");
    spotY = md::ReadPosition(path, "spot0", "y");
    amplitudeMin = md::ReadFloat(path, "param", "ampl_min", kMaxAmplitude);
    amplitudeMax = md::ReadFloat(path, "param", "ampl_max", kMaxAmplitude);
    speedMin = md::ReadFloat(path, "param", "speed_min", kMaxSpeed);
    speedMax = md::ReadFloat(path, "param", "speed_max", kMaxSpeed);
    // Each key is paired with the address of its field, so writing through value sets the member.
    for (auto [key, value] : {std::pair{"period_min", &periodMin}, std::pair{"period_max", &periodMax}}) {
        // The value as written is kept for comparison: a period of 0 is stored as 10 and the
        // report shows both.
        const int32_t read = IniReadInt(path, "param", key);
        *value = md::ReadInt(path, "param", key, kMinPeriodMs, kMaxPeriodMs);
        if (*value != read)
            md::Report(GetName(), std::string("[param] ") + key + "=" + std::to_string(read) + " taken as " +
                                      std::to_string(*value));
    }
    if (!IsPlayable()) md::Report(GetName(), "a kind of fish has no picture; the board will not open");
}

void cFishtankProto::Unload() {
    // References to the array elements let the loop clear the members themselves, so the
    // destructor can follow an explicit Unload.
    for (auto* images : {&fish, &shadow})
        for (MemoryImage*& image : *images) {
            cImageCache::Release(image);
            image = nullptr;
        }
}

// Silhouettes are not checked, so a missing one does not keep the board closed.
bool cFishtankProto::IsPlayable() const {
    for (const MemoryImage* image : fish)
        if (!md::HasCells(image)) return false;
    return true;
}
