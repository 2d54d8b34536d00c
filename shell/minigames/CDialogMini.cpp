// Minigame dialog base: construction, showing, the game flow, grading, outro and closing.
#include "shell/minigames/CDialogMini.h"

#include <algorithm>

#include "game/effects/cImageEffect.h"
#include "game/level/cGame.h"
#include "game/proto/MinigameGrading.h"
#include "game/proto/cCustomerProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/tutorial/cTutorial.h"
#include "game/util/GameUtils.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/layout/LayoutFile.h"
#include "shell/app/GameGlobals.h"
#include "shell/minigames/MinigameLinks.h"

namespace {

// An image effect whose loop mode can change while it runs and that can be switched off.
template <class Base>
class cResultEffect : public Base {
public:
    // The this-> is needed because Base is a template parameter, so its members are not found by
    // plain name.
    void SetLoopMode(int32_t mode) { this->mLoopMode = mode; }
    // A started effect that is switched off counts as done for IsDone.
    void Stop() { this->mAlive = false; }
};
using cResultImageEffect = cResultEffect<cImageEffect>;
using cResultPartEffect = cResultEffect<cPartEffect>;

MemoryImage* CommonImage(const char* name) {
    cProtoDatabase* database = GetProtoDatabase();
    return database != nullptr ? database->GetCommonImage(name) : nullptr;
}

// A missing picture counts as zero wide, so the layout sums still work.
int32_t CellWidth(const MemoryImage* image) { return image != nullptr ? image->GetCellWidth() : 0; }

// Done once started and switched off, or when its run count moved in its last update.
bool IsDone(const cImageEffect& effect) {
    // The run count covers effects that stay alive after a run. It differs only until the next
    // update, so RunOutro has to update the effects and test them in the same call.
    return (effect.IsStarted() && !effect.IsAlive()) || effect.GetRuns() != effect.GetPreviousRuns();
}

}  // namespace

CDialogMini::CDialogMini(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                         Widget* owner, int32_t markerCount)
    : CBaseDialog(layoutName, dialogId, owner), mMarkerCount(std::max(markerCount, 0)) {
    mCustomer = {first, second};
    for (int32_t i = 0; i < kCustomers; ++i) {
        // Presence is fixed here. It stays true when mCustomer is later cleared, so a customer who
        // has left is still graded and counted in the reward.
        mPresent[i] = mCustomer[i] != nullptr;
        mProto[i] = CustomerProtoOf(mCustomer[i]);
        mMood[i] = CustomerMoodLevel(mCustomer[i]);
    }
    // Needed before ShowModal, where PlaceCustomerSprite uses its width for the bubble anchor.
    mBubbleImage = CommonImage("DATA\\FX\\tips_bubble.tga");
    SetupResultEffects();
}

CDialogMini::~CDialogMini() {
    // Releases the level's hold however the dialog ends; there may be no game left by then.
    if (gCurrentGame != nullptr) gCurrentGame->minigameTutorialHold = 0;
}

