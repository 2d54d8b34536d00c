#pragma once
// Clicking a bubble of the restaurant as a person does: the pointer goes to the bubble, and
// the click comes once the bubble lights up under it (the level picks it there); spots over
// the level screen's buttons, its goal panel and off the frame are never clicked.
#include <utility>
#include <vector>

#include "tests/support/GameHarness.h"

class cGame;
class cObject;

namespace level_player {

// The points to aim at for the object's bubble, the likeliest first.
std::vector<std::pair<int, int>> AimPoints(cObject* object);

// A click at (x, y) would reach the restaurant: inside the frame, off the goal panel and the
// level screen's buttons.
bool ClickableSpot(testing_support::GameHarness& game, int x, int y);

// Moves the pointer over the object's bubble and clicks it where the level picks it; true
// when the object no longer waits for the waiter afterwards (the click was taken). The point
// clicked is given back in `at`.
bool ClickBubble(testing_support::GameHarness& game, cGame& level, cObject* object, std::pair<int, int>* at = nullptr);

}  // namespace level_player
