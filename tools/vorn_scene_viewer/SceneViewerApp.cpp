/*
 * Sets up an application around one scene screen and takes it down again. PostInit loads the
 * texts, manifest and resource groups before it creates the screen, whose Start looks those
 * resources up. Failed loads are reported and start-up goes on, but a scene that cannot start
 * shuts the application down.
 */
#include "tools/vorn_scene_viewer/SceneViewerApp.h"

#include "framework/resources/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "gui/tables/TextTable.h"
#include "platform/FileSystem.h"

namespace {

constexpr const char* kManifest = "data/data.xml";

}  // namespace

SceneViewerApp::SceneViewerApp(std::string dataFolder, SceneViewerOptions options, SceneViewerReport report,
                               bool noSound)
    : mDataFolder(std::move(dataFolder)), mOptions(std::move(options)), mReport(std::move(report)), mServices(*this) {
    mProductName = "VornSceneViewer";
    mRegistryKey = "VornSceneViewer";
    mTitle = u"Vorn Scene Viewer";
    mWidth = 1024;
    mHeight = 768;
    mAutoStartLoadingThread = false;
    mAuto3D = true;  // polygons fill through the 3D path
    mNoSound = noSound;
    // Registers a pointer to a member, so the destructor has to clear it.
    SetGuiServices(&mServices);
}

SceneViewerApp::~SceneViewerApp() {
    if (mScreen != nullptr) {
        // The widget manager holds a plain pointer, so the screen is removed there before it is
        // destroyed.
        mWidgetManager->RemoveWidget(mScreen.get());
        mScreen.reset();
    }
    ClearTextTable();
    SetGuiServices(nullptr);
}

// Ignores the folder asked for and uses the data folder; returns true even when that fails.
bool SceneViewerApp::OverrideChangeDirectory(const std::string&) {
    if (!platform::SetWorkingFolder(mDataFolder)) mReport("error: no data folder " + mDataFolder);
    return true;
}

void SceneViewerApp::PostInit() {
    if (!LoadTextTable()) mReport("error: no text table");
    LoadResourceManifest(kManifest);
    if (!mResourceManager->LoadResources("Loading")) mReport("error: fonts: " + mResourceManager->GetErrorText());
    if (!mNoSound && !mResourceManager->LoadResources("Game"))
        mReport("error: sounds: " + mResourceManager->GetErrorText());
    mScreen = std::make_unique<SceneViewerScreen>(mOptions, mReport, [this] { Shutdown(); });
    mScreen->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mScreen.get());
    mWidgetManager->SetFocus(mScreen.get());
    mStarted = mScreen->Start();
    if (!mStarted) {
        Shutdown();
        return;
    }
    mReport("ready");
}
