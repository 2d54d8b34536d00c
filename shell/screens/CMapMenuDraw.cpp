// The episode map's drawing: score cloud, level markers, selection flag, grade bar, jar,
// hints, flyers and effects.
#include <algorithm>
#include <cmath>

#include "game/effects/cGlowPool.h"
#include "game/effects/cParticleSystem.h"
#include "game/proto/cProtoDatabase.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "gui/data/ProfileStore.h"
#include "shell/screens/CMapMenu.h"
#include "shell/screens/ScaledDrawing.h"

namespace {

// Paints the episode map from back to front: the base class draws the layout first, then the
// cloud, level marks, flag, grade bar, jar, popup, hints, flying objects, glows, particles and
// borders go over it in that order. Ages, timers and fill amounts kept by the menu are turned here
// into scale, alpha and picture parts. Common pictures are looked up by path on each draw, and
// without a database or picture the element is left out.
constexpr float kPi = 3.14159265f;

MemoryImage* CommonImage(const char* path) {
    const cProtoDatabase* db = GetProtoDatabase();
    return db != nullptr ? db->GetCommonImage(path) : nullptr;
}

const cMiscItem& MapMark(int32_t rating) {
    // The static default item lets the function return a valid reference even when there is no
    // database.
    static const cMiscItem kNone;
    const cProtoDatabase* db = GetProtoDatabase();
    // A rating outside 0 to 4 takes the nearest mark, so 7 gives the same mark as 4.
    return db != nullptr ? db->GetMiscItem(kMiscFirstMapMark + std::clamp(rating, 0, 4)) : kNone;
}

// Clamping comes before the cast because a bare cast would wrap: 300 becomes 255 here, not 44.
uint8_t Alpha(int32_t value) { return uint8_t(std::clamp(value, 0, 255)); }

}  // namespace

void CMapMenu::Draw(Graphics* g) {
    // The sky and the other pictures of the layout are tinted with the present colour.
    g->SetColor(RgbaColor{255, 255, 255, 255});
    CBaseMenu::Draw(g);
    DrawScoreCloud(g);
    DrawPoints(g);
    DrawSelectionFlag(g);
    DrawGradeBar(g);
    mJar.Draw(g);
    mScorePopup.Draw(g);
    DrawHint(g, 950, 423, mJarHover, "data\\images\\map\\total_symbol.tga", mRatingText);
    DrawHint(g, 950, 155, mBarHover, "data\\images\\map\\local_symbol.tga", mScoreText);
    DrawFlyObjects(g);
    mGlows->Draw(g);
    mParticles->Draw(g);
    if (MemoryImage* border = mBorderImage.Get())
        for (const Vector2& at : mBorders) g->DrawImage(border, int32_t(at.x), int32_t(at.y));
}

void CMapMenu::DrawScoreCloud(Graphics* g) {
    MemoryImage* cloud = CommonImage("DATA\\IMAGES\\MAP\\money_cloud.tga");
    if (!mScoreShown || cloud == nullptr) return;
    const IntRect at = ScoreCloudRect();
    const float cx = float(at.x) + float(at.width) / 2.0f, cy = float(at.y) + float(at.height) / 2.0f;
    // During the first 200 units of age two copies fade in together, one growing about the centre
    // and one already at full size. At age 100 the growing copy has scale 0.5 and both have alpha
    // 127.
    if (mPopupAge < 200) {
        const RgbaColor fading{255, 255, 255, Alpha(mPopupAge * 255 / 200)};
        DrawCellAround(g, cloud, cx, cy, float(mPopupAge) / 200.0f, fading);
        DrawCellAround(g, cloud, cx, cy, 1.0f, fading);
    } else {
        DrawCellAround(g, cloud, cx, cy, 1.0f, RgbaColor{255, 255, 255, 255});
    }
}

