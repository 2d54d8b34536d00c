// Shop screen drawing: preview world, markers, tip, rating bar, star row and legend.
#include <algorithm>
#include <cmath>

#include "game/GameHost.h"
#include "game/effects/cParticleSystem.h"
#include "game/proto/cProtoDatabase.h"
#include "game/shop/cUpgradeCatalog.h"
#include "game/tutorial/cTutorial.h"
#include "game/world/cWorld.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "gui/data/ProfileRecords.h"
#include "gui/data/ProfileStore.h"
#include "gui/tables/TextTable.h"
#include "shell/screens/CShop.h"

namespace {

// Draws the shop from back to front: black ground, preview world with its markers, tip, layout,
// rating bar, star row, flying stars, particles, legend and tutorial. The values come from the
// state that CShop's update and mouse methods maintain; here they become positions, alpha and
// picture parts. Text and images are centred through the small helpers, and pictures that cannot
// be found are left out. Draw mode and image tinting are shared settings of the Graphics object,
// so methods that change them set them back.
MemoryImage* Common(const char* path) {
    const cProtoDatabase* db = GetProtoDatabase();
    return db ? db->GetCommonImage(path) : nullptr;
}

// Before the GUI services exist this gives null instead of calling into them.
Font* FontNamed(const char* name) { return HasGuiServices() ? Services().GetFont(name) : nullptr; }

void DrawCentredText(Graphics* g, const char* font, const std::u16string& text, int32_t cx, int32_t y) {
    // The font is set first because the width used for centring is measured with it. A text 100
    // wide centred on 512 starts at 462.
    g->SetFont(FontNamed(font));
    g->DrawString(text, cx - g->StringWidth(text) / 2, y);
}

void DrawCentredImage(Graphics* g, Image* image, int32_t cx, int32_t cy, int32_t cell = 0) {
    if (image == nullptr) return;
    g->DrawImageCell(image, cx - image->GetCellWidth() / 2, cy - image->GetCellHeight() / 2, 0, cell);
}

// A row of small stars side by side, centred on (cx, cy).
void DrawStarRow(Graphics* g, int32_t count, int32_t cx, int32_t cy) {
    MemoryImage* star = Common("DATA\\IMAGES\\MENU\\star3.tga");
    if (star == nullptr || count <= 0) return;
    const int32_t w = star->GetCellWidth();
    // Three stars 20 wide around 100 start at 70 and have their centres at 80, 100 and 120.
    const int32_t left = cx - w * count / 2;
    for (int32_t i = 0; i < count; ++i) DrawCentredImage(g, star, left + w * i + w / 2, cy);
}

}  // namespace

void CShop::Draw(Graphics* g) {
    // The same wait as in Update, but the flag is only read here; Update clears it.
    if (mWaitForDialog) {
        GameHost* host = GetGameHost();
        if (host && host->IsLevelLoading()) return;
    }
    g->SetColor(RgbaColor(0, 0, 0, 255));
    g->FillRect(0, 0, 1024, 768);
    if (mPreviewWorld) {
        // The camera is set again from the present zoom, so world and markers are placed by the
        // same view.
        ApplyView();
        mPreviewWorld->Draw(g);
        g->SetDrawMode(0);
        // The zoom value doubles as an alpha from 0 to 255: halfway it is 128.
        Catalogue().DrawMarkers(g, *mPreviewWorld, int32_t(std::lround(mLocationAlpha * 255.0f)));
    }
    // The tip is drawn before the layout, so buttons cover it, and it gives way while the pointer
    // is on the star row.
    if (!mLegendHover) DrawTip(g);
    CBaseMenu::Draw(g);
    DrawRatingBar(g);
    DrawStars(g);
    DrawFlyObjects(g);
    mParticles->Draw(g);
    DrawLegend(g);
    Tutorial().Draw(g);
}

void CShop::DrawTip(Graphics* g) {
    if (!mTipShown) return;
    MemoryImage* panel = Common("DATA\\IMAGES\\SHOP\\shop_sm.tga");
    // Without the panel picture a size of 360 by 180 still places the texts.
    const int32_t w = panel ? panel->GetCellWidth() : 360, h = panel ? panel->GetCellHeight() : 180;
    const int32_t px = mMouseX, py = mMouseY;
    // The tip goes to the right of the pointer unless it would cross the screen edge: at 700 with
    // a width of 360 it would end at 1060, so it starts at 340.
    const int32_t x = px + w > 1024 ? px - w : px + 20;
    int32_t y = py <= h ? py + 20 : py - h;
    if (py > h && py + h > 964) y = 964 - h;
    g->SetDrawMode(0);
    g->SetTintImages(false);
    if (panel) g->DrawImage(panel, x, y);
    DrawStarRow(g, mTipRating, x + 180, y + 60);
    g->SetColor(RgbaColor(255, 255, 255, 255));
    DrawCentredText(g, "FONT_GENERAL", mNameText, x + 180, y + 30);
    DrawCentredText(g, "FONT_TEXT", mPriceLabel, x + 180, y + 80);
    DrawCentredText(g, "FONT_NUMBERS", mPriceText, x + 180, y + 120);
    DrawCentredText(g, "FONT_TEXT", mStatusText, x + 180, y + 155);
}

