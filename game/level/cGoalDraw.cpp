// Goal drawing: the goal line of the goals dialogs and the counter of the level's goal panel.
#include <algorithm>

#include "game/level/LevelText.h"
#include "game/level/LevelWords.h"
#include "game/level/cGoalProgress.h"
#include "game/level/cLevelTask.h"
#include "game/proto/cProtoDatabase.h"
#include "graphics/context/Graphics.h"
#include "graphics/context/Transform2D.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"

namespace {

MemoryImage* Order(const std::string& name) {
    const cProtoDatabase* db = GetProtoDatabase();
    return db ? db->GetCommonImage("DATA\\ORDERS\\" + name) : nullptr;
}

struct GoalIcon {
    Image* image = nullptr;
    float scale = 1.0f;
};

// The goal type's icon. A sim_customer goal shows (and from then on counts) the level's first
// customer kind; its portrait comes with the customer prototypes, until then none is drawn.
GoalIcon IconOf(cTaskGoal& goal, const std::vector<std::string>&) {
    const cProtoDatabase* db = GetProtoDatabase();
    switch (goal.type) {
        case kGoalScore: return {Order("task_coin.tga")};
        case kGoalSimCustomer: goal.index = 0; return {};
        case kGoalCombo: return {Order("combo.tga")};
        case kGoalFood: {
            // The index can come from the task file, so one outside the menu gives no icon instead
            // of reading past the dishes.
            if (!db || goal.index < 0 || goal.index >= kMenuDishCount) return {};
            MemoryImage* dish = db->GetDish(goal.index).image;
            const int side = dish ? std::max(dish->GetCellWidth(), dish->GetCellHeight()) : 0;
            // Brings the longer side of the cell to 60 pixels: a 120 x 90 cell gets 0.5. A cell
            // without size keeps 1 rather than dividing by zero.
            return {dish, side > 0 ? 60.0f / float(side) : 1.0f};
        }
        case kGoalOrder: return {Order(goal.order + ".tga")};
        case kGoalNotLoose: return {Order("task_loose.tga")};
        case kGoalDance: return {Order("dance.tga")};
        case kGoalCustomer: return {Order("customer.tga")};
        case kGoalGroup: return {Order("group.tga")};
        default: return {};
    }
}

Image* EmotionIcon(int emotion, bool big) {
    // The first entry only fills place 0, so the emotion can index the names directly: 2 with big
    // gives smile_good_big.tga.
    static const char* const kNames[] = {"", "smile_normal", "smile_good", "smile_happy"};
    if (emotion < 1 || emotion > 3) return nullptr;
    return Order(std::string(kNames[emotion]) + (big ? "_big.tga" : "_small.tga"));
}

Image* GroupIcon(int group, bool big) {
    if (group == 1) return Order(big ? "customer_big.tga" : "customer_small.tga");
    if (group == 2) return Order(big ? "group_big.tga" : "group_small.tga");
    return nullptr;
}

void DrawCentred(Graphics& g, Image* image, int cx, int cy) {
    if (image) g.DrawImage(image, cx - image->GetCellWidth() / 2, cy - image->GetCellHeight() / 2);
}

// The scale at which a picture of the row fits its place: the places of a row of two lie 50
// pixels apart, of three or four 45, and a picture larger than its place, less a gap of 4
// pixels, is drawn smaller so that it does not cover its neighbour (a single one keeps its
// size).
float FitScale(const Image* image, float scale, int n) {
    if (image == nullptr || n < 2) return scale;
    const float place = n == 2 ? 46.0f : 41.0f;
    const float side = float(std::max(image->GetCellWidth(), image->GetCellHeight())) * scale;
    return side > place ? scale * place / side : scale;
}

// DrawImageTransformed() is given the centre, while DrawCentred() works out the top left corner
// itself; a picture that already fits takes that plain path.
void DrawFitted(Graphics& g, Image* image, int cx, int cy, int n) {
    if (image == nullptr) return;
    const float scale = FitScale(image, 1.0f, n);
    if (scale >= 1.0f) return DrawCentred(g, image, cx, cy);
    Transform2D t;
    t.Scale(scale, scale);
    g.DrawImageTransformed(image, t, float(cx), float(cy));
}

Font* TextFont() { return HasGuiServices() ? Services().GetFont("FONT_TEXT") : nullptr; }

// The icon, a combo label, the group and the emotion icons, laid out by how many there are.
void DrawRow(Graphics& g, const cTaskGoal& goal, int cx, int cy, const GoalIcon& icon, bool big) {
    const bool combo = goal.combo > 0;
    Image* emotion = EmotionIcon(goal.emotion, big);
    Image* group = GroupIcon(goal.group, big);
    // Counts what the goal asks for, not which pictures were found, so a missing picture leaves a
    // gap and the others keep their places.
    const int n = 1 + (combo ? 1 : 0) + (goal.emotion ? 1 : 0) + (goal.group ? 1 : 0);
    const int y = cy - 5;
    int iconX = cx;
    int comboX = cx, comboY = y;
    int groupX = cx, emotionX = cx;
    if (n == 2) {
        iconX = cx - 25;
        comboX = groupX = emotionX = cx + 25;
    } else if (n == 3) {
        iconX = cx - 45;
        // Three parts with a combo among them means that just one of group and emotion is present,
        // so both can share the right place.
        if (combo) {
            comboX = cx;
            groupX = emotionX = cx + 45;
        } else {
            groupX = cx;
            emotionX = cx + 45;
        }
    } else if (n == 4) {
        iconX = cx - 45;
        // The fourth part gets no column of its own: the combo label moves up above the group,
        // which takes the middle.
        comboY = cy - 30;
        groupX = cx;
        emotionX = cx + 45;
    }
    if (icon.image) {
        const float scale = FitScale(icon.image, icon.scale, n);
        Transform2D t;
        t.Scale(scale, scale);
        g.DrawImageTransformed(icon.image, t, float(iconX), float(y));
    }
    if (combo) {
        g.SetFont(TextFont());
        const std::u16string label = u"x" + IntText(goal.combo);
        g.DrawString(label, comboX - g.StringWidth(label) / 2, comboY + 4);
    }
    if (goal.group) DrawFitted(g, group, groupX, y, n);
    if (goal.emotion) DrawFitted(g, emotion, emotionX, y, n);
}

}  // namespace

