// fuzz_anim_definition's INI text served from an archive in memory, the services and the
// drawing target made once: the sections "a", "b", the customer action sections and "slot0"
// load, the animations play a few steps and draw, and a route is searched on a walkable grid
// of at most 64 x 64 cells sized by the map keys. fuzz_anim_definition keeps the file on disk
// and the grid the map keys give, up to its largest.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/InputArchive.h"
#include "fuzz/MissingImageServices.h"
#include "game/anim/cItemSlot.h"
#include "game/anim/cSprite.h"
#include "game/util/cImageCache.h"
#include "game/world/WorldView.h"
#include "game/world/cPathFinder.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "gui/data/IniFile.h"
#include "gui/data/IniRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MissingImageServices services(8, 24);
    SetGuiServices(&services);
    static const std::string file = "data\\fuzz.ini";
    static InputArchive files({{"ini", file}}, "ini");
    static MemoryImage& target = *[] {
        auto* image = new MemoryImage();
        image->Create(64, 64);
        return image;
    }();
    files.Serve(data, size);
    FreeIniCache();
    cImageCache::Reset();

    cAnimDef defs[2 + kCustomerActionCount];
    defs[0].LoadFromIni(file, "a");
    defs[1].LoadFromIni(file, "b");
    for (int i = 0; i < kCustomerActionCount; ++i) cAnimDef::LoadForAction(defs + 2, file, "front", i);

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
        for (int tick = 0; tick < 6; ++tick) sprite.Step();
        sprite.Draw(&g, Vector2(8, 8), colours, IniReadInt(file, "a", "mode"));
    }
    sprite.SetAnimSet(defs + 1, 1);

    cItemSlot slot;
    slot.LoadFromIni(file, "slot0", IniReadString(file, "slot0", "name"), 0);

    // The map keys as the grid reads them, the map kept within 64 cells a side.
    const int32_t cellWidth = std::clamp(IniReadInt(file, "elem", "sx"), 1, 256);
    const int32_t cellHeight = std::clamp(IniReadInt(file, "elem", "sy"), 1, 256);
    // The corner as cTileMap::LoadFromIni takes it: 0 or a value that is no number gives the default.
    Vector2 corner(IniReadFloat(file, "corner", "x"), IniReadFloat(file, "corner", "y"));
    if (corner.x == 0.0f || !std::isfinite(corner.x)) corner.x = cTileMap::kDefaultCornerX;
    if (corner.y == 0.0f || !std::isfinite(corner.y)) corner.y = cTileMap::kDefaultCornerY;
    cTileMap grid;
    grid.Create(std::clamp(IniReadInt(file, "map", "sx"), 1, 64 * cellWidth),
                std::clamp(IniReadInt(file, "map", "sy"), 1, 64 * cellHeight), cellWidth, cellHeight, corner);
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
