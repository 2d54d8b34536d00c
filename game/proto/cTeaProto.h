#pragma once
// The tea board's data ("mini_tea"): four groups of choices (tea, addition, sugar, spoon) with
// their pictures and silhouettes, the wanted choice of each group, the arc the choices stand
// on, the teapot and the fill picture that shows how far the order has got.
// Thread rule: built on the loading thread, then main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/proto/cGenericProto.h"

class MemoryImage;

// One choice of a group, in file order.
struct cTeaChoice {
    int32_t index = 0;
    MemoryImage* image = nullptr;
    MemoryImage* shadow = nullptr;
};

class cTeaProto : public cGenericProto {
public:
    static constexpr int32_t kGroups = 4;
    // Section names of the groups, in the order they are asked.
    static constexpr const char* kGroupNames[kGroups] = {"tea", "dobavka", "sugar", "spoon"};
    // A group holds at most this many choices ("image0" .. "image9").
    static constexpr int32_t kMaxChoices = 10;
    // The fill picture's cells: one per group.
    static constexpr int32_t kFillCells = 4;
    // Positions and radii beyond this (or not numbers) are taken as 0.
    static constexpr float kLimit = 100000.0f;

    ~cTeaProto() override;
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    void Unload() override;
    // Whether the board can be played to its end: every group has choices and its wanted
    // choice exists with a picture to click. When not, `problem` says why.
    bool IsPlayable(std::string* problem = nullptr) const;

    std::array<std::vector<cTeaChoice>, kGroups> groups;
    float radiusH = 0.0f, radiusV = 0.0f;
    float x = 0.0f, y = 0.0f;
    std::array<int32_t, kGroups> formula{};
    MemoryImage* wrong = nullptr;
    int32_t teapotX = 0, teapotY = 0;
    MemoryImage* teapot = nullptr;
    int32_t fillX = 0, fillY = 0;
    MemoryImage* fill = nullptr;
    int32_t r = 0, g = 0, b = 0;
};
