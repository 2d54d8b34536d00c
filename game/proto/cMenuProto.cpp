/*
 * Loads the menu board's layout numbers from one INI section and its four pictures from fixed
 * paths. Load releases the pictures of an earlier load first. Unload also nulls the pointers,
 * after which IsPlayable is false until the next Load.
 */
#include "game/proto/cMenuProto.h"

#include <cmath>

#include "game/util/GameUtils.h"
#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniRead.h"

namespace {

// Values out of range are dropped, not clamped: 100000 is kept, 100001 becomes 0. NaN and infinity
// become 0 too, so the layout fields stay finite.
float ReadValue(const std::string& path, const char* key) {
    const float value = IniReadFloat(path, "main", key);
    return std::isfinite(value) && std::fabs(value) <= cMenuProto::kLimit ? value : 0.0f;
}

}  // namespace

cMenuProto::~cMenuProto() { Unload(); }

void cMenuProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    Unload();
    x = ReadValue(path, "x");
    y = ReadValue(path, "y");
    stepY = ReadValue(path, "step_y");
    offsetY = ReadValue(path, "offset_y");
    starOffsetX = ReadValue(path, "star_offset_x");
    normalScale = ReadValue(path, "normal_scale");
    selectScale = ReadValue(path, "select_scale");
    pressScale = ReadValue(path, "press_scale");
    foodScale = ReadValue(path, "food_scale");
    pressX = ReadValue(path, "press_x");
    pressY = ReadValue(path, "press_y");
    shadowX = ReadValue(path, "shad_x");
    shadowY = ReadValue(path, "shad_y");
    plateRed = cImageCache::GetImage(kRedPlate);
    plateYellow = cImageCache::GetImage(kYellowPlate);
    plateGreen = cImageCache::GetImage(kGreenPlate);
    cookIcon = SetImageCellCount(cImageCache::GetImage(kCookIcon), 2);
}

void cMenuProto::Unload() {
    for (MemoryImage** image : {&plateRed, &plateYellow, &plateGreen, &cookIcon}) {
        cImageCache::Release(*image);
        *image = nullptr;
    }
}

bool cMenuProto::IsPlayable() const {
    // The null test must come first because the cell sizes are read through the pointer. A
    // normal_scale that was rejected is 0 and refuses the board.
    return plateRed != nullptr && plateRed->GetCellWidth() > 0 && plateRed->GetCellHeight() > 0 && normalScale > 0.0f;
}