void CDialogMini::SetupResultEffects() {
    MemoryImage* blue = CommonImage("DATA\\FX\\heart_blue.tga");
    MemoryImage* left = CommonImage("DATA\\FX\\heart_left.tga");
    MemoryImage* right = CommonImage("DATA\\FX\\heart_right.tga");
    MemoryImage* red = CommonImage("DATA\\FX\\heart_red.tga");
    MemoryImage* redBack = CommonImage("DATA\\FX\\heart_red_back.tga");
    // Whole-number halves, converted afterwards. With left and right 60 wide and blue 120 wide, lx
    // is 30 - 60 = -30 and rx is 30 + 81 - 60 = 51.
    const float lx = float(CellWidth(left) / 2 - CellWidth(blue) / 2);
    const float rx = float(CellWidth(right) / 2 + 81 - CellWidth(blue) / 2);
    using C = cTweenCurve;
    // Shared by the first three colour curves, so that only the fourth varies in the effects
    // below.
    const C none255 = C::Constant(255.0f);

    // Slots 1 and 2 are replaced by part effects straight after, which has to happen before any
    // Setup, since a new object loses its settings.
    for (auto& e : mFailureEffects) e = std::make_unique<cResultImageEffect>();
    mFailureEffects[1] = std::make_unique<cResultPartEffect>();
    mFailureEffects[2] = std::make_unique<cResultPartEffect>();
    for (auto& e : mSuccessEffects) e = std::make_unique<cResultImageEffect>();

    cImageEffect& f1 = *mFailureEffects[0];
    // Holds its last frame instead of switching off, so RunOutro has to stop it when the halves
    // fall apart.
    f1.Setup(blue, kDrawModeNormal, cImageEffect::kHoldLast, 0.0f, 0.0f, 200);
    f1.SetColorTweens(none255, none255, none255, C::Make(C::kEaseOut, 0.0f, 255.0f));
    mFailureEffects[1]->Setup(left, kDrawModeNormal, cImageEffect::kOnceThenOff, lx, 0.0f, 200);
    mFailureEffects[2]->Setup(right, kDrawModeNormal, cImageEffect::kOnceThenOff, rx, 0.0f, 200);
    // Both halves shake for the same 200 ms, which lets RunOutro wait for slot 3 alone.
    for (int32_t k = 3; k <= 4; ++k) {
        cImageEffect& shake = *mFailureEffects[k];
        shake.Setup(k == 3 ? left : right, kDrawModeNormal, cImageEffect::kOnceThenOff, k == 3 ? lx : rx, 0.0f, 200);
        shake.SetMoveTweens(C::Make(C::kRandom, 0.0f, 0.0f, 2.0f), C::Make(C::kRandom, 0.0f, 0.0f, 2.0f));
        shake.SetRotationTween(C::Make(C::kRandom, 0.0f, 0.0f, 0.0785398f));
        shake.SetScaleTween(C::Make(C::kRandom, 1.0f, 0.0f, 0.05f));
    }
    // The halves fade out while drifting 50 pixels apart to either side and 10 down.
    for (int32_t k = 5; k <= 6; ++k) {
        cImageEffect& fall = *mFailureEffects[k];
        fall.Setup(k == 5 ? left : right, kDrawModeNormal, cImageEffect::kOnceThenOff, k == 5 ? lx : rx, 0.0f, 300);
        fall.SetColorTweens(none255, none255, none255, C::Make(C::kLinear, 255.0f, 0.0f));
        fall.SetMoveTweens(C::Make(C::kEaseIn, 0.0f, k == 5 ? -50.0f : 50.0f), C::Make(C::kEaseIn, 0.0f, 10.0f));
    }

    cImageEffect& s1 = *mSuccessEffects[0];
    // Repeats until RunOutro changes its loop mode, so it keeps pulsing behind the red heart
    // however long the earlier stages take.
    s1.Setup(redBack, kDrawModeAdditive, cImageEffect::kRepeat, 0.0f, 0.0f, 200);
    s1.SetColorTweens(none255, none255, none255, C::Make(C::kWave, 0.0f, 255.0f, 0.5f, 0.0f));
    s1.SetScaleTween(C::Make(C::kLinear, 2.0f, 0.5f));
    cImageEffect& s2 = *mSuccessEffects[1];
    // The same red picture is handed from slot 1 to slot 3: it grows in over 400 ms, pulses for
    // 200, then pulses while fading for 200. Each slot switches itself off as its successor
    // starts.
    s2.Setup(red, kDrawModeNormal, cImageEffect::kOnceThenOff, 0.0f, 0.0f, 400);
    s2.SetColorTweens(none255, none255, none255, C::Make(C::kLinear, 0.0f, 255.0f));
    s2.SetScaleTween(C::Make(C::kEaseOut, 0.0f, 1.0f));
    cImageEffect& s3 = *mSuccessEffects[2];
    s3.Setup(red, kDrawModeNormal, cImageEffect::kOnceThenOff, 0.0f, 0.0f, 200);
    s3.SetScaleTween(C::Make(C::kWave, 1.0f, 0.1f, 1.0f, 0.0f));
    cImageEffect& s4 = *mSuccessEffects[3];
    s4.Setup(red, kDrawModeNormal, cImageEffect::kOnceThenOff, 0.0f, 0.0f, 200);
    s4.SetColorTweens(none255, none255, none255, C::Make(C::kLinear, 255.0f, 0.0f));
    s4.SetScaleTween(C::Make(C::kWave, 1.0f, 0.1f, 1.0f, 0.0f));
}

int32_t CDialogMini::DialogAlpha() const { return mTransition.GetObjectAlpha(); }

// Looks the pointer up in the level's list before using it and drops it when it is gone. From then
// on the last mood read is returned, beginning with the one the constructor stored.
int32_t CDialogMini::GetMoodLevel(int32_t i) {
    // A customer the level no longer lists is never touched again.
    if (mCustomer[i] != nullptr && gCurrentGame != nullptr) {
        const std::vector<cCustomer*>& listed = gCurrentGame->customers;
        if (std::find(listed.begin(), listed.end(), mCustomer[i]) == listed.end()) mCustomer[i] = nullptr;
    }
    if (mCustomer[i] != nullptr) mMood[i] = CustomerMoodLevel(mCustomer[i]);
    return mMood[i];
}

