#pragma once
// The scene viewer's screen: plays one story scene over black, one scene update (0.01 s) per
// update of the application times the speed, holds at the chosen update counts until the
// window is clicked, and reports what happens, one line each.
// Thread rule: main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "framework/widgets/Widget.h"
#include "gui/scene/AnimationListener.h"
#include "gui/scene/AnimationWidget.h"

using SceneViewerReport = std::function<void(const std::string& line)>;

struct SceneViewerOptions {
    std::string scenePath;         // the data path of the scene file
    std::set<int32_t> holds;       // scene updates to hold at
    int32_t speed = 1;             // scene updates per application update
    bool quitAtFinish = false;
};

class SceneViewerScreen : public Widget, public AnimationListener {
public:
    SceneViewerScreen(SceneViewerOptions options, SceneViewerReport report, std::function<void()> quit);
    ~SceneViewerScreen() override;

    // Reads the scene, loads its group and resources, reports what it lacks, and plays it.
    bool Start();

    void Update() override;
    void Draw(Graphics* g) override;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void OnAnimationEvent(int32_t code, AnimationWidget* widget, const std::string& id) override;

private:
    void ReportMissing(SceneObject& node);

    SceneViewerOptions mOptions;
    SceneViewerReport mReport;
    std::function<void()> mQuit;
    std::unique_ptr<AnimationWidget> mScene;
    int32_t mSceneUpdates = 0;
    bool mHeld = false;
    bool mFinished = false;
};