void CMapMenu::DrawPoints(Graphics* g) {
    const cMiscItem& empty = MapMark(0);
    for (const cMapPoint& point : mPoints) {
        const cMiscItem& mark = MapMark(point.rating);
        if (mark.image == nullptr) continue;
        const bool locked = point.rating == 0 && !IsPointOpen(point);
        const uint8_t alpha = locked ? 128 : 255;
        // Offsets are taken relative to the mark of rating 0, so an unrated level sits exactly on
        // its point and the other marks keep their shift against it.
        const float cx = float(point.x) + mark.x - empty.x, cy = float(point.y) + mark.y - empty.y;
        // The sine eases the pop at both ends: pop 0 gives scale 1.0, 0.5 gives 1.125 and 1 gives
        // 1.25. Hovering adds a pulse of 0 to 0.15 that repeats every 500 units of the point's
        // timer.
        float scale = 1.0f + 0.25f * (0.5f + 0.5f * std::sin(kPi * point.pop - kPi / 2.0f));
        const bool hovered = (point.flags & cMapPoint::kHovered) != 0;
        const bool pressed = (point.flags & cMapPoint::kPressed) != 0;
        if (hovered) scale += 0.15f * (0.5f + 0.5f * std::cos(2.0f * kPi * float(point.timer) / 500.0f));
        DrawCellAround(g, mark.image, cx, cy, scale, RgbaColor{255, 255, 255, alpha});
        // The second pass repeats the mark at the same place and scale with a quarter of its
        // alpha, 63 for an open level and 32 for a locked one.
        if (hovered || pressed) DrawCellAround(g, mark.image, cx, cy, scale, RgbaColor{255, 255, 255, uint8_t(alpha / 4)}, 5);
    }
    g->SetDrawMode(0);
}

void CMapMenu::DrawSelectionFlag(Graphics* g) {
    if (mSelected == nullptr) return;
    const int32_t x = mSelected->x, y = mSelected->y;
    if (MemoryImage* glow = CommonImage("DATA\\IMAGES\\MAP\\flag_glow.tga")) g->DrawImage(glow, x - 19, y - 72);
    if (MemoryImage* stock = CommonImage("DATA\\IMAGES\\MAP\\flag_stock.tga")) g->DrawImage(stock, x - 5, y - 61);
    // The eight cells change every 50 units of mTime, so a full wave takes 400; mTime 130 shows
    // cell 2.
    if (MemoryImage* flag = CommonImage("DATA\\IMAGES\\MAP\\flag_small.tga"))
        g->DrawImageCell(flag, x - 6, y - 60, 0, (mTime / 50) % 8);
}

void CMapMenu::DrawGradeBar(Graphics* g) {
    MemoryImage* bar = CommonImage("DATA\\IMAGES\\MAP\\bar.tga");
    if (bar == nullptr) return;
    const int32_t h = bar->GetCellHeight();
    const int32_t gradePoints = gCurrentProfile != nullptr ? gCurrentProfile->gradePoints : 0;
    // Both the grade, out of 20, and the fill animation scale the height. With h 200, 7 points and
    // mFill at half of kFillMax, a is 70 / 2 = 35, and the part starts at 151 + 165 so that its
    // lower edge stays at 151 + h.
    const int32_t a = h * gradePoints / 20 * mFill / kFillMax;
    if (a <= 0) return;
    g->DrawImagePart(bar, 951, 151 + h - a, IntRect{0, 0, bar->GetCellWidth(), std::min(a, h)});
}

void CMapMenu::DrawHint(Graphics* g, int32_t x, int32_t y, int32_t hover, const char* picturePath,
                        const std::u16string& text) {
    if (hover <= 0) return;
    MemoryImage* cloud = CommonImage("DATA\\IMAGES\\MAP\\money_cloud.tga");
    MemoryImage* picture = CommonImage(picturePath);
    const int32_t cloudHeight = cloud != nullptr ? cloud->GetCellHeight() : 0;
    g->SetTintImages(true);
    // Alpha grows with the hover value and is full from 300 on; 150 gives 127. Image tinting is on
    // so that the pictures fade together with the text.
    g->SetColor(RgbaColor{255, 255, 255, Alpha(std::min(255, hover * 255 / 300))});
    if (cloud != nullptr) g->DrawImage(cloud, x - cloud->GetCellWidth() / 2, y - cloudHeight);
    Font* font = HasGuiServices() ? Services().GetFont("FONT_BLUE_BOLD") : nullptr;
    const int32_t pictureWidth = picture != nullptr ? picture->GetCellWidth() : 0;
    int32_t textWidth = 0;
    if (font != nullptr) {
        // The font has to be set before measuring, since the width depends on it.
        g->SetFont(font);
        textWidth = g->StringWidth(text);
    }
    // Picture, a gap of 2 and text are centred on x as one block: widths 40 and 100 start it 71 to
    // the left.
    const int32_t left = x - (pictureWidth + 2 + textWidth) / 2;
    if (picture != nullptr) g->DrawImage(picture, left, y - cloudHeight + 12);
    if (font != nullptr) g->DrawString(text, left + pictureWidth + 2, y - cloudHeight + 35);
    g->SetTintImages(false);
}
