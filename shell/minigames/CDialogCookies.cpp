// Cookies board: the wanted shapes, hover, cutting, mistakes and the cutters' flights.
#include "shell/minigames/CDialogCookies.h"

#include <algorithm>
#include <cmath>

#include "game/proto/MinigameGrading.h"
#include "game/proto/cCookiesProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/tutorial/cTutorial.h"
#include "graphics/memory/MemoryImage.h"

namespace {

// Picks the wanted shapes at random, then lets the player send the matching cutters into a column.
// A click on a wanted shape records the cut at once and starts a flight; the shape leaves mWanted
// when the cutter lands, and the landing that empties the list sets the verdict. A wrong click
// sets mPaused, which blocks the mouse while UpdateGame runs the shared mTimer. Each cutter keeps
// its own timer for flight and shake.
constexpr int32_t kCookiesTutorialEvent = 14;

int32_t Round(float v) { return int32_t(std::lround(v)); }
int32_t CellWidth(const MemoryImage* image) { return image != nullptr ? image->GetCellWidth() : 0; }
int32_t CellHeight(const MemoryImage* image) { return image != nullptr ? image->GetCellHeight() : 0; }

}  // namespace

// Left and top edges count as inside, right and bottom ones do not, so a cutter of zero size is
// never hit.
bool cCookieCutter::Contains(int32_t px, int32_t py) const {
    return Round(x + left) <= px && px < Round(x + left + width) && Round(y + top) <= py &&
           py < Round(y + top + height);
}

CDialogCookies::CDialogCookies(const std::string& layoutName, int32_t dialogId, cCustomer* first,
                               cCustomer* second, Widget* owner)
    : CDialogMini(layoutName, dialogId, first, second, owner, 0) {
    mCookies = dynamic_cast<cCookiesProto*>(FindProtoByName("mini_cookies"));
    // The world's seed is read, not drawn, so seeding the jitter does not shift the numbers dealt
    // to the picks below.
    mJitter.Seed(gRand.seed);
    if (mCookies == nullptr) return;
    // Distinct shapes in a random order.
    std::vector<int32_t> remaining = {0, 1, 2, 3, 4};
    // Removing each pick keeps the shapes distinct. A taskCount above five simply ends with all
    // five wanted.
    for (int32_t i = 0; i < mCookies->taskCount && !remaining.empty(); ++i) {
        const size_t pick = size_t(gRand.Next(int(remaining.size())));
        mWanted.push_back(remaining[pick]);
        remaining.erase(remaining.begin() + std::ptrdiff_t(pick));
    }
    for (int32_t i = 0; i < cCookiesProto::kShapes; ++i) {
        const cCookieShape& shape = mCookies->shapes[size_t(i)];
        // Cutters sit at the index of their shape and are never moved, so mHovered can point into
        // the array. The stored dialog pointer holds as long as this dialog stays at its address.
        cCookieCutter& cutter = mCutters[size_t(i)];
        cutter.shape = i;
        cutter.dialog = this;
        cutter.width = float(CellWidth(shape.form));
        cutter.height = float(CellHeight(shape.form));
        cutter.left = -cutter.width / 2.0f;
        cutter.top = -cutter.height / 2.0f;
        // Home is the centre, with a whole-pixel half: a form 51 wide at 100 gets 125. Contains
        // then rounds the edges 99.5 and 150.5 to 100 and 151, exactly the picture's pixels.
        cutter.homeX = cutter.x = float(shape.x) + float(CellWidth(shape.form) / 2);
        cutter.homeY = cutter.y = float(shape.y) + float(CellHeight(shape.form) / 2);
    }
}

// A shape stays wanted while its cutter is in flight, because UpdateCutter removes it on landing.
bool CDialogCookies::IsWanted(int32_t shape) const {
    return std::find(mWanted.begin(), mWanted.end(), shape) != mWanted.end();
}

void CDialogCookies::OnStart() { Tutorial().FireEvent(kCookiesTutorialEvent, 0); }

void CDialogCookies::OnMouseMove(int32_t x, int32_t y) {
    if (mFinished || mPaused) return;
    cCookieCutter* found = nullptr;
    for (cCookieCutter& cutter : mCutters)
        if (cutter.state == cCookieCutter::kOnSheet && cutter.Contains(x, y)) {
            found = &cutter;
            break;
        }
    // The old flag is cleared before the new one is set, so moving within the same cutter leaves
    // it hovered.
    if (mHovered != nullptr) mHovered->hovered = false;
    mHovered = found;
    if (found != nullptr) found->hovered = true;
}

