// Pancake board: the order, the row of offered toppings, picking and the dish's presentation.
#include "shell/minigames/CDialogPan.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "game/proto/MinigameGrading.h"
#include "game/proto/cPanProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/tutorial/cTutorial.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/math/GameRandom.h"
#include "gui/tables/sSoundTable.h"

namespace {

// The constructor draws four toppings and picks one as missing; OnMouseMove keeps the hovered
// index and OnMouseDown judges it. A right pick fixes the verdict in mResult at once, and the rest
// is presentation: the topping runs through its own states, and UpdateGame moves mPhase on when it
// has landed and then by timer up to kDone. mToppings and mOrder share one index, which mMissing,
// mHovered and mPlaced also use.
constexpr int32_t kPancakeEvent = 5;

int32_t Round(float v) { return int32_t(std::lround(v)); }

}  // namespace

// Edges are rounded after adding, and right and bottom are left out: centre 100.5 with width 41
// takes pixels 80 to 120.
bool cPanTopping::Contains(int32_t px, int32_t py) const {
    return Round(x + left) <= px && px < Round(x + left + width) && Round(y + top) <= py &&
           py < Round(y + top + height);
}

// Each timed state restarts the timer when it ends, so the limits below count from the start of
// that state.
void cPanTopping::Update() {
    timer += 10;
    switch (state) {
        case kFlying:
            if (timer < 150) {
                const float t = float(timer) / 150.0f;
                // Squaring t makes the flight start slowly: timer 30 has covered 4 percent of the
                // way, timer 120 64 percent.
                x = homeX + t * t * (targetX - homeX);
                y = homeY + t * t * (targetY - homeY);
            } else {
                // Set outright, because the last step of the flight, at timer 140, is still short
                // of the target.
                x = targetX;
                y = targetY;
                state = kLanding;
                timer = 0;
            }
            break;
        case kLanding:
            if (timer >= 200) {
                state = kOnPancake;
                timer = 0;
            }
            break;
        case kShaking:
            // Back in the row at 500, before the wrong-click pause ends at 510, so it can be
            // hovered again once choosing resumes.
            if (timer >= 500) {
                state = kInRow;
                timer = 0;
            }
            break;
        default: break;
    }
}

CDialogPan::CDialogPan(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                       Widget* owner)
    : CDialogMini(layoutName, dialogId, first, second, owner, 0) {
    auto* proto = dynamic_cast<cPanProto*>(FindProtoByName("mini_pan"));
    mProto = proto != nullptr && proto->IsPlayable() ? proto : nullptr;
    mGrade = {3, 3};
    SetUpOrder();
}

void CDialogPan::SetUpOrder() {
    if (mProto == nullptr) return;
    // Pointers into the prototype's list, thinned at random to four. Erasing keeps the list's
    // order, and at least four kinds must exist because the loops below read four unchecked.
    std::vector<const cPanToppingKind*> left;
    for (const cPanToppingKind& kind : mProto->toppings) left.push_back(&kind);
    while (left.size() >= 5) left.erase(left.begin() + gRand.Next(int(left.size())));
    // Four pictures have three gaps. With step 10 and widths of 40 the row is 190 wide, starts 95
    // left of storeX and has its first centre 75 left of it.
    float width = 3.0f * mProto->step;
    for (int32_t i = 0; i < kOffered; ++i) {
        mOrder[size_t(i)] = left[size_t(i)];
        width += float(mOrder[size_t(i)]->image->GetCellWidth());
    }
    float edge = mProto->storeX - float(int32_t(width) / 2);
    for (int32_t i = 0; i < kOffered; ++i) {
        cPanTopping& t = mToppings[size_t(i)];
        t.kind = mOrder[size_t(i)];
        const float w = float(t.kind->image->GetCellWidth()), h = float(t.kind->image->GetCellHeight());
        t.width = w;
        t.height = h;
        t.left = -w / 2.0f;
        t.top = -h / 2.0f;
        // Home keeps the start of the flight, since x and y change on the way.
        t.x = t.homeX = edge + w / 2.0f;
        t.y = t.homeY = mProto->storeY;
        t.state = cPanTopping::kInRow;
        edge += w + mProto->step;
    }
    mMissing = gRand.Next(kOffered);
    // A 15-bit random value gives 0 to 5, for instance 16384 gives 3. RingPlace uses it as an
    // angle in radians.
    mRingOffset = int32_t(gRand.Step() * 6u >> 15);
}

