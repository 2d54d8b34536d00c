// Start-up and tear-down of the game application.
#include "shell/app/GameApp.h"

#include <utility>

#include "files/PakInterface.h"
#include "framework/resources/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "game/LoadingProgress.h"
#include "game/effects/cParticleSystem.h"
#include "game/util/cImageCache.h"
#include "graphics/display/DDInterface.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/HighScores.h"
#include "gui/data/IniFile.h"
#include "gui/data/PlayerFiles.h"
#include "gui/data/ProfileStore.h"
#include "gui/layout/LayoutFile.h"
#include "gui/screens/CBaseMenu.h"
#include "gui/math/AffineMatrix2D.h"
#include "gui/math/GameRandom.h"
#include "gui/objects/sObjMain.h"
#include "gui/particles/CEmmiterPool.h"
#include "gui/tables/ImageTable.h"
#include "gui/tables/TextTable.h"
#include "gui/tables/sSoundTable.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "raster/TriangleStrip.h"
#include "shell/app/CFade.h"
#include "shell/app/GameGlobals.h"
#include "shell/app/GameMenuHost.h"
#include "shell/app/GameServices.h"
#include "shell/app/NamedResources.h"
#include "shell/app/ShellFactories.h"

namespace {

constexpr const char* kMainLayout = "Main";
constexpr const char* kLoadingGroup = "Loading";
constexpr const char* kProfileFile = "profile.dat";
constexpr const char* kScoreFile = "highscore.dat";
constexpr const char* kDataRecordFile = "data.dat";
constexpr const char* kCursorImageKey = "cust_cursor";

// The fade's switch handler; the context is the GameApp that InitGame gave to CFade.
void SwitchAtBlack(void* context, int32_t targetScreen, int32_t removeSlot) {
    static_cast<GameApp*>(context)->SwitchScreen(targetScreen, removeSlot);
}

// The observer carries no context, so it finds the application through gGameApp; progress reported
// before that is set is dropped.
void ForwardLoadingProgress(float value) {
    if (gGameApp != nullptr) gGameApp->SetLoadingProgress(value);
}

// The fade's finish handler: the clear fade goes behind the other widgets before the new screen
// takes the focus.
void FocusNewScreen(void* context, int32_t targetScreen) {
    auto* app = static_cast<GameApp*>(context);
    app->mWidgetManager->SendToBack(app->GetFade());
    // An empty slot (a level or shop screen that was never built) leaves the focus alone.
    if (CBaseMenu* screen = app->GetScreen(targetScreen)) app->mWidgetManager->SetFocus(screen);
}

}  // namespace

// Publishes the services and hosts before any data is read. A failure here only fills
// mStartupError and leaves the constructor early; Init reports it later.
GameApp::GameApp(std::string dataFolder) : mDataFolder(std::move(dataFolder)) {
    mServices = std::make_unique<GameServices>(*this);
    SetGuiServices(mServices.get());
    SetGameHost(this);
    mMenuHost = std::make_unique<GameMenuHost>(*this);
    SetMenuHost(mMenuHost.get());
    mColorDepth = 32;
    InitParticleWaveTables();
    InitSpanFunctionTable();
    cImageCache::Reset();
    SetLoadingProgressObserver(&ForwardLoadingProgress);

    // The data lies beside the program, whatever the working folder was.
    if (mDataFolder.empty()) mDataFolder = mProgramFolder;
    // Has to come before the archive is mounted, since "main.pak" is a relative path.
    if (!platform::SetWorkingFolder(mDataFolder)) {
        mStartupError = "The game's data folder cannot be opened: " + mDataFolder;
        return;
    }
    MountPakArchive("main.pak");
    if (!LoadStartupData()) return;

    mDeveloperMode = false;
    mAuto3D = true;
}

