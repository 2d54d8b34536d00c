// Step-by-step making board: steps, spots, wrong clicks and grading.
#include "shell/minigames/CDialogOrigami.h"

#include <cmath>
#include <string>

#include "game/proto/MinigameGrading.h"
#include "game/proto/cOrigamiProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/tutorial/cTutorial.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/layout/LayoutFile.h"
#include "gui/tables/sSoundTable.h"

namespace {

// The board runs on timers: mouse handlers only mark spots or start a wrong-click pause, while
// UpdateGame adds 10 per call, ages the spots, erases hidden ones and calls CompleteStep when none
// remain. OnMouseDown acts on the spot OnMouseMove last stored in mHovered, not on its own
// coordinates, so a move has to come before a press. mHovered is an index into mSpots and must be
// corrected whenever a spot is erased. The drawing code reads the same phase, timers and step
// pointers.
constexpr int32_t kOrigamiEvent = 15;
constexpr int32_t kDumplingsEvent = 7;
constexpr int32_t kCarvingEvent = 12;

// Missing, of another type or not playable all come back as null, so callers need one check only.
cOrigamiProto* FindOrigami(int32_t variant) {
    auto* proto = dynamic_cast<cOrigamiProto*>(FindProtoByName("mini_origami" + std::to_string(variant)));
    return proto != nullptr && proto->IsPlayable() ? proto : nullptr;
}

int32_t StepCount(const cOrigamiProto* proto) { return proto != nullptr ? int32_t(proto->steps.size()) : 0; }

void PlaySound(const char* name) {
    if (gSoundTable != nullptr) gSoundTable->Play(name);
}

}  // namespace

// A spot at x 100, y 100 with a 40 by 40 picture takes x 80 to 119 and y 80 to 120.
bool cFoldPoint::Contains(int32_t px, int32_t py) const {
    return x + left <= px && px < x + left + width && y + top <= py && py <= y + top + height;
}

// The base class is built before mProto exists, so the prototype is looked up once for the step
// count and again for the member.
CDialogOrigami::CDialogOrigami(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                               Widget* owner, int32_t variant)
    : CDialogMini(layoutName, dialogId, first, second, owner, StepCount(FindOrigami(variant))),
      mProto(FindOrigami(variant)) {
    if (mProto != nullptr) mMarkerCentre = Vector2(mProto->moneyX, mProto->moneyY);
    if (const sObj* back = FindObjectByName(mObjects, "sprBack")) {
        // Corner 0 of the back picture is the origin for step and spot offsets; without that
        // object the origin stays at 0, 0.
        const sQuad& q = back->GetRestCorners();
        mBackX = int32_t(std::lround(q[0].x));
        mBackY = int32_t(std::lround(q[0].y));
    }
    if (mProto != nullptr) {
        // Read unchecked: a playable prototype must have at least one step.
        mCurrent = &mProto->steps[0];
        PlaceSpots();
    }
    mGrade = {2, 2};
}

int32_t CDialogOrigami::GetStepCount() const { return StepCount(mProto); }

// No prototype counts as the last step, which keeps clicks and CompleteStep away from a null
// mProto. With five steps, index 4 is the last.
bool CDialogOrigami::LastStepIsCurrent() const { return mProto == nullptr || mStepIndex + 1 >= GetStepCount(); }

bool CDialogOrigami::TakesClicks() const {
    return !mFinished && !mPaused && !LastStepIsCurrent() && (mPhase == kPlaying || mPhase == kCrossFade);
}

// Appends without clearing, so it is called only while mSpots is empty. A width of 41 gives left
// -20 and covers x - 20 to x + 20; without a picture the width is 0 and no point hits.
void CDialogOrigami::PlaceSpots() {
    if (mCurrent == nullptr) return;
    const int32_t w = mProto->pointImage != nullptr ? mProto->pointImage->GetCellWidth() : 0;
    const int32_t h = mProto->pointImage != nullptr ? mProto->pointImage->GetCellHeight() : 0;
    for (const cOrigamiSpot& s : mCurrent->spots) {
        cFoldPoint spot;
        spot.x = mBackX + mCurrent->x + s.x;
        spot.y = mBackY + mCurrent->y + s.y;
        spot.left = -w / 2;
        spot.top = -h / 2;
        spot.width = w;
        spot.height = h;
        mSpots.push_back(spot);
    }
}

// The last step takes no clicks, so it must have no spots, or this would stay false.
bool CDialogOrigami::IsFinished() { return mSpots.empty() && LastStepIsCurrent(); }

// Without a playable prototype there is nothing to show: the board ends at once.
bool CDialogOrigami::IsLastMoveDone() { return mProto == nullptr || mPhaseTimer > kShowWorkMs; }

// CompleteStep calls this only for steps without a wrong click, so mCleanSteps leaves lost steps
// out.
void CDialogOrigami::NextStep(int32_t step) {
    CDialogMini::NextStep(step);
    ++mCleanSteps;
}

