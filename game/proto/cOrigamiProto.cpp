/*
 * Reads a step-by-step board from an INI file and decides whether it can be played to its end.
 * Load empties the object, collects steps and their spots up to fixed limits, drops the spots of
 * the last step and then sets mPlayable. Problems gather in mProblem and go out as one debug
 * message. Unload marks the board unplayable but leaves mProblem, so the text can still be asked
 * for.
 */
#include "game/proto/cOrigamiProto.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniRead.h"
#include "platform/DebugOutput.h"

namespace {

// A value outside the limit becomes 0, not the limit: -100000 is kept, 100001 turns into 0.
int32_t ReadPosition(const std::string& path, const std::string& section, const std::string& key) {
    const int value = IniReadInt(path, section, key);
    return std::abs(value) <= cOrigamiProto::kPositionLimit ? value : 0;
}

float ReadCoordinate(const std::string& path, const std::string& section, const char* key) {
    const float value = IniReadFloat(path, section, key);
    return std::isfinite(value) && std::fabs(value) <= float(cOrigamiProto::kPositionLimit) ? value : 0.0f;
}

}  // namespace

cOrigamiProto::~cOrigamiProto() { Unload(); }

void cOrigamiProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    Unload();
    mProblem.clear();
    mLowerPath = path;
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char outside ASCII can give.
    std::transform(mLowerPath.begin(), mLowerPath.end(), mLowerPath.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });

    pointImage = cImageCache::GetImage(IniReadString(path, "point", "point"));
    selectImage = cImageCache::GetImage(IniReadString(path, "point", "select"));
    wrongImage = cImageCache::GetImage(IniReadString(path, "point", "wrong"));
    const int32_t offsetX = ReadPosition(path, "offset", "x");
    const int32_t offsetY = ReadPosition(path, "offset", "y");
    moneyX = ReadCoordinate(path, "money", "x");
    moneyY = ReadCoordinate(path, "money", "y");

    for (int32_t index = 0;; ++index) {
        const std::string section = std::to_string(index);
        const std::string image = IniReadString(path, section, "image");
        if (image.empty()) break;
        if (index == kMaxSteps) {
            mProblem += "more than " + std::to_string(kMaxSteps) + " steps: the rest are left out; ";
            break;
        }
        cOrigamiStep step;
        step.x = ReadPosition(path, section, "image_x") + offsetX;
        step.y = ReadPosition(path, section, "image_y") + offsetY;
        step.image = cImageCache::GetImage(image);
        for (int32_t s = 0;; ++s) {
            const int32_t x = ReadPosition(path, section, "x" + std::to_string(s));
            const int32_t y = ReadPosition(path, section, "y" + std::to_string(s));
            // Coordinates rejected by ReadPosition count as 0 as well, so a pair such as 200000, 0
            // also ends the list.
            if (x == 0 && y == 0) break;
            if (s == kMaxSpots) {
                mProblem += "step " + section + " has more than " + std::to_string(kMaxSpots) + " spots; ";
                break;
            }
            step.spots.push_back({x, y});
        }
        steps.push_back(std::move(step));
    }
    // Done before the search for spots, so a spot on the finished work cannot make a spot picture
    // necessary. A lone step keeps its spots, but that board is refused anyway.
    if (steps.size() >= 2 && !steps.back().spots.empty()) {
        // The finished work is shown, never clicked: spots on it could never be taken away.
        mProblem += "the last step (the finished work) has spots: they are left out; ";
        steps.back().spots.clear();
    }
    bool anySpot = false;
    for (const cOrigamiStep& step : steps) anySpot = anySpot || !step.spots.empty();
    const bool clickable = pointImage != nullptr && pointImage->GetCellWidth() > 0 && pointImage->GetCellHeight() > 0;
    // Three steps without spots can be played with no spot picture; a single spot on the first
    // step requires one whose cells have a size.
    mPlayable = steps.size() >= 2 && (clickable || !anySpot);
    if (steps.size() < 2) mProblem += "fewer than two steps: the board cannot be played; ";
    else if (!mPlayable) mProblem += "spots without a spot picture to click: the board cannot be played; ";
    if (!mProblem.empty()) platform::DebugOutput("minigame file " + path + ": " + mProblem + "\n");
}

void cOrigamiProto::Unload() {
    mPlayable = false;
    for (MemoryImage** image : {&pointImage, &selectImage, &wrongImage}) {
        cImageCache::Release(*image);
        *image = nullptr;
    }
    // The steps hold their pictures as plain pointers, so clearing the list alone would not give
    // them back.
    for (cOrigamiStep& step : steps) cImageCache::Release(step.image);
    steps.clear();
}
