// Fish tank board: the fish (mirrored when swimming right, red and trembling when startled)
// and the bag's slots.
#include "game/proto/cFishtankProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/minigames/BoardPictures.h"
#include "shell/minigames/CDialogFishtank.h"

using namespace board_pictures;

// Paints the tank: the customers, then the fish in list order, then the bag's slots over them, and
// the result last. A slot shows its silhouette until the fish has landed, so the silhouette stays
// in place during the flight. After that the slot itself draws the caught fish, since the swimming
// one has left the list, scaled to the silhouette's size: a 120 wide fish over a 60 wide
// silhouette is drawn at 0.5.
void CDialogFishtank::DrawGame(Graphics* g) {
    DrawCustomers(g);
    const int32_t alpha = DialogAlpha();
    g->SetTintImages(true);
    g->SetDrawMode(0);
    if (mTank != nullptr) {
        for (const cTankFish& fish : mFish) DrawFish(g, fish, alpha);
        const RgbaColor white(255, 255, 255, alpha);
        for (const cFishSpot& spot : mSpots) {
            MemoryImage* shadow = mTank->shadow[size_t(spot.kind)];
            MemoryImage* fish = mTank->fish[size_t(spot.kind)];
            if (spot.state != cFishSpot::kFilled) {
                DrawCentred(g, shadow, float(spot.x), float(spot.y), 1.0f, 1.0f, white);
            } else if (fish != nullptr && shadow != nullptr && fish->GetCellWidth() > 0 && fish->GetCellHeight() > 0) {
                // The caught fish fills the silhouette's place.
                DrawCentred(g, fish, float(spot.x), float(spot.y),
                            float(shadow->GetCellWidth()) / float(fish->GetCellWidth()),
                            float(shadow->GetCellHeight()) / float(fish->GetCellHeight()), white);
            }
        }
    }
    DrawResult(g, alpha);
    g->SetTintImages(false);
}

// Needs mTank. A negative horizontal scale does the mirroring, so the flinch changes are added to
// the plain scale first and the sign is applied last. The hover pass repeats the same position and
// scale, which keeps the highlight exactly over a trembling fish. A flying fish gets neither
// effect, even if it was still flinching when it was picked.
void CDialogFishtank::DrawFish(Graphics* g, const cTankFish& fish, int32_t alpha) {
    MemoryImage* image = mTank->fish[size_t(fish.kind)];
    // The pictures face left.
    const float mirror = fish.direction > 0 ? -1.0f : 1.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    RgbaColor colour(255, 255, 255, alpha);
    if (fish.flinchTicks > 0 && !fish.IsFlying()) {
        colour = RgbaColor(255, 128, 128, alpha);
        const float s1 = mJitter.NextSignedFloat(0.1f);
        const float s2 = mJitter.NextSignedFloat(0.1f);
        scaleX += s2;
        scaleY += s1;
    }
    DrawCentred(g, image, fish.x, fish.y, mirror * scaleX, scaleY, colour);
    if (fish.hovered && !fish.IsFlying())
        DrawCentred(g, image, fish.x, fish.y, mirror * scaleX, scaleY, RgbaColor(128, 128, 128, alpha),
                    kModeShapeAdded);
}
