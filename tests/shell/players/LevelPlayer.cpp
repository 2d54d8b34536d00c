/*
 * Plays a running level up to its result by sending mouse input through the harness. Play looks at
 * the screen before each step and gives way in a fixed order: a tutorial bubble, an open minigame,
 * another dialog, and the restaurant only when nothing lies over it. The restaurant goes to
 * ServeWaiting, or to the CasualWaiter when the casual style made one; boards are split the same
 * way. Click times are remembered so that a click is not repeated too soon. ReadOutcome copies the
 * figures while the result dialog is open, and LeaveResult closes it afterwards.
 */
#include "tests/shell/players/LevelPlayer.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "game/GameIds.h"
#include "game/actors/cCustomer.h"
#include "game/level/cGame.h"
#include "game/level/cGameAction.h"
#include "game/level/LevelWords.h"
#include "game/level/cGoalProgress.h"
#include "game/level/cLevelTask.h"
#include "game/tutorial/cTutorial.h"
#include "game/world/ObjectTypes.h"
#include "game/world/cWorld.h"
#include "shell/dialogs/CDialogLevelUp.h"
#include "shell/dialogs/CDialogStartLevel.h"
#include "shell/dialogs/CDialogTrophy.h"
#include "shell/minigames/CDialogMini.h"
#include "tests/shell/players/BubbleClicks.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace level_player {

namespace {

// A dialog's buttons answer once it has faded in; a click that came too early is repeated
// after this many updates.
constexpr int kDialogRetryUpdates = 25;

// A wish clicked again within this time of the level clock waits: the player lets the
// waiter try first.
constexpr int kRepeatClickMs = 3000;

// The customer's mood points; a table or station counts as patient.
int Patience(cObject* object) {
    // Lower means served sooner, so 1 << 30 sends an object without moods to the back of its rank;
    // between two tables the values tie and the order they were gathered in stands.
    auto* customer = dynamic_cast<cCustomer*>(object);
    return customer != nullptr ? customer->GetMoodPoints() : 1 << 30;
}

// Most urgent first: an empty station holds back every wish for its item, a table's order,
// food or bill keeps a whole group waiting, then the wishes of seated customers, then the
// queue at the door. Within a rank, the least patient first.
int Rank(cObject* object) {
    switch (object->GetTypeCode()) {
        case kObjCharge: return 0;
        case kObjTable: return 1;
        default: break;
    }
    auto* customer = dynamic_cast<cCustomer*>(object);
    return customer != nullptr && customer->IsInSeatQueue() ? 3 : 2;
}

bool ComboGoalRunning(const cGame& level) {
    return std::any_of(level.goals.begin(), level.goals.end(), [](const cGoalProgress& g) {
        return g.goal != nullptr && g.goal->type == kGoalCombo && g.status == kGoalRunning;
    });
}

// No wish gives -1; PutChainFirst's test for kind >= 0 keeps two wishless objects from passing as
// a pair.
int WishKind(cObject* object) {
    const cGameAction* wish = object->GetWish();
    return wish != nullptr ? wish->kind : -1;
}

// While a combo goal runs, wishes that make a chain are taken first: one that continues the
// waiter's chain, else the first two waiting wishes of one kind, back to back. A table's wish
// never chains.
void PutChainFirst(const cGame& level, std::vector<cObject*>& waiting) {
    if (!ComboGoalRunning(level)) return;
    auto chains = [](int kind) { return kind >= 0 && kind != kWishTable; };
    const int chainKind = level.tasks.chainKind;
    // When no waiting wish continues the chain, the search goes on to the pair below, which can
    // start a new one.
    if (level.tasks.chainLength >= 1 && chains(chainKind)) {
        const auto next = std::find_if(waiting.begin(), waiting.end(), [&](cObject* o) {
            return o->CanBeServed() && WishKind(o) == chainKind;
        });
        if (next != waiting.end()) {
            // Only the chosen object moves: A, B, C with C next becomes C, A, B, so the urgency
            // order of the rest holds.
            std::rotate(waiting.begin(), next, next + 1);
            return;
        }
    }
    // Takes the objects in urgency order and looks for a partner only behind each, so the pair
    // found is the one whose first member is most urgent.
    for (auto first = waiting.begin(); first != waiting.end(); ++first) {
        const int kind = WishKind(*first);
        if (!chains(kind) || !(*first)->CanBeServed()) continue;
        const auto second = std::find_if(first + 1, waiting.end(), [&](cObject* o) {
            return o->CanBeServed() && WishKind(o) == kind;
        });
        if (second == waiting.end()) continue;
        // Both pointers are copied and the later element is erased first, because erasing at first
        // would invalidate the iterator second. From A, B, C, D with B and D of one kind the list
        // becomes B, D, A, C.
        cObject* const a = *first;
        cObject* const b = *second;
        waiting.erase(second);
        waiting.erase(first);
        waiting.insert(waiting.begin(), {a, b});
        return;
    }
}

}  // namespace

