/*
 * Finds where an object's bubble stands on the screen and clicks it through the harness. AimPoints
 * lists candidate pixels in order of preference, ClickableSpot drops those that the level screen's
 * own controls would take, and ClickBubble moves the pointer over the rest until the level reports
 * the wanted object as hovered. Only then is a click sent, so the level's own picking decides
 * which spot counts.
 */
#include "tests/shell/players/BubbleClicks.h"

#include <algorithm>

#include "game/actors/cCustomer.h"
#include "game/level/cGame.h"
#include "game/stations/cWantItem.h"
#include "game/world/WorldView.h"

namespace level_player {

namespace {

// The goal panel of the level screen: a click there opens the goals.
bool OverGoalPanel(int x, int y) { return x >= 505 && x <= 877 && y >= 674 && y <= 768; }

bool InFrame(int x, int y) { return x >= 0 && x < 1024 && y >= 0 && y < 768; }

bool OverButton(testing_support::GameHarness& game, int x, int y) {
    for (const char* name : {"btnMenu", "btnGoal"}) {
        const sObj* button = game.FindObject(name);
        if (button == nullptr || !button->IsVisible()) continue;
        // The limits start inside out so that the first corner replaces all four; a turned button
        // is covered by the upright box around its corners.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const sPoint& p : button->GetRestCorners()) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        if (float(x) >= left && float(x) <= right && float(y) >= top && float(y) <= bottom) return true;
    }
    return false;
}

}  // namespace

// An object that is neither a want item nor a customer gives an empty list, which ClickBubble
// answers with false.
std::vector<std::pair<int, int>> AimPoints(cObject* object) {
    std::vector<std::pair<int, int>> points;
    if (auto* want = dynamic_cast<cWantItem*>(object)) {
        const Vector2 centre = PublishedWorldView().ToScreen(want->GetBubblePoint());
        const int x = int(centre.x), y = int(centre.y);
        for (int dy : {0, -8, 8, -16, 16})
            for (int dx : {0, -10, 10}) points.emplace_back(x + dx, y + dy);
    } else if (auto* customer = dynamic_cast<cCustomer*>(object)) {
        // The top of the bubble; the player aims a little below it.
        int32_t x = 0, y = 0;
        customer->GetBubbleScreenPos(x, y);
        for (int dy : {30, 20, 40, 12, 50, 60})
            for (int dx : {0, -12, 12}) points.emplace_back(x + dx, y + dy);
    }
    return points;
}

bool ClickableSpot(testing_support::GameHarness& game, int x, int y) {
    return InFrame(x, y) && !OverGoalPanel(x, y) && !OverButton(game, x, y);
}

bool ClickBubble(testing_support::GameHarness& game, cGame& level, cObject* object, std::pair<int, int>* at) {
    for (const auto& [x, y] : AimPoints(object)) {
        if (!ClickableSpot(game, x, y)) continue;
        game.MouseMove(x, y);
        if (level.hoveredObject != object || !object->IsWaitingForWaiter()) continue;
        game.Click(x, y);
        if (at != nullptr) *at = {x, y};
        // The first click ends the search even when it was not taken, so one call sends at most
        // one click.
        return !object->IsWaitingForWaiter();
    }
    return false;
}

}  // namespace level_player
