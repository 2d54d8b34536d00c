/*
 * Reads one minigame board from an ini file and holds its pictures until Unload. Load first gives
 * up the previous pictures, then reads the ingredients, the fixed pictures and the task. Messages
 * and playability are kept apart: mProblem also collects a corrected piece count, while only an
 * ingredient without a source picture clears mPlayable. A board can therefore have a Problem text
 * and still be playable.
 */
#include "game/proto/cShashlikProto.h"

#include <cmath>
#include <cstdlib>

#include "game/proto/MinigameData.h"
#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniRead.h"
#include "platform/DebugOutput.h"

namespace {

using minigame_data::HasCells;
using minigame_data::ReadImage;

// The limit itself is accepted: 100000 is kept, while 100001 gives 0.
int32_t ReadInt(const std::string& path, const char* section, const char* key) {
    const int value = IniReadInt(path, section, key);
    return std::abs(value) <= cShashlikProto::kPositionLimit ? value : 0;
}

}  // namespace

cShashlikProto::~cShashlikProto() { Unload(); }

void cShashlikProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    // Has to precede the reads, which overwrite the image pointers; mPlayable is then set to true
    // and can only be lowered by the loop.
    Unload();
    mProblem.clear();
    mPlayable = true;
    for (int32_t i = 0; i < kIngredients; ++i) {
        cShashlikIngredient& in = ingredients[size_t(i)];
        in.x = ReadInt(path, kIngredientNames[i], "x");
        in.y = ReadInt(path, kIngredientNames[i], "y");
        in.source = ReadImage(path, kIngredientNames[i], "src");
        in.piece = ReadImage(path, kIngredientNames[i], "dst");
        // Only the source picture is required; a missing piece picture neither stops the board nor
        // adds a message.
        if (!HasCells(in.source)) {
            mProblem += std::string("ingredient \"") + kIngredientNames[i] + "\" has no source picture; ";
            mPlayable = false;
        }
    }
    wrongImage = ReadImage(path, "main", "wrong");
    mainX = float(ReadInt(path, "main", "x"));
    mainY = float(ReadInt(path, "main", "y"));
    step = float(ReadInt(path, "main", "step"));
    backX = ReadInt(path, "back", "x");
    backY = ReadInt(path, "back", "y");
    backImage = ReadImage(path, "back", "image");
    stickX = ReadInt(path, "stick", "x");
    stickY = ReadInt(path, "stick", "y");
    stickImage = ReadImage(path, "stick", "image");
    wishX = ReadInt(path, "wish", "x");
    wishY = ReadInt(path, "wish", "y");
    wishImage = ReadImage(path, "wish", "image");
    // Read without the position limit so that a huge number is clamped to kMaxPieces: 200000
    // becomes 8, whereas ReadInt would make it 0 and the clamp then 1. A num of 0 becomes 1.
    const int num = IniReadInt(path, "task", "num");
    taskCount = num < 1 ? 1 : (num > kMaxPieces ? kMaxPieces : num);
    if (taskCount != num)
        mProblem += "[task] num " + std::to_string(num) + " is taken as " + std::to_string(taskCount) + "; ";
    taskX = float(ReadInt(path, "task", "x"));
    taskY = float(ReadInt(path, "task", "y"));
    const float scale = IniReadFloat(path, "task", "scale");
    // A scale of zero, below zero, above 16 or not finite falls back to 1, not to the nearest
    // bound: 20 gives 1, and 16 stays 16.
    taskScale = std::isfinite(scale) && scale > 0.0f && scale <= 16.0f ? scale : 1.0f;
    if (!mProblem.empty()) platform::DebugOutput("minigame file " + path + ": " + mProblem + "\n");
}

void cShashlikProto::Unload() {
    for (cShashlikIngredient& in : ingredients) {
        cImageCache::Release(in.source);
        cImageCache::Release(in.piece);
        in.source = in.piece = nullptr;
    }
    for (MemoryImage** image : {&wrongImage, &backImage, &stickImage, &wishImage}) {
        cImageCache::Release(*image);
        *image = nullptr;
    }
}
