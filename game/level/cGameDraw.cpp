// Level screen drawing: world, popups, layout, score, combo, goal panel, clock, messages and
// effects.
#include <algorithm>
#include <cmath>

#include "game/GameHost.h"
#include "game/effects/cGlowPool.h"
#include "game/effects/cParticleSystem.h"
#include "game/level/LevelText.h"
#include "game/level/cGame.h"
#include "game/level/ChainTextPlacement.h"
#include "game/proto/cProtoDatabase.h"
#include "game/tutorial/cTutorial.h"
#include "game/util/GameUtils.h"
#include "game/util/TurnedQuad.h"
#include "game/world/cWorld.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "gui/tables/TextTable.h"

namespace {

// Paints one frame of the level screen from the state cGame holds. Draw fixes the order from back
// to front: the cached floor, the world, popups, layout, score and chain, goals, the pulsing
// arrows, the clock, messages, flying items and effects, with the tutorial on top. The Graphics
// object carries font, colour, draw mode and tinting from one step to the next, so moving a step
// can change how later ones look. A picture that CommonImage cannot supply is left out.
constexpr float kPi = 3.14159265f;

MemoryImage* CommonImage(const std::string& path) {
    const cProtoDatabase* db = GetProtoDatabase();
    return db ? db->GetCommonImage(path) : nullptr;
}

Font* FontNamed(const char* name) { return HasGuiServices() ? Services().GetFont(name) : nullptr; }

// A quad of the image's cell size, centred on x, from top, rotated by angle (radians) about
// the pivot.
// Turns as every rotation of the game does: a positive angle counter-clockwise on the screen
// (y grows downwards), so the clock's hand, going to -90 degrees, sweeps from twelve to three
// o'clock over the dial in the corner.
void DrawRotatedQuad(Graphics* g, Image* image, float left, float top, float pivotX, float pivotY, float angle) {
    // The image must not be null, as its cell size is read at once; DrawHud tests each picture
    // before calling.
    QuadPoint quad[4];
    TurnedQuad(quad, left, top, float(image->GetCellWidth()), float(image->GetCellHeight()), pivotX, pivotY, angle);
    // Through the world overlays' textured triangles: the display's own quad call draws
    // nothing for the cached pictures, which are kept in palette form.
    const RgbaColor white[4] = {RgbaColor(255, 255, 255), RgbaColor(255, 255, 255), RgbaColor(255, 255, 255),
                                RgbaColor(255, 255, 255)};
    DrawImageQuad(g, image, quad, white, false, false, 0, 0);
}

void DrawCentred(Graphics* g, Image* image, int cx, int cy) {
    // The halves are whole numbers: an image 51 wide centred on 330 starts at 330 - 25 = 305.
    if (image) g->DrawImage(image, cx - image->GetCellWidth() / 2, cy - image->GetCellHeight() / 2);
}

}  // namespace

