// Skewer board: the table with its glowing sources, the skewer, the wish bubble with the
// ordered skewer and the wrong mark.
#include <cmath>
#include <numbers>

#include "game/proto/cShashlikProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/minigames/CDialogShashlik.h"

using namespace board_pictures;

// Shaking and landing return early, so neither gets a highlight or a glow.
void CDialogShashlik::DrawPiece(Graphics* g, const cSkewerPiece& piece, int32_t alpha) {
    switch (piece.state) {
        case cSkewerPiece::kShaking: {
            // Two separate statements fix which random value goes to which axis; as arguments of
            // one call their order would be unspecified.
            const float dy = mJitter.Next(2.0f);
            const float dx = mJitter.Next(2.0f);
            DrawCentred(g, piece.image, piece.x + dx, piece.y + dy, 1.0f, White(alpha));
            return;
        }
        case cSkewerPiece::kLanding:
            // Grows from nothing to full size: a timer of 100 gives half scale. The divisor
            // matches the landing time in cSkewerPiece::Update, so changing one alone would make
            // the piece jump in size when it settles.
            DrawCentred(g, piece.image, piece.x, piece.y, float(piece.timer) / 200.0f, White(255));
            return;
        default: break;
    }
    if (piece.hovered) {
        DrawCentred(g, piece.image, piece.x, piece.y, 1.15f, White(alpha));
        // The second pass adds a grey shape over the enlarged picture to brighten it.
        DrawCentred(g, piece.image, piece.x, piece.y, 1.15f, RgbaColor(128, 128, 128, alpha), kModeShapeAdded);
        return;
    }
    DrawCentred(g, piece.image, piece.x, piece.y, 1.0f, White(alpha));
    // Pieces resting on the skewer are in kOnSkewer and so do not glow.
    if (piece.state == cSkewerPiece::kIdle) {
        // A green glow pulsing once a second.
        const float pulse = 0.5f + 0.5f * std::sin(std::numbers::pi_v<float> * float(piece.timer) / 500.0f);
        // At a timer of 250 the pulse is 1 and the alpha 255; at 750 both are 0.
        DrawCentred(g, piece.image, piece.x, piece.y, 1.0f, RgbaColor(0, 64, 0, int32_t(std::lround(pulse * 255.0f))),
                    kModeShapeAdded);
    }
}

// Needs a prototype and a non-empty order: for an empty one, size() - 1 would wrap round to a huge
// unsigned number. DrawGame checks both.
void CDialogShashlik::DrawWish(Graphics* g, int32_t alpha) const {
    const cShashlikProto& p = *mProto;
    DrawAt(g, p.wishImage, float(p.wishX), float(p.wishY), White(alpha));
    DrawCentred(g, p.stickImage, p.taskX, p.taskY, p.taskScale, White(alpha));
    float sum = 0.0f;
    for (int32_t k : mOrder) sum += float(CellWidth(p.ingredients[size_t(k)].piece)) * p.taskScale;
    // With taskX 200, scale 0.5 and four pieces 40 wide, sum is 80 and the first centre is 200 -
    // 40 + 15 = 175; the next ones follow at 195, 215 and 235.
    float c = p.taskX - sum / 2.0f + 5.0f * float(mOrder.size() - 1);
    // Runs from the last entry to the first while moving right, so place 1 ends up rightmost, as
    // on the real skewer.
    for (size_t i = mOrder.size(); i-- > 0;) {
        MemoryImage* image = p.ingredients[size_t(mOrder[i])].piece;
        DrawCentred(g, image, c, p.taskY, p.taskScale, White(alpha));
        c += float(CellWidth(image)) * p.taskScale;
    }
}

void CDialogShashlik::DrawGame(Graphics* g) {
    DrawCustomers(g);
    const int32_t a = DialogAlpha();
    g->SetDrawMode(0);
    g->SetTintImages(true);
    if (mProto != nullptr) {
        DrawAt(g, mProto->backImage, float(mProto->backX), float(mProto->backY), White(a));
        // The calls go from back to front: sources lie under the stick, skewer pieces over it, and
        // the wrong mark covers them all.
        for (const cSkewerPiece& source : mSources) DrawPiece(g, source, a);
        DrawAt(g, mProto->stickImage, float(mProto->stickX), float(mProto->stickY), White(a));
        for (const cSkewerPiece& piece : mSkewer) DrawPiece(g, piece, a);
        if (!mOrder.empty()) DrawWish(g, a);
        if (mPaused) {
            const float dy = mJitter.Next(3.0f);
            const float dx = mJitter.Next(3.0f);
            DrawCentred(g, mProto->wrongImage, float(mWrongX) + dx, float(mWrongY) + dy, 1.0f, White(255));
        }
    }
    DrawResult(g, a);
    g->SetTintImages(false);
}
