#pragma once
// One frame animation as an INI section gives it: a vertical strip of cells from the image
// cache, its timing, where the picture sits relative to its object, a bounding box and a
// five-point placement polygon. Thread rule: loaded on the loading thread with its prototype,
// then main thread only.
#include <cstdint>
#include <string>

#include "gui/math/Vector2.h"

class MemoryImage;

struct Int16Pair {
    int16_t x = 0;
    int16_t y = 0;
};

class cAnimDef {
public:
    static constexpr int kPolygonPoints = 5;

    // A definition holds one use of its image: copies would give it back twice. A moved-from
    // definition holds none. The image is given back by ReleaseImage (the owner's unload).
    cAnimDef() = default;
    cAnimDef(const cAnimDef&) = delete;
    cAnimDef& operator=(const cAnimDef&) = delete;
    cAnimDef(cAnimDef&& other) noexcept;
    cAnimDef& operator=(cAnimDef&& other) noexcept;

    uint16_t frames = 0;
    uint16_t duration = 0;  // ticks of 10 ms for one pass through all frames
    MemoryImage* image = nullptr;  // one holder of the image cache's entry
    Int16Pair spriteOffset;
    Int16Pair flipOffset;
    Int16Pair boxPos;
    Int16Pair boxSize;
    uint8_t reverse = 0;
    Vector2 polygon[kPolygonPoints];

    // Reads the section's keys: name, frames, time, bbx, bby, bbxs, bbys, sprx, spry,
    // flip_dx, flip_dy, reverse (an empty or missing value takes the same key of the section
    // "default", else 0) and bx0..bx4, by0..by4 (no fall-back). A missing or empty "name"
    // leaves no image. An image held before is given back first.
    void LoadFromIni(const std::string& file, const std::string& section);
    // Loads entry i of `defs` from the section "<customer action i>_<suffix>"; nothing for an
    // index outside the action names.
    static void LoadForAction(cAnimDef* defs, const std::string& file, const std::string& suffix,
                              int i);
    // Hands the image back to the image cache.
    void ReleaseImage();

    int32_t CellWidth() const;
    int32_t CellHeight() const;
};

// The customers' action names, by index (the section names of their animations).
inline constexpr int kCustomerActionCount = 28;
extern const char* const CustomerActionNames[kCustomerActionCount];
