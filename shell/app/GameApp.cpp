// Start-up and tear-down of the game application.
#include "shell/app/GameApp.h"

#include <utility>

#include "base/StringConvert.h"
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
#include "gui/data/PlayerFolder.h"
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
#include "shell/dialogs/SaveProgress.h"

namespace {

constexpr const char* kDataFolder = "data";
constexpr const char* kArchive = "main.pak";
constexpr const char* kMainLayout = "Main";
constexpr const char* kLoadingGroup = "Loading";
constexpr const char* kCursorImageKey = "cust_cursor";

void SwitchAtBlack(void* context, int32_t targetScreen, int32_t removeSlot) {
    static_cast<GameApp*>(context)->SwitchScreen(targetScreen, removeSlot);
}

void ForwardLoadingProgress(float value) {
    if (gGameApp != nullptr) gGameApp->SetLoadingProgress(value);
}

void FocusNewScreen(void* context, int32_t targetScreen) {
    auto* app = static_cast<GameApp*>(context);
    app->mWidgetManager->SendToBack(app->GetFade());
    // An empty slot (a level or shop screen that was never built) leaves the focus alone.
    if (CBaseMenu* screen = app->GetScreen(targetScreen)) app->mWidgetManager->SetFocus(screen);
}

}  // namespace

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
    if (!platform::SetWorkingFolder(mDataFolder)) {
        mStartupError = CannotStart("GAME_FOLDER_UNREADABLE", u"its folder cannot be opened.", mDataFolder);
        return;
    }
    if (!platform::IsFolder(kDataFolder)) {
        mStartupError = CannotStart("DATA_FOLDER_MISSING", u"its data folder is missing.", InGameFolder(kDataFolder));
        return;
    }
    if (!MountPakArchive(kArchive)) {
        mStartupError = platform::Exists(kArchive)
                            ? CannotStart("ARCHIVE_DAMAGED", u"its archive is damaged.", InGameFolder(kArchive))
                            : CannotStart("ARCHIVE_MISSING", u"its archive is missing.", InGameFolder(kArchive));
        return;
    }
    if (!LoadStartupData()) return;

    mDeveloperMode = false;
    mAuto3D = true;
}