// Clicks the middle of the active step's next button. True says only that a click was sent, so the
// callers step the game once and look again before doing anything else.
bool AnswerTutorial(testing_support::GameHarness& game) {
    const cTutorialStep* step = Tutorial().GetActive();
    if (step == nullptr || !step->message.hasNext) return false;
    const IntRect& r = step->message.nextButton;
    game.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    game.Click(r.x + r.width / 2, r.y + r.height / 2);
    return true;
}

bool GiveStar(testing_support::GameHarness& game) {
    auto* start = dynamic_cast<CDialogStartLevel*>(game.TopDialog());
    if (start == nullptr || start->IsClosing() || start->GetStarsLeft() <= 0) return false;
    std::vector<const cStartDishSlot*> dishes;
    for (const cStartDishSlot& slot : start->DishSlots())
        if (slot.dish != nullptr && !slot.disabled && slot.width > 0.0f) dishes.push_back(&slot);
    if (dishes.empty()) return false;
    // The stars given so far pick the dish in turn: with three dishes, five stars go to dishes 0,
    // 1, 2, 0, 1.
    const int given = start->GetTotalStars() - start->GetStarsLeft();
    const cStartDishSlot& slot = *dishes[size_t(given) % dishes.size()];
    const int x = int(slot.x + slot.offsetX + slot.width / 2), y = int(slot.y + slot.offsetY + slot.height / 2);
    game.MouseMove(x, y);
    game.Click(x, y);
    // The dialog's own count tells whether the click was taken; one that came too early leaves it
    // unchanged.
    return start->GetTotalStars() - start->GetStarsLeft() != given;
}

LevelPlayer::LevelPlayer(testing_support::GameHarness& game, const Options& options)
    : mGame(game), mOptions(options) {
    // Other styles leave mWaiter and mBoards null, which Play and PlayBoard read as the sign to
    // use the plain ways of playing.
    if (mOptions.style != Style::kCasual) return;
    CasualHand* hand = mOptions.hand;
    // A hand given by the caller is shared and must outlive this player; otherwise mOwnHand keeps
    // one alive, as the waiter and the boards both hold a reference to it.
    if (hand == nullptr) {
        mOwnHand = std::make_unique<CasualHand>(game.app->mRandomSeed);
        hand = mOwnHand.get();
    }
    mWaiter = std::make_unique<CasualWaiter>(game, *hand);
    mBoards = std::make_unique<CasualBoards>(game, *hand);
}

cGame* LevelPlayer::Level() const { return dynamic_cast<cGame*>(mGame.app->GetRunningLevel()); }

