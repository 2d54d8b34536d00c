#pragma once
// The karaoke board's data ("mini_karaoke"): the disk picture, how fast it turns at first and
// how long it takes to stop, where it stands and how large it is, and for each of its four
// quarter sectors the pictures laid over it when the sector is hit and wanted ("right"),
// under the pointer ("active") or hit and not wanted ("wrong").
// Thread rule: built on the loading thread, then main thread only.
#include <array>
#include <cstdint>

#include "game/proto/cGenericProto.h"

class MemoryImage;

class cKaraokeProto : public cGenericProto {
public:
    static constexpr int32_t kSectors = 4;
    // Shorter turns and spin times are taken as these: one turn must last at least one update
    // and the slowing down divides by the spin time.
    static constexpr int32_t kMinPeriod = 10;
    static constexpr int32_t kMinTime = 10;

    ~cKaraokeProto() override;
    // [param] disk, period, time, x, y, radius; [sector0]..[sector3] right, active, wrong.
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    void Unload() override;
    // Whether a sector can be hit at all (the disk has a radius).
    bool IsPlayable() const { return radius > 0.0f; }

    MemoryImage* disk = nullptr;
    int32_t period = kMinPeriod;  // ms of one turn at full speed
    int32_t time = kMinTime;      // ms until the disk stands still
    float x = 0.0f, y = 0.0f, radius = 0.0f;
    std::array<MemoryImage*, kSectors> right{};
    std::array<MemoryImage*, kSectors> active{};
    std::array<MemoryImage*, kSectors> wrong{};
};