void CDialogMini::Update() {
    CBaseDialog::Update();
    // The base dialog is updated even under the pause dialog; the start hook, tutorial and game
    // stand still.
    if (gPauseDialogShown != 0) return;
    // The flag limits this call to one, at full opacity. ShowModal makes its own earlier call, so
    // an OnStart override has to cope with both.
    if (!mOnStartCalled && DialogAlpha() >= 255) {
        mOnStartCalled = true;
        OnStart();
    }
    // A tutorial that returns true holds the whole game: board timers, outro and step markers all
    // wait.
    if (Tutorial().Update()) return;
    UpdateGame();
}

void CDialogMini::ShowModal(sObjList* parentObjects) {
    CBaseDialog::ShowModal(parentObjects);
    // Two customers use the paired sprites; otherwise the single sprite serves index 0. The
    // sprites not in use are hidden.
    if (mPresent[0] && mPresent[1]) {
        PlaceCustomerSprite(kFirstSprite, 0);
        PlaceCustomerSprite(kSecondSprite, 1);
        HideObject(kSingleSprite);
    } else {
        PlaceCustomerSprite(kSingleSprite, 0);
        HideObject(kFirstSprite);
        HideObject(kSecondSprite);
    }
    if (mMarkerCount > 0) {
        const cProtoDatabase* database = GetProtoDatabase();
        const cAnimDef* coin = database != nullptr ? &database->GetMoneyAnim() : nullptr;
        int32_t spacing = 0;
        // The box width is preferred, with the cell width used when it is zero. Without a coin
        // animation the spacing is 0 and the markers share one spot.
        if (coin != nullptr) spacing = coin->boxSize.x != 0 ? coin->boxSize.x : coin->CellWidth();
        // Centres the row on mMarkerCentre: three markers 40 apart around x 300 stand at 260, 300
        // and 340.
        float x = mMarkerCentre.x - float(mMarkerCount - 1) * float(spacing) / 2.0f;
        mMarkers.assign(size_t(mMarkerCount), cStepMarker());
        for (cStepMarker& marker : mMarkers) {
            marker.Init(x, mMarkerCentre.y, coin);
            marker.SetLit(false, true);
            x += float(spacing);
        }
        // The first marker stands for the step in progress, so the first NextStep lights the
        // second.
        mMarkers[0].SetLit(true, true);
    }
    // Runs last, so that an override finds the sprites and markers in place.
    OnStart();
}

void CDialogMini::PlaceCustomerSprite(const char* name, int32_t i) {
    sObj* sprite = FindObjectByName(mObjects, name);
    // Stored even when null, because drawing tests mSprite. The corners then keep their former
    // values.
    mSprite[i] = sprite;
    if (sprite == nullptr) return;
    sprite->SetVisible(true);
    const sQuad& q = sprite->GetRestCorners();
    // Insets are added on all four sides, so a negative right or bottom inset pulls that edge
    // inwards: -12 turns a right edge of 200 into 188.
    mTopLeft[i] = Vector2(q[0].x + mInsetLeft, q[0].y + mInsetTop);
    mBottomRight[i] = Vector2(q[2].x + mInsetRight, q[2].y + mInsetBottom);
    mBubbleAnchor[i] = Vector2(mBottomRight[i].x, (mTopLeft[i].y + mBottomRight[i].y) / 2.0f +
                                                      float(CellWidth(mBubbleImage)) / 2.0f);
}

void CDialogMini::HideObject(const char* name) {
    if (sObj* object = FindObjectByName(mObjects, name)) object->SetVisible(false);
}

void CDialogMini::UpdateGame() {
    // Once the automatic close has begun nothing here runs again, so the fade cannot be started
    // twice.
    if (mAutoClosing) return;
    // Boards report the end through IsFinished, and mFinished latches it so that Finish runs once.
    if (!mFinished && IsFinished()) Finish();
    if (mFinished) {
        // Counts from the finish, including any wait for the last move, so a slow last move uses
        // up part of the minimum outro time.
        mOutroTimer += 10;
        // Normally the outro waits for the last move. A game ended from outside has IsFinished
        // still false and does not wait, since that move may never come.
        if (IsLastMoveDone() || !IsFinished()) {
            // Must happen once: SetCustomerResult adjusts the grade in place, and a second pass
            // would adjust the adjusted value.
            if (!mResultsSet) {
                for (int32_t i = 0; i < kCustomers; ++i)
                    if (mPresent[i]) SetCustomerResult(i);
                mResultsSet = true;
            }
            if (RunOutro()) {
                mAutoClosing = true;
                // The fade-out of a button click, without its sound and without a name.
                if (!mClosing) {
                    mClosing = true;
                    mClickedButton.clear();
                    mTransition.Start(&mObjects, this, 1, false, mBackdropLimit);
                }
            }
        }
    }
    for (cStepMarker& marker : mMarkers) marker.Update();
}