// Runs until the result has been read, a failure is noted or maxUpdates have passed. A pass must
// either step the game or leave the loop, since the limit counts the game's updates and would not
// be reached otherwise.
LevelOutcome LevelPlayer::Play() {
    LevelOutcome outcome;
    const int32_t start = mGame.app->mUpdateCount;
    int sinceLook = 0;
    while (mGame.app->mUpdateCount - start < mOptions.maxUpdates) {
        if (mOptions.beforeDecision) mOptions.beforeDecision();
        if (mOptions.stop && mOptions.stop()) {
            outcome.failure = "stopped";
            break;
        }
        cGame* level = Level();
        if (level == nullptr) {
            outcome.failure = "no level screen";
            break;
        }
        // Holds the next tutorial click back for 25 updates; meanwhile the pass goes on to the
        // branches below.
        if (mGame.app->mUpdateCount - mLastTutorialClick >= kDialogRetryUpdates && AnswerTutorial(mGame)) {
            mLastTutorialClick = mGame.app->mUpdateCount;
            mGame.Step(1);
            continue;
        }
        // With another dialog lying over the board this test fails, so HandleDialog deals with
        // that one and the board is taken up once it is gone.
        if (level->openMinigame != nullptr && mGame.TopDialog() == level->openMinigame) {
            auto* board = dynamic_cast<CDialogMini*>(level->openMinigame);
            if (board == nullptr) {
                outcome.failure = "a minigame that is no minigame board";
                break;
            }
            const std::vector<cMinigameRequest>& requests = level->tasks.minigameRequests;
            const int type = requests.empty() ? -1 : requests.front().type;
            // Counted before the board is played, so a board that does not end still shows in the
            // tally. Without a request, or with a type outside 0 .. kMiniCount - 1, the name is
            // "?".
            outcome.boards[type >= 0 && type < kMiniCount ? std::string(kMiniWords[size_t(type)]) : "?"] += 1;
            if (!PlayBoard(*board)) {
                outcome.failure = "a minigame did not end";
                break;
            }
            outcome.minigames += 1;
            // No step is needed here: PlayBoard has already advanced the game until the board left
            // the top.
            continue;
        }
        if (mGame.TopDialog() != nullptr) {
            if (!HandleDialog(*level, outcome)) break;
        } else if (mOptions.serve && mWaiter != nullptr) {
            // Called in each free update, since the waiter times itself by its own reaction times;
            // lookEvery spaces only ServeWaiting.
            mWaiter->Look(*level);
        } else if (mOptions.serve && ++sinceLook >= mOptions.lookEvery) {
            sinceLook = 0;
            ServeWaiting(*level);
        }
        mGame.Step(1);
    }
    if (!outcome.reachedResult && outcome.failure.empty()) {
        outcome.failure = "no result within the update limit";
        // The level screen may be gone by now, so its state is added only when there is one.
        if (cGame* level = Level()) {
            outcome.failure += ": clock " + std::to_string(level->elapsedMs) + " of " +
                               std::to_string(level->levelTimeMs) + ", paused " + std::to_string(level->levelPaused) +
                               ", input blocked " + std::to_string(level->inputBlocked) + ", halted " +
                               std::to_string(int(level->levelHalted)) + ", customers " +
                               std::to_string(level->customers.size()) + ", dialog " +
                               std::to_string(mGame.TopDialogId()) + ", goals";
            for (const cGoalProgress& g : level->goals) outcome.failure += " " + std::to_string(g.status);
            outcome.failure += ", customer states";
            for (cCustomer* c : level->customers)
                outcome.failure += " " + std::to_string(c->GetState()) + "/" +
                                   (c->GetWish() != nullptr ? c->GetWish()->name : std::string("-")) + "/" +
                                   std::to_string(c->GetMoodPoints()) + "/seat" +
                                   std::to_string(c->GetSeat() ? c->GetSeat()->GetTypeCode() : -1) + "/owner" +
                                   std::to_string(c->GetOwner() ? c->GetOwner()->GetTypeCode() : -1) + "/idx" +
                                   std::to_string(c->GetSeatIndex()) + "/partner" +
                                   std::to_string(c->GetPartner() ? c->GetPartner()->GetState() : -1);
        }
    }
    outcome.updates = mGame.app->mUpdateCount - start;
    return outcome;
}

