// Flowers board: the arrangement, the close-up at the customer and the flowers (throbbing
// when picked right, red and shaking when picked wrong).
#include <cmath>
#include <numbers>

#include "game/proto/cFlowersProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/minigames/BoardPictures.h"
#include "shell/minigames/CDialogFlowers.h"

using namespace board_pictures;

// Paints the flowers board: customers, arrangement, the close-up of the wanted flower, the flowers
// in list order and the result on top. DrawFlower turns a flower's state and timer, which the game
// update advances, into a throb, a red shake or the plain and hovered looks.
void CDialogFlowers::DrawGame(Graphics* g) {
    DrawCustomers(g);
    const int32_t alpha = DialogAlpha();
    g->SetTintImages(true);
    g->SetDrawMode(0);
    const RgbaColor white(255, 255, 255, alpha);
    if (mArrangement != nullptr) {
        DrawAt(g, mArrangement->mainImage, float(mArrangement->mainX), float(mArrangement->mainY), white);
        // mWanted stays -1 when the board has no flowers, so it is checked before it is used as an
        // index.
        if (mWanted >= 0 && size_t(mWanted) < mArrangement->flowers.size()) {
            MemoryImage* close = mArrangement->flowers[size_t(mWanted)].close;
            if (close != nullptr) {
                // Standing on the bottom of the first customer's place, in its middle.
                const int32_t centre = int32_t((mTopLeft[0].x + mBottomRight[0].x) / 2.0f);
                // With the place from x 100 to 300 and its bottom at 500, an 80 by 120 close-up is
                // drawn at 160, 380.
                const int32_t bottom = int32_t(mBottomRight[0].y);
                DrawAt(g, close, float(centre - close->GetCellWidth() / 2),
                       float(bottom - close->GetCellHeight()), white);
            }
        }
        for (const cFlowerItem& flower : mFlowers) DrawFlower(g, flower, alpha);
    }
    DrawResult(g, alpha);
    g->SetTintImages(false);
}

void CDialogFlowers::DrawFlower(Graphics* g, const cFlowerItem& flower, int32_t alpha) {
    const float x = float(flower.x), y = float(flower.y);
    const RgbaColor white(255, 255, 255, alpha);
    if (flower.state == cFlowerItem::kPickedRight) {
        const float t = float(flower.timer), span = float(cFlowerItem::kPickMs);
        // Two cosine swings that fade out: the scale is 1.2 at 0 ms, 0.85 at 125, 1.1 at 250, 0.95
        // at 375 and 1.0 at 500, so nothing jumps when the plain drawing takes over.
        const float scale = 1.0f + 0.2f * std::cos(4.0f * std::numbers::pi_v<float> * t / span) * (span - t) / span;
        DrawCentred(g, flower.image, x, y, scale, scale, white);
    } else if (flower.state == cFlowerItem::kPickedWrong) {
        const float dy = mJitter.NextSignedFloat(3.0f);
        const float dx = mJitter.NextSignedFloat(3.0f);
        // Both passes share one offset, so the red lies exactly on the darkened flower.
        DrawCentred(g, flower.image, x + dx, y + dy, 1.0f, 1.0f, RgbaColor(128, 128, 128, alpha));
        DrawCentred(g, flower.image, x + dx, y + dy, 1.0f, 1.0f, RgbaColor(128, 0, 0, alpha), kModeShapeAdded);
    } else {
        const float scale = flower.hovered && flower.state == cFlowerItem::kIdle ? 1.1f : 1.0f;
        DrawCentred(g, flower.image, x, y, scale, scale, white);
        if (flower.hovered)
            DrawCentred(g, flower.image, x, y, scale, scale, RgbaColor(64, 64, 64, alpha), kModeShapeAdded);
    }
}
