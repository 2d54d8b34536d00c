// Cookies board: the dough with its holes, the wanted shapes, the cutters and the wrong mark.
#include "game/proto/cCookiesProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/minigames/CDialogCookies.h"
#include "shell/minigames/MinigameDrawing.h"

namespace {

constexpr float kHoverScale = 1.1f;
constexpr float kShakeCopyScale = 0.8f;
// Gap between the wanted shapes in their row.
constexpr float kWishGap = 10.0f;

int32_t CellWidth(const MemoryImage* image) { return image != nullptr ? image->GetCellWidth() : 0; }
int32_t CellHeight(const MemoryImage* image) { return image != nullptr ? image->GetCellHeight() : 0; }

}  // namespace

void CDialogCookies::DrawGame(Graphics* g) {
    DrawCustomers(g);
    const int32_t alpha = DialogAlpha();
    g->SetDrawMode(0);
    g->SetTintImages(true);
    const RgbaColor white(255, 255, 255, alpha);
    if (mCookies != nullptr) {
        const cCookiesProto& p = *mCookies;
        DrawPictureAt(g, p.baseImage, float(p.baseX), float(p.baseY), white);
        for (const cCookieCut& cut : mCuts)
            DrawPictureAt(g, cut.hole, float(cut.x - CellWidth(cut.hole) / 2), float(cut.y - CellHeight(cut.hole) / 2),
                          white);
        if (!mWanted.empty()) {
            DrawPictureAt(g, p.wishImage, float(p.wishX), float(p.wishY), white);
            // The wanted shapes in one row centred on the task point.
            float total = kWishGap * float(mWanted.size() - 1);
            for (int32_t shape : mWanted) total += float(CellWidth(p.shapes[size_t(shape)].body)) * p.taskScale;
            float left = float(p.taskX) - total / 2.0f;
            for (int32_t shape : mWanted) {
                MemoryImage* body = p.shapes[size_t(shape)].body;
                const float width = float(CellWidth(body)) * p.taskScale;
                DrawPictureCentred(g, body, left + width / 2.0f, float(p.taskY), p.taskScale, p.taskScale, white);
                left += width + kWishGap;
            }
        }
    }
    DrawResult(g, alpha);
    if (mCookies != nullptr) {
        g->SetDrawMode(0);
        g->SetTintImages(true);
        for (const cCookieCutter& cutter : mCutters) DrawCutter(g, cutter, alpha);
        if (mPaused) {
            const float dy = mJitter.NextSignedFloat(3.0f);
            const float dx = mJitter.NextSignedFloat(3.0f);
            DrawPictureCentred(g, mCookies->wrong, float(mWrongX) + dx, float(mWrongY) + dy, 1.0f, 1.0f, white);
        }
    }
    g->SetTintImages(false);
}

void CDialogCookies::DrawCutter(Graphics* g, const cCookieCutter& cutter, int32_t alpha) {
    const cCookieShape& shape = mCookies->shapes[size_t(cutter.shape)];
    MemoryImage* picture = cutter.state == cCookieCutter::kOnSheet ? shape.form : shape.body;
    const RgbaColor white(255, 255, 255, alpha);
    if (cutter.state == cCookieCutter::kShaking && cutter.timer < cCookieCutter::kShakeMs) {
        const float dy = mJitter.NextSignedFloat(2.0f);
        const float dx = mJitter.NextSignedFloat(2.0f);
        DrawPictureCentred(g, picture, cutter.x + dx, cutter.y + dy, kShakeCopyScale, kShakeCopyScale, white);
    }
    if (cutter.hovered) {
        DrawPictureCentred(g, picture, cutter.x, cutter.y, kHoverScale, kHoverScale, white);
        DrawPictureCentred(g, picture, cutter.x, cutter.y, kHoverScale, kHoverScale, RgbaColor(128, 128, 128, alpha),
                           kDrawShapeAdded);
    } else {
        DrawPictureCentred(g, picture, cutter.x, cutter.y, 1.0f, 1.0f, white);
    }
}