void cGame::Draw(Graphics* g) {
    if (firstUpdatePending) {
        GameHost* host = GetGameHost();
        // The level is built on the loading thread, so until the first update nothing is drawn
        // while the host still reports loading.
        if (host && host->IsLevelLoading()) return;
    }
    floorLayer.Draw(*g, [this](Graphics& layer) {
        layer.SetColor(RgbaColor{0, 0, 0, 255});
        layer.FillRect(0, 0, 1024, 768);
        if (world) world->DrawFloor(&layer);
    });
    if (world) world->DrawAboveFloor(g);
    for (cScorePopup& p : popups) {
        if (p.text->IsHidden() || p.text->IsFinished()) continue;
        // Popups keep a world position, converted anew each frame so that the text stays over its
        // place in the world.
        const Vector2 at = WorldToScreen(p.position);
        p.text->SetPosition(at.x, at.y);
        p.text->Draw(g);
    }
    CBaseMenu::Draw(g);
    DrawScore(g);
    DrawCombo(g, tasks.chainKind, tasks.chainLength, tasks.chainGrade, tasks.chainReward);

    g->SetFont(FontNamed("FONT_GENERAL"));
    g->SetDrawMode(0);
    g->SetTintImages(false);
    for (cGoalProgress& p : goals) {
        // cGoalProgress::Draw takes 1 for a goal that is done, -1 for a failed one and 0 for one
        // in any other status.
        const int state = p.status == kGoalDone ? 1 : p.status == kGoalFailed ? -1 : 0;
        cGoalProgress::Draw(*p.goal, *g, p.x, p.y, p.shown, p.timerMs, 255, state, customerKinds);
    }

    MemoryImage* arrow = CommonImage("DATA\\IMAGES\\INTERNAL\\selection_arrow.tga");
    g->SetTintImages(true);
    if (clockHover) {
        // p swings between 0 and 1 four times in 2000 ms and drives both movement and opacity. At
        // cycleMs 125 the sine is 1, so the offset is 8, alpha is 255 and the arrows stand at 522
        // and 842; at 375 p is 0 and they are back at 514 and 850, fully transparent.
        const float p = std::sin(float(cycleMs) * 8.0f * kPi / 2000.0f) * 0.5f + 0.5f;
        const int offset = int(std::nearbyintf(p * 8.0f));
        const uint8_t alpha = uint8_t(std::nearbyintf(p * 255.0f));
        g->SetColor(RgbaColor{255, 255, 255, alpha});
        if (arrow) {
            g->DrawImageMirrored(arrow, 514 + offset, 708, true);
            g->DrawImage(arrow, 850 - offset, 708);
        }
        if (MemoryImage* glow = CommonImage("DATA\\IMAGES\\INTERNAL\\selection_glow.tga")) {
            // Draw mode 1 is meant for the glow alone; without the reset below, the clock and
            // messages would be drawn in it too.
            g->SetDrawMode(1);
            g->SetColor(RgbaColor{255, 255, 255, clockPressed ? uint8_t(255) : alpha});
            g->DrawImage(glow, 425, 608);
            g->SetDrawMode(0);
        }
    } else {
        // With the mouse off the goal panel the arrows stay in place and fade once in 2000 ms:
        // alpha is 255 at cycleMs 500 and 0 at 1500.
        const uint8_t alpha =
            uint8_t(std::nearbyintf((std::sin(float(cycleMs) * 2.0f * kPi / 2000.0f) * 0.5f + 0.5f) * 255.0f));
        g->SetColor(RgbaColor{255, 255, 255, alpha});
        if (arrow) {
            g->DrawImageMirrored(arrow, 514, 708, true);
            g->DrawImage(arrow, 850, 708);
        }
    }
    g->SetTintImages(false);

    DrawHud(g);
    for (cTextEffect& t : messageTexts) t.Draw(g);
    DrawFlyObjects(g);
    particles->Draw(g);
    glows->Draw(g);
    // The mouse handlers ask the tutorial under this same condition, so it is shown only while it
    // can also take input.
    if (!inputBlocked) Tutorial().Draw(g);
}

void cGame::DrawScore(Graphics* g) {
    if (MemoryImage* coin = CommonImage("DATA\\ORDERS\\task_coin.tga")) g->DrawImage(coin, 132, 704);
    g->SetFont(FontNamed("FONT_NUMBERS"));
    g->SetColor(RgbaColor{255, 255, 255, 255});
    g->DrawString(IntText(levelScore), 222, 734);
}