void CDialogMini::Finish() {
    mResultsSet = false;
    mFinished = true;
    // Ending without the board's own goal counts as a failure for both customers.
    if (!IsFinished()) {
        MarkCustomerWrong(0);
        MarkCustomerWrong(1);
    }
}

// Both customers share the grade, but the reward goes to index 0 alone, so it is not paid twice.
// The returned result is for the board to keep.
int32_t CDialogMini::SetVerdict(int32_t mistakes, int32_t perfectReward) {
    const minigame_grading::BoardVerdict verdict = minigame_grading::VerdictAfterMistakes(mistakes, perfectReward);
    mReward[0] = verdict.reward;
    mGrade = {verdict.grade, verdict.grade};
    return verdict.result;
}

void CDialogMini::ForceFinish() {
    if (!mFinished) Finish();
    // Passed on by OnClosed, which tells the level of the close but not to apply the result.
    mApplyResult = false;
    // The customer may leave the world before the outro ends: keep what was read of it.
    for (int32_t i = 0; i < kCustomers; ++i) {
        // Called for its side effect: it stores the mood in mMood, which has to happen before the
        // pointer is cleared on the next line.
        GetMoodLevel(i);
        mCustomer[i] = nullptr;
    }
}

void CDialogMini::SetCustomerResult(int32_t i) {
    mGrade[i] = cCustomerProto::AdjustMinigameResult(mGrade[i]);
    // An adjusted grade of 2 or less starts the broken heart, 3 or more the red one. With two
    // customers both can run at once, and max keeps a sequence from being set back to its start.
    if (mGrade[i] <= 2) mFailureStage = std::max(mFailureStage, 1);
    else mSuccessStage = std::max(mSuccessStage, 1);
    mRewardText[i].clear();
    // The mood is read only when the text shows it.
    const int32_t mood = mReward[i] != 0 && mGrade[i] > 2 ? GetMoodLevel(i) : 0;
    const std::string text = minigame_grading::TipBubbleText(mGrade[i], mReward[i], mood);
    if (!text.empty()) mRewardText[i] = CStringToAppString(text);
}

bool CDialogMini::RunOutro() {
    // Updates come before the stage tests, so that IsDone sees this tick. An effect started below
    // gets its first update on the next call.
    if (mFailureStage >= 1)
        for (auto& e : mFailureEffects) e->Update();
    if (mSuccessStage >= 1)
        for (auto& e : mSuccessEffects) e->Update();

    int32_t started = 0, complete = 0;
    auto& s = mSuccessEffects;
    // Stages 1 to 4 each wait for the previous heart before starting the next; 5 means done, and 0
    // means this sequence was never started.
    switch (mSuccessStage) {
        case 1:
            s[0]->Start();
            s[1]->Start();
            mSuccessStage = 2;
            break;
        case 2:
            if (IsDone(*s[1])) {
                s[2]->Start();
                mSuccessStage = 3;
            }
            break;
        case 3:
            if (IsDone(*s[2])) {
                // Ends the repeating glow with a run of its own instead of cutting it off, while
                // the heart in front fades.
                static_cast<cResultImageEffect&>(*s[0]).SetLoopMode(cImageEffect::kOnceThenOff);
                s[3]->Start();
                mSuccessStage = 4;
            }
            break;
        case 4:
            if (IsDone(*s[3])) mSuccessStage = 5;
            break;
        default: break;
    }
    auto& f = mFailureEffects;
    // Works like the success stages: blue heart, two halves, shaking, falling, with 6 as done.
    switch (mFailureStage) {
        case 1:
            f[0]->Start();
            mFailureStage = 2;
            break;
        case 2:
            if (IsDone(*f[0])) {
                f[1]->Start();
                f[2]->Start();
                mFailureStage = 3;
            }
            break;
        case 3:
            if (IsDone(*f[1]) && IsDone(*f[2])) {
                f[3]->Start();
                f[4]->Start();
                mFailureStage = 4;
            }
            break;
        case 4:
            if (IsDone(*f[3])) {
                f[5]->Start();
                f[6]->Start();
                // The blue heart is held until now and would otherwise stay behind the falling
                // halves.
                static_cast<cResultImageEffect&>(*f[0]).Stop();
                mFailureStage = 5;
            }
            break;
        case 5:
            if (IsDone(*f[5]) && IsDone(*f[6])) mFailureStage = 6;
            break;
        default: break;
    }
    if (mSuccessStage >= 1) ++started;
    if (mFailureStage >= 1) ++started;
    if (mSuccessStage >= 5) ++complete;
    if (mFailureStage >= 6) ++complete;
    // Every started sequence must be complete: one success needs 1 of 1, a mixed pair 2 of 2. If
    // none started, 0 >= 0 holds and time alone decides. The time must exceed kMinOutroMs, not
    // just reach it.
    return complete >= started && mOutroTimer > kMinOutroMs;
}

