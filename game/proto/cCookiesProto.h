#pragma once
// The cookies board's data ("mini_cookies"): the dough sheet, the five cutters on it (anchor,
// fish, octopus, shell, star) with the cookie each cuts and the hole it leaves, the column
// where cut cookies stack, the speech area and row of the wanted shapes, and the mark of a
// wrong click.
// Thread rule: built on the loading thread, then main thread only.
#include <array>
#include <cstdint>

#include "game/proto/cGenericProto.h"

class MemoryImage;

struct cCookieShape {
    MemoryImage* form = nullptr;  // the cutter on the sheet
    MemoryImage* body = nullptr;  // the cut cookie
    MemoryImage* hole = nullptr;  // what stays in the dough
    int32_t x = 0, y = 0;         // top-left of the cutter
};

class cCookiesProto : public cGenericProto {
public:
    static constexpr int32_t kShapes = 5;
    static constexpr const char* kShapeSections[kShapes] = {"anchor", "fish", "octopus", "shell", "star"};

    ~cCookiesProto() override;
    // [menu] x, y, step; the shape sections' form, body, hole, x, y; [main] wrong; [base] x, y,
    // image; [wish] x, y, image; [task] x, y, num (1..5), scale.
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    void Unload() override;
    // Every cutter can be clicked: its picture exists and no cutter before it in shape order
    // covers it whole (the first cutter under the pointer takes the click). A wanted cutter
    // that cannot be clicked would hold the customer for ever.
    bool IsPlayable() const;

    // Where a cutter on the dough takes clicks: [left, right) x [top, bottom), its picture
    // round its centre (x + width / 2, y + height / 2).
    struct Box {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        bool Contains(int32_t px, int32_t py) const { return left <= px && px < right && top <= py && py < bottom; }
    };
    Box CutterBox(int32_t shape) const;

    int32_t menuX = 0, menuY = 0, menuStep = 0;
    std::array<cCookieShape, kShapes> shapes;
    MemoryImage* wrong = nullptr;
    int32_t baseX = 0, baseY = 0;
    MemoryImage* baseImage = nullptr;
    int32_t wishX = 0, wishY = 0;
    MemoryImage* wishImage = nullptr;
    int32_t taskX = 0, taskY = 0;
    int32_t taskCount = 1;
    float taskScale = 1.0f;
};