void CDialogCookies::OnMouseDown(int32_t x, int32_t y, int32_t) {
    if (mFinished || mPaused || mHovered == nullptr || mCookies == nullptr) return;
    cCookieCutter& cutter = *mHovered;
    if (!IsWanted(cutter.shape)) {
        mWrongX = x;
        mWrongY = y;
        mPaused = true;
        mTimer = 0;
        // The state is saved so that UpdateCutter can return the cutter to it after the shake.
        // Until then it is not kOnSheet, but mHovered still points at it, and the pause keeps a
        // further click from counting.
        cutter.stateAfterShake = cutter.state;
        cutter.state = cCookieCutter::kShaking;
        cutter.timer = 0;
        ++mMistakes;
        return;
    }
    // The cookie lands on top of those cut before it.
    int32_t stack = mCookies->menuY;
    // Cookies still in flight are in mCuts too, so quick clicks get separate places. With menuY
    // 100, earlier bodies 40 and 30 high and a menuStep of 5, stack becomes 180; a new body 50
    // high is centred at 205.
    for (const cCookieCut& cut : mCuts)
        stack += CellHeight(mCookies->shapes[size_t(cut.shape)].body) + mCookies->menuStep;
    const cCookieShape& shape = mCookies->shapes[size_t(cutter.shape)];
    cutter.targetX = float(mCookies->menuX);
    cutter.targetY = float(stack) + float(CellHeight(shape.body)) / 2.0f;
    cutter.state = cCookieCutter::kFlying;
    cutter.timer = 0;
    cutter.hovered = false;
    // Must follow the loop above, or the new cookie would be counted in its own offset. The hole
    // stays at the click position, whatever the cutter does next.
    mCuts.push_back({x, y, shape.hole, cutter.shape});
    mHovered = nullptr;
}

void CDialogCookies::UpdateCutter(cCookieCutter& cutter) {
    if (cutter.state == cCookieCutter::kFlying) {
        cutter.timer += 10;
        if (cutter.timer < cCookieCutter::kFlightMs) {
            const float t = float(cutter.timer) / float(cCookieCutter::kFlightMs);
            // The flight is computed from home each time rather than from the last position, so
            // errors do not build up. At half the time a quarter of the way is done.
            cutter.x = cutter.homeX + t * t * (cutter.targetX - cutter.homeX);
            cutter.y = cutter.homeY + t * t * (cutter.targetY - cutter.homeY);
            return;
        }
        cutter.x = cutter.targetX;
        cutter.y = cutter.targetY;
        mWanted.erase(std::remove(mWanted.begin(), mWanted.end(), cutter.shape), mWanted.end());
        cutter.state = cCookieCutter::kInColumn;
        cutter.timer = 0;
        // Checked right after the removal, so the cutter landing last ends the game even if it was
        // not the last one clicked. The mResult test keeps SetVerdict from running twice.
        if (mWanted.empty() && mResult == 0) {
            mEndPhase = 1;
            mTimer = 0;
            mResult = SetVerdict(mMistakes, kPerfectReward);
        }
    } else if (cutter.state == cCookieCutter::kShaking) {
        cutter.timer += 10;
        // The cutter's shake and the board's pause run on separate timers with separate limits;
        // this ends the shake alone.
        if (cutter.timer > cCookieCutter::kShakeMs - 1) {
            cutter.state = cutter.stateAfterShake;
            cutter.timer = 0;
        }
    }
}

void CDialogCookies::UpdateGame() {
    CDialogMini::UpdateGame();
    // One clock serves both the pause and the end phase, so whatever starts either of them sets it
    // to zero first.
    mTimer += 10;
    if (mEndPhase == 1 && mTimer >= kEndMs) mEndPhase = 2;
    if (mPaused && mTimer > kPauseMs) {
        mPaused = false;
        mTimer = 0;
    }
    // Cutters move after the clock has been read, so an end phase started by a landing gets its
    // first 10 ms in the next update.
    for (cCookieCutter& cutter : mCutters) UpdateCutter(cutter);
    if (mResult == 0 && mHovered != nullptr) {
        // The portraits react to pointing alone, before any click. An accepted click clears
        // mHovered, and the last grade then stays until another cutter is pointed at.
        const int32_t grade = minigame_grading::GradeForChoice(IsWanted(mHovered->shape));
        mGrade = {grade, grade};
    }
}
