// Karaoke board: the spinning disk, the sector under the pointer, the clicks and the drawing.
#include "shell/minigames/CDialogKaraoke.h"

#include <cmath>
#include <numbers>

#include "game/proto/cKaraokeProto.h"
#include "game/proto/cProtoDatabase.h"
#include "graphics/context/Graphics.h"
#include "graphics/context/Transform2D.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/math/GameRandom.h"
#include "shell/app/GameGlobals.h"

namespace {

constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
constexpr float kQuarter = std::numbers::pi_v<float> / 2.0f;

}  // namespace

CDialogKaraoke::CDialogKaraoke(const std::string& layoutName, int32_t dialogId, cCustomer* first,
                               cCustomer* second, Widget* owner)
    : CDialogMini(layoutName, dialogId, first, second, owner, 0) {
    mKaraokeProto = dynamic_cast<cKaraokeProto*>(FindProtoByName("mini_karaoke"));
    mAngle = kTurn * float(gRand.Step()) / 32768.0f;
    mWanted = gRand.Next(kSectors);
}

bool CDialogKaraoke::IsFinished() { return mClicked == mWanted; }

int32_t CDialogKaraoke::SectorAt(float px, float py) const {
    if (mKaraokeProto == nullptr) return kNoSector;
    const float dx = px - mKaraokeProto->x, dy = py - mKaraokeProto->y;
    if (std::fabs(dx) < 0.001f && std::fabs(dy) < 0.001f) return kNoSector;
    if (dx * dx + dy * dy > mKaraokeProto->radius * mKaraokeProto->radius) return kNoSector;
    const float local = std::fmod(std::atan2(dy, dx) + mAngle + kTurn, kTurn);
    const int32_t sector = int32_t(std::floor(local / kQuarter));
    // Rounding can put the very end of a turn one step past the last sector.
    return sector < 0 ? 0 : (sector >= kSectors ? kSectors - 1 : sector);
}

void CDialogKaraoke::MarkBySector(int32_t sector) {
    if (sector == mWanted) MarkCustomerRight(0);
    else MarkCustomerWrong(0);
}

void CDialogKaraoke::Update() {
    CDialogMini::Update();
    // The disk stands still while the level's pause dialog covers it.
    if (gPauseDialogShown != 0 || mKaraokeProto == nullptr) return;
    mElapsed += 10;
    const uint32_t time = uint32_t(mKaraokeProto->time);
    float speed = 0.0f;
    if (mElapsed < time) {
        const float left = float(time - mElapsed) / float(time);
        speed = left * left;
    }
    const int32_t updatesPerTurn = mKaraokeProto->period * 100 / 1000;
    mAngle = std::fmod(mAngle + kTurn / float(updatesPerTurn) * speed + kTurn, kTurn);
    mHovered = SectorAt(float(mPointerX), float(mPointerY));
    // Once the game is over the marks stay: the grade at the close is the one shown.
    if (!mFinished && !IsFinished()) MarkBySector(mHovered);
}

// The pointer and the presses reach the disk through the base, after the tutorial: a press a
// hint takes (its Next button, its box) is no click on the disk, and once the game is over the
// hints still get theirs.
void CDialogKaraoke::OnMouseMove(int32_t x, int32_t y) {
    if (mFinished) return;
    mPointerX = x;
    mPointerY = y;
}

void CDialogKaraoke::OnMouseDown(int32_t x, int32_t y, int32_t) {
    if (mFinished) return;
    mPointerX = x;
    mPointerY = y;
    mClicked = SectorAt(float(x), float(y));
    // The right click is graded by its own sector, whatever the pointer did since the last
    // update.
    if (mClicked == mWanted) {
        mHovered = mClicked;
        MarkBySector(mClicked);
    }
}

void CDialogKaraoke::Draw(Graphics* g) {
    CDialogMini::Draw(g);
    const int32_t alpha = DialogAlpha();
    g->SetTintImages(true);
    g->SetDrawMode(0);
    g->SetColor(RgbaColor(255, 255, 255, alpha));
    if (mKaraokeProto != nullptr) {
        const cKaraokeProto& p = *mKaraokeProto;
        Transform2D turn;
        turn.Rotate(mAngle);
        g->DrawImageTransformedAtFloat(p.disk, turn, p.x, p.y);
        if (mHovered != kNoSector && mHovered != mClicked)
            g->DrawImageTransformedAtFloat(p.active[size_t(mHovered)], turn, p.x, p.y);
        if (mClicked != kNoSector) {
            MemoryImage* mark = mClicked == mWanted ? p.right[size_t(mClicked)] : p.wrong[size_t(mClicked)];
            g->DrawImageTransformedAtFloat(mark, turn, p.x, p.y);
        }
    }
    g->SetTintImages(false);
    g->SetDrawMode(0);
    DrawResult(g, alpha);
}
