/*
 * Reads one minigame board of four choice groups from an ini file, together with the wanted choice
 * of each group, and holds the pictures until Unload. Load keeps the wanted numbers as they stand
 * in the file; IsPlayable later checks them against the choices that were really read. That answer
 * is worked out afresh on each call from groups and formula, so after Unload, with the groups
 * empty, it is false. Load only prints the problem, and users of the board have to ask IsPlayable
 * themselves.
 */
#include "game/proto/cTeaProto.h"

#include <algorithm>
#include <cmath>

#include "game/proto/MinigameData.h"
#include "game/util/GameUtils.h"
#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniRead.h"
#include "platform/DebugOutput.h"

namespace {

using minigame_data::HasCells;
using minigame_data::ReadImage;

// Values that are not finite or lie beyond kLimit on either side give 0 instead of the nearest
// bound.
float ReadFloat(const std::string& path, const char* section, const char* key) {
    const float value = IniReadFloat(path, section, key);
    return std::isfinite(value) && std::fabs(value) <= cTeaProto::kLimit ? value : 0.0f;
}

int32_t ReadInt(const std::string& path, const char* section, const char* key) {
    const int32_t value = IniReadInt(path, section, key);
    return value >= -int32_t(cTeaProto::kLimit) && value <= int32_t(cTeaProto::kLimit) ? value : 0;
}

}  // namespace

cTeaProto::~cTeaProto() { Unload(); }

void cTeaProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    // The groups grow by push_back, so without this a second Load would append its choices behind
    // the old ones.
    Unload();
    for (int32_t group = 0; group < kGroups; ++group) {
        const char* section = kGroupNames[group];
        for (int32_t i = 0; i < kMaxChoices; ++i) {
            const std::string imageFile = IniReadString(path, section, "image" + std::to_string(i));
            // The first gap ends the group: with image0, image1 and image3 in the file, two
            // choices are read and image3 is ignored.
            if (imageFile.empty()) break;
            cTeaChoice choice;
            choice.index = i;
            choice.image = cImageCache::GetImage(imageFile);
            choice.shadow = ReadImage(path, section, ("shadow" + std::to_string(i)).c_str());
            // A choice is added even when its image came back null, so that a position in the
            // vector stays equal to the number in the file, which formula refers to.
            groups[size_t(group)].push_back(choice);
        }
        formula[size_t(group)] = IniReadInt(path, "formula", section);
    }
    radiusH = ReadFloat(path, "main", "radius_h");
    radiusV = ReadFloat(path, "main", "radius_v");
    x = ReadFloat(path, "main", "x");
    y = ReadFloat(path, "main", "y");
    wrong = ReadImage(path, "main", "wrong");
    // These three are clamped to the nearest end, unlike the positions: 300 becomes 255 and -5
    // becomes 0.
    r = std::clamp(IniReadInt(path, "main", "r"), 0, 255);
    g = std::clamp(IniReadInt(path, "main", "g"), 0, 255);
    b = std::clamp(IniReadInt(path, "main", "b"), 0, 255);
    teapotX = ReadInt(path, "teapot", "x");
    teapotY = ReadInt(path, "teapot", "y");
    teapot = ReadImage(path, "teapot", "image");
    fillX = ReadInt(path, "fill", "x");
    fillY = ReadInt(path, "fill", "y");
    fill = SetImageCellCount(ReadImage(path, "fill", "image"), kFillCells);

    std::string problem;
    if (!IsPlayable(&problem)) platform::DebugOutput("minigame \"" + mName + "\" (" + path + "): " + problem + "\n");
}

void cTeaProto::Unload() {
    for (std::vector<cTeaChoice>& group : groups) {
        for (cTeaChoice& choice : group) {
            cImageCache::Release(choice.image);
            cImageCache::Release(choice.shadow);
        }
        // The choices are dropped together with their released pointers, so a further Unload does
        // not release them again.
        group.clear();
    }
    for (MemoryImage** image : {&wrong, &teapot, &fill}) {
        cImageCache::Release(*image);
        *image = nullptr;
    }
}

// Stops at the first bad group, so problem describes that one only, and it is left untouched when
// the board is playable. The tests build on each other: the range check must pass before wanted
// can index choices. With three choices, 0 to 2 are accepted and 3 is refused.
bool cTeaProto::IsPlayable(std::string* problem) const {
    for (int32_t group = 0; group < kGroups; ++group) {
        const std::vector<cTeaChoice>& choices = groups[size_t(group)];
        const int32_t wanted = formula[size_t(group)];
        std::string why;
        if (choices.empty()) why = "has no choices";
        else if (wanted < 0 || wanted >= int32_t(choices.size())) why = "wants a choice it does not have";
        else if (!HasCells(choices[size_t(wanted)].image)) why = "has no picture of the wanted choice";
        if (why.empty()) continue;
        if (problem != nullptr) *problem = std::string("group \"") + kGroupNames[group] + "\" " + why;
        return false;
    }
    return true;
}
