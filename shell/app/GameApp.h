#pragma once
// The game application: the framework's application object with the game's start-up, its
// screen slots and the fade between them, the loading thread's three jobs, music, focus and
// the typed code words. It publishes itself as the GUI layer's services and the game layer's
// host.
//
// Start-up and tear-down: GameApp.cpp; screens and fades: GameAppScreens.cpp; the loading
// thread: GameAppLoading.cpp; music, focus and story slides: GameAppMusic.cpp; the game
// layer's host: GameAppHost.cpp.
// Thread rule: main thread, except LoadingThreadBody and SetLoadingProgress (loading thread).
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "framework/VornAppBase.h"
#include "game/GameHost.h"
#include "game/GameIds.h"
#include "game/tutorial/cTutorial.h"
#include "gui/GuiServices.h"
#include "gui/data/PlayerFolder.h"
#include "gui/math/GameRandom.h"
#include "gui/objects/sObj.h"
#include "shell/app/LoadingFaults.h"

class CBaseMenu;
class CFade;
class CLoadingLevelDialog;
class CLoadingMenuGame;
class GameMenuHost;
class GameServices;
class MemoryImage;

class GameApp : public VornAppBase, public GameHost {
public:
    enum LoadingMode : int32_t { LOADING_ALL = 0, LOADING_SHOP = 1, LOADING_GAME = 2 };

    // Music tracks of the music interface: 0..3 the episodes, 4 the menu.
    static constexpr int32_t kMenuMusicTrack = 4;
    static constexpr int32_t kEpisodeMusicCount = 4;
    static constexpr double kMusicFadeSpeed = 0.01;
    static constexpr double kStartupMusicFadeSpeed = 0.02;
    // Volumes without a profile.
    static constexpr double kDefaultMusicVolume = 0.5;
    static constexpr double kDefaultSfxVolume = 0.7;

    // dataFolder holds main.pak and data/; empty: the folder of the program itself. The
    // constructor makes it the working folder, mounts the archive and reads the layout
    // "Main" and the text table (a failure is kept in StartupError and ends Init).
    explicit GameApp(std::string dataFolder = std::string());
    ~GameApp() override;

    // ---- Start-up (GameApp.cpp) ----
    // The framework's initialisation, then InitGame.
    void Init() override;
    // Before the framework makes the window: the player files, whose current profile gives
    // the window's mode.
    void PreWindowInit() override;
    // The game's part of the initialisation: player files (unless read already), screen mode,
    // generators, the fade, the manifest, the group "Loading" and its fonts, the splash.
    void InitGame();
    bool OverrideChangeDirectory(const std::string& folder) override;
    void ApplyCommandLineOption(const std::string& name, const std::string& value) override;
    // Why the data could not be read at construction ("" when it could).
    const std::string& StartupError() const { return mStartupError; }
    // The program's exit code: 0, or 1 once the start has failed.
    int ExitCode() const { return mExitCode; }
    // Where the player files live: the per-user data folder unless set (tests); "" when
    // there is no usable folder.
    void SetPlayerFolder(const std::string& folder) { mPlayerFolder = folder; }
    std::string PlayerFolder() const;
    // One image as every image-cursor picture and the display's software cursor.
    void SetCursorImages(MemoryImage* image);

    // ---- Screens and fades (GameAppScreens.cpp) ----
    void RequestScreen(int32_t targetScreen, int32_t removeSlot) override;
    // At full black: empties removeSlot, creates the target when its slot is empty.
    void SwitchScreen(int32_t targetScreen, int32_t removeSlot);
    // Every screen out of the widget manager and deleted, in slot order.
    void DeleteAllScreens();
    CBaseMenu* GetScreen(int32_t slot) const;
    // Puts a screen built elsewhere into its slot (the loading thread's level and shop).
    void SetScreen(int32_t slot, CBaseMenu* screen);
    CFade* GetFade() const { return mFade; }
    // The fade has finished (no fade running).
    bool IsScreenFadeFinished() const;
    bool IsScreenFadeDarkening() override;
    // The level screen, only once it is a member of the widget manager.
    CBaseMenu* GetRunningLevel() const;
    // A new window mode, however asked for (the options' box, Alt+Enter, a full screen that
    // failed): the setting, the player's choice and an open options dialog follow the mode
    // the window now has.
    void ChangeScreenMode(bool windowed, bool want3D, bool force) override;

