#pragma once
// The step-by-step making board's data ("mini_origami", also "mini_pelmen" for dumplings and
// "mini_carver" for carving): the spot pictures, the steps with their pictures and spots, and
// the centre of the row of step coins.
//
// The file: [point] point, select, wrong (pictures); [offset] x, y; step sections "0", "1", ...
// up to the first without an "image": image, image_x, image_y (top-left relative to the
// board's back, plus the offset) and spot pairs x0/y0, x1/y1, ... up to the first pair that is
// both 0 (relative to the step picture); [money] x, y.
//
// A board that could not end is refused here with a message (Problem, IsPlayable): fewer than
// two steps, or spots without a spot picture to click. The last step is the finished work: spots written on it are dropped (it is never
// clicked). Steps and spots beyond their limits are cut off, also with a message.
// Thread rule: built on the loading thread, then main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "game/proto/cGenericProto.h"

class MemoryImage;

struct cOrigamiSpot {
    int32_t x = 0, y = 0;
};

struct cOrigamiStep {
    int32_t x = 0, y = 0;
    MemoryImage* image = nullptr;
    std::vector<cOrigamiSpot> spots;
};

class cOrigamiProto : public cGenericProto {
public:
    static constexpr int32_t kMaxSteps = 16;
    static constexpr int32_t kMaxSpots = 16;
    // Positions beyond this (or not numbers) are read as 0.
    static constexpr int32_t kPositionLimit = 100000;

    ~cOrigamiProto() override;
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    void Unload() override;

    // Whether the board can be played to its end.
    bool IsPlayable() const { return mPlayable; }
    // What was wrong with the file, empty when nothing.
    const std::string& Problem() const { return mProblem; }
    // The path as the prototype list gives it, lower-cased (which event the tutorial gets).
    const std::string& LowerPath() const { return mLowerPath; }

    MemoryImage* pointImage = nullptr;
    MemoryImage* selectImage = nullptr;
    MemoryImage* wrongImage = nullptr;
    std::vector<cOrigamiStep> steps;
    float moneyX = 0.0f, moneyY = 0.0f;

private:
    bool mPlayable = false;
    std::string mProblem;
    std::string mLowerPath;
};
