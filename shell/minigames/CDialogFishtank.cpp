// Fish tank board: stocking the tank, swimming and bobbing, hover, catching and mistakes.
#include "shell/minigames/CDialogFishtank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/proto/MinigameData.h"
#include "game/proto/MinigameGrading.h"
#include "game/proto/cFishtankProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/tutorial/cTutorial.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/layout/LayoutFile.h"

namespace {

// Runs the fish tank: the constructor reads the water and bag places from the layout and stocks
// the tank, and UpdateGame then moves each fish in steps of 10 ms. OnMouseMove decides which fish
// is hovered and OnMouseDown acts on that fish, not on the click's own position. A right pick
// gives the fish a slot as its target, which turns swimming into flight; on arrival the slot is
// filled, the verdict is set and the fish leaves the list. Fish, slots and mHovered are tied by
// raw pointers, so neither container may move its elements.
constexpr int32_t kFishtankTutorialEvent = 13;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Where the fish swim when the layout has no water: the whole board.
constexpr float kBoardWidth = 1024.0f, kBoardHeight = 768.0f;

}  // namespace

// A fish 40 wide at x 100 is hit from just above 80 to just below 120; the edges themselves miss,
// so a fish without a picture (size 0) can never be hit.
bool cTankFish::Contains(float px, float py) const {
    return x + left < px && px < x + left + width && y + top < py && py < y + top + height;
}

CDialogFishtank::CDialogFishtank(const std::string& layoutName, int32_t dialogId, cCustomer* first,
                                 cCustomer* second, Widget* owner)
    : CDialogFishtank(layoutName, dialogId, kFishCount, kWantedCount, first, second, owner) {}

CDialogFishtank::CDialogFishtank(const std::string& layoutName, int32_t dialogId, int32_t fishCount,
                                 int32_t wantedCount, cCustomer* first, cCustomer* second, Widget* owner)
    : CDialogMini(layoutName, dialogId, first, second, owner, 0) {
    wantedCount = kWantedCount;
    // With one fish wanted, a request for 0 gives 1 and a request for 50 gives 20.
    fishCount = std::clamp(fishCount, wantedCount, kMaxFish);
    mTank = dynamic_cast<cFishtankProto*>(FindProtoByName("mini_fishtank"));
    // Copies the world generator's seed without taking a draw from it, so the trembling does not
    // shift the draws that stock the tank.
    mJitter.Seed(gRand.seed);
    if (const sObj* water = FindObjectByName(mObjects, kWaterObject)) {
        const sQuad& q = water->GetRestCorners();
        mWaterLeft = q[0].x;
        mWaterTop = q[0].y;
        mWaterRight = q[2].x;
        mWaterBottom = q[2].y;
    } else {
        minigame_data::Report("mini_fishtank", std::string("the layout has no \"") + kWaterObject +
                                                   "\"; the fish swim over the whole board");
        mWaterRight = kBoardWidth;
        mWaterBottom = kBoardHeight;
    }
    if (const sObj* bag = FindObjectByName(mObjects, kBagObject)) {
        const sQuad& q = bag->GetRestCorners();
        mBagX = int32_t(q[0].x);
        mBagY = int32_t(q[0].y);
    }
    mInsetLeft = 10.0f;
    mInsetTop = 4.0f;
    mInsetRight = -10.0f;
    mInsetBottom = -4.0f;
    if (mTank != nullptr) Stock(fishCount, wantedCount);
}

// Needs mTank and the bag position to be set. Each slot puts a fish of its own kind in the tank
// before the random extras are added, so the bag can be filled whatever the extras turn out to be.
void CDialogFishtank::Stock(int32_t fishCount, int32_t wantedCount) {
    // Fish keep pointers to their slots: the list never grows after this.
    mSpots.reserve(size_t(wantedCount));
    // The bag has one place: the draw that picks it is kept (the generator's sequence), the
    // place itself is always the same one.
    int32_t freePlaces = 1;
    for (int32_t i = 0; i < wantedCount; ++i) {
        // Scales a 15-bit draw to a kind from 0 to 3: 16384 * 4 >> 15 is 2.
        const int32_t kind = int32_t(gRand.Step() * 4 >> 15);
        (void)gRand.Next(freePlaces);
        if (freePlaces > 0) --freePlaces;
        cFishSpot spot;
        spot.kind = kind;
        spot.x = mBagX + mTank->spotX;
        spot.y = mBagY + mTank->spotY;
        spot.dialog = this;
        mSpots.push_back(spot);
        AddFish(kind);
    }
    for (int32_t i = wantedCount; i < fishCount; ++i) AddFish(int32_t(gRand.Step() * 4 >> 15));
}