// Each pass first checks that the dialog is still on top, so the board is not touched once it has
// left. The bound of 20000 updates, 200 s at 10 ms each, keeps a stuck board from holding the test
// forever.
bool LevelPlayer::PlayBoard(CDialogMini& board) {
    // As the minigame player's PlayToTheEnd, with the tutorial's bubbles answered first: one
    // with a "next" button holds the board's clicks.
    CBaseDialog* const open = mGame.TopDialog();
    for (int i = 0; i < 20000; ++i) {
        if (mGame.TopDialog() != open) return true;
        // Tries at i = 0, 25, 50 and so on, a spacing of its own that does not use
        // mLastTutorialClick.
        if (i % kDialogRetryUpdates == 0 && AnswerTutorial(mGame)) {
            mGame.Step(1);
            continue;
        }
        if (mBoards != nullptr) mBoards->Look(board);
        else if (!board.IsClosing()) minigame_player::PlayMove(mGame, board);
        mGame.Step(1);
    }
    // The last step may have closed the board after the loop's final check.
    return mGame.TopDialog() != open;
}

// False tells Play to stop and comes only once the result has been read; true means keep stepping,
// whether or not something was clicked.
bool LevelPlayer::HandleDialog(cGame& level, LevelOutcome& outcome) {
    CBaseDialog* dialog = mGame.TopDialog();
    const int32_t now = mGame.app->mUpdateCount;
    if (auto* result = dynamic_cast<CDialogLevelUp*>(dialog)) {
        // Every row shown (the time to spare counted into the score) before it is read.
        const int32_t last = result->IsAskMode() ? CDialogLevelUp::kSignRow : CDialogLevelUp::kSignRow + 1;
        // Until then the dialog is left alone and Play goes on stepping; ask mode waits for one
        // row fewer.
        if (result->GetRevealIndex() < last) return true;
        ReadOutcome(level, outcome);
        return false;
    }
    if (dialog->IsClosing() || now - mLastDialogClick < kDialogRetryUpdates) return true;
    // Stamped before the attempts, so one that finds no button to click also waits 25 updates.
    mLastDialogClick = now;
    if (auto* trophy = dynamic_cast<CDialogTrophy*>(dialog); trophy != nullptr && trophy->GetView() != nullptr) {
        mGame.Click(512, 384);  // the photo goes away on a click
        return true;
    }
    // One star goes out per turn, and the buttons are tried only when none was taken, so btnPlay
    // waits while stars are still being accepted.
    if (GiveStar(mGame)) return true;
    // The level-start dialog, a trophy, the goals or the game menu opened by a stray click.
    for (const char* button : {"btnPlay", "btnOK", "btnResume", "btnDone", "btnClose"})
        if (mGame.ClickObject(button)) return true;
    return true;
}

void LevelPlayer::ReadOutcome(cGame& level, LevelOutcome& outcome) const {
    outcome.reachedResult = true;
    outcome.goalLevel = level.goalLevel;
    outcome.won = level.goalLevel > 0;
    outcome.goalCount = int(level.goals.size());
    outcome.goalsMet = int(std::count_if(level.goals.begin(), level.goals.end(),
                                         [](const cGoalProgress& g) { return g.status == kGoalDone; }));
    outcome.goalProgress = 0.0;
    for (const cGoalProgress& g : level.goals) {
        const int type = g.goal != nullptr ? g.goal->type : 0;
        // A goal not yet done earns the part shown, capped at 1. kGoalNotLoose earns nothing until
        // it is done, and neither does a target of 0 or less, which must not become the divisor.
        const double share = g.status == kGoalDone ? 1.0
                             : type == kGoalNotLoose || g.target <= 0 ? 0.0
                                                                      : std::min(1.0, double(g.shown) / double(g.target));
        // Adds up to the mean over the goals: with two, one done and one at 30 of 60, it is 0.5 +
        // 0.25 = 0.75. A level without goals skips the loop and stays at 0.
        outcome.goalProgress += share / double(level.goals.size());
        if (!outcome.goalDetail.empty()) outcome.goalDetail += ", ";
        outcome.goalDetail += std::string(type >= 0 && type < int(kGoalTypeWords.size()) ? kGoalTypeWords[size_t(type)]
                                                                                          : "?") +
                              " " + std::to_string(g.shown) + "/" + std::to_string(g.target) +
                              (g.status == kGoalDone ? " ok" : g.status == kGoalFailed ? " failed" : "");
    }
    outcome.score = level.levelScore;
    outcome.longestCombo = level.tasks.longestChain;
    outcome.served = std::accumulate(level.stats.servedPerKind.begin(), level.stats.servedPerKind.end(), 0);
    outcome.lost = level.stats.lostCustomers;
    outcome.dishesServed = std::accumulate(level.stats.dishes.begin(), level.stats.dishes.end(), 0);
    outcome.badReactions = level.stats.badReactions;
    outcome.elapsedMs = level.elapsedMs;
    outcome.levelTimeMs = level.levelTimeMs;
}

