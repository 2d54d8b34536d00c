// Bento board: box, mat, cells, the pulsing current cell with its preview, pieces, wrong mark.
#include <cmath>

#include "game/proto/cBentoProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/minigames/BoardPictures.h"
#include "shell/minigames/CDialogBento.h"

using namespace board_pictures;

namespace {

// Paints the board from back to front: customers, box and mat, resting cells, the current cell
// with its preview, the pieces, the wrong mark and finally the result. Game state is only read
// here; the one thing a frame changes is mJitter. Timing comes from mPhaseTime, which UpdateGame
// advances, so the pulse does not depend on the frame rate.
constexpr float kPi = 3.14159265358979f;

}  // namespace

void CDialogBento::DrawGame(Graphics* g) {
    DrawCustomers(g);
    const int32_t a = DialogAlpha();
    const RgbaColor white(255, 255, 255, a);
    g->SetTintImages(true);
    g->SetDrawMode(kDrawModeNormal);
    g->SetColor(white);
    if (mBentoProto != nullptr) {
        const cBentoProto& p = *mBentoProto;
        DrawAt(g, p.boxImage, float(p.boxX), float(p.boxY), white);
        DrawAt(g, p.mattImage, float(p.mattX), float(p.mattY), white);
        for (size_t i = 0; i < p.fields.size(); ++i) {
            // The current cell is left out here because it is drawn below at its pulsing size.
            // Once all are filled mNextCell equals the count, and no cell is skipped.
            if (i == mNextCell) continue;
            const cBentoField& field = p.fields[i];
            DrawAt(g, p.shapeImages[size_t(field.shape)], float(p.boxX + field.x), float(p.boxY + field.y),
                   white);
        }
        if (const cBentoField* cell = GetCurrentField()) {
            float cx = 0.0f, cy = 0.0f;
            FieldCentre(*cell, cx, cy);
            // One pulse takes 400 ms: the scale is 1.05 at 100 ms, 1 at 200 ms and 0.95 at 300 ms.
            const float s = 1.0f + 0.05f * std::sin(float(mPhaseTime) * kPi / 200.0f);
            if (mPhase == kMistakeShown) {
                // Only the local copy of the centre shakes; flight targets come from their own
                // FieldCentre call and stay exact.
                cx += mJitter.NextSignedFloat(4.0f);
                cy += mJitter.NextSignedFloat(4.0f);
            }
            DrawCentred(g, p.shapeImages[size_t(cell->shape)], cx, cy, s, white);
            if (mHovered != nullptr) {
                DrawCentred(g, mHovered->food->image, cx, cy, s, RgbaColor(255, 255, 255, a * 128 / 256));
                // The warning on the preview gives way during the shake, when the wrong mark
                // stands at the click instead.
                if (mPhase != kMistakeShown && mHovered->food->shape != cell->shape)
                    DrawCentred(g, p.wrongImage, cx, cy, 1.0f, white);
            }
        }
        for (const cBentoPiece& piece : mPieces) DrawPiece(g, piece, a);
        if (mPhase == kMistakeShown) {
            // Separate statements fix the order of the two draws from the generator; as call
            // arguments their order would be left open by C++.
            const float dy = mJitter.NextSignedFloat(3.0f);
            const float dx = mJitter.NextSignedFloat(3.0f);
            DrawCentred(g, p.wrongImage, float(mMistakeX) + dx, float(mMistakeY) + dy, 1.0f, white);
        }
    }
    DrawResult(g, a);
    // Tinting and draw mode belong to the shared Graphics, so they are put back for whatever is
    // drawn next.
    g->SetTintImages(false);
    g->SetDrawMode(kDrawModeNormal);
}

void CDialogBento::DrawPiece(Graphics* g, const cBentoPiece& piece, int32_t a) const {
    const bool lit = piece.hovered && piece.state == cBentoPiece::kOnMat;
    const float scale = lit ? 1.1f : 1.0f;
    DrawCentred(g, piece.food->image, piece.x, piece.y, scale, RgbaColor(255, 255, 255, a));
    // The second pass adds a quarter of full white in the picture's own shape, which brightens the
    // piece without a frame around it.
    if (lit) DrawCentred(g, piece.food->image, piece.x, piece.y, scale, RgbaColor(64, 64, 64, a), kModeShapeAdded);
}
