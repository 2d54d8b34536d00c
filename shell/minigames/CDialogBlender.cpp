// Blender board: the two columns, pointing, items flying in, the recipe filling up, grading.
#include "shell/minigames/CDialogBlender.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "game/proto/MinigameGrading.h"
#include "game/proto/cBlenderProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/tutorial/cTutorial.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/tables/sSoundTable.h"

namespace {

// Shuffles the recipe and its fillers into two columns, then moves each item through its states in
// 10 ms updates. A click only starts a flight; AddFruit judges the item when UpdatePiece sees it
// arrive, so mistakes and progress are counted at the landing. The last wanted item sets the
// verdict and starts kBlending, which leads through kServed to kDone. Pieces live in a list
// because rejected ones are erased during play while mHovered may point at another.
constexpr uint32_t kJitterSeed = 0xb1e2du;

int32_t Round(float v) { return int32_t(std::lround(v)); }

}  // namespace

// The edges are rounded and the far ones excluded, so a piece of zero width or height can never be
// hit.
bool cBlenderPiece::Contains(int32_t px, int32_t py) const {
    return Round(x + offsetX) <= px && px < Round(x + offsetX + width) && Round(y + offsetY) <= py &&
           py < Round(y + offsetY + height);
}

CDialogBlender::CDialogBlender(const std::string& layoutName, int32_t dialogId, cCustomer* first,
                               cCustomer* second, Widget* owner, int32_t variant)
    : CDialogMini(layoutName, dialogId, first, second, owner, 0) {
    mBlenderProto = dynamic_cast<cBlenderProto*>(FindProtoByName("mini_blender" + std::to_string(variant)));
    mJitter.Seed(kJitterSeed);
    SetupField();
}

void CDialogBlender::SetupField() {
    if (mBlenderProto == nullptr) return;
    const cBlenderProto& p = *mBlenderProto;
    std::vector<int32_t> list = p.recipe;
    // Junk fills the columns up, cycling bone, cheese, fish from a random start.
    const int32_t start = gRand.Next(3);
    // Adds nothing when the recipe alone reaches elementCount. Otherwise a start of 2 with five
    // free places gives the offsets 2, 0, 1, 2, 0, so the kinds of junk stay evenly spread.
    for (int32_t j = 0; j < p.elementCount - int32_t(p.recipe.size()); ++j)
        list.push_back((start + j) % 3 + cBlenderProto::kFirstJunk);
    // Drawing from the list without putting back is what shuffles it, while k counts places. With
    // a columnCount of 4, k = 0 to 3 fill the left column from its top and k = 5 is the second
    // place on the right.
    for (int32_t k = 0; !list.empty(); ++k) {
        const int32_t i = gRand.Next(int32_t(list.size()));
        cBlenderPiece piece;
        piece.item = list[size_t(i)];
        if (k < p.columnCount) {
            piece.x = p.leftX;
            piece.y = p.leftY + p.step * float(k);
        } else {
            piece.x = p.rightX;
            piece.y = p.rightY + p.step * float(k - p.columnCount);
        }
        piece.startX = piece.x;
        piece.startY = piece.y;
        // An item without a picture keeps size 0: it takes its place in the column but cannot be
        // pointed at.
        if (const MemoryImage* image = p.fruits[size_t(piece.item)].image) {
            piece.width = float(image->GetCellWidth());
            piece.height = float(image->GetCellHeight());
        }
        piece.offsetX = -piece.width / 2.0f;
        piece.offsetY = -piece.height / 2.0f;
        mPieces.push_back(piece);
        list.erase(list.begin() + i);
    }
}

void CDialogBlender::OnStart() {
    if (mBlenderProto == nullptr) return;
    std::string path = mBlenderProto->GetPath();
    // Lower case makes the comparison below independent of how the path was spelled. The unsigned
    // char parameter matters, as tolower is undefined for negative values other than EOF.
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (int32_t variant = 0; variant <= 3; ++variant)
        if (path == "data\\mini\\blender" + std::to_string(variant) + ".ini")
            Tutorial().FireEvent(kTutorialEvent, variant);
}

// Standing items alone are found, so any mouse move after a click drops the hover from the item in
// flight.
const cBlenderPiece* CDialogBlender::PieceAt(int32_t x, int32_t y) const {
    for (const cBlenderPiece& piece : mPieces)
        if (piece.state == cBlenderPiece::kStanding && piece.Contains(x, y)) return &piece;
    return nullptr;
}

void CDialogBlender::OnMouseMove(int32_t x, int32_t y) {
    auto* piece = const_cast<cBlenderPiece*>(PieceAt(x, y));
    if (piece == mHovered) return;
    if (mHovered != nullptr) mHovered->hovered = false;
    mHovered = piece;
    if (piece != nullptr) piece->hovered = true;
}

