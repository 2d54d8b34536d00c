/*
 * Fills the blender board's fields from one ini file and gives its pictures back to the image
 * cache. Load first calls Unload, then reads the recipe, because the item and column counts are
 * bounded by its size. It ends with IsPlayable, whose verdict goes to the debug output alone, so a
 * caller has to ask IsPlayable itself before opening the board.
 */
#include "game/proto/cBlenderProto.h"

#include <algorithm>
#include <cmath>

#include "game/proto/MinigameData.h"
#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniRead.h"
#include "platform/DebugOutput.h"

namespace {

using minigame_data::HasCells;
using minigame_data::ReadImage;

// An out-of-range value is dropped, not clamped: 100000 is kept, 100001 gives 0.
float ReadFloat(const std::string& path, const char* section, const char* key) {
    const float value = IniReadFloat(path, section, key);
    return std::isfinite(value) && std::fabs(value) <= cBlenderProto::kLimit ? value : 0.0f;
}

// Both ends are compared instead of taking an absolute value, which would overflow for the lowest
// int32_t.
int32_t ReadInt(const std::string& path, const char* section, const char* key) {
    const int32_t value = IniReadInt(path, section, key);
    const int32_t limit = int32_t(cBlenderProto::kLimit);
    return value >= -limit && value <= limit ? value : 0;
}

}  // namespace

cBlenderProto::~cBlenderProto() { Unload(); }

void cBlenderProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    // Must come before the reads: they overwrite the image pointers, and the recipe is appended
    // to, so a second Load would otherwise lengthen the old one.
    Unload();
    leftX = ReadFloat(path, "main", "left_x");
    leftY = ReadFloat(path, "main", "left_y");
    rightX = ReadFloat(path, "main", "right_x");
    rightY = ReadFloat(path, "main", "right_y");
    step = ReadFloat(path, "main", "step");
    for (int32_t i = 0; i < kItems; ++i) {
        fruits[size_t(i)].image = ReadImage(path, kItemNames[i], "image");
        fruits[size_t(i)].small = ReadImage(path, kItemNames[i], "small");
    }
    // The recipe: "0", "1", ... until an empty value; names the board does not know are skipped.
    for (int32_t key = 0; int32_t(recipe.size()) < kMaxElements; ++key) {
        // The key advances past an unknown name while the recipe does not grow: "apple", "plum",
        // "fish" gives {0, 8}. Junk names are accepted too, and a repeated name is stored again.
        const std::string name = IniReadString(path, "formula", std::to_string(key));
        if (name.empty()) break;
        for (int32_t i = 0; i < kItems; ++i)
            if (name == kItemNames[i]) recipe.push_back(i);
    }
    // The recipe holds at most kMaxElements entries here, so the lower bound never passes the
    // upper one, as std::clamp requires. With a recipe of 5, elements_num=3 becomes 5 and 40
    // becomes 24.
    elementCount = std::clamp(ReadInt(path, "main", "elements_num"), int32_t(recipe.size()), kMaxElements);
    columnCount = std::clamp(ReadInt(path, "main", "column_num"), 0, elementCount);
    blenderX = ReadFloat(path, "main", "x");
    blenderY = ReadFloat(path, "main", "y");
    finalX = ReadInt(path, "final", "x");
    finalY = ReadInt(path, "final", "y");
    finalImage = ReadImage(path, "final", "image");
    wrongImage = ReadImage(path, "main", "wrong");
    backX = ReadInt(path, "blender_back", "x");
    backY = ReadInt(path, "blender_back", "y");
    backImage = ReadImage(path, "blender_back", "image");
    frontX = ReadInt(path, "blender_front", "x");
    frontY = ReadInt(path, "blender_front", "y");
    frontImage = ReadImage(path, "blender_front", "image");
    smallStep = ReadFloat(path, "main", "small_step");

    std::string problem;
    if (!IsPlayable(&problem)) platform::DebugOutput("minigame \"" + mName + "\" (" + path + "): " + problem + "\n");
}

// Positions and counts keep their old values; the pointers are cleared so that the destructor,
// running after an explicit Unload, does not release the same picture twice.
void cBlenderProto::Unload() {
    for (cBlenderItem& item : fruits) {
        cImageCache::Release(item.image);
        cImageCache::Release(item.small);
        item = cBlenderItem();
    }
    for (MemoryImage** image : {&finalImage, &wrongImage, &backImage, &frontImage}) {
        cImageCache::Release(*image);
        *image = nullptr;
    }
    recipe.clear();
}

bool cBlenderProto::InRecipe(int32_t item) const {
    return std::find(recipe.begin(), recipe.end(), item) != recipe.end();
}

// The first problem found is the one reported. Recipe entries index fruits directly, so they must
// stay within 0..8, as Load ensures by storing indices of kItemNames.
bool cBlenderProto::IsPlayable(std::string* problem) const {
    std::string why;
    if (recipe.empty()) why = "the recipe is empty";
    for (int32_t item : recipe)
        if (why.empty() && !HasCells(fruits[size_t(item)].image))
            why = std::string("no picture of \"") + kItemNames[item] + "\" in the recipe";
    if (why.empty()) return true;
    if (problem != nullptr) *problem = why;
    return false;
}