// Reads the main layout and takes the window's size, product name, version and title from it.
// Returns false with mStartupError set when the layout cannot be read or gives no usable size.
bool GameApp::LoadStartupData() {
    if (!OpenDataContainer() || !LoadScreen(kMainLayout, mLayoutObjects) || mLayoutObjects.empty()) {
        mStartupError = "The game's layouts cannot be read: " + LastLayoutError();
        return false;
    }
    const auto* main = dynamic_cast<const sObjMain*>(mLayoutObjects.front());
    // Each resolution value is tested for presence before it is read, and zero or negative sizes
    // are refused as well.
    if (main == nullptr || !main->GetXRes() || !main->GetYRes() || *main->GetXRes() <= 0 || *main->GetYRes() <= 0) {
        mStartupError = "The layout \"Main\" does not give the window size.";
        return false;
    }
    // The title below looks up its text by key, so the table must be loaded first.
    LoadTextTable();
    mWidth = *main->GetXRes();
    mHeight = *main->GetYRes();
    if (!main->GetGameName().empty()) mProductName = main->GetGameName();
    mProductVersion = main->GetVersion();
    mColorDepth = 32;
    mTitle = GetTextByKey("txtProductName") + u" - " +
             std::u16string(main->GetVersion().begin(), main->GetVersion().end());
    mRegistryKey = mProductName;

    Matrix4x4 view;
    view.SetOrthographic(static_cast<float>(mWidth), static_cast<float>(mHeight), 0.0f, 1.0f);
    for (int i = 0; i < 16; ++i) mTransforms.view[i] = view.m[static_cast<size_t>(i)];
    return true;
}

// Ignores the requested folder and goes back to the data folder, so that relative paths keep their
// meaning.
bool GameApp::OverrideChangeDirectory(const std::string&) {
    platform::SetWorkingFolder(mDataFolder);
    return true;
}

void GameApp::ApplyCommandLineOption(const std::string& name, const std::string& value) {
    if (name == "-nosound")
        mNoSound = true;
    else
        VornAppBase::ApplyCommandLineOption(name, value);
}

// A set mPlayerFolder takes precedence; otherwise the path is derived from the product name, which
// LoadStartupData may have replaced by the layout's.
std::string GameApp::PlayerFile(const std::string& fileName) const {
    if (!mPlayerFolder.empty()) return mPlayerFolder + "/" + fileName;
    return PlayerFilePath(mProductName, fileName);
}

void GameApp::Init() {
    if (!mStartupError.empty()) {
        ShowFatalErrorAnsi(mStartupError);
        ExitProgram(1);
    }
    VornAppBase::Init();
    // The base class may already have shut down, in which case no game state is built.
    if (mShutdown) return;
    InitGame();
    // InitGame has shown its own message by now, so only the exit is left to do.
    if (!mStartupError.empty()) ExitProgram(1);
}

// Loads the records and profiles, then takes the options and volumes from the current profile, or
// sets defaults when there is none.
void GameApp::LoadPlayerFiles() {
    LoadDataRecords(PlayerFile(kDataRecordFile));
    LoadProfiles(PlayerFile(kProfileFile));
    // A header naming no record still has a player: the first one.
    if (gCurrentProfile == nullptr && !gProfiles.empty()) SelectProfile(NameOf(gProfiles.front().name));
    if (gCurrentProfile != nullptr) {
        gOptCustomCursors = gCurrentProfile->customCursors;
        gOptFullscreen = gCurrentProfile->fullScreen;
        SetMusicVolume(gCurrentProfile->musicVolume);
        SetSfxVolume(gCurrentProfile->effectsVolume);
    } else {
        gOptFullscreen = 1;
        gOptCustomCursors = 1;
        gOpt3D = 1;
        SetMusicVolume(kDefaultMusicVolume);
        SetSfxVolume(kDefaultSfxVolume);
    }
}

// Builds the running game in a fixed order: player options before the screen mode that uses them,
// the fade and resources before the splash screen. If the resources fail, it returns with
// mStartupError set and mGameInitialised still false.
void GameApp::InitGame() {
    // Set first, because screens and loading dialogs register themselves through this pointer when
    // they are constructed.
    gGameApp = this;
    LoadPlayerFiles();
    // The first argument is the reverse of the option: gOptFullscreen 0 passes true.
    ChangeScreenMode(gOptFullscreen == 0, gOpt3D != 0, false);
    LoadScores(PlayerFile(kScoreFile));
    // The game's generators follow the framework's seed, which a demo records.
    SeedGameGenerators(mRandomSeed);

    mFade = new CFade(&SwitchAtBlack, &FocusNewScreen, this);
    mFade->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mFade);

    InitResourceNames();  // before a second thread looks names up
    // The chain stops at the first failure: the fonts are bound only after the manifest is parsed
    // and the loading group is loaded.
    if (!mResourceManager->ParseResourcesFile(mManifestPath) || !mResourceManager->LoadResources(kLoadingGroup) ||
        !BindFontResources(*mResourceManager)) {
        mStartupError = mResourceManager->GetErrorText();
        mShutdownRequested = true;
        ShowFatalErrorAnsi(mStartupError);
        return;
    }

    // The first frames fade the splash in from black.
    mFade->state = CFade::FADING_IN;
    mFade->removeSlot = kNoScreenSlot;
    mFade->targetScreen = SCREEN_SPLASH;
    // Starting at FADING_IN skips the switch handler, so the splash screen is created and added to
    // the widget manager here.
    if (mScreens[SCREEN_SPLASH] == nullptr) {
        CBaseMenu* splash = CreateScreen(SCREEN_SPLASH);
        splash->Resize(0, 0, mWidth, mHeight);
        mScreens[SCREEN_SPLASH] = splash;
        mWidgetManager->AddWidget(splash);
    }
    // The splash was added after the fade, so the fade is raised again to cover it.
    mWidgetManager->BringToFront(mFade);
    // Reached only when everything above succeeded; the destructor writes no profiles without it.
    mGameInitialised = true;
}