bool GameApp::LoadStartupData() {
    // The layouts come from the archive: one it cannot give whole is a damaged archive.
    if (!OpenDataContainer() || !LoadScreen(kMainLayout, mLayoutObjects) || mLayoutObjects.empty()) {
        mStartupError = CannotStart("ARCHIVE_DAMAGED", u"its archive is damaged.", InGameFolder(kArchive)) + "\n" +
                        LastLayoutError();
        return false;
    }
    const auto* main = dynamic_cast<const sObjMain*>(mLayoutObjects.front());
    if (main == nullptr || !main->GetXRes() || !main->GetYRes() || *main->GetXRes() <= 0 || *main->GetYRes() <= 0) {
        mStartupError = CannotStart("ARCHIVE_DAMAGED", u"its archive is damaged.", InGameFolder(kArchive)) +
                        "\nThe layout \"Main\" does not give the window size.";
        return false;
    }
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

std::string GameApp::PlayerFolder() const {
    return mPlayerFolder.empty() ? PlayerFolderPath(mProductName) : mPlayerFolder;
}

std::string GameApp::InGameFolder(const std::string& name) const { return mDataFolder + "/" + name; }

void GameApp::NoteMissingDataFile(const std::string& path) {
    // The data names files in any case and with either separator; the player looks for the
    // folders that exist as they are written on the disk.
    const std::string resolved = platform::ResolvePath(path);
    NoteLoadingFault(!resolved.empty() && resolved[0] == '/' ? resolved : InGameFolder(resolved));
}

std::string GameApp::CannotStart(const std::string& key, const AppString& why, const std::string& what) const {
    return AppStringToString(GetString("CANNOT_START", u"The game cannot start:") + u" " + GetString(key, why)) + "\n" +
           what;
}

void GameApp::Init() {
    if (!mStartupError.empty()) {
        ShowFatalErrorAnsi(mStartupError);
        ExitProgram(1);
    }
    VornAppBase::Init();
    if (mShutdown) return;
    InitGame();
    if (!mStartupError.empty()) ExitProgram(1);
}

void GameApp::LoadPlayerFiles() {
    mPlayerFilesLoaded = true;
    // A file that could not be read whole, or a folder that cannot take saves, is said once
    // the main menu is up.
    mPlayerFolderCheck = LoadPlayerFolder(PlayerFolder());
    mPlayerFolderToTell = AnyDamaged(mPlayerFolderCheck) || !mPlayerFolderCheck.folderUsable;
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

void GameApp::PreWindowInit() {
    // The first window opens in the mode the player chose: a window made in another mode
    // and replaced at once would be a window a close request or a window search can miss.
    LoadPlayerFiles();
    mWindowed = gOptFullscreen == 0;
}

void GameApp::InitGame() {
    gGameApp = this;
    if (!mPlayerFilesLoaded) LoadPlayerFiles();
    ChangeScreenMode(gOptFullscreen == 0, gOpt3D != 0, false);
    // The game's generators follow the framework's seed, which a demo records.
    SeedGameGenerators(mRandomSeed);

    mFade = new CFade(&SwitchAtBlack, &FocusNewScreen, this);
    mFade->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mFade);

    InitResourceNames();  // before a second thread looks names up
    if (!mResourceManager->ParseResourcesFile(mManifestPath) || !mResourceManager->LoadResources(kLoadingGroup) ||
        !BindFontResources(*mResourceManager)) {
        mStartupError = CannotStart("DATA_FILE_UNREADABLE", u"a file of its data is missing or damaged.",
                                    mResourceManager->GetErrorText());
        mShutdownRequested = true;
        ShowFatalErrorAnsi(mStartupError);
        return;
    }

    // The first frames fade the splash in from black.
    mFade->state = CFade::FADING_IN;
    mFade->removeSlot = kNoScreenSlot;
    mFade->targetScreen = SCREEN_SPLASH;
    if (mScreens[SCREEN_SPLASH] == nullptr) {
        CBaseMenu* splash = CreateScreen(SCREEN_SPLASH);
        splash->Resize(0, 0, mWidth, mHeight);
        mScreens[SCREEN_SPLASH] = splash;
        mWidgetManager->AddWidget(splash);
    }
    mWidgetManager->BringToFront(mFade);
    mGameInitialised = true;
}

void GameApp::SetCursorImages(MemoryImage* image) {
    for (size_t i = 0; i < 4; ++i) mCursorImages[i] = image;
    if (mDDInterface != nullptr) mDDInterface->SetCursorImage(image);
}

void GameApp::CloseAllDialogs() {
    while (!mDialogs.empty()) RemoveDialog(mDialogs.begin()->first, true, true);
    DeleteQueuedWidgets();
}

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
            gOptFullscreen = mWindowed ? 0 : 1;
            gCurrentProfile->fullScreen = gOptFullscreen;
        }
        // No file is written before the first player exists; removing the last one is saved.
        // Damaged files the player has not been told about stay as they are for the next
        // start to tell (nothing can have changed before the main menu).
        if (!mPlayerFolderToTell && !WritePlayerFiles())
            platform::DebugOutput("The player files could not be saved.\n");
        ResetProfileStore();
    }
    ClearDataRecords();
    FreeIniCache();
    mResourceManager->DeleteResources("");
    ReleaseParticlePresets();
    cImageCache::ReleaseAll();
    ClearTextTable();
    ResetResourceBindings();

    if (GetGameHost() == this) SetGameHost(nullptr);
    SetMenuHost(nullptr);
    SetGuiServices(nullptr);
    if (gGameApp == this) gGameApp = nullptr;
    // The archive mounted at construction goes with the application (read through nothing now).
    UnmountPakArchives();
}
