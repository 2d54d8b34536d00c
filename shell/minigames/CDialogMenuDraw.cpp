// Menu board: plates, shadows, dish pictures and cook icons.
#include "game/proto/cMenuProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/util/GameUtils.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/minigames/BoardPictures.h"
#include "shell/minigames/CDialogMenu.h"
#include "shell/minigames/MinigameLinks.h"

using namespace board_pictures;

namespace {

// Columns [from, to) of the image's first cell, in their scaled place of the centred picture.
void DrawColumns(Graphics* g, MemoryImage* image, float cx, float cy, float scale, int32_t from, int32_t to,
                 const RgbaColor& colour) {
    // An empty range is normal: at the start of cooking the green strip can have no columns yet.
    if (image == nullptr || to <= from) return;
    const float w = float(image->GetCellWidth()), h = float(image->GetCellHeight());
    // Measured from the whole picture, not the strip, so that two strips of equally sized images
    // meet without a gap. Width 100, scale 0.5 and cx 200 give left 175, and columns 40 to 100
    // then cover 195 to 225.
    const float left = cx - w * scale / 2.0f, top = cy - h * scale / 2.0f;
    const QuadPoint quad[4] = {{left + float(from) * scale, top},
                               {left + float(to) * scale, top},
                               {left + float(to) * scale, top + h * scale},
                               {left + float(from) * scale, top + h * scale}};
    const RgbaColor colours[4] = {colour, colour, colour, colour};
    // The source columns are in unscaled image pixels; only the quad carries the scale.
    DrawImageQuadPart(g, image, quad, colours, false, false, 0, float(from), 0.0f, float(to), h);
}

}  // namespace

void CDialogMenu::DrawGame(Graphics* g) {
    // Comes before the draw state is set, so that nothing it leaves behind affects the plates.
    DrawCustomers(g);
    const int32_t alpha = DialogAlpha();
    g->SetDrawMode(0);
    g->SetTintImages(true);
    g->SetColor(RgbaColor(255, 255, 255, alpha));
    if (mMenuProto != nullptr)
        for (const cMenuEntry& entry : mEntries) DrawEntry(g, entry, alpha);
    DrawResult(g, alpha);
    g->SetTintImages(false);
}

void CDialogMenu::DrawEntry(Graphics* g, const cMenuEntry& entry, int32_t alpha) const {
    const cMenuProto& p = *mMenuProto;
    // Pressed is tested first because a pressed dish is normally hovered as well.
    const float scale = entry.pressed ? p.pressScale : (entry.hovered ? p.selectScale : p.normalScale);
    float cx = entry.x, cy = entry.y;
    // Moves plate, food and cook icon together; the shadow below still starts from entry.x and
    // entry.y.
    if (entry.pressed) {
        cx += p.pressX;
        cy += p.pressY;
    }
    const RgbaColor white(255, 255, 255, alpha);

    const int32_t state = CookDishProgress(entry.index);
    if (state <= 0) {
        DrawCentred(g, p.plateRed, cx, cy, scale, white);
    } else if (state >= kDishReady) {
        DrawCentred(g, p.plateGreen, cx, cy, scale, white);
    } else if (p.plateGreen != nullptr) {
        // The green part grows from the left as cooking proceeds.
        const int32_t w = p.plateGreen->GetCellWidth();
        // State is 1 to 1023 here, so done stays below w and some yellow remains. State 512 on a
        // plate 101 wide gives 50 green columns.
        const int32_t done = state * w / kDishReady;
        DrawColumns(g, p.plateGreen, cx, cy, scale, 0, done, white);
        DrawColumns(g, p.plateYellow, cx, cy, scale, done, w, white);
    }

    MemoryImage* picture = entry.dish != nullptr ? entry.dish->image : nullptr;
    const float foodScale = p.foodScale * scale;
    // Integer division makes the shadow 31 at full alpha and 0 below alpha 8, where drawing it is
    // skipped.
    if (alpha / 8 > 0) {
        // Pressing halves the shadow's offset, so the dish seems to sink towards the board.
        const float half = entry.pressed ? 0.5f : 1.0f;
        DrawCentred(g, picture, entry.x + p.shadowX * half, entry.y + p.shadowY * half - p.offsetY, foodScale,
                    RgbaColor(0, 0, 0, alpha / 8), kModeShape);
    }
    DrawCentred(g, picture, cx, cy - p.offsetY, foodScale, white);
    // A second pass at the same place and scale, on top of the picture, marks the hovered dish.
    if (entry.hovered) DrawCentred(g, picture, cx, cy - p.offsetY, foodScale, RgbaColor(64, 64, 64, alpha), kModeShapeAdded);

    // Cell 0 when at least one portion of the dish is prepared, otherwise cell 1. The icon keeps
    // scale 1 while the plate grows or shrinks.
    DrawCentred(g, p.cookIcon, cx + p.starOffsetX, cy, 1.0f, white, 0, PreparedDishCount(entry.index) != 0 ? 0 : 1);
}