void cGame::DrawHud(Graphics* g) {
    g->SetColor(RgbaColor{255, 255, 255, 255});
    g->SetTintImages(true);
    // The angle runs from 0 at the start to -90 at the full level time: 30000 ms of 120000 give
    // -22.5 degrees. A closed level shows the end position, and so does a level time of 0 or less,
    // which also keeps the division from running on zero.
    const float degrees = levelClosed || levelTimeMs <= 0 ? -90.0f : float(elapsedMs) * -90.0f / float(levelTimeMs);
    const float angle = (levelClosed ? -90.0f : degrees) * kPi / 180.0f;
    // The mask is centred on the pivot (8, 760) and drawn before the clock, so the clock picture
    // lies over it.
    if (!levelClosed)
        if (MemoryImage* mask = CommonImage("DATA\\IMAGES\\INTERNAL\\clock_mask.tga"))
            DrawRotatedQuad(g, mask, 8.0f - float(mask->GetCellWidth()) / 2.0f,
                            760.0f - float(mask->GetCellHeight()) / 2.0f, 8.0f, 760.0f, angle);
    if (MemoryImage* clock = CommonImage("DATA\\IMAGES\\INTERNAL\\clock.tga"))
        g->DrawImage(clock, 0, 768 - clock->GetCellHeight());
    // The hand turns about the same pivot, which is 97 pixels below its top edge (760 - 663).
    if (MemoryImage* hand = CommonImage("DATA\\IMAGES\\INTERNAL\\arr.tga"))
        DrawRotatedQuad(g, hand, 8.0f - float(hand->GetCellWidth()) / 2.0f, 663.0f, 8.0f, 760.0f, angle);
    g->SetTintImages(false);
    if (levelClosed) {
        g->SetFont(FontNamed("FONT_MENU_ACTIVE"));
        g->DrawString(closedText, 50, 715);
    }
}

void cGame::DrawCombo(Graphics* g, int kind, int length, int grade, int reward) {
    g->SetFont(FontNamed("FONT_BLUE_BOLD"));
    g->SetColor(RgbaColor{255, 255, 255, 255});
    const std::u16string& combo = GetTextByKey("txtCombo");
    // Kind 26 means no wish, so there is no running chain and the word stands alone, without
    // picture or count.
    if (kind == 26) {
        g->DrawString(combo, 400, 729);
        return;
    }
    // A grade other than 2 (plain) or a reward needs a second row at 742, so the word and count
    // move up by 10 to make room.
    const int dy = grade != 2 || reward != 0 ? -10 : 0;
    if (const cProtoDatabase* db = GetProtoDatabase()) DrawCentred(g, db->GetOrderImage(kind), 330, 722);
    const std::u16string count = u"x " + IntText(length);
    // Both widths must be measured while FONT_BLUE_BOLD is set. With 60 and 30 the word goes to
    // 490 - 60 - 8 - 30 = 392 and the count to 460, ending at 490; a word of 40 stays at 395.
    const ChainTextPlacement at = PlaceChainText(g->StringWidth(combo), g->StringWidth(count));
    g->DrawString(combo, at.wordX, 729 + dy);
    g->DrawString(count, at.countX, 729 + dy);
    if (dy == 0) return;
    // A row centred on x 430: a heart won or lost, then a coin reward.
    struct RowItem {
        std::u16string text;
        // Drawn right after the text; null for an item that is text only.
        Image* image;
    };
    std::vector<RowItem> row;
    if (grade > 2) row.push_back({u"+", CommonImage("DATA\\ORDERS\\heart_full.tga")});
    if (grade < 2) row.push_back({u"-", CommonImage("DATA\\ORDERS\\heart_empty.tga")});
    if (reward > 0) {
        row.push_back({u"+", CommonImage("DATA\\ORDERS\\coin_small.tga")});
        row.push_back({IntText(reward), nullptr});
    }
    g->SetFont(FontNamed("FONT_TEXT"));
    // A row without a heart gets 4 extra pixels in front: with 40 of content the width is 44 and x
    // starts at 430 - 22 + 4 = 412.
    int width = grade == 2 ? 4 : 0;
    for (const RowItem& p : row) width += g->StringWidth(p.text) + (p.image ? p.image->GetCellWidth() : 0);
    int x = 430 - width / 2 + (grade == 2 ? 4 : 0);
    for (const RowItem& p : row) {
        g->DrawString(p.text, x, 742);
        x += g->StringWidth(p.text);
        if (p.image) {
            // The picture's bottom edge is put at 742, the y given to the texts, so icons of
            // different heights share one line.
            g->DrawImage(p.image, x, 742 - p.image->GetCellHeight());
            x += p.image->GetCellWidth();
        }
    }
}
