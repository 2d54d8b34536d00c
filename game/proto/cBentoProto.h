#pragma once
// The bento board's data ("mini_bento0", ...): twelve foods, each fitting one of three cell
// shapes (upright, lying, square); the box with its cells in the order they are filled; the
// mat the pieces lie on and the gap between them; the mark of a wrong click.
// Thread rule: built on the loading thread, then main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/proto/cGenericProto.h"

class MemoryImage;

struct cBentoFood {
    int32_t id = 0;
    MemoryImage* image = nullptr;
    int32_t shape = 0;
};

// A cell of the box, relative to the box's corner.
struct cBentoField {
    int32_t x = 0, y = 0;
    int32_t shape = 0;
};

class cBentoProto : public cGenericProto {
public:
    static constexpr int32_t kFoods = 12;
    static constexpr const char* kFoodNames[kFoods] = {"carrot", "corn0",   "corn1",   "cutlet",  "egg",   "fish_rose",
                                                       "panda",  "pinguin", "sausage", "susi0",   "susi1", "tomato"};
    enum Shape : int32_t { kUpright = 0, kLying = 1, kSquare = 2, kShapes = 3 };
    static constexpr const char* kShapeNames[kShapes] = {"vert", "hor", "box"};
    // A box holds at most this many cells ("field0" .. "field31").
    static constexpr int32_t kMaxFields = 32;
    // Positions and gaps beyond this are taken as 0.
    static constexpr int32_t kLimit = 100000;

    ~cBentoProto() override;
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    void Unload() override;
    // Whether the box can be filled: it has cells, and every cell's shape has a food with a
    // picture to click. When not, `problem` says why.
    bool IsPlayable(std::string* problem = nullptr) const;
    // Whether the food can lie on the mat (it has a picture).
    static bool IsUsable(const cBentoFood& food);
    // "vert", "hor" or "box"; anything else is upright.
    static int32_t ShapeOf(const std::string& name);

    std::array<cBentoFood, kFoods> foods;
    std::array<MemoryImage*, kShapes> shapeImages{};
    int32_t boxX = 0, boxY = 0;
    MemoryImage* boxImage = nullptr;
    int32_t mattX = 0, mattY = 0;
    MemoryImage* mattImage = nullptr;
    int32_t mattCentreX = 0, mattCentreY = 0;
    int32_t step = 0;
    MemoryImage* wrongImage = nullptr;
    std::vector<cBentoField> fields;
};
