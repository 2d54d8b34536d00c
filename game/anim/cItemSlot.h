#pragma once
// Named points that prototypes and maps attach to objects: a way point with its drawing level
// and flags, and an item prototype's link slot (where a customer sits, the waiter stands or a
// plate goes) with the way points that lead into it. Thread rule: loaded on the loading thread
// with its prototype, then main thread only.
#include <cstdint>
#include <string>
#include <vector>

class cCharacter;
class cGenericProto;
class cObject;

struct cLinkPoint {
    float x = 0.0f;
    float y = 0.0f;
    int32_t level = 0;
    uint8_t window = 0;
    uint8_t noDraw = 0;
    uint8_t valid = 0;

    // Keys "<prefix>_x", "_y", "_level", "_window", "_no_draw" of the section; false (nothing
    // read) when "<prefix>_x" is missing.
    bool LoadFromIni(const std::string& file, const std::string& section,
                     const std::string& prefix);
};

enum SlotKind : int32_t {
    kSlotNone = 0,
    kSlotCustomer = 1,
    kSlotFoot = 2,
    kSlotWaiter = 3,
    kSlotWalk = 4,
};

// The kind a slot's name gives by its prefix (case-sensitive): "foot", "customer", "waiter",
// "walk", else none.
SlotKind SlotKindOfName(const std::string& name);

class cItemSlot {
public:
    SlotKind kind = kSlotNone;
    int32_t index = 0;
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    int32_t flipX = 0;
    int32_t level = 0;
    int32_t selectLevel = 0;
    int32_t noDraw = 0;
    std::vector<cLinkPoint> wayPoints;
    // The prototype the slot belongs to (set by its loader), or null.
    const cGenericProto* owner = nullptr;

    // Keys x, y, flip_x, level, select_level, no_draw of the section, then the way points
    // "way0", "way1", ... while they exist.
    void LoadFromIni(const std::string& file, const std::string& section,
                     const std::string& slotName, int32_t slotIndex);
    // Puts the character (or any object: a table's chairs and plates) into the slot of its
    // owner: position (owner + x, y), mirror, level, owner drawing and pick priority. Nothing
    // without a slot or character.
    static void PlaceCharacter(const cItemSlot* slot, cObject* owner, cObject* character);

    // Way points a slot may carry: more are ignored (a hostile file must not grow the list
    // without end).
    static constexpr int kMaxWayPoints = 256;
};
