// Bento board: laying the pieces on the mat, pointing, filling the cells in order, grading.
#include "shell/minigames/CDialogBento.h"

#include <cmath>
#include <string>

#include "game/proto/MinigameGrading.h"
#include "game/proto/cBentoProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/tutorial/cTutorial.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/tables/sSoundTable.h"

namespace {

// Deals the pieces once in the constructor and then lives on mouse calls and 10 ms updates.
// OnMouseMove picks mHovered, OnMouseDown judges that piece against the field at mNextCell, and
// UpdateGame carries accepted pieces to their targets. mHovered points into mPieces, so the vector
// must not grow or shrink after SetupField. Without a proto there are no pieces and no current
// field, and the handlers fall through.
constexpr uint32_t kJitterSeed = 0xb3e70u;

int32_t Round(float v) { return int32_t(std::lround(v)); }
int32_t CellWidth(const MemoryImage* image) { return image != nullptr ? image->GetCellWidth() : 0; }
int32_t CellHeight(const MemoryImage* image) { return image != nullptr ? image->GetCellHeight() : 0; }

}  // namespace

// Both edges are rounded and the right and bottom ones are excluded, so the box is as wide as the
// picture. A piece 5 wide at x = 10 has edges 7.5 and 12.5, rounded to 8 and 13: pixels 8 to 12
// hit.
bool cBentoPiece::Contains(int32_t px, int32_t py) const {
    return Round(x + offsetX) <= px && px < Round(x + offsetX + width) && Round(y + offsetY) <= py &&
           py < Round(y + offsetY + height);
}

CDialogBento::CDialogBento(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                           Widget* owner, int32_t variant)
    : CDialogMini(layoutName, dialogId, first, second, owner, 0) {
    // The cast gives null when the named proto is of another type; every later use of mBentoProto
    // depends on a null check here or in the caller.
    mBentoProto = dynamic_cast<cBentoProto*>(FindProtoByName("mini_bento" + std::to_string(variant)));
    mGrade = {3, 3};
    mJitter.Seed(kJitterSeed);
    SetupField();
}

// Needs a non-null mBentoProto. Each call with a fitting food takes one number from gRand, so two
// calls for the same shape may return different foods; with no fitting food it returns null and
// takes none.
const cBentoFood* CDialogBento::FindFood(int32_t shape) const {
    std::vector<const cBentoFood*> fitting;
    for (const cBentoFood& food : mBentoProto->foods)
        if (food.shape == shape && cBentoProto::IsUsable(food)) fitting.push_back(&food);
    if (fitting.empty()) return nullptr;
    return fitting[size_t(gRand.Next(int32_t(fitting.size())))];
}

void CDialogBento::SetupField() {
    if (mBentoProto == nullptr) return;
    // One piece for every cell, picked in random cell order, each a random food of the cell's shape.
    std::vector<cBentoField> work = mBentoProto->fields;
    int32_t totalWidth = 0, count = 0;
    // Works on a copy of the fields and removes one per pass, whether or not a food was found. A
    // shape without a usable food therefore adds no piece, and the loop still ends.
    while (!work.empty()) {
        const int32_t k = gRand.Next(int32_t(work.size()));
        const int32_t shape = work[size_t(k)].shape;
        if (const cBentoFood* probe = FindFood(shape)) {
            cBentoPiece piece;
            piece.food = FindFood(shape);
            piece.width = float(CellWidth(piece.food->image));
            piece.height = float(CellHeight(piece.food->image));
            piece.offsetX = -piece.width / 2.0f;
            piece.offsetY = -piece.height / 2.0f;
            mPieces.push_back(piece);
            totalWidth += CellWidth(probe->image);
            ++count;
        }
        work.erase(work.begin() + k);
    }
    // The row is centred on the mat with the gap between the pieces.
    float x = float(mBentoProto->mattCentreX - ((count - 1) * mBentoProto->step + totalWidth) / 2);
    // Here x is the left edge of the next piece while piece.x is its centre. With x = 100, a width
    // of 41 and a step of 10, the centre is 120 and the next piece starts at 151. The start
    // position is kept because the flight is computed from it.
    for (cBentoPiece& piece : mPieces) {
        const int32_t w = CellWidth(piece.food->image);
        piece.x = piece.startX = x + float(w / 2);
        piece.y = piece.startY = float(mBentoProto->mattCentreY);
        x += float(w + mBentoProto->step);
    }
}

void CDialogBento::OnStart() { Tutorial().FireEvent(kTutorialEvent, 0); }

