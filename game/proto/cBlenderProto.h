#pragma once
// The blender board's data ("mini_blender0", ...): the recipe of fruits to put in, the two
// columns of items (the recipe's fruits and junk to fill the columns up), the blender the items
// fly into, where the small icons of the fruits already in stack up, and the finished drink.
// Thread rule: built on the loading thread, then main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/proto/cGenericProto.h"

class MemoryImage;

struct cBlenderItem {
    MemoryImage* image = nullptr;
    MemoryImage* small = nullptr;
};

class cBlenderProto : public cGenericProto {
public:
    static constexpr int32_t kItems = 9;
    // Fruits 0..5, junk 6..8.
    static constexpr const char* kItemNames[kItems] = {"apple", "banana", "kiwi", "raspberry", "paer",
                                                       "pinapple", "bone", "cheese", "fish"};
    static constexpr int32_t kFirstJunk = 6;
    // At most this many items stand beside the blender (recipe and junk together).
    static constexpr int32_t kMaxElements = 24;
    // Positions and spacings beyond this (or not numbers) are taken as 0.
    static constexpr float kLimit = 100000.0f;

    ~cBlenderProto() override;
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    void Unload() override;
    // Whether the drink can be finished: the recipe is not empty and each of its items has a
    // picture to click. When not, `problem` says why.
    bool IsPlayable(std::string* problem = nullptr) const;
    static bool IsFruit(int32_t item) { return item >= 0 && item < kFirstJunk; }
    bool InRecipe(int32_t item) const;

    float leftX = 0.0f, leftY = 0.0f, rightX = 0.0f, rightY = 0.0f;
    float step = 0.0f;
    // Items in the left column, 0 .. elementCount.
    int32_t columnCount = 0;
    std::array<cBlenderItem, kItems> fruits;
    std::vector<int32_t> recipe;
    // Items beside the blender, at least the recipe's size and at most kMaxElements.
    int32_t elementCount = 0;
    float blenderX = 0.0f, blenderY = 0.0f;
    int32_t finalX = 0, finalY = 0;
    MemoryImage* finalImage = nullptr;
    MemoryImage* wrongImage = nullptr;
    int32_t backX = 0, backY = 0;
    MemoryImage* backImage = nullptr;
    int32_t frontX = 0, frontY = 0;
    MemoryImage* frontImage = nullptr;
    float smallStep = 0.0f;
};
