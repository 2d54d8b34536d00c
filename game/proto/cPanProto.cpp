/*
 * Reads one minigame board from an ini file into public fields and holds its pictures until
 * Unload. Load gives up the previous pictures, clears the old message and then reads section by
 * section; numbers pass through two local readers that put 0 in place of unusable values. A
 * topping whose picture has no cells adds to mProblem, and that text alone decides IsPlayable, so
 * a mere warning must not be written into it.
 */
#include "game/proto/cPanProto.h"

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

int32_t ReadInt(const std::string& path, const char* section, const char* key) {
    const int value = IniReadInt(path, section, key);
    return std::abs(value) <= cPanProto::kPositionLimit ? value : 0;
}

float ReadFloat(const std::string& path, const char* section, const char* key) {
    const float value = IniReadFloat(path, section, key);
    return std::isfinite(value) && std::fabs(value) <= float(cPanProto::kPositionLimit) ? value : 0.0f;
}

}  // namespace

// During destruction this call resolves to this class's Unload; the base destructor could no
// longer reach it.
cPanProto::~cPanProto() { Unload(); }

void cPanProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    // Has to come before the reads below, which overwrite the image pointers and would lose the
    // pictures still held.
    Unload();
    mProblem.clear();
    for (int32_t i = 0; i < kToppings; ++i) {
        cPanToppingKind& kind = toppings[size_t(i)];
        kind.index = i;
        kind.image = ReadImage(path, kToppingNames[i], "image");
        kind.small = ReadImage(path, kToppingNames[i], "small");
        // The loop goes on after a bad topping, so one message names them all. A missing small
        // picture is not reported.
        if (!HasCells(kind.image)) mProblem += std::string("topping \"") + kToppingNames[i] + "\" has no picture; ";
    }
    pancakeX = ReadInt(path, "pancake", "x");
    pancakeY = ReadInt(path, "pancake", "y");
    pancakeImage = ReadImage(path, "pancake", "image");
    x = ReadFloat(path, "main", "x");
    y = ReadFloat(path, "main", "y");
    radius = ReadFloat(path, "main", "radius");
    storeX = ReadFloat(path, "main", "store_x");
    storeY = ReadFloat(path, "main", "store_y");
    step = ReadFloat(path, "main", "step");
    wrongImage = ReadImage(path, "main", "wrong");
    finalX = ReadInt(path, "final", "x");
    finalY = ReadInt(path, "final", "y");
    finalImage = ReadImage(path, "final", "image");
    if (!mProblem.empty()) platform::DebugOutput("minigame file " + path + ": " + mProblem + "\n");
}

void cPanProto::Unload() {
    for (cPanToppingKind& kind : toppings) {
        cImageCache::Release(kind.image);
        cImageCache::Release(kind.small);
        kind.image = kind.small = nullptr;
    }
    for (MemoryImage** image : {&pancakeImage, &finalImage, &wrongImage}) {
        cImageCache::Release(*image);
        *image = nullptr;
    }
}