// The prototype's file picks the tutorial event, because the same class runs all these games.
void CDialogOrigami::OnStart() {
    if (mProto == nullptr) return;
    const std::string& path = mProto->LowerPath();
    for (int32_t sheet = 0; sheet < 3; ++sheet)
        if (path == "data\\mini\\origami" + std::to_string(sheet) + ".ini")
            Tutorial().FireEvent(kOrigamiEvent, sheet);
    if (path == "data\\mini\\pelmen0.ini") Tutorial().FireEvent(kDumplingsEvent, 0);
    if (path == "data\\mini\\carver0.ini") Tutorial().FireEvent(kCarvingEvent, 0);
}

void CDialogOrigami::OnMouseMove(int32_t x, int32_t y) {
    if (mFinished) return;
    int32_t hovered = -1;
    for (size_t i = 0; i < mSpots.size(); ++i) {
        // Where boxes overlap, the earlier spot wins; popping and fading spots can't be hovered.
        if (mSpots[i].state == cFoldPoint::kIdle && mSpots[i].Contains(x, y)) {
            hovered = int32_t(i);
            break;
        }
    }
    if (mHovered >= 0) mSpots[size_t(mHovered)].hovered = false;
    mHovered = hovered;
    if (mHovered >= 0) mSpots[size_t(mHovered)].hovered = true;
}

void CDialogOrigami::OnMouseDown(int32_t x, int32_t y, int32_t) {
    if (mFinished || mPaused || LastStepIsCurrent()) return;
    if (mHovered >= 0) {
        cFoldPoint& spot = mSpots[size_t(mHovered)];
        spot.hovered = false;
        spot.state = cFoldPoint::kPopping;
        spot.timer = 0;
        PlaySound("MINIGAME_ACTION");
        return;
    }
    ++mMistakes;
    // Stays set after the pause phase ends, until CompleteStep clears it, so the fading spots of a
    // lost step take no clicks.
    mPaused = true;
    mStepLost = true;
    mPhase = kWrongPause;
    // Every wrong-click pause lasts as long, whether or not a cross-fade ran before it.
    mPhaseTimer = 0;
    mWrongX = x;
    mWrongY = y;
}

void CDialogOrigami::UpdateGame() {
    CDialogMini::UpdateGame();
    // Lets IsLastMoveDone turn true: the timer first exceeds 1000 on the 101st update.
    if (mPhase == kFinishedWork) mPhaseTimer += 10;
    if (mPhase == kCrossFade) {
        mPhaseTimer += 10;
        if (mPhaseTimer > kCrossFadeMs) mPhase = kPlaying;
    }

    for (cFoldPoint& spot : mSpots) {
        spot.timer += 10;
        // 2000 is two full turns of the 1000 long idle pulse, so wrapping causes no visible jump.
        if (spot.state == cFoldPoint::kIdle) spot.timer %= 2000;
        else if (spot.state == cFoldPoint::kPopping && spot.timer > kPopMs) spot.visible = false;
        else if (spot.state == cFoldPoint::kFading && spot.timer > kFadeMs) spot.visible = false;
    }
    // Walks backwards so that erasing doesn't shift entries still to be visited. If spot 2 is
    // hovered and spot 0 goes, mHovered becomes 1.
    for (size_t i = mSpots.size(); i-- > 0;) {
        if (mSpots[i].visible) continue;
        if (mHovered == int32_t(i)) mHovered = -1;
        else if (mHovered > int32_t(i)) --mHovered;
        mSpots.erase(mSpots.begin() + std::ptrdiff_t(i));
    }

    if (mPhase == kWrongPause) {
        mPhaseTimer += 10;
        if (mPhaseTimer > kWrongPauseMs) {
            mPhaseTimer = 0;
            // Popping spots are turned to fading as well. The step then ends 61 updates later, 122
            // after the wrong click.
            for (cFoldPoint& spot : mSpots) {
                spot.state = cFoldPoint::kFading;
                spot.timer = 0;
                spot.hovered = false;
                PlaySound("MINIGAME_ACTION");
            }
            mHovered = -1;
            mPhase = kPlaying;
        }
        // Holds the step back during the pause even if its last spot has already popped away.
        return;
    }
    if (mSpots.empty() && !LastStepIsCurrent()) CompleteStep();
}

// Needs a following step, which UpdateGame checks first. NextStep must get the old index, and
// mPrevious must be kept before mCurrent moves on, since the cross-fade draws both.
void CDialogOrigami::CompleteStep() {
    if (!mStepLost) NextStep(mStepIndex);
    mPaused = false;
    mStepLost = false;
    ++mStepIndex;
    mPrevious = mCurrent;
    mCurrent = &mProto->steps[size_t(mStepIndex)];
    PlaceSpots();
    if (!LastStepIsCurrent()) {
        mPhase = kCrossFade;
        PlaySound("MINIGAME_PHASE");
    } else {
        mPhase = kFinishedWork;
        PlaySound("MINIGAME_COMPLETE");
    }
    mPhaseTimer = 0;
    // Worked out afresh from the totals so far, so an early mistake still counts in later grades.
    const int32_t grade = minigame_grading::FoldingGrade(mCleanSteps, mMistakes);
    mGrade = {grade, grade};
}
