/*
 * Puts a scene player and a drawing overlay into a menu screen as children, and lets a click on
 * the skip button or the stop of the scene's finish node lead to one shared ending. Both routes
 * test mEnded first, so the score entry or the map request is not repeated. The overlay must be
 * added after the player, because it paints the layout that the screen's own empty Draw leaves
 * out.
 */
#include "shell/screens/CSlide.h"

#include <cstdio>

#include "gui/data/HighScores.h"
#include "gui/scene/AnimationWidget.h"
#include "shell/dialogs/CDialogHighscore.h"
#include "game/GameIds.h"
#include "shell/screens/MenuHost.h"
#include "shell/dialogs/SaveProgress.h"

namespace {

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr const char* kFinishNode = "Finish";

}  // namespace

void DummyWidget::Draw(Graphics* g) {
    // The qualified call bypasses the virtual override: CSlide::Draw is empty, so a plain
    // mOwner->Draw(g) would show no layout objects.
    if (mOwner != nullptr) mOwner->CBaseMenu::Draw(g);
}

CSlide::CSlide(const std::string& layoutName) : CBaseMenu(layoutName) {
    mOverlay.Resize(0, 0, kScreenWidth, kScreenHeight);
    LoadScene();
}

CSlide::~CSlide() { RemoveChildren(); }

// Detaches the player before freeing it, so the widget list keeps no dangling pointer. The overlay
// is a member and is only detached.
void CSlide::RemoveChildren() {
    if (mPlayer != nullptr && HasWidget(mPlayer.get())) RemoveWidget(mPlayer.get());
    mPlayer.reset();
    if (HasWidget(&mOverlay)) RemoveWidget(&mOverlay);
}

void CSlide::LoadScene() {
    RemoveChildren();
    mPlayer = std::make_unique<AnimationWidget>();
    mPlayer->Resize(0, 0, kScreenWidth, kScreenHeight);
    mPlayer->SetListener(this);
    // The scene and the overlay take no mouse: clicks reach the layout's skip button.
    mPlayer->mMouseVisible = false;
    mOverlay.mMouseVisible = false;
    AddWidget(mPlayer.get());
    char path[64];
    // Slide 4, for example, gives data\slide\scene4.xml.
    std::snprintf(path, sizeof path, "data\\slide\\scene%d.xml", static_cast<int>(Host().GetStorySlide()));
    mPlayer->LoadSceneFile(path);
    mPlayer->LoadResourceGroup();
    mPlayer->LoadSceneResources();
    mPlayer->GetRoot()->PlayTree();
    AddWidget(&mOverlay);
}

void CSlide::Update() {
    // Until the first Update the overlay has no owner and draws nothing.
    mOverlay.SetOwner(this);
    if (mPlayer != nullptr) mPlayer->UpdateFraction(1.0f);
    CBaseMenu::Update();
}

void CSlide::Draw(Graphics*) {}

void CSlide::OnClick(std::string objectName) {
    if (objectName != "btnSkip" || mEnded) return;
    // Skipping the final slide still ends the game: the total goes into the table.
    End();
}

void CSlide::OnAnimationEvent(int32_t code, AnimationWidget*, const std::string& id) {
    if (code != kStopped || id != kFinishNode || mEnded) return;
    End();
}

void CSlide::End() {
    mEnded = true;
    if (Host().GetStorySlide() == kFinalSlide) {
        bool saved = false;
        const int32_t row = InsertScore(&saved);
        if (row > 0 && !saved) TellSaveFailed(ScorePath());
        auto* scores = new CDialogHighscore("dlgScores", DialogId::kScores, row);
        scores->SetNewEntryMode(true);
        scores->ShowModal(&mObjects);
    } else {
        Host().RequestScreen(SCREEN_MAP, SCREEN_SLIDE);
    }
}