void CDialogFishtank::AddFish(int32_t kind) {
    const MemoryImage* image = mTank->fish[size_t(kind)];
    const float w = image != nullptr ? float(image->GetCellWidth()) : 0.0f;
    const float h = image != nullptr ? float(image->GetCellHeight()) : 0.0f;
    // Bobbing only adds 0 to amplitude to baseY, so half a picture plus the largest amplitude
    // keeps the lowest point of the swing inside the water. A draw of 16384 starts the fish
    // halfway down the range.
    const float margin = h / 2.0f + mTank->amplitudeMax;
    cTankFish fish;
    fish.kind = kind;
    fish.dialog = this;
    // The draws from here on come in a fixed order; swapping them would give a different tank for
    // the same seed.
    const float r1 = float(gRand.Step()), r2 = float(gRand.Step());
    fish.y = mWaterTop + margin + (mWaterBottom - mWaterTop - 2.0f * margin) * r1 / 32768.0f;
    fish.x = mWaterLeft + w / 2.0f + (mWaterRight - mWaterLeft - w) * r2 / 32768.0f;
    fish.bobPhase = kTwoPi * float(gRand.Step()) / 32768.0f;
    fish.bobPeriod = mTank->periodMin +
                     int32_t(int64_t(mTank->periodMax - mTank->periodMin) * int64_t(gRand.Step()) / 32768);
    fish.amplitude = mTank->amplitudeMin + float(gRand.Step()) * (mTank->amplitudeMax - mTank->amplitudeMin) / 32768.0f;
    fish.speed = mTank->speedMin + float(gRand.Step()) * (mTank->speedMax - mTank->speedMin) / 32768.0f;
    // The returned value is dropped: the direction is read from bit 30 of the state this step
    // leaves.
    gRand.Step();
    fish.direction = (gRand.seed & (1u << 30)) != 0 ? 1 : -1;
    fish.baseY = fish.y;
    fish.startX = fish.x;
    fish.width = w;
    fish.height = h;
    fish.left = -w / 2.0f;
    fish.top = -h / 2.0f;
    mFish.push_back(fish);
}

bool CDialogFishtank::IsWantedKind(int32_t kind) const {
    return std::any_of(mSpots.begin(), mSpots.end(),
                       [kind](const cFishSpot& s) { return s.state == cFishSpot::kEmpty && s.kind == kind; });
}

void CDialogFishtank::OnStart() { Tutorial().FireEvent(kFishtankTutorialEvent, 0); }

// Keeps the last match, because DrawGame paints the list in order and later fish cover earlier
// ones. Flying fish are skipped, so a caught fish cannot be picked twice.
const cTankFish* CDialogFishtank::FishAt(float x, float y) const {
    const cTankFish* found = nullptr;
    for (const cTankFish& fish : mFish)
        if (!fish.IsFlying() && fish.Contains(x, y)) found = &fish;
    return found;
}

void CDialogFishtank::OnMouseMove(int32_t x, int32_t y) {
    cTankFish* found = const_cast<cTankFish*>(FishAt(float(x), float(y)));
    if (mHovered != nullptr) mHovered->hovered = false;
    mHovered = found;
    if (found != nullptr) found->hovered = true;
}

