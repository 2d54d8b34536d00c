// Cookies board: the dough with its holes, the wanted shapes, the cutters and the wrong mark.
#include "game/proto/cCookiesProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/minigames/BoardPictures.h"
#include "shell/minigames/CDialogCookies.h"

using namespace board_pictures;

namespace {

// Paints the cookies board from back to front: customers, dough, holes, the wanted row, the
// result, then the cutters and the wrong mark. DrawGame sets that order and hands each cutter to
// DrawCutter, which chooses picture and effects from the cutter's state. The board's game state is
// only read here; mJitter does advance, by as much as the shaking drawn needs.
constexpr float kHoverScale = 1.1f;
constexpr float kShakeCopyScale = 0.8f;
// Gap between the wanted shapes in their row.
constexpr float kWishGap = 10.0f;

}  // namespace

void CDialogCookies::DrawGame(Graphics* g) {
    DrawCustomers(g);
    const int32_t alpha = DialogAlpha();
    g->SetDrawMode(0);
    g->SetTintImages(true);
    const RgbaColor white(255, 255, 255, alpha);
    if (mCookies != nullptr) {
        const cCookiesProto& p = *mCookies;
        DrawAt(g, p.baseImage, float(p.baseX), float(p.baseY), white);
        for (const cCookieCut& cut : mCuts)
            DrawAroundCentre(g, cut.hole, float(cut.x), float(cut.y), white);
        // The test also protects the subtraction below: size() is unsigned, so an empty list would
        // give a huge gap count instead of -1.
        if (!mWanted.empty()) {
            DrawAt(g, p.wishImage, float(p.wishX), float(p.wishY), white);
            // The wanted shapes in one row centred on the task point.
            float total = kWishGap * float(mWanted.size() - 1);
            for (int32_t shape : mWanted) total += float(CellWidth(p.shapes[size_t(shape)].body)) * p.taskScale;
            // With taskScale 1, widths 40 and 60 give a total of 110. For taskX 300 the row then
            // starts at 245, the shapes are centred on 265 and 325, and the row ends at 355.
            float left = float(p.taskX) - total / 2.0f;
            for (int32_t shape : mWanted) {
                MemoryImage* body = p.shapes[size_t(shape)].body;
                const float width = float(CellWidth(body)) * p.taskScale;
                DrawCentred(g, body, left + width / 2.0f, float(p.taskY), p.taskScale, p.taskScale, white);
                left += width + kWishGap;
            }
        }
    }
    DrawResult(g, alpha);
    if (mCookies != nullptr) {
        // Set again because DrawResult ran in between, so the cutters do not depend on the mode or
        // tinting it leaves behind.
        g->SetDrawMode(0);
        g->SetTintImages(true);
        for (const cCookieCutter& cutter : mCutters) DrawCutter(g, cutter, alpha);
        if (mPaused) {
            const float dy = mJitter.NextSignedFloat(3.0f);
            const float dx = mJitter.NextSignedFloat(3.0f);
            DrawCentred(g, mCookies->wrong, float(mWrongX) + dx, float(mWrongY) + dy, 1.0f, 1.0f, white);
        }
    }
    g->SetTintImages(false);
}

void CDialogCookies::DrawCutter(Graphics* g, const cCookieCutter& cutter, int32_t alpha) {
    const cCookieShape& shape = mCookies->shapes[size_t(cutter.shape)];
    MemoryImage* picture = cutter.state == cCookieCutter::kOnSheet ? shape.form : shape.body;
    const RgbaColor white(255, 255, 255, alpha);
    // The jittered copy is painted first, so the steady picture below goes over it.
    if (cutter.state == cCookieCutter::kShaking && cutter.timer < cCookieCutter::kShakeMs) {
        const float dy = mJitter.NextSignedFloat(2.0f);
        const float dx = mJitter.NextSignedFloat(2.0f);
        DrawCentred(g, picture, cutter.x + dx, cutter.y + dy, kShakeCopyScale, kShakeCopyScale, white);
    }
    if (cutter.hovered) {
        DrawCentred(g, picture, cutter.x, cutter.y, kHoverScale, kHoverScale, white);
        DrawCentred(g, picture, cutter.x, cutter.y, kHoverScale, kHoverScale, RgbaColor(128, 128, 128, alpha),
                    kModeShapeAdded);
    } else {
        DrawCentred(g, picture, cutter.x, cutter.y, 1.0f, 1.0f, white);
    }
}
