// The tutorial: loading the steps, starting and finishing them on events, the mouse.
#include "game/tutorial/cTutorial.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "game/level/cGameAction.h"
#include "game/stations/cChargeItem.h"
#include "game/stations/cItem.h"
#include "game/tutorial/cTutorialDishBoard.h"
#include "gui/data/GameFile.h"
#include "gui/data/ProfileStore.h"
#include "gui/screens/CBaseDialog.h"

namespace ts = tutorial_step;
namespace te = tutorial_event;

namespace {

// The right and bottom edges are outside: x = 10 with width 20 covers 10 to 29. A rectangle of
// zero width or height contains nothing.
bool Inside(const IntRect& r, int32_t x, int32_t y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

bool Seen(int32_t index) {
    const sProfile* profile = gCurrentProfile;
    if (profile == nullptr) return true;  // nobody to show it to, nowhere to remember it
    // An index outside the flags counts as seen, which keeps the array access in range and stops
    // Starts from ever choosing such a step.
    return index < 0 || index >= kTutorialStepNames || profile->tutorialSteps[size_t(index)] != 0;
}

bool HintsOn() { return gCurrentProfile != nullptr && gCurrentProfile->tips != 0; }

// Only the first point is moved. The last two arguments are an offset from the tip, not a
// position, so (1, 0) aims one unit to the right. A step without points is left alone.
void AimFirst(cTutorialStep& step, float x, float y, float towardsX, float towardsY) {
    if (!step.points.empty()) step.points[0].Aim(x, y, x + towardsX, y + towardsY);
}

std::string Lower(std::string s) {
    // The cast matters for letters beyond ASCII: std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// A dialog that is no dish board gives a null board, and ChooseMenuStep then picks nothing.
cTutorialSubject::cTutorialSubject(CBaseDialog* minigame) : board(dynamic_cast<cTutorialDishBoard*>(minigame)) {}

uint8_t gTutorialIntro = 0;

namespace {

// Written on the main thread before the loading thread starts and after it ends; the loading
// thread reads it.
std::atomic<cTutorial*> gOwnedTutorial{nullptr};

}  // namespace

// Without an owner, callers get an idle tutorial that has no steps unless someone loads them, so
// they can fire events without a check. Don't keep the reference: it may belong to an owner that
// ends.
cTutorial& Tutorial() {
    if (cTutorial* owned = gOwnedTutorial.load(std::memory_order_acquire)) return *owned;
    static cTutorial idle;
    return idle;
}

// The initialiser of mPrevious uses mTutorial, so mTutorial must be declared first in the class.
TutorialOwner::TutorialOwner()
    : mTutorial(std::make_unique<cTutorial>()), mPrevious(gOwnedTutorial.exchange(mTutorial.get())) {
    gTutorialIntro = 0;
}

// Owners must end in the reverse order of their creation, or a pointer to a destroyed tutorial is
// put back. The body runs before mTutorial is freed, so Tutorial() stops returning it in time.
TutorialOwner::~TutorialOwner() {
    gOwnedTutorial.store(mPrevious);
    gTutorialIntro = 0;
}

cTutorial::cTutorial() = default;
cTutorial::~cTutorial() = default;

// Returns the problems as text, one per line, and an empty string when there were none. A file
// that can't be read is skipped and the rest still load.
std::string cTutorial::LoadSteps(const std::string& folder) {
    std::vector<std::string> names = FindDataFiles(folder + "*.ini");
    // The order decides which step wins when several start on one event: name order, letter
    // case ignored, whatever order the folder lists them in.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    std::vector<cTutorialStep> steps;
    std::string problems;
    for (const std::string& name : names) {
        cTutorialStep step;
        std::string error;
        if (!ReadTutorialStep(folder + name, step, error)) {
            problems += error + "\n";
            continue;
        }
        step.fileName = name;
        // An unknown step name is reported, yet the step stays in the list.
        if (step.index == kTutorialNoStep) problems += folder + name + ": unknown step \"" + step.name + "\"\n";
        steps.push_back(std::move(step));
    }
    SetSteps(std::move(steps));
    return problems;
}

void cTutorial::SetSteps(std::vector<cTutorialStep> steps) {
    // Has to come before the list is replaced: mActive and mTrail point into the old steps.
    Reset();
    mPendingNext = false;
    mMouseDown = false;
    mSteps = std::move(steps);
    // The chain links are pointers to elements of mSteps, so they are made only once the steps lie
    // in their final place. Anything that later adds, removes or reorders steps must link them
    // again.
    LinkChains();
}

void cTutorial::LinkChains() {
    // Cleared in a pass of its own, because the second loop also writes to steps other than the
    // current one; clearing there could wipe a link just made.
    for (cTutorialStep& step : mSteps) step.nextStep = step.previousStep = nullptr;
    for (cTutorialStep& step : mSteps) {
        cTutorialStep* chained = FindStep(step.autoIndex);
        if (chained == nullptr) continue;
        step.nextStep = chained;
        // When several steps chain to the same one, the last in the list becomes its previousStep.
        chained->previousStep = &step;
    }
}

// The first step with the index wins. An index out of range gives null, which LinkChains takes as
// "no next step".
cTutorialStep* cTutorial::FindStep(int32_t index) {
    if (index < 0 || index >= kTutorialStepNames) return nullptr;
    for (cTutorialStep& step : mSteps)
        if (step.index == index) return &step;
    return nullptr;
}

// --- events ---

cTutorialStep* cTutorial::FireEvent(int32_t code, int32_t argument, int32_t x, int32_t y, cTutorialSubject subject) {
    // While a step is shown, events can only finish it. No other step starts, and the event that
    // finishes it isn't tried as a start either.
    if (mActive != nullptr) {
        cTutorialStep* following = nullptr;
        if (!Finishes(*mActive, code, argument, x, y, following)) return mActive;
        cTutorialStep& finished = *mActive;
        // Lifted before the next step is shown, since Show only ever sets the pause.
        if (finished.pause) mPaused = false;
        // A step read is seen at once, not only when its chain ends: a chain cut short (the
        // game closed, the screen left) does not come back from its start.
        MarkSeen(finished.index);
        if (following == nullptr) MarkChainEnded(finished);
        if (HintsOn()) {
            mActive = nullptr;
            if (following != nullptr) Show(following);
        } else {
            // With hints switched off the chain stops here, and its remaining steps are marked as
            // seen so that they do not turn up later.
            MarkWholeChain(finished);
            mActive = nullptr;
            mPaused = false;
            gTutorialIntro = 0;
        }
        return mActive;
    }
    for (cTutorialStep& step : mSteps) {
        if (!Starts(step, code, argument, x, y, subject)) continue;
        if (step.index == ts::kPreIntro) gTutorialIntro = 1;
        // The trail holds the steps shown in one chain, so it starts empty with each step that an
        // event starts.
        mTrail.clear();
        Show(&step);
        return mActive;
    }
    return nullptr;
}

// Besides answering, this prepares the step: on a match it aims the first point and may store the
// board. A step that does not match is left unchanged.
bool cTutorial::Starts(cTutorialStep& step, int32_t code, int32_t argument, int32_t x, int32_t y,
                       const cTutorialSubject& subject) const {
    if (Seen(step.index)) return false;
    const float fx = float(x), fy = float(y);
    switch (step.index) {
        case ts::kPreIntro: return code == te::kLevelStartOpened;
        case ts::kPreRating0:
            // With hints on, this step waits until the intro step has been seen; with hints off it
            // may start straight away.
            return code == te::kLevelStartOpened && (!HintsOn() || Seen(ts::kPreIntro));
        case ts::kGameGoal: return code == te::kLevelPlayStarted;
        case ts::kGameStartTable:
            if (code != te::kWishRaised || argument != 0) return false;
            // A wish raised at (200, 100) puts the tip at (195, 130), aimed to the right.
            AimFirst(step, fx - 5.0f, fy + 30.0f, 1.0f, 0.0f);
            return true;
        case ts::kGameStartFood:
        case ts::kGameFoodAgain:
        case ts::kGameBill:
        case ts::kGameClear: {
            // The event's argument is the wish kind, and each of the four steps waits for its own.
            // Finishes repeats the same numbers for the queued wish, so change them together.
            const int32_t wanted = step.index == ts::kGameStartFood ? 1
                                   : step.index == ts::kGameFoodAgain ? 10
                                   : step.index == ts::kGameBill      ? 8
                                                                      : 11;
            if (code != te::kWishRaised || argument != wanted) return false;
            AimFirst(step, fx - 5.0f, fy + 80.0f, 1.0f, 0.0f);
            return true;
        }
        case ts::kGameFruitsCharge:
        case ts::kGameFruitsRecharge: {
            if (code != te::kWishRaised || argument != 9) return false;
            // Both fruit steps react only to a wish whose item is named "fruit1".
            const cItem* item = subject.wish != nullptr ? subject.wish->item : nullptr;
            if (item == nullptr || item->GetName() != "fruit1") return false;
            if (step.index == ts::kGameFruitsCharge) return true;
            // The recharge step also needs the item to be empty. An empty item can match both
            // steps; list order then decides until the charge step has been seen. subject.wish
            // can't be null here, as item came from it.
            auto* charge = dynamic_cast<cChargeItem*>(subject.wish->item);
            if (charge == nullptr || !charge->IsEmpty()) return false;
            AimFirst(step, fx, fy, 0.0f, 1.0f);
            return true;
        }
        case ts::kGameReactionGood:
        case ts::kGameReactionNeutral:
        case ts::kGameReactionBad:
        case ts::kGameHappy:
        case ts::kGameAngry: {
            if (code != te::kServiceGraded) return false;
            // The ranges overlap on purpose of the list order: grade 2 fits both the good and the
            // happy step, -2 both the bad and the angry one. The first in the list that is still
            // unseen starts.
            const bool match = step.index == ts::kGameReactionGood      ? argument >= 1
                               : step.index == ts::kGameReactionNeutral ? argument == 0
                               : step.index == ts::kGameReactionBad     ? argument < 0
                               : step.index == ts::kGameHappy           ? argument == 2
                                                                        : argument == -2;
            if (!match) return false;
            AimFirst(step, fx, fy - 10.0f, 0.0f, 1.0f);
            return true;
        }
        case ts::kGamePhoneEmpty:
            if (code != te::kWishUnservable || argument != 17) return false;
            AimFirst(step, fx, fy - 10.0f, 0.0f, 1.0f);
            return true;
        case ts::kGameCombo0:
            // The profile needs no null check here, because Seen has already turned the step down
            // when there is none.
            return code == te::kLevelPlayStarted && gCurrentProfile->currentEpisode == 0 &&
                   gCurrentProfile->currentLevel != 0;
        case ts::kGameDance:
        case ts::kMiniMenu:
            if (code != (step.index == ts::kGameDance ? te::kCustomerDances : te::kMiniMenu)) return false;
            // These two events carry their position shifted by one parameter: argument is x, and x
            // is y. An argument of 300 with x = 120 puts the tip at (300, 110).
            AimFirst(step, float(argument), fx - 10.0f, 0.0f, 1.0f);
            // Kept for Finishes, which asks the board for the next dish when the player goes on;
            // ForgetBoard has to clear it before the board goes away.
            if (step.index == ts::kMiniMenu) step.board = subject.board;
            return true;
        case ts::kMiniTea: return code == te::kMiniTea;
        case ts::kMiniBlender: return code == te::kMiniBlender;
        case ts::kMiniFish: return code == te::kMiniFishtank;
        case ts::kMiniPelmen: return code == te::kMiniPelmen;
        case ts::kMiniCarver: return code == te::kMiniCarver;
        case ts::kMiniOrigami: return code == te::kMiniOrigami;
        case ts::kMiniMoney: return code == te::kMiniMoney;
        case ts::kMiniFlowers: return code == te::kMiniFlowers;
        case ts::kMiniPan: return code == te::kMiniPan;
        case ts::kMiniBento: return code == te::kMiniBento;
        case ts::kMiniCookies: return code == te::kMiniCookies;
        case ts::kMiniIcecreem: return code == te::kMiniIcecreem;
        case ts::kMiniShashlik: return code == te::kMiniShashlik;
        case ts::kShopStars: return code == te::kShopOpened;
        case ts::kShopLocation: return code == te::kShopLocationAffordable;
        default: return false;
    }
}

bool cTutorial::Finishes(cTutorialStep& step, int32_t code, int32_t argument, int32_t x, int32_t,
                         cTutorialStep*& following) {
    // The chained step is the default successor; the cases below replace it where the story
    // branches.
    following = step.nextStep;
    // The dish a star went on decides how the introduction goes on.
    auto byDish = [&](int32_t wrongA, int32_t wrongB) {
        // In kPreSelect dish 0 keeps the chained step, dishes 1 and 4 lead to kPreCancel0, and any
        // other dish to kPreCancel1. If the list lacks the chosen step, following becomes null and
        // the chain ends.
        if (argument == 1 || argument == 4) following = FindStep(wrongA);
        else if (argument != 0) following = FindStep(wrongB);
    };
    switch (step.index) {
        case ts::kPreIntro:
            if (code != te::kNext) return false;
            gTutorialIntro = 0;
            return true;
        case ts::kPreSelect:
            if (code != te::kStarPut) return false;
            byDish(ts::kPreCancel0, ts::kPreCancel1);
            return true;
        case ts::kPreNumber:
            // For the star events x is not a screen position but is compared with fixed values: a
            // star put with 0 goes on along the chain, a star taken with 2 branches to
            // kPreReselect.
            if (code == te::kStarPut && x == 0) return true;
            if (code == te::kStarTaken && x == 2) {
                following = FindStep(ts::kPreReselect);
                return true;
            }
            return false;
        // No event finishes this step; it stays until Close, Reset or SetSteps drops it.
        case ts::kPreStart: return false;
        case ts::kPreCancel0:
        case ts::kPreCancel1:
        case ts::kPreCancel2:
        case ts::kPreCancel3: return code == te::kStarTaken && x == 2;
        case ts::kPreReselect:
            if (code != te::kStarPut) return false;
            // Splits the dishes as kPreSelect does but leads to the other pair of cancel steps.
            byDish(ts::kPreCancel3, ts::kPreCancel2);
            return true;
        case ts::kGameStartTable: return code == te::kWishQueued && argument == 0;
        case ts::kGameStartFood: return code == te::kWishQueued && argument == 1;
        case ts::kGameBill: return code == te::kWishQueued && argument == 8;
        case ts::kGameClear: return code == te::kWishQueued && argument == 11;
        case ts::kGameFoodAgain: return code == te::kWishQueued && argument == 10;
        case ts::kGameFruitsCharge:
        case ts::kGameFruitsRecharge: return code == te::kWishQueued && argument == 9;
        case ts::kMiniMenu:
        case ts::kMiniMenuComplete:
        case ts::kMiniMenuProcess: {
            if (code != te::kNext) return false;
            // Gives 0, 1 or 2 for the three menu steps, so their indices must stay consecutive and
            // in this order.
            const int32_t from = step.index - ts::kMiniMenu;
            // When no suitable dish is found, the chained step set above remains the successor.
            if (cTutorialStep* chosen = ChooseMenuStep(step.board, from)) following = chosen;
            return true;
        }
        case ts::kShopBuy: return code == te::kShopUpgradeClicked;
        case ts::kShopLocation: return code == te::kShopLocationClicked;
        default: return code == te::kNext;
    }
}

cTutorialStep* cTutorial::ChooseMenuStep(cTutorialDishBoard* board, int32_t from) {
    if (board == nullptr) return nullptr;
    // Begins at the given kind, so a menu step never leads back to an earlier kind. After
    // kMiniMenuComplete, from is 1: a cooking dish is looked for first, then an idle one.
    for (int32_t kind = from; kind < 3; ++kind) {
        int32_t x = 0, y = 0;
        const bool found = kind == 0   ? board->FindReadyDish(x, y)
                           : kind == 1 ? board->FindCookingDish(x, y)
                                       : board->FindIdleDish(x, y);
        if (!found) continue;
        cTutorialStep* chosen = FindStep(ts::kMiniMenuComplete + kind);
        if (chosen == nullptr) return nullptr;
        // Passed on so that the chosen step can look for its own successor when it finishes.
        chosen->board = board;
        AimFirst(*chosen, float(x), float(y) - 20.0f, 0.0f, 1.0f);
        return chosen;
    }
    return nullptr;
}

void cTutorial::Show(cTutorialStep* step) {
    mActive = step;
    if (step == nullptr) return;
    // Chains may loop, so the trail is capped at four entries per loaded step: 10 steps allow 40.
    // Beyond that steps are still shown, just not recorded.
    if (mTrail.size() < mSteps.size() * 4) mTrail.push_back(step);
    cTutorialMessage& m = step->message;
    // A step can be shown more than once, so button states from the last time are cleared.
    m.nextHovered = m.nextPressed = false;
    LayOutMessage(m);
    if (step->pause) mPaused = true;
}

// --- seen flags ---

void cTutorial::MarkSeen(int32_t index) {
    // Unknown steps have no flag: the byte after the flags is reserved.
    if (gCurrentProfile == nullptr || index < 0 || index >= kTutorialStepNames) return;
    gCurrentProfile->tutorialSteps[size_t(index)] = 1;
}

void cTutorial::MarkChainEnded(cTutorialStep& step) {
    // The trail covers steps reached by a branch, which the previousStep links don't record; the
    // walk below covers chained predecessors that were never shown.
    for (const cTutorialStep* shown : mTrail) MarkSeen(shown->index);
    // Chains may loop back on themselves: no walk is longer than the list.
    const cTutorialStep* s = &step;
    for (size_t n = 0; s != nullptr && n <= mSteps.size(); ++n, s = s->previousStep) MarkSeen(s->index);
}

void cTutorial::MarkWholeChain(cTutorialStep& step) {
    MarkChainEnded(step);
    // Follows the fixed chain only, so steps that could be reached just by a branch keep their
    // flags.
    const cTutorialStep* s = step.nextStep;
    for (size_t n = 0; s != nullptr && n <= mSteps.size(); ++n, s = s->nextStep) MarkSeen(s->index);
}

// --- update, mouse, reset ---

bool cTutorial::Update() {
    mTimer += 10;
    // HandleClick only notes the click on Next; the event is fired here, on the next update. The
    // flag drops first, so one click fires one event.
    if (mPendingNext) {
        mPendingNext = false;
        FireEvent(te::kNext);
    }
    // Read after the event, so a step that has just ended or begun counts in this same update.
    return mPaused;
}

bool cTutorial::SetMousePos(int32_t x, int32_t y) {
    // Stored even when no step is shown: HandleMouseDown and HandleClick take no position and rely
    // on the last one given here.
    mMouseX = x;
    mMouseY = y;
    if (mActive == nullptr) return false;
    cTutorialMessage& m = mActive->message;
    m.nextHovered = m.hasNext && Inside(m.nextButton, x, y);
    return Inside(m.skipBox, x, y) || mActive->next;
}

bool cTutorial::HandleMouseDown() {
    if (mActive == nullptr) return false;
    cTutorialMessage& m = mActive->message;
    if (Inside(m.skipBox, mMouseX, mMouseY)) {
        // Flips the hints but leaves the current step on screen. The new value takes effect when
        // the step finishes, where FireEvent reads it to go on or to end the chain.
        if (gCurrentProfile != nullptr) gCurrentProfile->tips = gCurrentProfile->tips != 0 ? 0 : 1;
        return true;
    }
    if (m.hasNext && Inside(m.nextButton, mMouseX, mMouseY)) {
        m.nextPressed = true;
        return true;
    }
    mMouseDown = true;
    // A step with next set claims the mouse everywhere, not just over its own box.
    return mActive->next;
}

bool cTutorial::HandleClick() {
    mMouseDown = false;
    if (mActive == nullptr) return false;
    cTutorialMessage& m = mActive->message;
    // Next counts only when the button was both pressed and released over it. The pressed state is
    // cleared in either case, so letting go elsewhere cancels the click.
    const bool wasPressed = m.nextPressed;
    m.nextPressed = false;
    if (wasPressed && m.hasNext && Inside(m.nextButton, mMouseX, mMouseY)) {
        mPendingNext = true;
        return true;
    }
    return Inside(m.skipBox, mMouseX, mMouseY) || mActive->next;
}

// Drops the current step without marking anything as seen, so it may start again; Close is the
// variant that marks. The loaded steps and their links stay.
void cTutorial::Reset() {
    mActive = nullptr;
    mTrail.clear();
    mPaused = false;
    mPendingNext = false;
    gTutorialIntro = 0;
}

void cTutorial::Close() {
    // Must run before Reset, which empties the trail and forgets the active step that the marking
    // starts from.
    if (mActive != nullptr) MarkWholeChain(*mActive);
    Reset();
}

void cTutorial::ForgetBoard(const cTutorialDishBoard* board) {
    if (board == nullptr) return;
    // Goes through the whole list, not just the active step, because ChooseMenuStep copies the
    // pointer from step to step.
    for (cTutorialStep& step : mSteps)
        if (step.board == board) step.board = nullptr;
}