    // ---- Loading (GameAppLoading.cpp) ----
    void OnLoadingThreadStarting() override;
    void LoadingThreadBody() override;
    void OnLoadingFinished() override;
    void StartGameLoading();
    void StartShopLoading();
    int32_t GetLoadingMode() const { return mLoadingMode.load(std::memory_order_acquire); }
    // The loaders' progress (game/LoadingProgress.h) for the bar of the loading screen or
    // the loading dialog that is open; any thread.
    void SetLoadingProgress(float fraction);
    // A file (or a resource, by the resource manager's text) a loading thread could not read;
    // any thread. The main thread says so at the hand-over: the start-up load then ends the
    // program, a later load goes on without it.
    void NoteLoadingFault(const std::string& what) { mLoadingFaults.Note(what); }
    // A data file (path as the data asks for it) a loader could not read, named as the player
    // finds it in the game's folder; any thread.
    void NoteMissingDataFile(const std::string& path);
    // The start-up load has not been handed over yet (main thread).
    bool IsStarting() const { return GetLoadingMode() == LOADING_ALL && !mLoadingHandedOver; }
    // The loading screen and dialog register themselves while they exist.
    void RegisterLoadingScreen(CLoadingMenuGame* screen);
    void UnregisterLoadingScreen(CLoadingMenuGame* screen);
    void RegisterLoadingDialog(CLoadingLevelDialog* dialog);
    void UnregisterLoadingDialog(CLoadingLevelDialog* dialog);
    CLoadingMenuGame* GetLoadingScreen() const { return mLoadingScreen; }
    CLoadingLevelDialog* GetLoadingDialog() const { return mLevelLoadingDialog; }
    // What the start-up load spent its time on, one line per step (milliseconds).
    const std::string& GetLoadingReport() const { return mLoadingReport; }

    // ---- Music, focus, story slides (GameAppMusic.cpp) ----
    void PlayEpisodeMusic() override;
    void PlayMenuMusic() override;
    int32_t GetMusicTrack() const { return mMusicTrack; }
    bool CheckStorySlide(int32_t removeSlot) override;
    void GotFocus() override;
    void LostFocus() override;

    // ---- The game layer's host (GameAppHost.cpp) ----
    using VornAppBase::OpenDialog;  // the framework's message dialogs stay callable
    bool OpenDialog(const GameDialogRequest& request) override;
    CBaseDialog* OpenMinigame(const MinigameRequest& request) override;
    void ForceFinishMinigame() override;
    bool IsMinigameOpen() override;
    void OpenLoadingDialog(int32_t targetScreen, int32_t removeSlot) override;
    bool IsLevelLoading() override;
    bool IsPauseDialogShown() override;
    void AppendTypedKey(char16_t character) override;
    bool CheckCheatWords() override;
    bool TypedKeysEndWith(const std::u16string& word) override;

    // ---- Notices to the player (GameAppNotices.cpp) ----
    // Queues a notice (a notice already queued or on screen is not queued again). It is shown
    // in the game's notice dialog, one at a time, once no screen fade or load runs and the
    // start-up screens (splash, loading) are gone. What the start found in the player folder
    // comes first: its damaged files are moved aside only then, as the player is told.
    void QueueNotice(const std::u16string& title, const std::u16string& message);
    size_t QueuedNoticeCount() const { return mNotices.size(); }
    // A notice is on screen or waits, the start's included.
    bool HasNotice();
    // The framework's update, then the next notice when one may be shown.
    void UpdateFrame() override;

