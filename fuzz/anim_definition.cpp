// Animation definitions, item slots and the walkable grid read from fuzzed INI text: the
// sections "a", "b" (with "default" fall-backs), the customer action sections, "slot0" with
// its way points and the map keys; then the animations are played and drawn, their polygon
// blocks the grid and a route is searched between two points the text gives.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/anim/cItemSlot.h"
#include "game/anim/cSprite.h"
#include "game/util/cImageCache.h"
#include "game/world/WorldView.h"
#include "game/world/cPathFinder.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "fuzz/MissingImageServices.h"
#include "gui/GuiServices.h"
#include "gui/data/IniFile.h"
#include "gui/data/IniRead.h"

namespace {

// Every image path gives an 8 x 24 picture but "missing", which fails to load.
std::string FuzzFilePath() {
    return "/tmp/vorn_fuzz_anim_" + std::to_string(getpid()) + ".ini";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MissingImageServices services(8, 24);
    SetGuiServices(&services);
    static const std::string file = FuzzFilePath();
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    FreeIniCache();
    cImageCache::Reset();

    cAnimDef defs[2 + kCustomerActionCount];
    defs[0].LoadFromIni(file, "a");
    defs[1].LoadFromIni(file, "b");
    for (int i = 0; i < kCustomerActionCount; ++i) cAnimDef::LoadForAction(defs + 2, file, "front", i);

    MemoryImage target;
    target.Create(64, 64);
    Graphics g(&target);
    WorldView& view = PublishedWorldView();
    view.scale = 1.0f + IniReadFloat(file, "view", "scale");
    view.centre = Vector2(IniReadFloat(file, "view", "x"), IniReadFloat(file, "view", "y"));
    view.halfSize = Vector2(32, 32);
    const RgbaColor colours[4];
    cSprite sprite;
    sprite.SetAnimSet(defs, 2 + kCustomerActionCount);
    sprite.SetScale(IniReadFloat(file, "view", "sprite_scale"));
    for (int index = 0; index < 2 + kCustomerActionCount; index += 3) {
        sprite.SetFlipX(index % 2 == 1);
        sprite.Play(index, index % 4 == 0, index % 3 == 0, true, index % 5 != 0, IniReadInt(file, "a", "start"));
        for (int tick = 0; tick < 40; ++tick) sprite.Step();
        sprite.Draw(&g, Vector2(8, 8), colours, IniReadInt(file, "a", "mode"));
    }
    sprite.SetAnimSet(defs + 1, 1);

    cItemSlot slot;
    slot.LoadFromIni(file, "slot0", IniReadString(file, "slot0", "name"), 0);

    cTileMap grid;
    grid.LoadFromIni(file);
    Vector2 polygon[5];
    sprite.GetPolygon(polygon);
    grid.BlockPolygon(Vector2(slot.x, slot.y), polygon, 5, 1);
    cPathFinder finder;
    finder.Init(&grid);
    finder.FindPath(Vector2(IniReadFloat(file, "path", "x0"), IniReadFloat(file, "path", "y0")),
                    Vector2(IniReadFloat(file, "path", "x1"), IniReadFloat(file, "path", "y1")));

    for (cAnimDef& def : defs) def.ReleaseImage();
    cImageCache::ReleaseAll();
    view = WorldView();
    return 0;
}
