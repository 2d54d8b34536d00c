#pragma once
// A scripted player for a whole level: it plays the running level screen through mouse
// messages given to the window procedure, until the level's result dialog opens. It seats
// customers, takes orders, serves dishes and items, clears tables, takes bills, answers every
// wish, recharges stations, and plays every minigame that opens. It closes the level-start
// dialog and trophy dialogs on the way. It plays in one of two styles:
// - expert: reads the level's state to choose where to click, looks every 100 ms, queues as
//   many tasks as there are, and plays every board perfectly (the minigame player);
// - casual: plays as a person does from what the screen shows (CasualWaiter, CasualBoards):
//   reaction times, one thing at a time, a missed click now and then, wrong answers.
//
//   level_player::LevelPlayer player(game);
//   level_player::LevelOutcome outcome = player.Play();   // until the result dialog
//   player.LeaveResult();                                 // its button: on to the map
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "tests/shell/players/CasualBoards.h"
#include "tests/shell/players/CasualHand.h"
#include "tests/shell/players/CasualWaiter.h"
#include "tests/support/GameHarness.h"

class CDialogMini;
class cGame;
class cGameAction;
class cObject;

namespace level_player {

enum class Style { kExpert, kCasual };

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
    // How far the goals got, 0..1: the mean over the goals of the share of each target reached
    // (a goal met counts 1, a failed "lose nobody" 0).
    double goalProgress = 0.0;
    int elapsedMs = 0;  // level clock at the end
    int levelTimeMs = 0;
    int updates = 0;  // updates from the start of Play to the result
    std::string failure;  // why the player stopped early, empty when it reached the result
};

class LevelPlayer {
public:
    struct Options {
        Style style = Style::kExpert;
        // The casual style's dice; null: the player makes its own from the game's seed. A run
        // of several levels passes one, so that the levels do not all throw the same.
        CasualHand* hand = nullptr;
        // False: the player clicks nothing in the level (it still closes the start dialog and
        // trophies, and plays a minigame that opens by itself).
        bool serve = true;
        // The expert looks for something to click every this many updates (the casual style
        // looks at every update and paces itself).
        int lookEvery = 10;
        int maxUpdates = 200000;
        // Called between updates before each of the player's decisions; it may click and
        // step the game itself (a camera that photographs the level does).
        std::function<void()> beforeDecision;
        // The player leaves the level as it stands (failure "stopped") once this returns true.
        std::function<bool()> stop;
    };

    explicit LevelPlayer(testing_support::GameHarness& game) : LevelPlayer(game, Options()) {}
    LevelPlayer(testing_support::GameHarness& game, const Options& options);

    // Plays the level screen that is current now until its result dialog has shown its rows.
    LevelOutcome Play();
    // Clicks the result dialog's button that leaves the level (the map, a story slide or the
    // ending follow). False when no result dialog is open.
    bool LeaveResult();

    // The running level screen, or null.
    cGame* Level() const;

    // The casual style's restaurant and board players (null for the expert).
    const CasualWaiter* Waiter() const { return mWaiter.get(); }
    const CasualBoards* Boards() const { return mBoards.get(); }

private:
    // One look over the restaurant: clicks every object that waits for the waiter, most urgent
    // first, while the waiter's queue has room. Returns the number of clicks.
    int ServeWaiting(cGame& level);
    // Plays the open minigame board to its end; false when it does not end.
    bool PlayBoard(CDialogMini& board);
    // Handles the dialog on top of the level; false when it is the result dialog.
    bool HandleDialog(cGame& level, LevelOutcome& outcome);
    void ReadOutcome(cGame& level, LevelOutcome& outcome) const;

    testing_support::GameHarness& mGame;
    Options mOptions;
    int32_t mLastDialogClick = -1000;
    int32_t mLastTutorialClick = -1000;
    // The wish each object showed when it was last clicked, and the level clock then.
    std::map<const cObject*, std::pair<const cGameAction*, int>> mLastClicks;
    std::unique_ptr<CasualHand> mOwnHand;
    std::unique_ptr<CasualWaiter> mWaiter;
    std::unique_ptr<CasualBoards> mBoards;
};

}  // namespace level_player
