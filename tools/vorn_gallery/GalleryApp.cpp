/*
 * Opens built game data and shows it on one gallery screen. PreWindowInit reads the container, the
 * text table and the main layout, and takes the window's size and title from that layout. Only if
 * the container and layout load does mDataReady let PostInit load fonts and sounds and put up the
 * screen. Failures become "error:" lines through the report callback.
 */
#include "tools/vorn_gallery/GalleryApp.h"

#include "framework/resources/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "gui/layout/LayoutFile.h"
#include "gui/objects/sObjMain.h"
#include "gui/tables/TextTable.h"
#include "platform/FileSystem.h"

namespace {

constexpr const char* kMainLayout = "Main";
constexpr const char* kManifest = "data/data.xml";

}  // namespace

GalleryApp::GalleryApp(std::string dataFolder, GalleryReport report)
    : mDataFolder(std::move(dataFolder)), mReport(std::move(report)), mServices(*this) {
    // Worked out for the size the base class starts with; PreWindowInit does it again once the
    // final size is known.
    mServices.UpdateTransforms();
    mProductName = "VornGallery";
    mRegistryKey = "VornGallery";
    mTitle = u"Vorn Gallery";
    mWidth = 1024;
    mHeight = 768;
    mAutoStartLoadingThread = false;
    mAuto3D = true;  // the layout objects draw through the 3D path
    SetGuiServices(&mServices);
}

// The order matters: the widget manager must let go of the screen before it is freed, and the
// objects go before the layout data and text table. The global services pointer is cleared last,
// since mServices dies with this object.
GalleryApp::~GalleryApp() {
    if (mScreen != nullptr) {
        mWidgetManager->RemoveWidget(mScreen.get());
        mScreen.reset();
    }
    DestroyObjectList(mMainObjects);
    FreeLayoutData();
    ClearTextTable();
    SetGuiServices(nullptr);
}

void GalleryApp::ApplyCommandLineOption(const std::string& name, const std::string& value) {
    if (name == "-nosound")
        mNoSound = true;
    else
        VornAppBase::ApplyCommandLineOption(name, value);
}

// The folder asked for is ignored in favour of the one given to the constructor.
bool GalleryApp::OverrideChangeDirectory(const std::string&) {
    if (!platform::SetWorkingFolder(mDataFolder)) mReport("error: no data folder " + mDataFolder);
    return true;
}

void GalleryApp::PreWindowInit() {
    // The data is read before the window opens: "Main" gives its size and title.
    if (!OpenDataContainer()) {
        mReport("error: " + LastLayoutError());
        return;
    }
    // A missing text table is reported but does not stop the start, unlike a missing container or
    // layout.
    if (!LoadTextTable()) mReport("error: no text table");
    if (!LoadScreen(kMainLayout, mMainObjects) || mMainObjects.empty()) {
        mReport("error: " + LastLayoutError());
        return;
    }
    // The size and title come from the first object of the layout. If it is of another type, or
    // names no size, the constructor's values stay.
    if (const auto* main = dynamic_cast<const sObjMain*>(mMainObjects.front())) {
        if (main->GetXRes()) mWidth = *main->GetXRes();
        if (main->GetYRes()) mHeight = *main->GetYRes();
        mTitle = GetTextByKey("txtProductName") + u" - " +
                 std::u16string(main->GetVersion().begin(), main->GetVersion().end());
    }
    mServices.UpdateTransforms();
    mDataReady = true;
}

void GalleryApp::PostInit() {
    // Without data there is nothing to show, so mScreen stays null, which the destructor allows
    // for.
    if (!mDataReady) {
        Shutdown();
        return;
    }
    LoadResourceManifest(kManifest);
    // Failed fonts or sounds are reported and the screen still comes up. With -nosound the "Game"
    // group is not loaded at all.
    if (!mResourceManager->LoadResources("Loading")) mReport("error: fonts: " + mResourceManager->GetErrorText());
    if (!mNoSound && !mResourceManager->LoadResources("Game"))
        mReport("error: sounds: " + mResourceManager->GetErrorText());

    mScreen = std::make_unique<GalleryScreen>(mReport);
    if (mScreen->GetObjects().empty()) mReport("error: " + LastLayoutError());
    mScreen->FillObjects();
    mScreen->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mScreen.get());
    mWidgetManager->SetFocus(mScreen.get());
    mScreen->ReportLayout();
    mReport("ready");
}