    GameServices& GetServices() { return *mServices; }
    const GuiTransforms3D& GetTransforms() const { return mTransforms; }
    const sObjList& GetLayoutObjects() const { return mLayoutObjects; }

protected:
    // Reads the layout "Main" and the text table; sets the window, title and product name.
    bool LoadStartupData();
    // Loads the player files and takes the options and volumes of the current profile.
    void LoadPlayerFiles();
    // The start-up load (LOADING_ALL).
    void LoadStartupResources();
    void BuildLoadedScreens();
    // The start-up loading screen's bar (also remembered for a screen that comes later).
    virtual void SetStartupBar(float value, bool markDirty);
    // SetStartupBar for the start-up load's threads: a value below one already shown is
    // dropped, so that the bar only rises while the layout pictures load beside the rest.
    void RaiseStartupBar(float value, bool markDirty);
    // Clears the framework's loading flags and starts the thread for the mode set.
    void RestartLoadingThread();
    // Closes every dialog and deletes what the deferred queue holds.
    void CloseAllDialogs();
    // At the hand-over: tells what the load could not read, once; true when the start-up load
    // failed and the program ends.
    bool ReportLoadingFaults(int32_t mode);
    // A name in the game's folder (main.pak, data), as the player finds it.
    std::string InGameFolder(const std::string& name) const;
    // "The game cannot start:" with the reason (a string-table key and its default) and, on a
    // line of its own, what is missing or damaged.
    std::string CannotStart(const std::string& key, const AppString& why, const std::string& what) const;

    // First of the members: it goes last, after everything that may still ask the tutorial.
    TutorialOwner mTutorial;
    std::string mDataFolder;
    std::string mPlayerFolder;
    std::string mStartupError;
    int mExitCode = 0;
    LoadingFaults mLoadingFaults;
    std::string mManifestPath = "data/data.xml";
    std::unique_ptr<GameServices> mServices;
    std::unique_ptr<GameMenuHost> mMenuHost;
    CFade* mFade = nullptr;
    // The loading thread puts the level and the shop it built into their slots while the main
    // thread reads the slots.
    std::array<std::atomic<CBaseMenu*>, kScreenSlotCount> mScreens{};
    sObjList mLayoutObjects;
    GuiTransforms3D mTransforms;
    std::atomic<int32_t> mLoadingMode{LOADING_ALL};
    // The generators the loading thread draws from: the main thread's as the load starts,
    // the loader's own once it has ended (handed to the main thread with the load).
    GameRandomState mLoaderRandom;
    // The current player's episode as the load starts, taken on the main thread: the player
    // may be deleted while the loading thread runs.
    int32_t mLoaderEpisode = 0;
    int32_t mMusicTrack = -1;
    // Guards the registration of the loading screen and dialog against the loading thread's
    // progress reports.
    std::mutex mLoadingTargetsLock;
    CLoadingMenuGame* mLoadingScreen = nullptr;
    CLoadingLevelDialog* mLevelLoadingDialog = nullptr;
    float mStartupBarValue = -1.0f;  // the start-up bar's last value, -1 before any
    std::mutex mStartupBarOrder;     // RaiseStartupBar's test and set are one step
    float mStartupBarRaised = -1.0f;  // the highest value RaiseStartupBar passed on
    int32_t mMinigameDialogId = 0;  // 0: none opened yet
    std::string mLoadingReport;
    struct QueuedNotice {
        std::u16string title;
        std::u16string message;
        bool operator==(const QueuedNotice&) const = default;
    };
    void ShowNextNotice();
    std::deque<QueuedNotice> mNotices;
    // What the start found in the player folder, while the player has not been told yet.
    sPlayerFolderCheck mPlayerFolderCheck;
    bool mPlayerFolderToTell = false;
    QueuedNotice mShownNotice;
    bool mPrototypesLoaded = false;
    bool mPlayerFilesLoaded = false;
    bool mGameInitialised = false;
};
