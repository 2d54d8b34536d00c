// Tea board: dealing the groups, choosing, the choices' flight into the pot, grading.
#include "shell/minigames/CDialogTea.h"

#include <cmath>
#include <vector>

#include "game/level/cGame.h"
#include "game/proto/MinigameGrading.h"
#include "game/proto/cProtoDatabase.h"
#include "game/proto/cTeaProto.h"
#include "game/tutorial/cTutorial.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/tables/sSoundTable.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// The board's own shake generator starts from a fixed seed.
constexpr uint32_t kJitterSeed = 0x7ea5eedu;

int32_t Round(float v) { return int32_t(std::lround(v)); }

}  // namespace

// The right and bottom edges are exclusive, so two boxes that share an edge never both claim the
// same pixel.
bool cTeaItem::Contains(int32_t px, int32_t py) const {
    return Round(x + left) <= px && px < Round(x + left + width) && Round(y + top) <= py &&
           py < Round(y + top + height);
}

// Advances one item by a step and only marks it invisible when its time is up; UpdateItems does
// the removal.
void cTeaItem::Update(float potX, float potY) {
    timer += 10;
    switch (state) {
        case kFlying:
            if (timer < kFlyMs) {
                const float t = float(timer) / float(kFlyMs);
                // The squared time makes the flight start slowly and speed up. At a timer of 60, t
                // is 0.4 and t * t is 0.16, so an item going from 100 to 200 stands at 116.
                // Working from the home position keeps rounding errors from adding up.
                x = homeX + t * t * (potX - homeX);
                y = homeY + t * t * (potY - homeY);
            } else {
                x = potX;
                y = potY;
                state = kSinking;
                // Sinking measures its own 200 ms, so the flight's time must not carry over.
                timer = 0;
            }
            break;
        case kSinking:
            if (timer >= kSinkMs) visible = false;
            break;
        case kAppearing:
            if (timer >= kAppearMs) {
                state = kIdle;
                timer = 0;
            }
            break;
        case kVanishing:
            if (timer >= kVanishMs) visible = false;
            break;
        default: break;
    }
}

CDialogTea::CDialogTea(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                       Widget* owner)
    : CDialogMini(layoutName, dialogId, first, second, owner, 0) {
    mTeaProto = dynamic_cast<cTeaProto*>(FindProtoByName("mini_tea"));
    if (gCurrentGame != nullptr) {
        // Takes the pointer's present position, so that a choice under a resting mouse can be
        // hovered before any move arrives.
        mPointerX = gCurrentGame->mouseX;
        mPointerY = gCurrentGame->mouseY;
    }
    mJitter.Seed(kJitterSeed);
    NewOrder();
}

// mGroup stays a valid index because UpdateGame raises it only while the current group is not the
// last.
int32_t CDialogTea::GetWantedIndex() const {
    return mTeaProto != nullptr ? mTeaProto->formula[size_t(mGroup)] : -1;
}

// Deals the choices of the current group and restarts the appearing phase. Both item pointers are
// cleared along with the list, since they point into it. The items keep pointers to the
// prototype's choices, so those must stay in place while the board is open.
void CDialogTea::NewOrder() {
    mItems.clear();
    mHovered = nullptr;
    mInFlight = nullptr;
    mPhase = kAppearing;
    mPhaseTime = 0;
    if (mTeaProto == nullptr) return;
    const std::vector<cTeaChoice>& choices = mTeaProto->groups[size_t(mGroup)];
    std::vector<const cTeaChoice*> remaining;
    for (const cTeaChoice& choice : choices) remaining.push_back(&choice);
    // The choices stand on the lower part of the ellipse, from 45 to 135 degrees, in random
    // order; a single choice stands at 45 degrees.
    const int32_t n = int32_t(remaining.size());
    float angle = kPi / 4.0f;
    // Three choices give a step of 45 degrees and stand at 45, 90 and 135. The test for n > 1
    // avoids a division by zero.
    const float step = n > 1 ? (kPi / 2.0f) / float(n - 1) : 0.0f;
    while (!remaining.empty()) {
        // Drawing from the remaining choices and erasing each one picked deals every choice
        // exactly once, at one gRand call apiece.
        const int32_t r = gRand.Next(int32_t(remaining.size()));
        const cTeaChoice* choice = remaining[size_t(r)];
        cTeaItem item;
        item.group = mGroup;
        item.choice = choice;
        // The home position stays fixed as the start of the flight, while x and y move.
        item.x = item.homeX = mTeaProto->x + std::cos(angle) * mTeaProto->radiusH;
        item.y = item.homeY = mTeaProto->y + std::sin(angle) * mTeaProto->radiusV;
        if (choice->image != nullptr) {
            item.width = float(choice->image->GetCellWidth());
            item.height = float(choice->image->GetCellHeight());
        }
        item.left = -item.width / 2.0f;
        item.top = -item.height / 2.0f;
        mItems.push_back(item);
        remaining.erase(remaining.begin() + r);
        angle += step;
    }
}

void CDialogTea::OnStart() { Tutorial().FireEvent(kTutorialEvent, 0); }

