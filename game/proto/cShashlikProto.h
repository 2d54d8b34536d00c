#pragma once
// The skewer board's data ("mini_shashlik"): four ingredients, each with its source on the
// table and its piece on the skewer; the skewer row, the background, the skewer, the wish
// bubble and how many pieces a customer asks for.
//
// The file: sections tomato, onion, peper, meat with x, y (the source's top-left), src, dst;
// [main] wrong, x, y (right end of the skewer row), step; [back], [stick], [wish] x, y, image;
// [task] num, x, y, scale.
//
// The count of wanted pieces is kept within 1..kMaxPieces (a message says when it was not):
// no pieces would leave a board that takes no click and never ends. A board whose sources have
// no pictures to click is refused here with a message (Problem, IsPlayable).
// Thread rule: built on the loading thread, then main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "game/proto/cGenericProto.h"

class MemoryImage;

struct cShashlikIngredient {
    int32_t x = 0, y = 0;
    MemoryImage* source = nullptr;
    MemoryImage* piece = nullptr;
};

class cShashlikProto : public cGenericProto {
public:
    static constexpr int32_t kIngredients = 4;
    static constexpr const char* kIngredientNames[kIngredients] = {"tomato", "onion", "peper", "meat"};
    static constexpr int32_t kMaxPieces = 8;
    // Positions beyond this (or not numbers) are read as 0.
    static constexpr int32_t kPositionLimit = 100000;

    ~cShashlikProto() override;
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    void Unload() override;

    bool IsPlayable() const { return mPlayable; }
    const std::string& Problem() const { return mProblem; }

    std::array<cShashlikIngredient, kIngredients> ingredients{};
    MemoryImage* wrongImage = nullptr;
    float mainX = 0.0f, mainY = 0.0f, step = 0.0f;
    int32_t backX = 0, backY = 0;
    MemoryImage* backImage = nullptr;
    int32_t stickX = 0, stickY = 0;
    MemoryImage* stickImage = nullptr;
    int32_t wishX = 0, wishY = 0;
    MemoryImage* wishImage = nullptr;
    int32_t taskCount = 1;
    float taskX = 0.0f, taskY = 0.0f, taskScale = 1.0f;

private:
    bool mPlayable = false;
    std::string mProblem;
};
