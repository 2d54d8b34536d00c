// The level-start dialog's drawing: portraits, rating, goals and the dish slots.
#include <algorithm>
#include <cmath>

#include "game/level/cLevelTask.h"
#include "game/proto/cProtoDatabase.h"
#include "game/tutorial/cTutorial.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "shell/dialogs/CDialogStartLevel.h"
#include "shell/screens/ScaledDrawing.h"

namespace {

constexpr float kTwoPi = 6.2831853f;

MemoryImage* CommonImage(const char* path) {
    const cProtoDatabase* db = GetProtoDatabase();
    return db != nullptr ? db->GetCommonImage(path) : nullptr;
}

}  // namespace

void CDialogStartLevel::Draw(Graphics* g) {
    CBaseDialog::Draw(g);
    // The dialog's own drawing takes its alpha from the first layout object, so both fade
    // together. The clamp keeps the cast to 8 bits from wrapping; without objects it is opaque.
    const int32_t a = mObjects.empty() ? 255 : std::clamp(mObjects[0]->GetAlpha(), 0, 255);
    const uint8_t alpha = uint8_t(a);
    g->SetTintImages(true);
    g->SetDrawMode(0);
    g->SetColor(RgbaColor{255, 255, 255, alpha});
    DrawPortraits(g, alpha);
    DrawRating(g, alpha);
    if (mTask != nullptr) {
        const int n = int(mTask->goals.size());
        // Goals are stacked upwards from y 500, 100 apart: of three goals the last is at 500, the
        // second at 400 and the first at 300.
        for (int i = n - 1; i >= 0; --i) {
            // Set again for each goal, so that none depends on the state the one before left
            // behind.
            g->SetTintImages(true);
            mTask->goals[size_t(i)].Draw(*g, 30, 500 - 100 * (n - 1 - i), 450, 0, a, mCustomerKinds);
        }
    }
    DrawDishSlots(g, alpha);
    g->SetDrawMode(0);
    g->SetTintImages(false);
    // Drawn last, so the tutorial lies over everything else in the dialog.
    Tutorial().Draw(g);
}

void CDialogStartLevel::DrawPortraits(Graphics* g, uint8_t alpha) {
    MemoryImage* stripe = CommonImage("DATA\\IMAGES\\MENU\\stripe.tga");
    MemoryImage* heart = CommonImage("data\\images\\internal\\heart_full.tga");
    MemoryImage* star = CommonImage("DATA\\IMAGES\\MENU\\star3.tga");
    // One full swing between -1 and 1 for every 500 of mTimer, which is 50 updates; at 125 it is
    // 1, at 375 it is -1.
    const float wave = std::sin(kTwoPi * float(mTimer % 500) / 500.0f);
    for (const cStartPortrait& p : mPortraits) {
        g->SetTintImages(true);
        g->SetDrawMode(0);
        g->SetColor(RgbaColor{255, 255, 255, alpha});
        if (stripe != nullptr) g->DrawImage(stripe, int32_t(p.x), int32_t(p.y));
        // Centres a box 120 wide on the stripe: with a stripe 200 wide at x 695, ox is 735 and the
        // box ends at 855. Its bottom edge lies on p.y.
        const float ox = float(stripe != nullptr ? stripe->GetCellWidth() / 2 : 0) + p.x - 60.0f;
        const float oy = p.y - 100.0f;
        // A pointed portrait breathes by up to 2 pixels at each side and 4 at the top. The bottom
        // edge takes no part, so the figure stays standing on its stripe.
        const float w = p.hovered ? 2.0f * wave : 0.0f;
        DrawKindPortrait(p.proto, g, alpha, ox - w, oy - 2.0f * w, ox + 120.0f + w, oy + 100.0f, p.portrait);
        g->SetTintImages(true);
        g->SetDrawMode(0);
        g->SetColor(RgbaColor{255, 255, 255, alpha});
        // Ratings above 2, the normal value, count as liking the dish. The heart is fitted to 24
        // pixels wide and swells and shrinks by a tenth.
        if (mHoveredSlot != nullptr && heart != nullptr && KindDishRating(p.proto, mHoveredSlot->index) > 2) {
            const float scale = 24.0f / float(heart->GetCellWidth()) * (1.0f + 0.1f * wave);
            DrawCellAround(g, heart, ox + 12.0f, oy + 90.0f, scale, RgbaColor{255, 255, 255, alpha});
            g->SetTintImages(true);
        }
        if (star != nullptr) {
            const int32_t level = KindLevel(p.proto);
            // One star per expected level, each half a cell below the last so that they overlap;
            // with cells 20 high they sit at 0, 10 and 20. An unknown kind has level 0 and gets
            // none.
            for (int32_t i = 0; i < level; ++i)
                g->DrawImageCell(star, int32_t(ox), int32_t(oy) + i * star->GetCellHeight() / 2, 0, 0);
        }
    }
}

