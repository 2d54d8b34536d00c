#pragma once
// The waiter's prototype: an animation set per action (move, idle0) and facing direction
// (back, left_back, left, left_front, front), each a body with an optional right hand in a
// free and a busy variant, and nine single animations (get, put and the idle sequences).
// Thread rule: built on the loading thread, then main thread only.
#include <cstdint>
#include <string>

#include "game/anim/cAnimDef.h"
#include "game/proto/cGenericProto.h"

inline constexpr int32_t kWaiterDirections = 5;
inline constexpr int32_t kWaiterSetActions = 2;
inline constexpr int32_t kWaiterSingles = 9;

// The set directions by index (section name parts).
extern const char* const WaiterDirectionNames[kWaiterDirections];
// The set actions by index: "move", "idle0".
extern const char* const WaiterSetActionNames[kWaiterSetActions];
// The singles by index (their section names), actions 2 to 10.
extern const char* const WaiterSingleNames[kWaiterSingles];

struct WaiterAnimSet {
    int32_t enabled = 0;
    cAnimDef body;
    int32_t handEnabled = 0;
    cAnimDef rightHand[2];  // 0 free, 1 busy
    Vector2 rightHandOffset;
};

class cWaiterProto : public cGenericProto {
public:
    ~cWaiterProto() override { cWaiterProto::Unload(); }

    // The ten sets (move then idle0, each direction in order), then the nine singles,
    // reporting loading progress on the way.
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    // Gives back the images of every enabled set and of the singles.
    void Unload() override;
    // Reads set (direction, action) from "<action>_<direction>" and its body, hand and hand
    // variant sections.
    void LoadAnimSet(const std::string& file, int32_t direction, int32_t action);

    WaiterAnimSet sets[kWaiterDirections][kWaiterSetActions];
    cAnimDef singles[kWaiterSingles];
};
