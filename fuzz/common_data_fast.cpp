// fuzz_common_data's files served from an archive in memory (the input is split at lines
// "@cook", "@misc", "@money" and "@mel" as there), with the services and the drawing target
// made once: the common and episode data load, every dish, misc item and order picture the
// game asks for stays inside its table, and each animation plays a few steps and draws.
// fuzz_common_data keeps the files on disk, found by the case-insensitive path walk.
#include <cstddef>
#include <cstdint>

#include "fuzz/InputArchive.h"
#include "fuzz/MissingImageServices.h"
#include "game/anim/cSprite.h"
#include "game/proto/cProtoDatabase.h"
#include "game/util/cImageCache.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "gui/data/IniFile.h"

namespace {

void Play(const cAnimDef& def, Graphics& g) {
    cSprite sprite;
    sprite.SetAnimSet(&def, 1);
    sprite.Play(0, true, false, true, true, 0);
    const RgbaColor colours[4];
    for (int tick = 0; tick < 4; ++tick) sprite.Step();
    sprite.Draw(&g, Vector2(8, 8), colours, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MissingImageServices services(8, 24);
    SetGuiServices(&services);
    static InputArchive files({{"cook", kCookProtoFile},
                               {"misc", kMiscItemFile},
                               {"money", kMoneyAnimFile},
                               {"mel", EpisodeMenuPath(0)},
                               {"list", kCommonProtoList},
                               {"episode", EpisodeProtoListPath(0)}},
                              "cook");
    static MemoryImage& target = *[] {
        auto* image = new MemoryImage();
        image->Create(32, 32);
        return image;
    }();
    files.Serve(data, size);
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
