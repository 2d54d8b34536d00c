#pragma once
// What a person sees of the restaurant on the screen: the bubbles that wait for a click, with
// the hearts over the customers they belong to, and the queue numbers the waiter's tasks show.
// Read with the drawing code's own conditions (a bubble is seen while it is drawn, bright when
// it is drawn at full strength, waiting when it shows a wish and no number); nothing the screen
// does not show (mood points to the unit, timers, cooking progress, routes) is read.
#include <vector>

class cGame;
class cGameAction;
class cObject;

namespace level_player {

struct SeenBubble {
    // What the bubble belongs to.
    enum Place { kStation = 0, kTable = 1, kSeated = 2, kAtTheDoor = 3 };

    cObject* object = nullptr;
    const cGameAction* wish = nullptr;  // the picture in the bubble
    // The hearts shown over the customers it serves, in halves, the fewest of them; a station
    // counts as full.
    int halfHearts = 0;
    Place place = kSeated;
};

// The bright bubbles that show a wish and no queue number: the things a click gives the waiter.
std::vector<SeenBubble> WaitingBubbles(cGame& level);

// The highest queue number shown on the screen: the tasks the waiter holds.
int ShownTaskCount(cGame& level);

}  // namespace level_player
