/*
 * Loads the foods, cell shapes, box and matt of the bento minigame from one INI file and checks
 * that the board can be filled. Load drops the earlier pictures, reads the new data and then
 * reports the first problem IsPlayable finds. The pictures are holders in the image cache, which
 * Unload gives back; the destructor calls it too. Foods and cells are matched by a shape index,
 * which also selects the shape's name and picture.
 */
#include "game/proto/cBentoProto.h"

#include "game/proto/MinigameData.h"
#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniRead.h"
#include "platform/DebugOutput.h"

namespace {

using minigame_data::ReadImage;

// A value out of range becomes 0 here; it is not clamped to the limit.
int32_t ReadInt(const std::string& path, const std::string& section, const char* key) {
    const int32_t value = IniReadInt(path, section, key);
    return value >= -cBentoProto::kLimit && value <= cBentoProto::kLimit ? value : 0;
}

int32_t CellWidth(const MemoryImage* image) { return image != nullptr ? image->GetCellWidth() : 0; }
int32_t CellHeight(const MemoryImage* image) { return image != nullptr ? image->GetCellHeight() : 0; }

}  // namespace

cBentoProto::~cBentoProto() { Unload(); }

// An unknown or empty name becomes kUpright, so the result can be used as an index into the shape
// tables without a check.
int32_t cBentoProto::ShapeOf(const std::string& name) {
    for (int32_t shape = 0; shape < kShapes; ++shape)
        if (name == kShapeNames[shape]) return shape;
    return kUpright;
}

bool cBentoProto::IsUsable(const cBentoFood& food) {
    return CellWidth(food.image) > 0 && CellHeight(food.image) > 0;
}

void cBentoProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    // Gives back the pictures of an earlier load before the pointers are overwritten; otherwise a
    // second Load would lose those holders.
    Unload();
    for (int32_t id = 0; id < kFoods; ++id) {
        cBentoFood& food = foods[size_t(id)];
        food.id = id;
        food.image = ReadImage(path, kFoodNames[id], "image");
        food.shape = ShapeOf(IniReadString(path, kFoodNames[id], "shape"));
    }
    for (int32_t shape = 0; shape < kShapes; ++shape)
        shapeImages[size_t(shape)] = ReadImage(path, "shape", kShapeNames[shape]);
    boxX = ReadInt(path, "box", "x");
    boxY = ReadInt(path, "box", "y");
    boxImage = ReadImage(path, "box", "image");
    mattX = ReadInt(path, "matt", "x");
    mattY = ReadInt(path, "matt", "y");
    mattImage = ReadImage(path, "matt", "image");
    // Integer division rounds an odd size down: x 100 and width 61 give 130. Without a picture the
    // size is 0 and the centre is the position itself. The picture must therefore be read first.
    mattCentreX = mattX + CellWidth(mattImage) / 2;
    mattCentreY = mattY + CellHeight(mattImage) / 2;
    step = ReadInt(path, "main", "step");
    wrongImage = ReadImage(path, "main", "wrong");
    fields.clear();
    for (int32_t i = 0; i < kMaxFields; ++i) {
        const std::string section = "field" + std::to_string(i);
        const std::string shape = IniReadString(path, section, "shape");
        // Cells are numbered from "field0" without gaps; the first section without a shape ends
        // the list.
        if (shape.empty()) break;
        fields.push_back({ReadInt(path, section, "x"), ReadInt(path, section, "y"), ShapeOf(shape)});
    }

    std::string problem;
    // A problem is only reported. The data stays loaded, so a caller that needs a playable board
    // must ask IsPlayable itself.
    if (!IsPlayable(&problem)) platform::DebugOutput("minigame \"" + mName + "\" (" + path + "): " + problem + "\n");
}

// Each pointer is cleared after its release, so a later Load or the destructor can't release the
// same holder twice.
void cBentoProto::Unload() {
    for (cBentoFood& food : foods) {
        cImageCache::Release(food.image);
        food.image = nullptr;
    }
    for (MemoryImage*& image : shapeImages) {
        cImageCache::Release(image);
        image = nullptr;
    }
    for (MemoryImage** image : {&boxImage, &mattImage, &wrongImage}) {
        cImageCache::Release(*image);
        *image = nullptr;
    }
    fields.clear();
}

// A cell is covered when at least one food has its shape and a picture with a visible cell. One
// food may cover several cells of the same shape. The check stops at the first failure, and the
// text is written only when the caller passes a string.
bool cBentoProto::IsPlayable(std::string* problem) const {
    if (fields.empty()) {
        if (problem != nullptr) *problem = "the box has no cells";
        return false;
    }
    for (const cBentoField& field : fields) {
        bool found = false;
        for (const cBentoFood& food : foods) found = found || (food.shape == field.shape && IsUsable(food));
        if (found) continue;
        if (problem != nullptr) *problem = std::string("no food fits a \"") + kShapeNames[field.shape] + "\" cell";
        return false;
    }
    return true;
}