// All four slots share one image, which is why the destructor needs to test only the first.
void GameApp::SetCursorImages(MemoryImage* image) {
    for (size_t i = 0; i < 4; ++i) mCursorImages[i] = image;
    if (mDDInterface != nullptr) mDDInterface->SetCursorImage(image);
}

// The first entry is looked up afresh on each pass, since removing a dialog changes the map; the
// loop relies on RemoveDialog taking the entry out. Widgets queued for deletion are then freed at
// once.
void GameApp::CloseAllDialogs() {
    while (!mDialogs.empty()) RemoveDialog(mDialogs.begin()->first, true, true);
    DeleteQueuedWidgets();
}

// Takes the application down from its users to its data: the loading thread, dialogs and screens,
// then layout data, profiles and caches, and last the global pointers and the archive.
GameApp::~GameApp() {
    // Nothing below may run under a loading thread that still works.
    Shutdown();
    WaitForLoadingThread();

    // Dialogs and screens go first: they hold images of the layout data and the caches.
    CloseAllDialogs();
    DeleteAllScreens();
    if (mFade != nullptr) {
        mWidgetManager->RemoveWidget(mFade);
        delete mFade;
        mFade = nullptr;
    }
    DeleteQueuedWidgets();

    // The cursor picture is an image of the layout's image table.
    if (mCursorImages[0] != nullptr) {
        for (size_t i = 0; i < 4; ++i) mCursorImages[i] = nullptr;
        // The display interface lets go of the picture before the image itself is freed.
        if (mDDInterface != nullptr) mDDInterface->SetCursorImage(nullptr);
        FreeImageByKey(kCursorImageKey);
    }
    DestroyObjectList(mLayoutObjects);
    FreeLayoutData();
    SetLoadingProgressObserver(nullptr);
    FreeGameData();
    gEmmiterPool.Release();
    FreeSoundTable();

    if (mGameInitialised) {
        // A window switched with the keyboard keeps its mode for the next start.
        if (!gProfiles.empty() && gCurrentProfile != nullptr && mWindowed == (gOptFullscreen != 0)) {
            // The condition holds when the window and the option disagree: windowed with
            // gOptFullscreen 1 stores 0, full screen with 0 stores 1.
            gOptFullscreen = mWindowed ? 0 : 1;
            gCurrentProfile->fullScreen = gOptFullscreen;
        }
        // No file is written before the first player exists; removing the last one is saved.
        if (!gProfiles.empty() || platform::IsRegularFile(ProfilePath())) {
            // A failed save is only logged, and the tear-down goes on.
            if (!SaveAndFreeProfiles()) platform::DebugOutput("The player profiles could not be saved.\n");
        } else {
            // With no profiles and no file on disk, the store is reset without writing anything.
            ResetProfileStore();
        }
    }
    ClearDataRecords();
    FreeIniCache();
    mResourceManager->DeleteResources("");
    ReleaseParticlePresets();
    cImageCache::ReleaseAll();
    ClearTextTable();
    ResetResourceBindings();

    if (GetGameHost() == this) SetGameHost(nullptr);
    // The menu host and services are owned by this object and die with its members after this
    // body, so the global pointers to them are cleared first.
    SetMenuHost(nullptr);
    SetGuiServices(nullptr);
    // Cleared this late because the loading dialog and loading screen unregister through gGameApp
    // in their destructors; another application's pointer is left alone.
    if (gGameApp == this) gGameApp = nullptr;
    // The archive mounted at construction goes with the application (read through nothing now).
    UnmountPakArchives();
}