// The hovered fish may have swum from under the pointer since the last move; it still takes the
// click. After a wrong pick it stays hovered, so another click on it is another mistake.
void CDialogFishtank::OnMouseDown(int32_t, int32_t, int32_t) {
    if (mFinished || mHovered == nullptr) return;
    cTankFish& fish = *mHovered;
    auto slot = std::find_if(mSpots.begin(), mSpots.end(), [&](const cFishSpot& s) {
        return s.state == cFishSpot::kEmpty && s.kind == fish.kind;
    });
    if (slot == mSpots.end()) {
        fish.flinchTicks = cTankFish::kFlinchTicks;
        fish.fleeTicks = cTankFish::kFleeTicks;
        ++mMistakes;
        return;
    }
    fish.hovered = false;
    fish.startX = fish.x;
    fish.baseY = fish.y;
    fish.target = &*slot;
    // The slot is claimed at the click, not on arrival: a second fish of the kind clicked during
    // the flight finds no empty slot and counts as a mistake.
    slot->state = cFishSpot::kFishComing;
    fish.bobTimer = 0;
    mHovered = nullptr;
}

// Clearing visible only marks the fish; UpdateGame erases it after its update loop, so the list
// does not change while it is being walked.
void CDialogFishtank::OnFishArrived(cTankFish& fish) {
    fish.target->state = cFishSpot::kFilled;
    fish.x = float(fish.target->x);
    fish.y = float(fish.target->y);
    fish.visible = false;
    const bool anyEmpty =
        std::any_of(mSpots.begin(), mSpots.end(), [](const cFishSpot& s) { return s.state == cFishSpot::kEmpty; });
    if (anyEmpty || mResult != 0) return;
    mResult = SetVerdict(mMistakes, kPerfectReward);
}

void CDialogFishtank::UpdateFish(cTankFish& fish) {
    if (fish.IsFlying()) {
        fish.bobTimer += 10;
        // The flight is a straight line in 10 ms steps: at 240 ms the fish is 96% of the way, and
        // at 250 ms it arrives.
        if (fish.bobTimer < cTankFish::kFlightMs) {
            const float t = float(fish.bobTimer) / float(cTankFish::kFlightMs);
            fish.x = fish.startX + (float(fish.target->x) - fish.startX) * t;
            fish.y = fish.baseY + (float(fish.target->y) - fish.baseY) * t;
        } else if (fish.visible) {
            OnFishArrived(fish);
        }
        return;
    }
    // The period is at least cFishtankProto::kMinPeriodMs; a zero here would divide by zero.
    const int32_t period = std::max(fish.bobPeriod, 1);
    // Wrapping at two whole periods keeps the cosine below continuous, so the fish does not jump
    // when the timer restarts.
    fish.bobTimer = (fish.bobTimer + 10) % (2 * period);
    if (fish.flinchTicks > 0) --fish.flinchTicks;
    float speed = fish.speed;
    if (fish.fleeTicks > 0) {
        speed *= cTankFish::kFleeSpeedFactor;
        --fish.fleeTicks;
    }
    // Speed is a distance per update, not per second; fleeing triples it for 100 updates.
    fish.x += float(fish.direction) * speed;
    fish.y = fish.baseY +
             fish.amplitude * (0.5f + 0.5f * std::cos(kTwoPi * float(fish.bobTimer) / float(period) + fish.bobPhase));
    // Each edge is tested only for a fish heading towards it, so one already past the limit turns
    // once and swims back instead of flipping at every update.
    if (fish.direction > 0 && mWaterRight < fish.x + fish.width) fish.direction = -1;
    else if (fish.direction < 0 && mWaterLeft > fish.x - fish.width / 2.0f) fish.direction = 1;
}

void CDialogFishtank::UpdateGame() {
    CDialogMini::UpdateGame();
    for (cTankFish& fish : mFish) UpdateFish(fish);
    for (auto it = mFish.begin(); it != mFish.end();) {
        if (it->visible) {
            ++it;
            continue;
        }
        // Must come before the erase, which ends the fish's life. Erasing from a std::list leaves
        // pointers to the other fish valid.
        if (mHovered == &*it) mHovered = nullptr;
        it = mFish.erase(it);
    }
    if (mResult == 0 && mHovered != nullptr) {
        // Until there is a result, the grade previews what a click on the hovered fish would mean;
        // with nothing hovered it is left alone here.
        const int32_t grade = minigame_grading::GradeForChoice(IsWantedKind(mHovered->kind));
        mGrade = {grade, grade};
    }
}
