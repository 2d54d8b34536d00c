#pragma once
// A scripted player for a whole level: it plays the running level screen the way an attentive
// person does, through mouse messages given to the window procedure, until the level's result
// dialog opens. It reads the level's state only to choose where to click: it seats customers,
// takes orders, serves dishes and items, clears tables, takes bills, answers every wish,
// recharges stations, and plays every minigame that opens with the minigame player. It closes
// the level-start dialog and trophy dialogs on the way.
//
//   level_player::LevelPlayer player(game);
//   level_player::LevelOutcome outcome = player.Play();   // until the result dialog
//   player.LeaveResult();                                 // its button: on to the map
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "tests/support/GameHarness.h"

class CDialogMini;
class cGame;
class cGameAction;
class cObject;

namespace level_player {

// A tutorial bubble with a "next" button holds every click until it is pressed: presses it
// and returns true. A step that waits for something the player does is left alone.
bool AnswerTutorial(testing_support::GameHarness& game);

// On the level-start dialog: gives one of the cook's stars to a dish (the dishes in turn, so
// that a plate of each is ready when the doors open). False when no star is left to give.
bool GiveStar(testing_support::GameHarness& game);

// What a played level ended with, read when its result dialog has shown every row.
struct LevelOutcome {
    bool reachedResult = false;  // the result dialog opened
    bool won = false;            // at least one goal level reached
    int goalLevel = 0;           // 0..3
    int goalsMet = 0;
    int goalCount = 0;
    int score = 0;  // with the bonus for time to spare
    int longestCombo = 0;
    int served = 0;  // customers served
    int dishesServed = 0;  // plates of food the customers got
    int lost = 0;    // groups that left their table without paying
    int badReactions = 0;  // customers that reacted badly or left angry
    int minigames = 0;
    // The boards played, by name ("menu", "tea", ...), with how often each opened.
    std::map<std::string, int> boards;
    // Each goal as "type count/target" with "ok" or "failed" when settled, e.g. "score 330/330 ok".
    std::string goalDetail;
    int elapsedMs = 0;  // level clock at the end
    int levelTimeMs = 0;
    int updates = 0;  // updates from the start of Play to the result
    std::string failure;  // why the player stopped early, empty when it reached the result
};

class LevelPlayer {
public:
    struct Options {
        // False: the player clicks nothing in the level (it still closes the start dialog and
        // trophies, and plays a minigame that opens by itself).
        bool serve = true;
        // Looks for something to click every this many updates.
        int lookEvery = 10;
        int maxUpdates = 200000;
        // Called between updates before each of the player's decisions; it may click and
        // step the game itself (a camera that photographs the level does).
        std::function<void()> beforeDecision;
        // The player leaves the level as it stands (failure "stopped") once this returns true.
        std::function<bool()> stop;
    };

    explicit LevelPlayer(testing_support::GameHarness& game) : LevelPlayer(game, Options()) {}
    LevelPlayer(testing_support::GameHarness& game, const Options& options) : mGame(game), mOptions(options) {}

    // Plays the level screen that is current now until its result dialog has shown its rows.
    LevelOutcome Play();
    // Clicks the result dialog's button that leaves the level (the map, a story slide or the
    // ending follow). False when no result dialog is open.
    bool LeaveResult();

    // The running level screen, or null.
    cGame* Level() const;

private:
    // One look over the restaurant: clicks every object that waits for the waiter, most urgent
    // first, while the waiter's queue has room. Returns the number of clicks.
    int ServeWaiting(cGame& level);
    // Moves the mouse over the object's bubble and clicks it when the level picks it there.
    bool ClickObject(cGame& level, cObject* object);
    // Plays the open minigame board to its end; false when it does not end.
    bool PlayBoard(CDialogMini& board);
    // Handles the dialog on top of the level; false when it is the result dialog.
    bool HandleDialog(cGame& level, LevelOutcome& outcome);
    void ReadOutcome(cGame& level, LevelOutcome& outcome) const;
    // A button of the level screen lies under the point.
    bool OverButton(int x, int y) const;

    testing_support::GameHarness& mGame;
    Options mOptions;
    int32_t mLastDialogClick = -1000;
    int32_t mLastTutorialClick = -1000;
    // The wish each object showed when it was last clicked, and the level clock then.
    std::map<const cObject*, std::pair<const cGameAction*, int>> mLastClicks;
};

}  // namespace level_player
