/*
 * Runs a scene widget in step with the application's updates and reports its progress. Start loads
 * and plays the scene, Update advances and counts it, and the scene calls back through
 * OnAnimationEvent. Two flags stop the advance: mHeld until a click, mFinished for good.
 */
#include "tools/vorn_scene_viewer/SceneViewerScreen.h"

#include "graphics/context/Graphics.h"
#include "gui/scene/SceneSound.h"
#include "gui/scene/SceneSprite.h"
#include "gui/scene/SceneText.h"

namespace {

constexpr const char* kFinishNode = "Finish";

}  // namespace

SceneViewerScreen::SceneViewerScreen(SceneViewerOptions options, SceneViewerReport report, std::function<void()> quit)
    : mOptions(std::move(options)), mReport(std::move(report)), mQuit(std::move(quit)),
      mScene(std::make_unique<AnimationWidget>()) {
    mScene->SetListener(this);
}

// Detaches the listener first, so the scene cannot call back into a screen that is being
// destroyed.
SceneViewerScreen::~SceneViewerScreen() { mScene->SetListener(nullptr); }

// Needs the screen's size set beforehand, since the scene takes it over. Only an unreadable scene
// file returns false; missing resources are reported and the scene still plays.
bool SceneViewerScreen::Start() {
    mScene->Resize(0, 0, mWidth, mHeight);
    if (!mScene->LoadSceneFile(mOptions.scenePath)) {
        mReport("error: scene " + mOptions.scenePath + " could not be read");
        return false;
    }
    if (!mScene->LoadResourceGroup()) mReport("error: resource group \"" + mScene->GetResourceGroup() + "\"");
    mScene->LoadSceneResources();
    ReportMissing(*mScene->GetRoot());
    mScene->GetRoot()->PlayTree();
    mReport("playing " + mOptions.scenePath + " group " + mScene->GetResourceGroup());
    return true;
}

// Visits the node, then its children in order; it must follow the resource loading, or everything
// would count as missing.
void SceneViewerScreen::ReportMissing(SceneObject& node) {
    if (auto* sprite = dynamic_cast<SceneSprite*>(&node); sprite != nullptr && sprite->GetImage() == nullptr)
        mReport("missing image of " + node.GetId() + ": " + sprite->GetTextureName());
    if (auto* text = dynamic_cast<SceneText*>(&node)) {
        if (text->GetFont() == nullptr) mReport("missing font of " + node.GetId());
        if (text->GetText().empty()) mReport("missing text of " + node.GetId());
    }
    if (auto* sound = dynamic_cast<SceneSound*>(&node); sound != nullptr && sound->GetSoundId() < 0)
        mReport("missing sound of " + node.GetId());
    for (const auto& child : node.GetChildren()) ReportMissing(*child);
}

void SceneViewerScreen::Update() {
    Widget::Update();
    MarkDirty();
    if (mHeld || mFinished) return;
    // A hold ends the batch early: at speed 10 with a hold at 25, the third update runs only 5
    // steps. The count rises before the test, so a hold at 0 never matches.
    for (int32_t i = 0; i < mOptions.speed && !mHeld; ++i) {
        mScene->UpdateFraction(1);
        ++mSceneUpdates;
        if (mOptions.holds.count(mSceneUpdates) != 0) {
            mHeld = true;
            mReport("held " + std::to_string(mSceneUpdates));
        }
    }
}

void SceneViewerScreen::Draw(Graphics* g) {
    g->SetColor(RgbaColor(0, 0, 0, 255));
    g->FillRect(0, 0, mWidth, mHeight);
    mScene->Draw(g);
}

void SceneViewerScreen::MouseDown(int32_t, int32_t, int32_t) {
    if (!mHeld) return;
    mHeld = false;
    mReport("resumed " + std::to_string(mSceneUpdates));
}

void SceneViewerScreen::OnAnimationEvent(int32_t code, AnimationWidget*, const std::string& id) {
    // Only the first stop of the finish node counts, so the line and the quit call happen once.
    if (code != AnimationListener::kStopped || id != kFinishNode || mFinished) return;
    mFinished = true;
    mReport("finish after " + std::to_string(mSceneUpdates) + " updates");
    if (mOptions.quitAtFinish) mQuit();
}