// Cells are filled strictly in the order of the proto's list. Null means either no proto or no
// cell left, and callers treat both as nothing to fill.
const cBentoField* CDialogBento::GetCurrentField() const {
    if (mBentoProto == nullptr || mNextCell >= mBentoProto->fields.size()) return nullptr;
    return &mBentoProto->fields[mNextCell];
}

// The halves are whole pixels, so an odd-sized cell has its centre half a pixel left and up. A
// missing shape picture counts as size 0 and gives the cell's corner.
void CDialogBento::FieldCentre(const cBentoField& field, float& x, float& y) const {
    const MemoryImage* shape = mBentoProto->shapeImages[size_t(field.shape)];
    x = float(mBentoProto->boxX + field.x + CellWidth(shape) / 2);
    y = float(mBentoProto->boxY + field.y + CellHeight(shape) / 2);
}

// Flying and placed pieces are skipped, so they can be neither hovered nor sent again.
const cBentoPiece* CDialogBento::PieceAt(int32_t x, int32_t y) const {
    for (const cBentoPiece& piece : mPieces)
        if (piece.state == cBentoPiece::kOnMat && piece.Contains(x, y)) return &piece;
    return nullptr;
}

void CDialogBento::OnMouseMove(int32_t x, int32_t y) {
    // While a mistake is shown the hover is frozen; the piece stays highlighted until a move
    // arrives after the shake.
    if (mFinished || mPhase != kPlaying) return;
    auto* piece = const_cast<cBentoPiece*>(PieceAt(x, y));
    if (piece == mHovered) return;
    if (mHovered != nullptr) mHovered->hovered = false;
    mHovered = piece;
    if (piece != nullptr) piece->hovered = true;
}

void CDialogBento::OnMouseDown(int32_t x, int32_t y, int32_t) {
    const cBentoField* cell = GetCurrentField();
    if (mFinished || mHovered == nullptr || cell == nullptr) return;
    // A mistake leaves mNextCell and the piece as they were, so the same cell still has to be
    // filled. The click position is stored for the wrong mark.
    if (mHovered->food->shape != cell->shape) {
        ++mMistakes;
        mPhase = kMistakeShown;
        mPhaseTime = 0;
        mMistakeX = x;
        mMistakeY = y;
        return;
    }
    cBentoPiece& piece = *mHovered;
    piece.hovered = false;
    // The target must be taken before mNextCell moves on, since the flight outlasts this call and
    // the current field will then be another one.
    FieldCentre(*cell, piece.targetX, piece.targetY);
    piece.state = cBentoPiece::kFlying;
    piece.flyTime = 0;
    if (gSoundTable != nullptr) gSoundTable->Play("MINIGAME_ACTION");
    // The cell counts as filled at the click, not at the landing. The next cell can be played at
    // once, and the verdict falls while the last piece is still in the air.
    ++mNextCell;
    if (mNextCell >= mBentoProto->fields.size()) {
        mPhase = kFilled;
        mResult = SetVerdict(mMistakes, kPerfectReward);
    }
    mHovered = nullptr;
}

void CDialogBento::UpdateGame() {
    CDialogMini::UpdateGame();
    mPhaseTime += 10;
    // The test is strictly greater, so with steps of 10 the shake ends on the 51st update, at 510
    // ms. mPhaseTime also drives the pulse of the current cell, which restarts from its natural
    // size here.
    if (mPhase == kMistakeShown && mPhaseTime > kShakeMs) {
        mPhaseTime = 0;
        mPhase = kPlaying;
    }
    for (cBentoPiece& piece : mPieces) {
        if (piece.state != cBentoPiece::kFlying) continue;
        piece.flyTime += 10;
        // Squaring the fraction makes the piece start slowly and speed up: at 60 of 150 ms f is
        // 0.4 and the piece has covered 16% of the way. On the 15th update it is set exactly on
        // the target, so no rounding error remains.
        if (piece.flyTime < cBentoPiece::kFlyMs) {
            const float f = float(piece.flyTime) / float(cBentoPiece::kFlyMs);
            piece.x = piece.startX + f * f * (piece.targetX - piece.startX);
            piece.y = piece.startY + f * f * (piece.targetY - piece.startY);
        } else {
            piece.x = piece.targetX;
            piece.y = piece.targetY;
            piece.state = cBentoPiece::kPlaced;
            piece.flyTime = 0;
        }
    }
    // The portraits follow the mistakes while the player points at a piece.
    if (mHovered != nullptr && mResult == 0 && GetCurrentField() != nullptr) {
        const int32_t grade = minigame_grading::GradeForMistakes(mMistakes);
        mGrade = {grade, grade};
    }
}
