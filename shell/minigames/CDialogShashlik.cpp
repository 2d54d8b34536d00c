// Skewer board: the order, the sources, putting pieces on the skewer and mistakes.
#include "shell/minigames/CDialogShashlik.h"

#include <cmath>

#include "game/proto/MinigameGrading.h"
#include "game/proto/cProtoDatabase.h"
#include "game/proto/cShashlikProto.h"
#include "game/tutorial/cTutorial.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/math/GameRandom.h"

namespace {

constexpr int32_t kShashlikEvent = 11;

// lround rounds halves away from zero: 74.5 becomes 75 and -74.5 becomes -75.
int32_t Round(float v) { return int32_t(std::lround(v)); }

float Width(const MemoryImage* image) { return image != nullptr ? float(image->GetCellWidth()) : 0.0f; }
float Height(const MemoryImage* image) { return image != nullptr ? float(image->GetCellHeight()) : 0.0f; }

// Centres the hit box on the piece's own x and y. The image must be set first, since a null image
// gives a zero-sized box that contains no point.
void SetBox(cSkewerPiece& piece) {
    piece.width = Width(piece.image);
    piece.height = Height(piece.image);
    piece.left = -piece.width / 2.0f;
    piece.top = -piece.height / 2.0f;
}

}  // namespace

// Each edge is rounded on its own, and the right and bottom edges are exclusive. With x = 100 and
// a width of 51 the edges 74.5 and 125.5 become 75 and 126, so px 75 to 125 hit, which is 51
// pixels.
bool cSkewerPiece::Contains(int32_t px, int32_t py) const {
    return Round(x + left) <= px && px < Round(x + left + width) && Round(y + top) <= py &&
           py < Round(y + top + height);
}

// Advances one 10 ms step. A landing ends on the 20th call and a shake on the 40th. In the idle
// state the timer just runs on, and it drives the glow in DrawPiece.
void cSkewerPiece::Update() {
    timer += 10;
    if (state == kLanding && timer > 199) {
        state = kOnSkewer;
        timer = 0;
    } else if (state == kShaking && timer >= 400) {
        state = stateAfterShake;
        timer = 0;
    }
}

CDialogShashlik::CDialogShashlik(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                                 Widget* owner)
    : CDialogMini(layoutName, dialogId, first, second, owner, 0) {
    auto* proto = dynamic_cast<cShashlikProto*>(FindProtoByName("mini_shashlik"));
    mProto = proto != nullptr && proto->IsPlayable() ? proto : nullptr;
    if (mProto != nullptr) {
        for (int32_t i = 0; i < kSources; ++i) {
            const cShashlikIngredient& in = mProto->ingredients[size_t(i)];
            cSkewerPiece& source = mSources[size_t(i)];
            source.ingredient = i;
            source.image = in.source;
            // The box must be set before the position: the prototype gives the top-left corner,
            // while x and y hold the centre, so half the size is added.
            SetBox(source);
            source.x = float(in.x) + source.width / 2.0f;
            source.y = float(in.y) + source.height / 2.0f;
        }
        // Multiplying by 4 and shifting by 15 maps a step below 32768 to 0..3: 20000 * 4 = 80000,
        // shifted gives 2. The results index the ingredients, so they must stay in that range.
        for (int32_t i = 0; i < mProto->taskCount; ++i) mOrder.push_back(int32_t(gRand.Step() * 4u >> 15));
    }
    mGrade = {2, 2};
}

// Skips as many matching entries of the order as there are pieces of this ingredient on the
// skewer. For the order {2, 0, 2, 1} with one 2 placed, the entry at index 0 is passed over and
// index 2 gives place 3.
int32_t CDialogShashlik::NextWantedPlace(int32_t ingredient) const {
    int32_t placed = 0;
    for (const cSkewerPiece& piece : mSkewer)
        if (piece.ingredient == ingredient) ++placed;
    for (size_t i = 0; i < mOrder.size(); ++i) {
        if (mOrder[i] != ingredient) continue;
        if (placed-- == 0) return int32_t(i) + 1;
    }
    return 0;
}