void CDialogStartLevel::DrawRating(Graphics* g, uint8_t alpha) {
    MemoryImage* star = CommonImage("DATA\\IMAGES\\MENU\\star2.tga");
    if (star == nullptr) return;
    g->SetColor(RgbaColor{255, 255, 255, alpha});
    const float cw = float(star->GetCellWidth());
    for (int32_t i = 0; i < 5; ++i)
        DrawCellAround(g, star, 266.0f - 2.0f * cw + float(i) * cw, 32.0f, 1.0f, RgbaColor{255, 255, 255, alpha}, 0,
                       i < mRatingStars ? 0 : 1);
}

// Works in two passes over the dishes, so that no button or shadow covers a neighbour's picture.
void CDialogStartLevel::DrawDishSlots(Graphics* g, uint8_t alpha) {
    MemoryImage* button = CommonImage("data\\images\\menu\\green_button_sm.tga");
    const bool locked = IsLocked();
    // Back layer: the buttons and the dishes' shadows.
    for (const cStartDishSlot& d : mDishSlots) {
        // Pressed wins over hovered, as a pressed slot is normally hovered too.
        const float s = d.pressed ? 0.9f : d.hovered ? 1.1f : 1.0f;
        const float shift = d.pressed ? 1.0f : 0.0f;
        const uint8_t slotAlpha = d.disabled || locked ? uint8_t(alpha / 2) : alpha;
        DrawCellAround(g, button, d.x + shift, d.y + shift, s, RgbaColor{255, 255, 255, slotAlpha});
        Image* dish = d.dish != nullptr ? d.dish->image : nullptr;
        // The shadow has an eighth of the dialog's alpha, 31 at full strength, and is skipped
        // below 8, where the division gives zero.
        if (dish != nullptr && alpha / 8 > 0) {
            // A pressed dish sits closer to its shadow, which makes it look pushed in.
            const float depth = d.pressed ? 2.0f : 4.0f;
            DrawCellAround(g, dish, d.x - 30.0f + depth, d.y + depth, s * d.dishScale,
                           RgbaColor{0, 0, 0, uint8_t(alpha / 8)}, 4);
        }
    }
    // Front layer: the dishes, their counts and the reset buttons.
    Font* font = HasGuiServices() ? Services().GetFont("FONT_TEXT") : nullptr;
    for (const cStartDishSlot& d : mDishSlots) {
        const float s = d.pressed ? 0.9f : d.hovered ? 1.1f : 1.0f;
        const float shift = d.pressed ? 1.0f : 0.0f;
        Image* dish = d.dish != nullptr ? d.dish->image : nullptr;
        if (dish != nullptr) {
            const uint8_t dishAlpha = d.disabled || locked ? uint8_t(alpha / 2) : alpha;
            // The picture is centred 30 left of the button's centre, which leaves room on the
            // right for the count and the heart.
            DrawCellAround(g, dish, d.x - 30.0f + shift, d.y + shift, s * d.dishScale, RgbaColor{255, 255, 255, dishAlpha});
            if (d.hovered)
                DrawCellAround(g, dish, d.x - 30.0f + shift, d.y + shift, s * d.dishScale, RgbaColor{64, 64, 64, alpha}, 5);
        }
        if (font != nullptr && !d.text.empty()) {
            g->SetDrawMode(0);
            g->SetFont(font);
            g->SetColor(RgbaColor{255, 255, 255, 255});
            g->DrawString(d.text, int32_t(std::lround(d.x - 30.0f)) + 100, int32_t(std::lround(d.y)) - 20);
        }
    }
    g->SetDrawMode(0);
    g->SetTintImages(false);
    if (MemoryImage* reset = CommonImage("data\\images\\menu\\reset_button.tga")) {
        for (const cStartDishSlot& r : mResetSlots) {
            // Unlike the dish buttons, which are dimmed, a reset button that cannot be used is not
            // drawn at all.
            if (r.disabled || locked) continue;
            const int32_t cell = r.pressed ? 3 : r.hovered ? 2 : 1;
            g->DrawImageCell(reset, int32_t(std::lround(r.x)), int32_t(std::lround(r.y)), 0, cell);
        }
    }
    // Liked dishes of the pointed customer.
    MemoryImage* heart = CommonImage("DATA\\FX\\heart_red.tga");
    if (heart == nullptr) return;
    // The reverse of the heart in DrawPortraits: there a pointed dish marks customers, here a
    // pointed customer marks the dishes it rates above 2.
    for (const cStartPortrait& p : mPortraits) {
        if (!p.hovered) continue;
        for (const cStartDishSlot& d : mDishSlots) {
            if (d.dish == nullptr || KindDishRating(p.proto, d.index) <= 2) continue;
            // Fitted to 64 pixels wide and pulsing by a twentieth, so between 60.8 and 67.2.
            const float scale =
                64.0f / float(heart->GetCellWidth()) * (1.0f + 0.05f * std::sin(kTwoPi * float(d.pulseTime) / 500.0f));
            DrawCellAround(g, heart, d.x + 70.0f, d.y, scale, RgbaColor{255, 255, 255, alpha});
        }
    }
}