// Items that are appearing, flying, sinking or vanishing are passed over, so they can be neither
// hovered nor chosen.
const cTeaItem* CDialogTea::ItemAt(int32_t x, int32_t y) const {
    for (const cTeaItem& item : mItems)
        if (item.state == cTeaItem::kIdle && item.Contains(x, y)) return &item;
    return nullptr;
}

// Clears the old item's flag before setting the new one, so at most one item is marked as hovered.
void CDialogTea::UpdateHover() {
    cTeaItem* item = const_cast<cTeaItem*>(ItemAt(mPointerX, mPointerY));
    if (item == mHovered) return;
    if (mHovered != nullptr) mHovered->hovered = false;
    mHovered = item;
    if (item != nullptr) item->hovered = true;
}

void CDialogTea::OnMouseMove(int32_t x, int32_t y) {
    // The position is stored in every phase, because UpdateHover reads it later, when choosing
    // begins or a press comes.
    mPointerX = x;
    mPointerY = y;
    if (mPhase == kChoosing && mInFlight == nullptr) UpdateHover();
}

void CDialogTea::OnMouseDown(int32_t x, int32_t y, int32_t) {
    mPointerX = x;
    mPointerY = y;
    // During a flight the phase is still kChoosing, so mInFlight is what blocks a second choice.
    if (mFinished || mResult != 0 || mPhase != kChoosing || mInFlight != nullptr) return;
    // The choice under the press counts, even when no move reached the board since the pause.
    UpdateHover();
    // With nothing under the pointer mHovered is null, and the press falls through to the mistake
    // below.
    if (mHovered != nullptr && mHovered->choice->index == GetWantedIndex()) {
        mHovered->state = cTeaItem::kFlying;
        mHovered->timer = 0;
        if (gSoundTable != nullptr) gSoundTable->Play("MINIGAME_ACTION");
        mInFlight = mHovered;
        return;
    }
    ++mMistakes;
    mPhase = kWrongPause;
    mPhaseTime = 0;
    mWrongX = x;
    mWrongY = y;
}

// The phase is handled before the items move, so a change made by UpdateItems is acted on in the
// next update.
void CDialogTea::UpdateGame() {
    CDialogMini::UpdateGame();
    // Wraps after one full period of the fill picture's sine, so the pulse does not jump.
    mCycleTime = (mCycleTime + 10) % kCycleMs;
    mPhaseTime += 10;
    auto anyIn = [this](int32_t state) {
        for (const cTeaItem& item : mItems)
            if (item.state == state) return true;
        return false;
    };
    switch (mPhase) {
        case kAppearing:
            if (!anyIn(cTeaItem::kAppearing)) {
                mPhase = kChoosing;
                mPhaseTime = 0;
                // The pointer may already rest on a choice that has just become idle.
                UpdateHover();
            }
            break;
        case kChoosing:
            if (mHovered != nullptr && mResult == 0) {
                const int32_t grade = minigame_grading::GradeForChoice(mHovered->choice->index == GetWantedIndex());
                mGrade = {grade, grade};
            }
            break;
        case kWrongPause:
            // The comparison is strict: the pause ends on the 51st update, at 510 ms.
            if (mPhaseTime > kWrongPauseMs) {
                mPhase = kChoosing;
                mPhaseTime = 0;
            }
            break;
        case kInThePot:
            // UpdateItems erases the vanished items, so this passes once they are gone, or at once
            // if the group had a single choice.
            if (!anyIn(cTeaItem::kVanishing)) {
                if (mGroup == cTeaProto::kGroups - 1) {
                    Conclude();
                } else {
                    ++mGroup;
                    NewOrder();
                }
                mPhaseTime = 0;
            }
            break;
        default: break;
    }
    UpdateItems();
}

// Sets the result and kDone together, so IsLastMoveDone turns true in the same step as the
// verdict.
void CDialogTea::Conclude() {
    mPhase = kDone;
    mResult = SetVerdict(mMistakes, kPerfectReward);
}

void CDialogTea::UpdateItems() {
    const float potX = mTeaProto != nullptr ? mTeaProto->x : 0.0f;
    const float potY = mTeaProto != nullptr ? mTeaProto->y : 0.0f;
    bool flightEnded = false;
    // The items live in a std::list, so erasing one leaves pointers to the others valid.
    for (auto it = mItems.begin(); it != mItems.end();) {
        it->Update(potX, potY);
        if (it->visible) {
            ++it;
            continue;
        }
        // Both pointers are tested before the erase, since a pointer to the erased item would
        // dangle. A chosen item is usually both hovered and in flight.
        if (&*it == mHovered) mHovered = nullptr;
        if (&*it == mInFlight) {
            mInFlight = nullptr;
            flightEnded = true;
        }
        it = mItems.erase(it);
    }
    if (!flightEnded) return;
    // The choice is in the pot: the others vanish.
    mPhase = kInThePot;
    mPhaseTime = 0;
    for (cTeaItem& item : mItems) {
        item.state = cTeaItem::kVanishing;
        // The timers have been running since the items became idle; without the reset, one already
        // past 300 ms would disappear without shrinking.
        item.timer = 0;
    }
}