// Without a playable prototype the board ends at once.
bool CDialogShashlik::IsFinished() { return mResult != 0 || mProto == nullptr; }

// The verdict falls on the click that adds the last piece, while that piece is still landing; this
// stays false until it has settled.
bool CDialogShashlik::IsLastMoveDone() {
    if (mPaused) return false;
    for (const cSkewerPiece& piece : mSkewer)
        if (piece.state != cSkewerPiece::kOnSkewer) return false;
    return true;
}

void CDialogShashlik::OnStart() { Tutorial().FireEvent(kShashlikEvent, 0); }

void CDialogShashlik::OnMouseMove(int32_t x, int32_t y) {
    if (mFinished || mPaused) return;
    int32_t hovered = -1;
    for (int32_t i = 0; i < kSources; ++i) {
        const cSkewerPiece& s = mSources[size_t(i)];
        // A shaking source cannot be hovered. Where boxes overlap, the lowest index wins.
        if (s.state == cSkewerPiece::kIdle && s.Contains(x, y)) {
            hovered = i;
            break;
        }
    }
    if (mHovered >= 0) mSources[size_t(mHovered)].hovered = false;
    mHovered = hovered;
    if (mHovered >= 0) mSources[size_t(mHovered)].hovered = true;
}

void CDialogShashlik::OnMouseDown(int32_t x, int32_t y, int32_t) {
    if (mFinished || mPaused || mProto == nullptr || mSkewer.size() >= mOrder.size()) return;
    // The click acts on the source found by the last accepted mouse move; x and y serve only to
    // place the wrong mark.
    const int32_t place = mHovered >= 0 ? NextWantedPlace(mHovered) : 0;
    if (place >= 1) {
        cSkewerPiece piece;
        piece.ingredient = mHovered;
        piece.place = place;
        piece.image = mProto->ingredients[size_t(mHovered)].piece;
        SetBox(piece);
        // The position depends on the order alone, so pieces placed out of turn leave room for the
        // missing ones. With mainX 500, step 5 and ordered widths 40 and 30, place 2 lands at 500
        // - 45 - 35 = 420.
        float x0 = mProto->mainX;
        for (int32_t i = 0; i < place; ++i)
            x0 -= Width(mProto->ingredients[size_t(mOrder[size_t(i)])].piece) + mProto->step;
        piece.x = x0;
        piece.y = mProto->mainY;
        piece.state = cSkewerPiece::kLanding;
        // Keeps the skewer sorted by place, which is also its drawing order.
        auto at = mSkewer.begin();
        while (at != mSkewer.end() && at->place <= place) ++at;
        mSkewer.insert(at, piece);
        if (mSkewer.size() == mOrder.size()) {
            mResult = SetVerdict(mMistakes, kPerfectReward);
        }
        return;
    }
    ++mMistakes;
    mPaused = true;
    mPauseTimer = 0;
    mWrongX = x;
    mWrongY = y;
    if (mHovered >= 0) {
        cSkewerPiece& source = mSources[size_t(mHovered)];
        // The shake (400 ms) is shorter than the pause (over 600 ms), so a source is never shaking
        // when the next mistake saves its state. A longer shake could save kShaking as the state
        // to return to.
        source.stateAfterShake = source.state;
        source.state = cSkewerPiece::kShaking;
        source.timer = 0;
    }
}

void CDialogShashlik::UpdateGame() {
    CDialogMini::UpdateGame();
    if (mPaused) {
        mPauseTimer += 10;
        if (mPauseTimer > kPauseMs) {
            mPaused = false;
            mPauseTimer = 0;
        }
    }
    for (cSkewerPiece& source : mSources) source.Update();
    for (cSkewerPiece& piece : mSkewer) piece.Update();
    // Shows the grade the present mistakes would earn while a source is hovered. It stops once
    // there is a result, so that the final grade is not overwritten.
    if (mHovered >= 0 && mResult == 0 && mSkewer.size() < mOrder.size()) {
        const int32_t grade = minigame_grading::GradeForMistakes(mMistakes);
        mGrade = {grade, grade};
    }
}
