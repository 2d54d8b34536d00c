// Blender board: the blender, the items standing, flying, landing and rejected, the drink.
#include <algorithm>
#include <cmath>

#include "game/proto/cBlenderProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/minigames/BoardPictures.h"
#include "shell/minigames/CDialogBlender.h"

using namespace board_pictures;

namespace {

// Draws the board in one of three ways, chosen by mPhase: the full scene while playing, the scene
// fading under a growing drink while blending, and the drink alone afterwards. DrawPiece turns
// each item's state and time into scale, alpha and picture, so all motion comes from what
// UpdateGame stored. The rejected items' tremble draws from mJitter, which is mutable because
// DrawPiece is const.
int32_t Round(float v) { return int32_t(std::lround(v)); }

}  // namespace

void CDialogBlender::DrawGame(Graphics* g) {
    DrawCustomers(g);
    const int32_t a = DialogAlpha();
    // Without a proto there are no pictures to place, so just the customers and the result appear.
    if (mBlenderProto == nullptr) {
        DrawResult(g, a);
        return;
    }
    const cBlenderProto& p = *mBlenderProto;
    g->SetTintImages(true);
    g->SetDrawMode(kDrawModeNormal);
    if (mPhase == kServed || mPhase == kDone) {
        g->SetColor(RgbaColor(255, 255, 255, a));
        DrawCentred(g, p.finalImage, float(p.finalX), float(p.finalY), 1.0f, RgbaColor(255, 255, 255, a));
        DrawResult(g, a);
        g->SetTintImages(false);
        return;
    }
    // While blending the scene fades out as the drink grows.
    const int32_t b = mPhase == kBlending ? int32_t(int64_t(kPhaseMs - std::min(mPhaseTime, kPhaseMs)) * a / 200) : a;
    // The fade is linear in the phase time: with a = 255 and 50 ms gone, b is 150 * 255 / 200 =
    // 191. Limiting the time to kPhaseMs keeps the unsigned subtraction from wrapping round.
    const RgbaColor colour(255, 255, 255, b);
    g->SetColor(colour);
    DrawAt(g, p.backImage, float(p.backX), float(p.backY), colour);
    // The items go between the back and front pictures, so the front one covers whatever lies
    // behind it.
    for (const cBlenderPiece& piece : mPieces) DrawPiece(g, piece, b);
    DrawAt(g, p.frontImage, float(p.frontX), float(p.frontY), colour);
    if (mPhase == kBlending) {
        // Size and opacity grow together from nothing: at 50 ms t is 0.25, giving a quarter-size
        // drink with alpha 64.
        const float t = float(mPhaseTime) / float(kPhaseMs);
        DrawCentred(g, p.finalImage, float(p.finalX), float(p.finalY), t,
                    RgbaColor(255, 255, 255, Round(255.0f * t)));
    }
    DrawResult(g, a);
    g->SetTintImages(false);
}

void CDialogBlender::DrawPiece(Graphics* g, const cBlenderPiece& piece, int32_t a) const {
    const cBlenderItem& item = mBlenderProto->fruits[size_t(piece.item)];
    switch (piece.state) {
        case cBlenderPiece::kStanding:
        case cBlenderPiece::kFlying: {
            // The state test is needed because the hovered flag can stay set after a click; an
            // item in flight is drawn at natural size without the glow.
            const bool lit = piece.hovered && piece.state == cBlenderPiece::kStanding;
            const float scale = lit ? 1.1f : 1.0f;
            DrawCentred(g, item.image, piece.x, piece.y, scale, RgbaColor(255, 255, 255, a));
            if (lit)
                DrawCentred(g, item.image, piece.x, piece.y, scale, RgbaColor(32, 32, 32, a), kDrawModeAdditive);
            break;
        }
        case cBlenderPiece::kLanding: {
            if (piece.time >= cBlenderPiece::kLandMs) break;
            // The large picture shrinks to 0.3 of its size while it cross-fades into the icon.
            // Halfway, at 100 ms, it has scale 0.65, and with a = 255 both pictures have alpha
            // 128.
            const float d = float(piece.time) / float(cBlenderPiece::kLandMs);
            DrawCentred(g, item.image, piece.x, piece.y, 1.0f - 0.7f * d,
                        RgbaColor(255, 255, 255, Round((1.0f - d) * float(a))));
            DrawCentred(g, item.small, piece.x, piece.y, 1.0f, RgbaColor(255, 255, 255, Round(d * float(a))));
            break;
        }
        case cBlenderPiece::kInBlender:
            DrawCentred(g, item.small, piece.x, piece.y, 1.0f, RgbaColor(255, 255, 255, 255));
            break;
        case cBlenderPiece::kRejected: {
            // From here on the item's own picture is gone and the wrong mark stands in its place.
            if (piece.time >= cBlenderPiece::kRejectMs) break;
            // The mark keeps full strength for 300 ms and loses it over the last 100: at 350 ms
            // fade is 0.5. The max stops the earlier times from giving a value above 1.
            const float fade = 1.0f - std::max(0.0f, (float(piece.time) - 300.0f) / 100.0f);
            const float dy = mJitter.NextSignedFloat(2.0f);
            const float dx = mJitter.NextSignedFloat(2.0f);
            DrawCentred(g, mBlenderProto->wrongImage, piece.x + dx, piece.y + dy, 2.0f,
                        RgbaColor(255, 255, 255, int32_t(float(a) * fade)));
            break;
        }
        default: break;
    }
}
