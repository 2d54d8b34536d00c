#pragma once
// The pancake board's data ("mini_pan"): ten toppings, each a picture for the row of offered
// toppings and a small one for its place on the pancake; the pancake, the ring its toppings
// stand on, the row below it and the finished dish.
//
// The file: sections apple, banana, butter, cheese, chocolate, ikra, jam, mushrooms, slivki,
// tomato with image and small; [pancake] x, y, image; [main] x, y, radius, store_x, store_y,
// step, wrong; [final] x, y, image.
//
// A board that could not be played to its end is refused here with a message (Problem,
// IsPlayable): a topping without a picture to click.
// Thread rule: built on the loading thread, then main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "game/proto/cGenericProto.h"

class MemoryImage;

struct cPanToppingKind {
    int32_t index = 0;
    MemoryImage* image = nullptr;
    MemoryImage* small = nullptr;
};

class cPanProto : public cGenericProto {
public:
    static constexpr int32_t kToppings = 10;
    static constexpr const char* kToppingNames[kToppings] = {"apple", "banana", "butter", "cheese", "chocolate",
                                                             "ikra",  "jam",    "mushrooms", "slivki", "tomato"};
    // Positions and sizes beyond this (or not numbers) are read as 0.
    static constexpr int32_t kPositionLimit = 100000;

    ~cPanProto() override;
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    void Unload() override;

    bool IsPlayable() const { return mProblem.empty(); }
    const std::string& Problem() const { return mProblem; }

    std::array<cPanToppingKind, kToppings> toppings{};
    int32_t pancakeX = 0, pancakeY = 0;
    MemoryImage* pancakeImage = nullptr;
    float x = 0.0f, y = 0.0f, radius = 0.0f;
    float storeX = 0.0f, storeY = 0.0f;
    float step = 0.0f;
    int32_t finalX = 0, finalY = 0;
    MemoryImage* finalImage = nullptr;
    MemoryImage* wrongImage = nullptr;

private:
    std::string mProblem;
};
