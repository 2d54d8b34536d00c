// The prototype database's own files from the fuzzer: the input is split at lines "@cook",
// "@misc", "@money" and "@mel" into the cook's file, the misc items' file, the coin
// animations' file and an episode's dish menu. The common and episode data load (the
// prototype lists are empty: fuzz_prototype_lists reads those); every dish, misc item and
// animation the game asks for is there, stays inside its table and plays and draws.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "fuzz/BoardFuzzFolder.h"
#include "game/anim/cSprite.h"
#include "game/proto/cProtoDatabase.h"
#include "game/util/cImageCache.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "fuzz/MissingImageServices.h"
#include "gui/GuiServices.h"
#include "gui/data/IniFile.h"

namespace {

// Every picture is 8 x 24 but one whose path names "missing", which fails to load.
// The files of one input, by their place in the data folder.
const std::map<std::string, std::string> kPaths = {
    {"cook", "data/objects/cook/cook.ini"},
    {"misc", "data/objects/misc/misc.ini"},
    {"money", "data/fx/money.ini"},
    {"mel", "data/maps/episode0.mel"},
};

void Play(const cAnimDef& def, Graphics& g) {
    cSprite sprite;
    sprite.SetAnimSet(&def, 1);
    sprite.Play(0, true, false, true, true, 0);
    const RgbaColor colours[4];
    for (int tick = 0; tick < 30; ++tick) sprite.Step();
    sprite.Draw(&g, Vector2(8, 8), colours, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MissingImageServices services(8, 24);
    SetGuiServices(&services);
    const std::string& folder = BoardFuzzFolder("common", "");
    static const bool folders = [&] {
        for (const auto& [part, path] : kPaths)
            std::filesystem::create_directories(std::filesystem::path(folder + "/" + path).parent_path());
        std::ofstream(folder + "/data/maps/episode0.prt");
        return true;
    }();
    (void)folders;

    const std::string input(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> files;
    std::string current = "cook";
    size_t pos = 0;
    while (pos <= input.size()) {
        size_t end = input.find('\n', pos);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(pos, end - pos);
        if (line.size() >= 2 && line[0] == '@' && kPaths.contains(line.substr(1))) current = line.substr(1);
        else files[current] += line + "\n";
        pos = end + 1;
    }
    for (const auto& [part, path] : kPaths) std::ofstream(folder + "/" + path, std::ios::trunc) << files[part];
    FreeIniCache();
    cImageCache::Reset();
    {
        cProtoDatabase database;
        database.LoadCommon(0.0f, 1.0f);
        database.LoadEpisode(0, true, 0.0f, 1.0f);
        if (GetProtoDatabase() != &database || database.GetLoadedEpisode() != 0) __builtin_trap();
        for (int32_t i = -1; i <= kMenuDishCount; ++i) {
            const cMenuDish& dish = database.GetDish(i);
            const bool inside = i >= 0 && i < kMenuDishCount;
            if (dish.index != (inside ? i : 0)) __builtin_trap();
            if (!inside && (dish.image != nullptr || !dish.name.empty())) __builtin_trap();
        }
        for (int32_t i = -1; i <= kMiscItemCount; ++i) (void)database.GetMiscItem(i);
        for (int32_t i = -1; i <= kOrderImageCount; ++i) (void)database.GetOrderImage(i);

        MemoryImage target;
        target.Create(64, 64);
        Graphics g(&target);
        for (const cAnimDef& def : database.anims) Play(def, g);
        Play(database.GetMoneyAnim(), g);
        Play(database.GetMoneyAnim1(), g);
        Play(database.GetRatingStarAnim(), g);
    }
    if (GetProtoDatabase() != nullptr) __builtin_trap();
    cImageCache::ReleaseAll();
    return 0;
}
