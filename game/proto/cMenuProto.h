#pragma once
// The menu board's layout data ("mini_menu"): where the column of dishes stands, how far apart
// the dishes are, how they scale when hovered or pressed, and the plate and cook pictures.
// Thread rule: built on the loading thread, then main thread only.
#include "game/proto/cGenericProto.h"

class MemoryImage;

class cMenuProto : public cGenericProto {
public:
    static constexpr const char* kRedPlate = "DATA\\MINI\\MENU\\menu_red.tga";
    static constexpr const char* kYellowPlate = "DATA\\MINI\\MENU\\menu_yellow.tga";
    static constexpr const char* kGreenPlate = "DATA\\MINI\\MENU\\menu_green.tga";
    static constexpr const char* kCookIcon = "DATA\\MINI\\MENU\\cook.tga";
    // The four, in the order Load fetches them.
    static constexpr const char* kPictures[] = {kRedPlate, kYellowPlate, kGreenPlate, kCookIcon};
    // Values beyond this (or not numbers) are taken as 0: they could only hide the board.
    static constexpr float kLimit = 100000.0f;

    ~cMenuProto() override;
    // Section "main": x, y, step_y, offset_y, star_offset_x, normal_scale, select_scale,
    // press_scale, food_scale, press_x, press_y, shad_x, shad_y (0 when missing); the four
    // fixed pictures (the cook icon has two cells: cooking stars given, none).
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    void Unload() override;
    // Whether a dish can be clicked at all: the idle plate exists and the idle scale is above 0.
    bool IsPlayable() const;

    float x = 0.0f, y = 0.0f;
    float stepY = 0.0f;
    float offsetY = 0.0f;
    float starOffsetX = 0.0f;
    float normalScale = 0.0f, selectScale = 0.0f, pressScale = 0.0f;
    float foodScale = 0.0f;
    float pressX = 0.0f, pressY = 0.0f;
    float shadowX = 0.0f, shadowY = 0.0f;
    MemoryImage* plateRed = nullptr;
    MemoryImage* plateYellow = nullptr;
    MemoryImage* plateGreen = nullptr;
    MemoryImage* cookIcon = nullptr;
};
