#pragma once
// The scene viewer's application: a 1024 × 768 window, the text table and the resource
// manifest of the built data, and the viewer screen. Thread rule: main thread only.
#include <memory>
#include <string>

#include "framework/VornAppBase.h"
#include "tools/vorn_scene_viewer/SceneViewerScreen.h"
#include "shell/app/AppGuiServices.h"

class SceneViewerApp : public VornAppBase {
public:
    SceneViewerApp(std::string dataFolder, SceneViewerOptions options, SceneViewerReport report, bool noSound);
    ~SceneViewerApp() override;

    bool OverrideChangeDirectory(const std::string& folder) override;
    void PostInit() override;
    bool Started() const { return mStarted; }

private:
    std::string mDataFolder;
    SceneViewerOptions mOptions;
    SceneViewerReport mReport;
    AppGuiServices mServices;
    std::unique_ptr<SceneViewerScreen> mScreen;
    bool mStarted = false;
};