void CShop::DrawRatingBar(Graphics* g) {
    MemoryImage* bar = Common("DATA\\IMAGES\\SHOP\\rating_bar.tga");
    if (bar && gCurrentProfile) {
        // Once the episode after this one is unlocked the bar is full whatever the points say.
        // Otherwise its width follows the points out of 20: a bar 200 wide shows 70 at 7 points.
        if (mEpisode < gCurrentProfile->episodeUnlockCount) {
            g->DrawImage(bar, 413, 0);
        } else {
            const int32_t points = std::clamp(gCurrentProfile->gradePoints, 0, 20);
            g->DrawImagePart(bar, 413, 0, IntRect(0, 0, bar->GetCellWidth() * points / 20, bar->GetCellHeight()));
        }
    }
    g->SetColor(RgbaColor(255, 255, 255, 255));
    DrawCentredText(g, "FONT_MENU_ACTIVE", GetTextByKey("txtBigRating"), 512, 24);
}

void CShop::DrawStars(Graphics* g) {
    MemoryImage* empty = Common("DATA\\IMAGES\\MENU\\rating_star_empty.tga");
    MemoryImage* full = Common("DATA\\IMAGES\\MENU\\rating_star_full.tga");
    if (empty == nullptr || full == nullptr) return;
    float shown = mRatingStars;
    // While stars fly, the row grows with each arrival: from 2.0 to 2.6 with one of three arrived
    // it shows 2.2. The test for stars to fly also guards the division.
    if (mStarsFlying && mStarsToFly > 0)
        shown = mRatingStarsBefore + (mRatingStars - mRatingStarsBefore) * float(mStarsArrived) / float(mStarsToFly);
    shown = std::clamp(shown, 0.0f, 5.0f);
    const int32_t w = full->GetCellWidth(), h = full->GetCellHeight();
    const int32_t whole = int32_t(std::floor(shown));
    for (int32_t i = 0; i < 5; ++i) {
        // The third star sits on 512 and the others one width apart, so the row is centred on the
        // point the flying stars head for.
        const int32_t cx = 512 + (i - 2) * w;
        const int32_t left = cx - w / 2, top = 686 - h / 2;
        if (i < whole) {
            g->DrawImage(full, left, top);
            continue;
        }
        g->DrawImage(empty, left, top);
        // Only the first star that is not whole gets a partial fill. At 2.4 two are full and the
        // third shows 40 percent of its width over the empty picture; at 5.0 none is left to fill.
        if (i == whole) {
            const int32_t part = int32_t(std::lround(float(w) * (shown - float(whole))));
            if (part > 0) g->DrawImagePart(full, left, top, IntRect(0, 0, part, h));
        }
    }
}

void CShop::DrawLegend(Graphics* g) {
    if (mLegendTimer <= 0) return;
    const int32_t alpha = mLegendTimer * 255 / 250;
    // Tinting makes the pictures take the colour's alpha and so fade with the text. It is switched
    // off at the end, so later drawing is not faded.
    g->SetTintImages(true);
    g->SetColor(RgbaColor(255, 255, 255, alpha));
    DrawCentredImage(g, Common("DATA\\IMAGES\\MENU\\star_plate.tga"), 512, 630);
    MemoryImage* empty = Common("DATA\\IMAGES\\MENU\\rating_star_empty.tga");
    MemoryImage* full = Common("DATA\\IMAGES\\MENU\\rating_star_full.tga");
    MemoryImage* star = Common("DATA\\IMAGES\\MENU\\star3.tga");
    if (empty && full && star) {
        const int32_t ew = empty->GetCellWidth(), sw = star->GetCellWidth();
        // The legend is one big star, 30 for the equals sign and a small star for each point a big
        // star is worth. With widths 40 and 16 and 10 points that is 230, starting at 397.
        const int32_t width = ew + 30 + mRatingPerStar * sw;
        int32_t x = 512 - width / 2;
        g->DrawImage(empty, x, 620 - empty->GetCellHeight() / 2);
        const int32_t part =
            int32_t(std::lround(float(full->GetCellWidth()) * (mRatingStars - std::floor(mRatingStars))));
        if (part > 0) g->DrawImagePart(full, x, 620 - full->GetCellHeight() / 2, IntRect(0, 0, part, full->GetCellHeight()));
        DrawCentredText(g, "FONT_BLUE_BOLD", u"=", x + ew + 15, 620 + 8);
        x += ew + 30;
        // Cell 0 marks points already earned towards the next star and cell 1 those still to earn:
        // with a remainder of 7 out of 10, seven use cell 0 and three cell 1.
        for (int32_t i = 0; i < mRatingPerStar; ++i, x += sw)
            DrawCentredImage(g, star, x + sw / 2, 620, i < mRatingRemainder ? 0 : 1);
    }
    g->SetTintImages(false);
}