// Sends up to 20 clicks, 25 updates apart, because a click during the fade-in goes unanswered.
// False comes back at once when the top dialog is not a result or its button cannot be clicked.
bool LevelPlayer::LeaveResult() {
    auto* result = dynamic_cast<CDialogLevelUp*>(mGame.TopDialog());
    if (result == nullptr) return false;
    for (int i = 0; i < 20 && mGame.TopDialog() == result && !result->IsClosing(); ++i) {
        if (!mGame.ClickObject(result->IsAskMode() ? "btnYes" : "btnDone")) return false;
        mGame.Step(kDialogRetryUpdates);
    }
    return result->IsClosing() || mGame.TopDialog() != result;
}

// Gathers whoever waits, orders them by Rank and Patience, then clicks down the list until the
// waiter's queue is full. The return value counts the clicks that were taken, not those sent.
int LevelPlayer::ServeWaiting(cGame& level) {
    std::vector<cObject*> waiting;
    for (cCustomer* c : level.customers)
        if (c->IsAlive() && c->IsWaitingForWaiter()) waiting.push_back(c);
    if (level.world != nullptr)
        for (int layer = 0; layer < kLayerCount; ++layer)
            for (cObject* object : level.world->GetLayer(WorldLayer(layer))) {
                // Only tables and charge stations are picked from the layers; customers come from
                // the level's own list above.
                const uint8_t type = object->GetTypeCode();
                if ((type == kObjTable || type == kObjCharge) && object->IsAlive() && object->IsWaitingForWaiter())
                    waiting.push_back(object);
            }
    // Rank decides and Patience only breaks ties within it; the stable sort leaves full ties in
    // the order gathered.
    std::stable_sort(waiting.begin(), waiting.end(), [](cObject* a, cObject* b) {
        const int ra = Rank(a), rb = Rank(b);
        if (ra != rb) return ra < rb;
        return Patience(a) < Patience(b);
    });
    PutChainFirst(level, waiting);
    int clicks = 0;
    for (cObject* object : waiting) {
        // Read afresh for each object, since a click just taken can add a task.
        if (level.tasks.taskCount >= kMaxWaiterTasks) break;
        // A wish the waiter cannot take on now (no free table yet) is left for later, and so
        // is one clicked a moment ago that asks again (its dish is not cooked yet).
        if (!object->CanBeServed()) continue;
        // A different wish may be clicked at once; the same one clicked at 10000 ms waits until
        // 13000 ms.
        auto last = mLastClicks.find(object);
        if (last != mLastClicks.end() && last->second.first == object->GetWish() &&
            level.elapsedMs - last->second.second < kRepeatClickMs)
            continue;
        if (!ClickBubble(mGame, level, object)) continue;
        // Noted only for a click that was taken, so a bubble that could not be hit is tried again
        // at the next look.
        mLastClicks[object] = {object->GetWish(), level.elapsedMs};
        ++clicks;
        // A click may open something over the level (a trophy, a message): look again later.
        if (mGame.TopDialog() != nullptr || level.openMinigame != nullptr) break;
    }
    return clicks;
}

}  // namespace level_player