void CDialogBlender::OnMouseDown(int32_t, int32_t, int32_t) {
    // Only a standing item can be sent: the hovered item stays hovered while it flies, and a
    // second press on it must not send it (and count it) again.
    if (mFinished || mHovered == nullptr || mHovered->state != cBlenderPiece::kStanding) return;
    // No null check is needed: mHovered is set only from mPieces, which stays empty without a
    // proto.
    const cBlenderProto& p = *mBlenderProto;
    mHovered->state = cBlenderPiece::kFlying;
    mHovered->targetX = p.blenderX;
    // The icons are stacked round blenderY, each smallStep above the last. With a recipe of 4 and
    // a step of 20 the targets lie at +40, +20, 0 and -20 for mAdded 0 to 3.
    mHovered->targetY = p.blenderY + p.smallStep * float(p.recipe.size()) * 0.5f - p.smallStep * float(mAdded);
    if (gSoundTable != nullptr) gSoundTable->Play("MINIGAME_ACTION");
}

// Called once per item, at the end of its flight. The return value picks the next state: true lets
// the item shrink into its icon, false turns it into a wrong mark that will be removed.
bool CDialogBlender::AddFruit(cBlenderPiece& piece) {
    const cBlenderProto& p = *mBlenderProto;
    if (!p.InRecipe(piece.item)) {
        ++mMistakes;
        if (gSoundTable != nullptr) gSoundTable->Play("MINIGAME_FAIL");
        return false;
    }
    ++mAdded;
    if (mAdded < int32_t(p.recipe.size())) return true;
    // The last wanted item: the drink is done.
    mPhase = kBlending;
    // The phase clock starts from zero at the landing; the phase step in UpdateGame has already
    // run in this update, so the first 10 ms are added in the next one.
    mPhaseTime = 0;
    mResult = SetVerdict(mMistakes, kPerfectReward);
    if (mResult == 1 && gSoundTable != nullptr) gSoundTable->Play("MINIGAME_COMPLETE");
    return true;
}

// The time field is shared by the timed states, so it must be zeroed when a flight ends. False
// tells UpdateGame to erase the piece, which happens on the 40th update after a rejection.
bool CDialogBlender::UpdatePiece(cBlenderPiece& piece) {
    switch (piece.state) {
        case cBlenderPiece::kFlying:
            piece.time += 10;
            if (piece.time > cBlenderPiece::kFlyMs - 1) {
                piece.x = piece.targetX;
                piece.y = piece.targetY;
                piece.time = 0;
                piece.state = AddFruit(piece) ? cBlenderPiece::kLanding : cBlenderPiece::kRejected;
            } else {
                const float t = float(piece.time) / float(cBlenderPiece::kFlyMs);
                // The way covered grows with the square of the time: at 120 of 150 ms t is 0.8 and
                // the item has gone 64% of the distance.
                piece.x = piece.startX + t * t * (piece.targetX - piece.startX);
                piece.y = piece.startY + t * t * (piece.targetY - piece.startY);
            }
            break;
        case cBlenderPiece::kLanding:
            piece.time += 10;
            // Leaves time as it is, since kInBlender is a resting state that never reads it.
            if (piece.time > cBlenderPiece::kLandMs - 1) piece.state = cBlenderPiece::kInBlender;
            break;
        case cBlenderPiece::kRejected:
            piece.time += 10;
            if (piece.time > cBlenderPiece::kRejectMs - 1) piece.visible = false;
            break;
        default: break;
    }
    return piece.visible;
}

void CDialogBlender::UpdateGame() {
    CDialogMini::UpdateGame();
    if (mPhase == kBlending || mPhase == kServed) {
        mPhaseTime += 10;
        // Each of the two phases lasts 21 updates, because 200 ms is not yet greater than
        // kPhaseMs. IsLastMoveDone turns true 42 updates after the last wanted item lands.
        if (mPhaseTime > kPhaseMs) {
            mPhase = mPhase == kBlending ? kServed : kDone;
            mPhaseTime = 0;
        }
    }
    if (mBlenderProto != nullptr) {
        for (auto it = mPieces.begin(); it != mPieces.end();) {
            if (UpdatePiece(*it)) {
                ++it;
                continue;
            }
            // The hover must be cleared before the erase, or mHovered would point at a destroyed
            // element. Erasing from a list leaves pointers to the other pieces valid, and the
            // returned iterator continues the walk.
            if (&*it == mHovered) mHovered = nullptr;
            it = mPieces.erase(it);
        }
    }
    if (mResult == 0 && mHovered != nullptr) {
        // The portrait follows IsFruit, whereas AddFruit decides by InRecipe. The hover stops
        // affecting it once there is a verdict.
        const int32_t grade = minigame_grading::GradeForChoice(cBlenderProto::IsFruit(mHovered->item));
        mGrade = {grade, grade};
    }
}
