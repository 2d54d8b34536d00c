/*
 * Plays the level's result as a sequence driven by Update. The constructor fills the row texts and
 * hides the rows; a timer then has RevealNext show them one by one, and the sequence waits after
 * the time row while spare seconds turn into score. That conversion changes the running level
 * itself, so LeaveLevel applies a result that includes the points counted so far. It then saves
 * and requests the next screen.
 */
#include "shell/dialogs/CDialogLevelUp.h"

#include <cstdio>

#include "game/effects/cParticleSystem.h"
#include "game/level/LevelResult.h"
#include "game/level/cGame.h"
#include "gui/data/ProfileStore.h"
#include "gui/objects/sObjText.h"
#include "gui/tables/TextTable.h"
#include "shell/app/GameGlobals.h"
#include "shell/dialogs/LevelDialogSupport.h"
#include "shell/screens/CSlide.h"
#include "shell/screens/MenuHost.h"
#include "shell/dialogs/SaveProgress.h"

namespace {

// The order is the order of revealing. kTimeRow, kSignRow and the row numbers the constructor
// passes to SetRowText are indices into this list and must change with it.
constexpr const char* kRowNames[CDialogLevelUp::kRowCount] = {"txtLevelVal", "txtScoresVal", "txtTimeVal",
                                                               "txtComboVal", "txtLooseVal", "txtRatingVal",
                                                               "sprSign"};
// The words on the word-free pictures: each badge's and the closing sign's text is shown
// and hidden with its picture.
constexpr const char* kBadgeNames[3] = {"sprLevelUp", "sprMaster", "sprExpert"};
constexpr const char* kBadgeTextNames[3] = {"txtLevelUpSign", "txtMasterSign", "txtExpertSign"};
constexpr const char* kSignTextName = "txtWellDoneSign";
constexpr int32_t kRevealStepMs = 300;
constexpr int32_t kSecondMs = 1000;
constexpr int32_t kPointsPerSecond = 10;

std::string Format(const char* format, int a, int b = 0, int c = 0, int d = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// Minutes and two-digit seconds, with fractions cut off: 95000 of 180000 ms gives "1:35/3:00".
std::string TimeText(int32_t elapsedMs, int32_t totalMs) {
    char text[64];
    std::snprintf(text, sizeof text, "%d:%02d/%d:%02d", int(elapsedMs / 60000), int(elapsedMs / 1000 % 60),
                  int(totalMs / 60000), int(totalMs / 1000 % 60));
    return text;
}

}  // namespace

CDialogLevelUp::CDialogLevelUp(const std::string& layoutName, int32_t dialogId, bool askMode, Widget* focusWidget)
    : CBaseDialog(layoutName, dialogId, focusWidget), mAskMode(askMode) {
    for (const char* name : {"txtMessage", "btnYes", "btnNo"})
        if (sObj* object = FindObject(name)) object->SetVisible(askMode);
    if (sObj* done = FindObject("btnDone")) done->SetVisible(!askMode);
    if (auto* header = dynamic_cast<sObjText*>(FindObject("txtHeader"))) header->SetText(GetTextByKey("txtLevelUp"));

    for (int32_t i = 0; i < kRowCount; ++i) {
        mRows[size_t(i)] = FindObject(kRowNames[i]);
        if (mRows[size_t(i)] != nullptr) mRows[size_t(i)]->SetVisible(false);
    }
    const sProfile* p = gCurrentProfile;
    SetRowText(0, p != nullptr ? Format("%d-%d", p->currentEpisode + 1, p->currentLevel + 1) : "");
    int32_t goalLevel = 0;
    // Without a running level these rows keep the layout's text, and goalLevel stays 0, which
    // hides every badge.
    if (cGame* level = RunningLevelScreen()) {
        mCountTime = level->levelTimeMs;
        goalLevel = level->goalLevel;
        SetRowText(1, Format("%05d", level->levelScore));
        ShowTimeRow(level->elapsedMs);
        SetRowText(3, Format("%d", level->tasks.longestChain));
        SetRowText(4, Format("%d", level->stats.lostCustomers));
        SetRowText(5, Format("+%d", level->goalLevel));
    }
    for (int32_t i = 0; i < 3; ++i) {
        // At most one badge matches: a goalLevel of 2 shows sprMaster and its words.
        if (sObj* badge = FindObject(kBadgeNames[i])) badge->SetVisible(goalLevel == i + 1);
        if (sObj* words = FindObject(kBadgeTextNames[i])) words->SetVisible(goalLevel == i + 1);
    }
    if (sObj* words = FindObject(kSignTextName)) words->SetVisible(false);

    mParticles = std::make_unique<cParticleSystem>();
    mParticles->Init(500, 10);
}

CDialogLevelUp::~CDialogLevelUp() = default;

void CDialogLevelUp::SetRowText(int32_t row, const std::string& text) {
    // A row that is missing or is not a text is left alone.
    if (auto* object = dynamic_cast<sObjText*>(mRows[size_t(row)])) object->SetText(std::u16string(text.begin(), text.end()));
}

void CDialogLevelUp::ShowTimeRow(int32_t elapsedMs) { SetRowText(kTimeRow, TimeText(elapsedMs, mCountTime)); }

void CDialogLevelUp::Update() {
    CBaseDialog::Update();
    mParticles->Update();
    // All rows are done once the index passes the sign. The particles are updated before this test
    // so that the last sparks still play out.
    if (mRevealIndex > kSignRow) return;
    cGame* level = RunningLevelScreen();
    // The time row is shown: every second to spare becomes points, one second per update.
    if (mRevealIndex == kTimeRow + 1 && level != nullptr && level->elapsedMs < mCountTime) {
        mCountTime -= kSecondMs;
        level->levelScore += kPointsPerSecond;
        SetRowText(1, Format("%05d", level->levelScore));
        // The last step may overshoot and is pulled back, so a started second pays in full: a
        // limit of 63500 with 62000 elapsed goes to 62500, then through 61500 to 62000, for 20
        // points.
        if (mCountTime < level->elapsedMs) mCountTime = level->elapsedMs;
        // Written back so that a later dialog reading the level's limit does not pay for the same
        // seconds again.
        level->levelTimeMs = mCountTime;
        ShowTimeRow(level->elapsedMs);
        // Leaves the reveal timer untouched, so the next row waits until the counting has ended.
        return;
    }
    if (mRevealIndex == kSignRow && mAskMode) return;  // the sign is not shown while asking
    // Each update takes 10 off: the first row appears on the tenth update, and each further one 30
    // updates after the last, apart from the counting.
    mRevealTimer -= 10;
    if (mRevealTimer > 0) return;
    RevealNext();
}

void CDialogLevelUp::RevealNext() {
    sObj* row = mRows[size_t(mRevealIndex)];
    if (row != nullptr) {
        row->SetVisible(true);
        const sQuad& q = row->GetRestCorners();
        if (mRevealIndex == kSignRow) {
            if (sObj* words = FindObject(kSignTextName)) words->SetVisible(true);
            SpawnRevealSparks(*mParticles, row->GetRestCentre().x, row->GetRestCentre().y);
        } else {
            // The sparks start 20 to the right of corner 0, halfway down to corner 3.
            SpawnRevealSparks(*mParticles, q[0].x + 20.0f, (q[0].y + q[3].y) / 2.0f);
        }
    }
    // Advances even when the layout lacks the row, so a missing object cannot stall the sequence.
    mRevealIndex += 1;
    mRevealTimer = kRevealStepMs;
}

void CDialogLevelUp::Draw(Graphics* g) {
    CBaseDialog::Draw(g);
    mParticles->Draw(g);
}

void CDialogLevelUp::LeaveLevel() {
    // Keeps a second close from applying the result to the profile again.
    if (mResultTaken) return;
    mResultTaken = true;
    // The result has to be in the profile before it is saved and before IsLastLevelWon reads it.
    if (cGame* level = RunningLevelScreen()) level->ApplyLevelResult();
    if (gCurrentProfile != nullptr) gCurrentProfile->levelStartFlag = 0;
    SaveProgress();
    // Decided from the result just applied: the profile stays on the last level.
    if (gCurrentProfile != nullptr && IsLastLevelWon(*gCurrentProfile)) {
        gStorySlide = CSlide::kFinalSlide;
        Host().RequestScreen(SCREEN_SLIDE, SCREEN_GAME);
    } else if (!Host().CheckStorySlide(SCREEN_GAME)) {
        // Reached when CheckStorySlide returns false; when it returns true no screen is requested
        // here.
        Host().RequestScreen(SCREEN_MAP, SCREEN_GAME);
    }
}

void CDialogLevelUp::OnClosed(std::string objectName) {
    if (objectName == "btnDone" || objectName == "btnYes") {
        LeaveLevel();
    } else if (objectName == "btnNo") {
        // The profile is not touched on this path, but points already counted for spare seconds
        // stay in the level's score.
        if (cGame* level = RunningLevelScreen()) {
            level->levelPaused = 0;
            level->levelHalted = false;
        }
    }
    Close();
}
