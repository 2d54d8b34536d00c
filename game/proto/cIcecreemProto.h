#pragma once
// The ice cream board's data ("mini_icecreem"): four stations of the colours brown, red,
// yellow and green (each with its icon, scoop picture, place and band on the bar), the
// station's parts (back, cone, scoop and icon places, the three-state button), the thought
// cloud, the bar and the swinging arrow with its period.
// Thread rule: built on the loading thread, then main thread only.
#include <array>
#include <cstdint>

#include "game/proto/cGenericProto.h"

class MemoryImage;

struct cIceColour {
    MemoryImage* icon = nullptr;
    MemoryImage* ball = nullptr;
    float x = 0.0f, y = 0.0f;  // top-left of the colour's station
    int32_t pos = 0;           // upper end of the colour's band, pixels from the bar's left end
};

class cIcecreemProto : public cGenericProto {
public:
    static constexpr int32_t kColours = 4;
    static constexpr const char* kColourSections[kColours] = {"brown", "red", "yellow", "green"};
    // Cells of the station's button: idle, lit, pressed.
    static constexpr int32_t kButtonCells = 3;
    // A shorter swing (a period of 0 or less would divide by zero) is taken as this.
    static constexpr int32_t kMinArrowPeriod = 10;

    ~cIcecreemProto() override;
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    // Gives back every picture.
    void Unload() override;

    std::array<cIceColour, kColours> colours;
    MemoryImage* back = nullptr;
    MemoryImage* shell = nullptr;
    float shellX = 0.0f, shellY = 0.0f;
    float ballX = 0.0f, ballY = 0.0f;
    float iconX = 0.0f, iconY = 0.0f;
    MemoryImage* button = nullptr;
    float buttonX = 0.0f, buttonY = 0.0f;
    MemoryImage* cloud = nullptr;
    float cloudX = 0.0f, cloudY = 0.0f, cloudCx = 0.0f, cloudCy = 0.0f;
    MemoryImage* bar = nullptr;
    float barX = 0.0f, barY = 0.0f, barCx = 0.0f, barCy = 0.0f;
    MemoryImage* arrow = nullptr;
    int32_t arrowPeriod = kMinArrowPeriod;  // ms of one swing there and back
};