int32_t CDialogMini::TotalReward() {
    int32_t total = 0;
    for (int32_t i = 0; i < kCustomers; ++i) {
        // Tests mPresent, not the pointer, so a customer who has left still counts, with the last
        // mood read.
        if (!mPresent[i]) continue;
        total += minigame_grading::CustomerReward(GetMoodLevel(i), mGrade[i], mReward[i]);
    }
    return total;
}

void CDialogMini::OnClick(std::string objectName) { CBaseDialog::OnClick(objectName); }

void CDialogMini::OnClosed(std::string) {
    // A repeated close notice must not report to the level again, or the reward would be handed
    // over twice.
    if (mReported) return;
    mReported = true;
    const int32_t reward = TotalReward();
    Close();
    if (gCurrentGame != nullptr) gCurrentGame->OnMinigameClosed(mGrade[0], mGrade[1], mKind, reward, mApplyResult);
}

// Hooks with the base behaviour.
void CDialogMini::MarkWrong() { MarkCustomerWrong(0); }
void CDialogMini::MarkRight() { MarkCustomerRight(0); }
// Grade 0 lies on the failure side of SetCustomerResult's split before adjustment, and the 4 below
// on the success side.
void CDialogMini::MarkCustomerWrong(int32_t index) { mGrade[index] = 0; }
void CDialogMini::MarkCustomerRight(int32_t index) { mGrade[index] = 4; }
// A board that does not override this never ends by itself; ForceFinish can still end it, as a
// failure.
bool CDialogMini::IsFinished() { return false; }
bool CDialogMini::CheckCustomers() { return false; }
// True means the outro need not wait. Boards with a closing animation override it.
bool CDialogMini::IsLastMoveDone() { return true; }
void CDialogMini::OnStart() {}
void CDialogMini::OnMouseDown(int32_t, int32_t, int32_t) {}
void CDialogMini::OnMouseUp(int32_t, int32_t, int32_t) {}
void CDialogMini::OnMouseMove(int32_t, int32_t) {}

void CDialogMini::NextStep(int32_t) {
    // The reward grows by one even when no marker is left to light.
    mReward[0] += 1;
    for (cStepMarker& marker : mMarkers) {
        // A marker still lighting counts as lit, so two quick steps light two markers instead of
        // the same one twice.
        if (marker.GetState() == cStepMarker::kLit || marker.GetState() == cStepMarker::kLighting) continue;
        marker.SetLit(true, false);
        break;
    }
}

// Input: the tutorial's hints come first. A hint that holds the clicks still lets the board
// follow the pointer, so that what it explains (the faces that follow the dish under the
// pointer) can be seen while it is read; the buttons stay still under it.
void CDialogMini::MouseMove(int32_t x, int32_t y) {
    if (!Tutorial().SetMousePos(x, y)) CBaseDialog::MouseMove(x, y);
    if (!mClosing) OnMouseMove(x, y);
}

// The qualified call bypasses virtual dispatch: a subclass that overrides MouseMove does not get
// drags through it, while its OnMouseMove still does.
void CDialogMini::MouseDrag(int32_t x, int32_t y) { CDialogMini::MouseMove(x, y); }

void CDialogMini::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    // The position goes first so that the hint judges the press by where it happened.
    Tutorial().SetMousePos(x, y);
    // A press taken by a hint reaches neither the board nor the dialog's buttons.
    if (Tutorial().HandleMouseDown()) return;
    // While closing, the board gets no more presses, but the base dialog below still does.
    if (!mClosing) OnMouseDown(x, y, clickCount);
    CBaseDialog::MouseDown(x, y, clickCount);
}

void CDialogMini::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    Tutorial().SetMousePos(x, y);
    // A hint can also take the release alone, in which case a press the board already accepted
    // gets no OnMouseUp.
    if (Tutorial().HandleClick()) return;
    if (!mClosing) OnMouseUp(x, y, clickCount);
    CBaseDialog::MouseUp(x, y, clickCount);
}
