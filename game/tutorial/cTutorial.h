#pragma once
// The tutorial: hint steps loaded from the tutorial folder, each a speech bubble (text, an
// optional "next" button, a check box that switches hints off) with arrows. Screens, world
// objects and minigames report what happens through FireEvent; a step the player has not seen
// starts on its start event and ends on its finishing event, after which its chained step may
// follow. Seen steps are kept in the current profile. The level, the level-start dialog, the
// shop and the minigames hand the mouse to the tutorial first and draw it last.
// Thread rule: steps are loaded on the loading thread at start-up; everything else runs on the
// main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/tutorial/cTutorialStep.h"

class CBaseDialog;
class Graphics;
class cGameAction;
class cTutorialDishBoard;

// Event codes of FireEvent.
namespace tutorial_event {
enum : int32_t {
    kNext = 0,               // the bubble's next button was released over it
    kLevelStartOpened = 1,   // the level-start dialog opened
    kLevelPlayStarted = 2,   // the level's play began
    kShopOpened = 3,         // the shop built its preview
    kMiniMenu = 4,           // 4..17: a minigame started (argument: its variant)
    kMiniPan = 5,
    kMiniBlender = 6,
    kMiniPelmen = 7,
    kMiniMoney = 8,
    kMiniFlowers = 9,
    kMiniIcecreem = 10,
    kMiniShashlik = 11,
    kMiniCarver = 12,
    kMiniFishtank = 13,
    kMiniCookies = 14,
    kMiniOrigami = 15,
    kMiniTea = 16,
    kMiniBento = 17,
    kServiceGraded = 18,     // argument: 2 very happy, 1 better, 0 neutral, -1 worse, -2 angry
    kWishRaised = 19,        // argument: the wish kind
    kWishUnservable = 20,    // argument: the wish kind
    kWishQueued = 21,        // argument: the wish kind
    kWishDone = 22,
    kWantWishFinished = 23,
    kCustomerDances = 24,    // argument: the bubble's x; x: its y
    kTaskQueued = 25,
    kWishAwarded = 26,
    kStarPut = 27,           // argument: the dish; x: the stars left
    kStarTaken = 28,         // argument: the dish; x: the stars left
    kLevelStartLeft = 29,
    kPortraitHovered = 30,
    kShopUpgradeClicked = 31,
    kShopLocationAffordable = 32,
    kShopLocationClicked = 33,
};
}  // namespace tutorial_event

// What an event is about, beside its numbers: the wish a customer or a want item raised, or
// the minigame dialog that started (of which the tutorial reads only the menu board's dishes).
// Either may be missing.
struct cTutorialSubject {
    const cGameAction* wish = nullptr;
    cTutorialDishBoard* board = nullptr;

    cTutorialSubject() = default;
    cTutorialSubject(std::nullptr_t) {}
    cTutorialSubject(const cGameAction* w) : wish(w) {}
    cTutorialSubject(cTutorialDishBoard* b) : board(b) {}
    // A minigame: its dish board when it has one.
    cTutorialSubject(CBaseDialog* minigame);
};

class cTutorial {
public:
    cTutorial();
    ~cTutorial();

    // Reads every "*.ini" of the folder (listed in name order, letter case ignored), then links
    // the chains. Returns the problems found (empty when none); unreadable files are left out.
    std::string LoadSteps(const std::string& folder);
    // Replaces the steps (tests, and LoadSteps itself); links the chains.
    void SetSteps(std::vector<cTutorialStep> steps);
    const std::vector<cTutorialStep>& GetSteps() const { return mSteps; }
    // The first loaded step with the index, or null.
    cTutorialStep* FindStep(int32_t index);

    // Returns the step active afterwards, or null.
    cTutorialStep* FireEvent(int32_t code, int32_t argument = 0, int32_t x = 0, int32_t y = 0,
                             cTutorialSubject subject = {});
    // Once per update of the screen that shows the tutorial; true while a pausing step is up.
    bool Update();
    void Draw(Graphics* g);
    // Mouse: each returns true when the tutorial consumed the move, press or release.
    bool SetMousePos(int32_t x, int32_t y);
    bool HandleMouseDown();
    bool HandleClick();

    // No active step, not paused, the introduction flag off.
    void Reset();
    // Marks the active step's whole chain seen, then Reset (the level or its start is left).
    void Close();
    // The board is going away: no step keeps pointing into it.
    void ForgetBoard(const cTutorialDishBoard* board);

    cTutorialStep* GetActive() const { return mActive; }
    bool IsPaused() const { return mPaused; }
    int32_t GetTimer() const { return mTimer; }

private:
    bool Starts(cTutorialStep& step, int32_t code, int32_t argument, int32_t x, int32_t y,
                const cTutorialSubject& subject) const;
    // True when the event finishes the active step; `following` is the step shown next.
    bool Finishes(cTutorialStep& step, int32_t code, int32_t argument, int32_t x, int32_t y,
                  cTutorialStep*& following);
    // The step chosen from the board's dishes after a menu step (ready, cooking, idle from
    // `from` on), aimed at that dish; null when the board has none.
    cTutorialStep* ChooseMenuStep(cTutorialDishBoard* board, int32_t from);
    void Show(cTutorialStep* step);
    // Fills the bubble's texts, size and button places from the pictures and fonts.
    static void LayOutMessage(cTutorialMessage& message);
    void MarkSeen(int32_t index);
    // The step and every step before it in its chain.
    void MarkChainEnded(cTutorialStep& step);
    // ... and every step after it as well.
    void MarkWholeChain(cTutorialStep& step);
    void LinkChains();

    std::vector<cTutorialStep> mSteps;
    cTutorialStep* mActive = nullptr;
    // Every step shown since the last one started on its own event: a step a finishing rule
    // chose is no link of the chain, yet it ends with it.
    std::vector<cTutorialStep*> mTrail;
    int32_t mMouseX = 0, mMouseY = 0;
    int32_t mTimer = 0;
    bool mPaused = false;
    bool mPendingNext = false;
    bool mMouseDown = false;
};

// The running game's tutorial: the one the last living TutorialOwner made, else an idle one.
cTutorial& Tutorial();

// Owns a fresh tutorial and makes it the running game's while it lives: the game application
// owns one, so that a new application starts with nothing of an earlier one's steps; a test
// that plays without the application makes its own. Owners nest: the last one made counts.
class TutorialOwner {
public:
    TutorialOwner();
    ~TutorialOwner();
    TutorialOwner(const TutorialOwner&) = delete;
    TutorialOwner& operator=(const TutorialOwner&) = delete;

private:
    std::unique_ptr<cTutorial> mTutorial;
    cTutorial* mPrevious = nullptr;
};

// Set while the tutorial's introduction runs; the level-start dialog's dish slots stay locked.
extern uint8_t gTutorialIntro;
