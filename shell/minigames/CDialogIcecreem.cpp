// Ice cream board: the swinging arrow, the lit station, the one click and its scoop.
#include "shell/minigames/CDialogIcecreem.h"

#include <cmath>
#include <numbers>

#include "game/proto/MinigameGrading.h"
#include "game/proto/cIcecreemProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/tutorial/cTutorial.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/layout/LayoutFile.h"
#include "gui/math/GameRandom.h"
#include "gui/tables/ImageTable.h"

namespace {

// Runs the ice cream board's rules on top of the CDialogMini game flow. The constructor places the
// stations and draws the wanted colour; each UpdateGame then moves the swing timer, turns it into
// an arrow offset and a band, and lights that band's station. OnMouseDown settles the result from
// whichever station is lit, which makes IsFinished true for the base's next update. The outro then
// waits until IsLastMoveDone sees the scoop served. mLit and mSwingTimer freeze once a result
// exists, so the picture stays on the pick.
constexpr int32_t kIcecreemTutorialEvent = 10;
constexpr const char* kCharBackKey = "char_back";

}  // namespace

CDialogIcecreem::CDialogIcecreem(const std::string& layoutName, int32_t dialogId, cCustomer* first,
                                 cCustomer* second, Widget* owner)
    : CDialogMini(layoutName, dialogId, first, second, owner, 0) {
    // A missing proto, or one of another type, gives null here; the stations then stay at 0,0 and
    // UpdateGame moves no arrow.
    mIceProto = dynamic_cast<cIcecreemProto*>(FindProtoByName("mini_icecreem"));
    for (int32_t i = 0; i < kStations; ++i) {
        cIceStation& station = mStations[size_t(i)];
        station.colour = i;
        station.dialog = this;
        if (mIceProto != nullptr) {
            station.x = mIceProto->colours[size_t(i)].x;
            station.y = mIceProto->colours[size_t(i)].y;
        }
    }
    // Must agree with mLit, which starts at 0, because UpdateGame unlights only the station mLit
    // names.
    mStations[0].lit = true;
    // Two draws; the second decides.
    mWanted = gRand.Next(kStations);
    mWanted = gRand.Next(kStations);
    mCharBack = GetImageByKey(kCharBackKey);
    // Shown again where the customer stands once the dialog shows.
    if (sObj* sprite = FindObjectByName(mObjects, kSingleSprite)) sprite->SetVisible(false);
}

CDialogIcecreem::~CDialogIcecreem() {
    if (mCharBack != nullptr) FreeImageByKey(kCharBackKey);
}

// Empty on purpose: DrawGame paints the portraits itself.
void CDialogIcecreem::DrawCustomers(Graphics*) {}

bool CDialogIcecreem::IsFinished() { return mResult != kPlaying; }

bool CDialogIcecreem::IsLastMoveDone() { return mStations[size_t(mLit)].state == cIceStation::kServed; }

void CDialogIcecreem::OnStart() { Tutorial().FireEvent(kIcecreemTutorialEvent, 0); }

float CDialogIcecreem::ArrowOffset() const {
    if (mIceProto == nullptr || mIceProto->bar == nullptr) return 0.0f;
    const float width = float(mIceProto->bar->GetCellWidth());
    // UpdateGame keeps the timer below arrowPeriod, so the phase covers one turn. With a 200 pixel
    // bar and a period of 2000, timer 0 gives 100 (the middle), 500 gives 200 and 1500 gives 0.
    const float phase = 2.0f * std::numbers::pi_v<float> * float(mSwingTimer) / float(mIceProto->arrowPeriod);
    return width * (0.5f + 0.5f * std::sin(phase));
}

int32_t CDialogIcecreem::BandAt(float offset) const {
    if (mIceProto == nullptr) return kStations - 1;
    // Upper ends are exclusive and must ascend. With ends 50, 100, 150 and 200, offset 50 falls in
    // band 1, and offset 200 falls through to the last band.
    for (int32_t i = 0; i < kStations; ++i)
        if (offset < float(mIceProto->colours[size_t(i)].pos)) return i;
    return kStations - 1;
}

void CDialogIcecreem::UpdateGame() {
    CDialogMini::UpdateGame();
    // A game ended from outside keeps the verdict it was given.
    const bool playing = mResult == kPlaying && !mFinished;
    if (playing && mIceProto != nullptr) {
        mSwingTimer = (mSwingTimer + 10) % uint32_t(mIceProto->arrowPeriod);
        // Unlight before mLit changes, or the station just left would stay lit.
        mStations[size_t(mLit)].lit = false;
        mLit = BandAt(ArrowOffset());
        mStations[size_t(mLit)].lit = true;
    }
    for (cIceStation& station : mStations) {
        station.timer += 10;
        // At 10 ms an update the scoop is served on the 25th update after the click, when the
        // timer reaches 250.
        if (station.state == cIceStation::kScooping && station.timer > cIceStation::kScoopMs - 1) {
            station.state = cIceStation::kServed;
            station.timer = 0;
        }
    }
    if (playing) {
        const int32_t grade = minigame_grading::GradeForChoice(mLit == mWanted);
        mGrade = {grade, grade};
    }
}

void CDialogIcecreem::OnMouseDown(int32_t, int32_t, int32_t) {
    // mFinished is set only in the next update, so the mResult test is what refuses a second click
    // before then.
    if (mFinished || IsClosing() || mResult != kPlaying) return;
    cIceStation& station = mStations[size_t(mLit)];
    station.pressed = true;
    station.state = cIceStation::kScooping;
    station.timer = 0;
    const bool right = mLit == mWanted;
    mResult = right ? kRight : kWrong;
    const minigame_grading::BoardVerdict verdict = minigame_grading::VerdictOfPick(right, kRightReward);
    mReward[0] = verdict.reward;
    mGrade = {verdict.grade, verdict.grade};
}