// Entries are -1 when no playable prototype filled the order.
std::array<int32_t, CDialogPan::kOffered> CDialogPan::GetOrder() const {
    std::array<int32_t, kOffered> order{};
    for (int32_t i = 0; i < kOffered; ++i) order[size_t(i)] = mOrder[size_t(i)] != nullptr ? mOrder[size_t(i)]->index : -1;
    return order;
}

// Places lie a quarter turn apart, starting at the offset. The standing toppings and the flight
// target both come from here, so the picked one fills the gap exactly.
void CDialogPan::RingPlace(int32_t i, float& x, float& y) const {
    if (mProto == nullptr) {
        x = y = 0.0f;
        return;
    }
    const float angle = float(mRingOffset) + float(i) * 2.0f * std::numbers::pi_v<float> / 4.0f;
    x = mProto->x + std::cos(angle) * mProto->radius;
    y = mProto->y + std::sin(angle) * mProto->radius;
}

// Without a playable prototype the board ends at once.
bool CDialogPan::IsFinished() { return mResult != 0 || mProto == nullptr; }

bool CDialogPan::IsLastMoveDone() { return mPhase == kDone || mProto == nullptr; }

void CDialogPan::OnStart() { Tutorial().FireEvent(kPancakeEvent, 0); }

void CDialogPan::OnMouseMove(int32_t x, int32_t y) {
    // Hover is frozen outside kChoosing, so clicks during a wrong-click pause are judged by the
    // topping hovered before it.
    if (mFinished || mPhase != kChoosing) return;
    int32_t hovered = -1;
    for (int32_t i = 0; i < kOffered; ++i) {
        const cPanTopping& t = mToppings[size_t(i)];
        if (t.state == cPanTopping::kInRow && t.Contains(x, y)) {
            hovered = i;
            break;
        }
    }
    if (mHovered >= 0) mToppings[size_t(mHovered)].hovered = false;
    mHovered = hovered;
    if (mHovered >= 0) mToppings[size_t(mHovered)].hovered = true;
}

void CDialogPan::OnMouseDown(int32_t x, int32_t y, int32_t) {
    if (mFinished || mResult != 0 || mProto == nullptr) return;
    if (mHovered == mMissing) {
        cPanTopping& t = mToppings[size_t(mMissing)];
        t.hovered = false;
        RingPlace(mMissing, t.targetX, t.targetY);
        t.state = cPanTopping::kFlying;
        t.timer = 0;
        if (gSoundTable != nullptr) gSoundTable->Play("MINIGAME_ACTION");
        mPlaced = mMissing;
        mPhase = kToppingOnItsWay;
        // Taken at the click, from the mistakes made so far. It must be non-zero, because mResult
        // is what blocks later presses.
        mResult = SetVerdict(mMistakes, kPerfectReward);
        mHovered = -1;
        return;
    }
    // A click beside the row shakes nothing but still counts as a mistake; one during the pause
    // counts too and restarts it.
    if (mHovered >= 0) {
        cPanTopping& t = mToppings[size_t(mHovered)];
        t.state = cPanTopping::kShaking;
        t.timer = 0;
    }
    ++mMistakes;
    mPhase = kWrongPause;
    mPhaseTimer = 0;
    mWrongX = x;
    mWrongY = y;
}

void CDialogPan::UpdateGame() {
    CDialogMini::UpdateGame();
    mPhaseTimer += 10;
    switch (mPhase) {
        case kWrongPause:
            if (mPhaseTimer > 500) {
                mPhase = kChoosing;
                mPhaseTimer = 0;
            }
            break;
        case kToppingOnItsWay:
            // Toppings are updated after this switch, so the phase follows one update after the
            // topping has settled.
            if (mPlaced >= 0 && mToppings[size_t(mPlaced)].state == cPanTopping::kOnPancake) {
                mPhase = kOnPancake;
                mPhaseTimer = 0;
            }
            break;
        case kOnPancake:
        case kDishAppearing:
            if (mPhaseTimer > 500) {
                // Relies on kOnPancake, kDishAppearing and kDishShown being consecutive numbers.
                ++mPhase;
                mPhaseTimer = 0;
            }
            break;
        case kDishShown:
            if (mPhaseTimer > 300) {
                mPhase = kDone;
                mPhaseTimer = 0;
            }
            break;
        default: break;
    }
    for (cPanTopping& t : mToppings) t.Update();
    // The grade follows the pointer before any click, and keeps its last value when the pointer
    // leaves the row.
    if (mResult == 0 && mHovered >= 0) {
        const int32_t grade = minigame_grading::GradeForChoice(mHovered == mMissing);
        mGrade = {grade, grade};
    }
}
