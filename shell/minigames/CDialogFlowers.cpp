// Flowers board: shuffling the arrangement, the sticky hover and the one pick.
#include "shell/minigames/CDialogFlowers.h"

#include "game/proto/MinigameGrading.h"
#include "game/proto/cFlowersProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/tutorial/cTutorial.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/tables/sSoundTable.h"

namespace {

// Runs the one-pick flowers board. The constructor deals the flowers to the places and draws the
// wanted one, mouse moves set mHovered, and a click turns it into mPicked and fixes result, reward
// and grade at once. UpdateGame then only times the picked flower's animation, whose end
// IsLastMoveDone reports. Both pointers point into mFlowers, which is filled in the constructor
// and must not grow afterwards.
constexpr int32_t kFlowersTutorialEvent = 9;

}  // namespace

bool cFlowerItem::Contains(int32_t px, int32_t py) const {
    return x + left <= px && px < x + left + width && y + top <= py && py <= y + top + height;
}

CDialogFlowers::CDialogFlowers(const std::string& layoutName, int32_t dialogId, cCustomer* first,
                               cCustomer* second, Widget* owner)
    : CDialogMini(layoutName, dialogId, first, second, owner, 0) {
    mArrangement = dynamic_cast<cFlowersProto*>(FindProtoByName("mini_flowers"));
    mJitter.Seed(gRand.seed);
    // The grade that stands while no flower is hovered; UpdateGame uses the same value.
    mGrade = {2, 2};
    if (mArrangement == nullptr || mArrangement->flowers.empty()) return;
    const std::vector<cFlowerRecord>& records = mArrangement->flowers;
    std::vector<const cFlowerRecord*> places;
    for (const cFlowerRecord& record : records) places.push_back(&record);
    mFlowers.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        // Each place is removed once drawn, so every flower gets a place of its own. For three
        // flowers the draws are Next(3), Next(2) and Next(1), followed by one for the wanted
        // flower.
        const size_t pick = size_t(gRand.Next(int(places.size())));
        const cFlowerRecord& place = *places[pick];
        places.erase(places.begin() + std::ptrdiff_t(pick));
        cFlowerItem flower;
        flower.image = records[i].image;
        flower.width = flower.image->GetCellWidth();
        flower.height = flower.image->GetCellHeight();
        flower.left = -flower.width / 2;
        flower.top = -flower.height / 2;
        flower.x = place.x;
        // The place's y is the top edge, whatever the flower's height: y 200 and height 31 give a
        // centre of 215 and a box top of 200 again.
        flower.y = place.y + flower.height / 2;
        flower.dialog = this;
        flower.index = int32_t(i);
        mFlowers.push_back(flower);
    }
    mWanted = gRand.Next(int(records.size()));
}

void CDialogFlowers::OnStart() { Tutorial().FireEvent(kFlowersTutorialEvent, 0); }

// True only once the picked flower's animation has run out, which is later than IsFinished.
bool CDialogFlowers::IsLastMoveDone() {
    if (mResult == -1) return mPicked != nullptr && mPicked->state == cFlowerItem::kWrongDone;
    if (mResult == 1) return mPicked != nullptr && mPicked->state == cFlowerItem::kRightDone;
    return false;
}

const cFlowerItem* CDialogFlowers::FlowerAt(int32_t x, int32_t y) const {
    for (const cFlowerItem& flower : mFlowers)
        if (flower.Contains(x, y)) return &flower;
    return nullptr;
}

void CDialogFlowers::OnMouseMove(int32_t x, int32_t y) {
    if (mFinished || mResult != 0) return;
    auto* found = const_cast<cFlowerItem*>(FlowerAt(x, y));
    // Leaving every flower keeps the last one chosen.
    if (found == nullptr || found == mHovered) return;
    if (mHovered != nullptr) mHovered->hovered = false;
    mHovered = found;
    found->hovered = true;
}

void CDialogFlowers::OnMouseDown(int32_t, int32_t, int32_t) {
    if (mFinished || mResult != 0 || mHovered == nullptr) return;
    cFlowerItem& flower = *mHovered;
    mPicked = &flower;
    if (gSoundTable != nullptr) gSoundTable->Play("MINIGAME_ACTION");
    // Ends the hover look for good, as OnMouseMove ignores moves once there is a result.
    flower.hovered = false;
    const bool right = flower.index == mWanted;
    flower.state = right ? cFlowerItem::kPickedRight : cFlowerItem::kPickedWrong;
    const minigame_grading::BoardVerdict verdict = minigame_grading::VerdictOfPick(right, kPerfectReward);
    mResult = verdict.result;
    mReward[0] = verdict.reward;
    mGrade = {verdict.grade, verdict.grade};
}

void CDialogFlowers::UpdateGame() {
    CDialogMini::UpdateGame();
    for (cFlowerItem& flower : mFlowers) {
        if (flower.state != cFlowerItem::kPickedRight && flower.state != cFlowerItem::kPickedWrong) continue;
        flower.timer += 10;
        // Relies on the enum order, where each done state follows its picked state: 1 becomes 2
        // and 3 becomes 4. With steps of 10 the change comes at 510 ms.
        if (flower.timer > cFlowerItem::kPickMs) ++flower.state;
    }
    // Stops at the pick, so the grade from the verdict is not overwritten.
    if (mResult == 0) {
        const int32_t grade = mHovered == nullptr ? 2 : minigame_grading::GradeForChoice(mHovered->index == mWanted);
        mGrade = {grade, grade};
    }
}
