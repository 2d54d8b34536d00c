/*
 * Reads the cookies board from its ini file, holds its pictures from the image cache and decides
 * whether the five cutters can be clicked. Load gives earlier pictures back, fills the fields and
 * then runs IsPlayable, which needs the cutters' pictures and positions in place. That check
 * builds click areas with CutterBox and tests them in shape order with IsCovered. A failed check
 * is reported but leaves the data loaded.
 */
#include "game/proto/cCookiesProto.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/proto/MinigameData.h"
#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniRead.h"

namespace md = minigame_data;

namespace {

// Whether every point of the box lies in one of the others: the box is cut along the others'
// edges and each piece's corner is tested.
bool IsCovered(const cCookiesProto::Box& box, const std::vector<cCookiesProto::Box>& others) {
    // The cut lines start with the box's own edges, and just the edges strictly inside it are
    // added. A box from 0 to 10 with another from 4 to 20 is cut at 0, 4 and 10.
    std::vector<int32_t> xs = {box.left, box.right}, ys = {box.top, box.bottom};
    for (const cCookiesProto::Box& o : others) {
        for (int32_t x : {o.left, o.right})
            if (x > box.left && x < box.right) xs.push_back(x);
        for (int32_t y : {o.top, o.bottom})
            if (y > box.top && y < box.bottom) ys.push_back(y);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            // Two boxes sharing an edge add the same cut twice, which gives a piece of no size; it
            // has no points to cover.
            if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1]) continue;
            // One corner can speak for its whole piece because no edge runs through the piece and
            // Contains includes the left and top edges. For a box 0..10 wide, others at 0..6 and
            // 7..10 of full height leave the corner at 6 uncovered.
            const bool inside = std::any_of(others.begin(), others.end(),
                                            [&](const cCookiesProto::Box& o) { return o.Contains(xs[i], ys[j]); });
            if (!inside) return false;
        }
    // A box without width or height also ends here and counts as covered.
    return true;
}

}  // namespace

cCookiesProto::~cCookiesProto() { Unload(); }

void cCookiesProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    Unload();
    menuX = md::ReadPosition(path, "menu", "x");
    menuY = md::ReadPosition(path, "menu", "y");
    menuStep = md::ReadPosition(path, "menu", "step");
    for (int32_t i = 0; i < kShapes; ++i) {
        const char* section = kShapeSections[i];
        cCookieShape& shape = shapes[size_t(i)];
        shape.form = md::ReadImage(path, section, "form");
        shape.body = md::ReadImage(path, section, "body");
        shape.hole = md::ReadImage(path, section, "hole");
        shape.x = md::ReadPosition(path, section, "x");
        shape.y = md::ReadPosition(path, section, "y");
    }
    wrong = md::ReadImage(path, "main", "wrong");
    baseX = md::ReadPosition(path, "base", "x");
    baseY = md::ReadPosition(path, "base", "y");
    baseImage = md::ReadImage(path, "base", "image");
    wishX = md::ReadPosition(path, "wish", "x");
    wishY = md::ReadPosition(path, "wish", "y");
    wishImage = md::ReadImage(path, "wish", "image");
    taskX = md::ReadPosition(path, "task", "x");
    taskY = md::ReadPosition(path, "task", "y");
    // No wanted shape would end the game at once; more than five cannot be told apart.
    const int32_t wanted = IniReadInt(path, "task", "num");
    taskCount = md::ReadInt(path, "task", "num", 1, kShapes);
    // The unbounded value was read separately so that a changed count can be reported with both
    // numbers.
    if (taskCount != wanted)
        md::Report(GetName(), "[task] num=" + std::to_string(wanted) + " taken as " + std::to_string(taskCount));
    taskScale = md::ReadFloat(path, "task", "scale", 100.0f);
    if (!IsPlayable())
        md::Report(GetName(), "a cutter has no picture or lies under another one; the board will not open");
}

void cCookiesProto::Unload() {
    // The loops go through the addresses of the fields, so that the fields themselves become null
    // and a later Unload does not release them again.
    for (cCookieShape& shape : shapes)
        for (MemoryImage** image : {&shape.form, &shape.body, &shape.hole}) {
            cImageCache::Release(*image);
            *image = nullptr;
        }
    for (MemoryImage** image : {&wrong, &baseImage, &wishImage}) {
        cImageCache::Release(*image);
        *image = nullptr;
    }
}

// The integer half and the float half differ by 0.5 for odd sizes, and lround takes halves away
// from zero. With x = 10 and width 101, left is 10 + 50 - 50.5 = 9.5, so 10, and right is 110.5,
// so 111. An even width starts exactly at x. Without a picture the box is empty.
cCookiesProto::Box cCookiesProto::CutterBox(int32_t shape) const {
    const MemoryImage* form = shapes[size_t(shape)].form;
    if (form == nullptr) return {};
    const int32_t width = form->GetCellWidth(), height = form->GetCellHeight();
    const float left = float(shapes[size_t(shape)].x) + float(width / 2) - float(width) / 2.0f;
    const float top = float(shapes[size_t(shape)].y) + float(height / 2) - float(height) / 2.0f;
    return {int32_t(std::lround(left)), int32_t(std::lround(top)), int32_t(std::lround(left + float(width))),
            int32_t(std::lround(top + float(height)))};
}

// Only earlier cutters can hide one, so a large cutter may lie over a smaller one that comes
// before it, but of two equal boxes the second fails. Several earlier cutters can also cover one
// together.
bool cCookiesProto::IsPlayable() const {
    std::vector<Box> earlier;
    for (int32_t i = 0; i < kShapes; ++i) {
        if (!md::HasCells(shapes[size_t(i)].form)) return false;
        const Box box = CutterBox(i);
        if (IsCovered(box, earlier)) return false;
        earlier.push_back(box);
    }
    return true;
}
