#pragma once
// The fish tank board's data ("mini_fishtank"): a picture of each of the four kinds of fish
// (facing left) and its silhouette for the bag, the place of the bag's slot, and the ranges
// of the fish's bobbing and swimming.
// Thread rule: built on the loading thread, then main thread only.
#include <array>
#include <cstdint>

#include "game/proto/cGenericProto.h"

class MemoryImage;

class cFishtankProto : public cGenericProto {
public:
    static constexpr int32_t kKinds = 4;
    // A bob period below this would make the fish flicker (and 0 would divide by zero).
    static constexpr int32_t kMinPeriodMs = 10;
    static constexpr int32_t kMaxPeriodMs = 600000;
    // Bobbing heights and swimming speeds beyond these leave the tank at once.
    static constexpr float kMaxAmplitude = 1000.0f;
    static constexpr float kMaxSpeed = 100.0f;

    ~cFishtankProto() override;
    // [fish] image0..3; [shadow] image0..3; [spot0] x, y; [param] ampl_min, ampl_max,
    // period_min, period_max (ms, clamped to kMinPeriodMs..kMaxPeriodMs), speed_min, speed_max.
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    void Unload() override;
    // Every kind of fish has a picture: a wanted fish that cannot be clicked would hold the
    // customer for ever.
    bool IsPlayable() const;

    std::array<MemoryImage*, kKinds> fish{};
    std::array<MemoryImage*, kKinds> shadow{};
    int32_t spotX = 0, spotY = 0;
    float amplitudeMin = 0.0f, amplitudeMax = 0.0f;
    int32_t periodMin = kMinPeriodMs, periodMax = kMinPeriodMs;
    float speedMin = 0.0f, speedMax = 0.0f;
};
