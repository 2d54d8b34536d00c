// Upgrade catalogue on arbitrary bytes, read through the INI reader: every upgrade kept has
// a usable profile byte and levels, and the ratings, buy states and world steps stay in range.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/shop/cUpgradeCatalog.h"
#include "gui/data/IniFile.h"
#include "gui/data/ProfileRecords.h"
#include "gui/data/ProfileStore.h"

namespace {

struct TempFile {
    std::string path;
    TempFile() {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        path = std::string(base) + "/vorn-fuzz-upd-" + std::to_string(getpid()) + ".upd";
    }
    ~TempFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TempFile file;
    {
        std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    FreeIniCache();
    static cUpgradeCatalog catalogue;
    catalogue.Load(file.path);
    static sProfile profile;
    profile = sProfile();
    profile.money = 1000;
    gCurrentProfile = &profile;
    // A profile whose bytes are all high: levels must be held to each upgrade's list.
    for (int i = 0; i <= kMaxUpgradeId; ++i) profile.SetUpgradeLevel(0, i, uint8_t(size + i));
    catalogue.ReadProfileLevels();
    for (cUpgrade* u : catalogue.Upgrades()) {
        if (u->id < 0 || u->id > kMaxUpgradeId) __builtin_trap();
        if (u->level < 0 || u->level > u->ItemCount()) __builtin_trap();
        if (u->defaultLevel < 0 || u->defaultLevel > u->ItemCount()) __builtin_trap();
        if (!std::isfinite(u->x) || !std::isfinite(u->y)) __builtin_trap();
        for (int n = -1; n <= u->ItemCount() + 1; ++n) u->GetBuyState(n);
        u->NextRating();
        u->RatingWithNext();
        u->NextNeedsSpace();
        u->HitTest(Vector2(u->x, u->y), Vector2(1.0f, 1.0f));
        if (u->location == nullptr || u->catalogue != &catalogue) __builtin_trap();
    }
    const float stars = catalogue.RatingStars(nullptr);
    if (!(stars >= 0.0f && stars <= 5.0f)) __builtin_trap();
    catalogue.WriteDefaultLevels(profile);
    catalogue.ApplyToWorld(nullptr);
    gCurrentProfile = nullptr;
    return 0;
}