// The board sets the layout: the icon row is centred on it and the text starts 20 pixels to its
// right. Without a board its width counts as 0, so the row is centred on x itself.
void cTaskGoal::Draw(Graphics& g, int x, int y, int width, int state, int alpha,
                     const std::vector<std::string>& customerKinds) {
    Image* board = Order("board.tga");
    const int boardWidth = board ? board->GetCellWidth() : 0;
    const GoalIcon icon = IconOf(*this, customerKinds);
    const int cx = x + boardWidth / 2;
    g.SetTintImages(true);
    // Clamped before narrowing: an alpha of 300 becomes 255, where the bare cast would wrap to 44.
    g.SetColor(RgbaColor{255, 255, 255, uint8_t(std::clamp(alpha, 0, 255))});
    DrawCentred(g, board, cx, y);
    DrawRow(g, *this, cx, y, icon, true);
    g.SetFont(TextFont());
    const std::u16string below = timeMs > 0 ? ClockText(timeMs) : IntText(count);
    g.DrawString(below, cx - g.StringWidth(below) / 2, y + 35);

    const int tx = x + boardWidth + 20;
    // What is left of the width: with x 100, width 500 and a board of 80 the text starts at 200
    // and wraps at 400 pixels.
    const int wrap = x + width - tx;
    const int h = g.MeasureWrappedHeight(wrap, text, -1);
    // Keeps the text block centred as it grows: a height of 30 starts at y, one of 90 starts 30
    // pixels higher.
    g.DrawStringWrapped(text, tx, y - (h - 30) / 2, wrap, -1, -1);
    Image* mark = state > 0 ? Order("task_complete.tga") : state < 0 ? Order("task_fail.tga") : nullptr;
    if (mark) g.DrawImage(mark, x + width, y - mark->GetCellWidth() / 2);
    // The tint mode stays in g, which belongs to the caller, so it is switched off again here.
    g.SetTintImages(false);
}

// A settled goal shows its mark in place of the counter, so shown and timer matter only while
// state is 0.
void cGoalProgress::Draw(cTaskGoal& goal, Graphics& g, int x, int y, int shown, int timer, int alpha, int state,
                         const std::vector<std::string>& customerKinds) {
    const GoalIcon icon = IconOf(goal, customerKinds);
    g.SetDrawMode(0);
    g.SetTintImages(false);
    g.SetColor(RgbaColor{255, 255, 255, uint8_t(std::clamp(alpha, 0, 255))});
    DrawRow(g, goal, x, y, icon, false);
    const cProtoDatabase* db = GetProtoDatabase();
    if (state != 0) {
        Image* mark = db ? db->GetCommonImage(state > 0 ? "DATA\\IMAGES\\INTERNAL\\goal_complete.tga"
                                                        : "DATA\\IMAGES\\INTERNAL\\goal_fail.tga")
                         : nullptr;
        DrawCentred(g, mark, x, y + 20);
        return;
    }
    g.SetFont(TextFont());
    // A timer of -1 means no limit and gives the count form, such as 3 / 10; a timer of 0 still
    // shows the clock.
    const std::u16string below =
        timer >= 0 ? ClockText(timer) : IntText(shown) + u" / " + IntText(goal.count);
    g.DrawString(below, x - g.StringWidth(below) / 2, y + 25);
}
