#pragma once
// The application object: one per process. It owns the window, the display, the widget
// manager, the resource manager, the sound manager and the music back-end, runs the fixed
// 10 ms main loop with its cursor and loading threads, queues window input and handles it
// between updates, keeps the settings, the string table and the command line, and offers
// the game its services (dialogs, boxes, volumes, cursors, screen modes, images).
//
// Construction, start-up and shut-down: VornAppBase.cpp; the loop: VornAppBaseLoop.cpp;
// the window procedure and deferred input: VornAppBaseInput.cpp; settings, string table and
// command line: VornAppBaseSettings.cpp; services: VornAppBaseServices.cpp.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/AppString.h"
#include "base/CriticalSection.h"
#include "base/Ratio.h"
#include "base/Rect.h"
#include "framework/DemoStream.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/DialogListener.h"
#include "framework/widgets/WidgetAppServices.h"
#include "graphics/GraphicsHost.h"
#include "platform/Thread.h"
#include "platform/WindowMessages.h"

class AppResourceHost;
class DDImage;
class Buffer;
class DemoHttpHook;
class DDInterface;
class Dialog;
class Font;
class Image;
class MemoryImage;
class ResourceManager;
class SharedImage;
class SharedImageHandle;
class Widget;
class WidgetManager;
namespace audio {
class MusicInterface;
class SoundManager;
}  // namespace audio
namespace platform {
class Clock;
class Cursor;
class DisplayPresenter;
class EventPump;
class SingleInstance;
class SettingsStore;
class Window;
}  // namespace platform

// A window message waiting for the main loop.
using DeferredMessage = platform::WindowMessage;

class VornAppBase : public ButtonListener, public DialogListener, public WidgetAppServices,
                    public GraphicsHost {
public:
    VornAppBase();
    ~VornAppBase() override;
    VornAppBase(const VornAppBase&) = delete;
    VornAppBase& operator=(const VornAppBase&) = delete;

    // ---- Main loop (VornAppBaseLoop.cpp) ----
    virtual bool ProcessTimedStep(bool allowSleep);
    virtual void UpdateFrame();
    virtual bool ProcessUpdate();
    virtual void UpdateFrameFraction(float fraction);

    virtual void CreateMainWindow();
    virtual void UpdateCursor();
    virtual void ApplyImageDeferredFlags();
    virtual void DeleteImageNativeCaches();
    virtual void DeleteImageCachesAndTextures();
    virtual void OnLoadingFinished() {}
    virtual audio::MusicInterface* CreateMusicInterface();
    virtual void PostInit() {}
    virtual void PreShutdown() {}
    virtual void PostMainLoop() {}
    virtual void LoadingThreadBody() {}
    // On the main thread, at the update that starts a load, just before its thread runs.
    virtual void OnLoadingThreadStarting() {}
    virtual void WriteSettings();
    virtual void ReadSettings();
    virtual Dialog* CreateDialogObject(int32_t id, bool modal, const AppString& header,
                                       const AppString& lines, const AppString& footer,
                                       int32_t buttonMode);
    virtual void PreWindowInit() {}
    virtual void EnterSystemBox();
    virtual void LeaveSystemBox();
    virtual int32_t ShowMessageBox(const AppString& text, const AppString& caption, uint32_t flags);
    virtual int32_t ShowMessageBoxAnsi(const std::string& text, const std::string& caption, uint32_t flags);
    virtual void ShowFatalError(const AppString& text);
    void ShowFatalErrorAnsi(const std::string& text) override;
    virtual void LogScreenSaverError(const std::string& text);
    virtual void QueueWidgetDelete(Widget* widget);
    virtual void OnUrlOpenFailed(const std::string& url);
    virtual void OnUrlOpened(const std::string& url);
    virtual bool OpenUrl(const std::string& url, bool quitAfter);
    virtual std::string GetProductVersion(const std::string& path);
    virtual void HideApplication();
    virtual std::string GetCrashInfo();
    // Extra fields of the crash upload, by name.
    virtual void AddCrashReportFields(std::map<std::string, std::string>& /*fields*/) {}
    virtual void Shutdown();
    virtual void ParseCommandLine();
    virtual void ParseCommandLineArgs(const std::string& text);
    virtual void ApplyCommandLineOption(const std::string& name, const std::string& value);
    virtual void HandleNotifyMessage(uint32_t wParam, int32_t lParam);
    virtual void OnAlreadyRunning();
    virtual void Start();
    virtual void Init();
    // Init's sound step: unless a derived class made one already, the effects manager, silent
    // when mNoSound.
    void MakeSoundManager();
    virtual void PreDisplayInit() {}
    virtual void PostDisplayInit() {}
    virtual bool OverrideChangeDirectory(const std::string& /*folder*/) { return false; }
    virtual void PlaySamplePanned(int32_t soundId, int32_t pan);
    virtual void PlaySample(int32_t soundId);
    virtual double GetMasterVolume();
    virtual double GetMusicVolume() { return mMusicVolume; }
    virtual double GetSfxVolume() { return mSfxVolume; }
    virtual bool IsMuted() { return mMuteCount > 0; }
    virtual void SetMasterVolume(double volume);
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    virtual void SetSongMaxVolume(int32_t songId, double volume);
    virtual double GetLoadingThreadProgress();
    // A new surface image of the file's pixels on the display, or null.
    virtual DDImage* GetImage(const std::string& fileName, bool flag);
    // GetImage(fileName, true) kept in palette form when the picture has at most 256 colours
    // (what the game's picture loaders ask for next): the picture is not first copied whole.
    DDImage* GetImageAsPalette(const std::string& fileName);
    // The shared image of (name, variant), counted by the returned handle; isNew (when given)
    // tells whether this request made the entry. A name starting with '!' gets an empty image
    // for the caller to fill.
    SharedImageHandle GetSharedImage(const std::string& name, const std::string& variant,
                                     bool* isNew) override;
    virtual void ChangeScreenMode(bool windowed, bool want3D, bool force);
    virtual void SetWindowed(bool windowed);
    virtual void ReapplyScreenMode();
    virtual void SetVideoMemoryScreenImage(bool flag);
    virtual Dialog* OpenDialog(int32_t id, bool modal, const AppString& header, const AppString& lines,
                               const AppString& footer, int32_t buttonMode);
    virtual Dialog* GetDialog(int32_t id);
    virtual void AddDialog(Dialog* dialog);
    virtual void AddDialogWithId(int32_t id, Dialog* dialog);
    virtual void CloseDialog(Dialog* dialog);
    void CloseDialogById(int32_t id) override;
    virtual bool RemoveDialog(int32_t id, bool removeWidget, bool deleteWidget);
    virtual int32_t CountDialogs() { return static_cast<int32_t>(mDialogs.size()); }
    virtual void ModalOpen() {}
    virtual void ModalClose() {}
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    virtual bool IsSysCharHandled(uint32_t character);
    // Developer keys (VornAppBaseDeveloperKeys.cpp); false: the key goes on to the widgets.
    virtual bool DebugKeyDown(int32_t key);
    virtual bool KeyDownHook(int32_t /*key*/, bool /*ctrl*/, bool /*alt*/) { return false; }
    virtual void OnCloseRequest() {}
    void On3DTestFinished() override {}
    virtual std::string GetCrashReportDemoFile() { return std::string(); }
    virtual bool UnusedBoolHook(int32_t, int32_t) { return false; }
    virtual bool DrawIfDirty();
    virtual void Redraw(const IntRect* rect);
    virtual void PreInit() {}
    virtual void MainLoop();
    // One step; updated (may be null) tells whether an update ran.
    virtual bool RunLoopStep(bool* updated);
    bool RunLoopStep() override { return RunLoopStep(nullptr); }
    virtual bool RunUntilUpdate();
    virtual bool AllowRestore() { return !mWindowDisabled; }

    // ---- Dialog button events (DialogListener) ----
    void DialogButtonPress(int32_t dialogId, int32_t buttonId) override;
    void DialogButtonRelease(int32_t dialogId, int32_t buttonId) override;

    // ---- Start-up and shut-down (VornAppBase.cpp) ----
    int InitDisplay();
    void StartLoadingThread();
    void StartCursorThread();
    void WaitForLoadingThread();
    void RestoreScreenResolution();
    // The calling thread is the main thread (or none has been set yet).
    bool OnMainThread() const;
    // Ends the process after restoring the desktop: our threads are stopped, output is
    // flushed, and the process leaves without static destruction, so no destructor runs
    // under a thread that is still working.
    [[noreturn]] void ExitProgram(int code);

    // ---- Loop helpers (VornAppBaseLoop.cpp) ----
    void DeleteQueuedWidgets();
    void AccumulateElapsedTime();
    void ResetUpdateTimer();
    void UpdateScreenSaverIdle(uint32_t now);
    // ---- Developer overlays, reports and dumps (VornAppBaseDeveloperKeys.cpp) ----
    void DrawFpsOverlay();
    void DrawMouseCoordsOverlay(int32_t x, int32_t y);
    void DrawDemoTimeOverlay();
    void ShowMemoryReport();
    void TakeScreenshot();
    void DumpImages();
    // The draw pass's two overlay steps: render the overlays, then put them on the screen.
    void PrepareDeveloperOverlays();
    void DrawDeveloperOverlays();
    bool mShowOverlay = false;
    int32_t mOverlayMode = 0;  // 0 frames per second, 1 mouse position
    std::unique_ptr<MemoryImage> mOverlayImage;   // shared by the two overlays
    std::unique_ptr<MemoryImage> mDemoTimeImage;
    int32_t mOverlayFrameCount = 0;
    int32_t mOverlayFps = 0;
    bool mOverlayRestart = false;
    uint32_t mLastDemoTimeDraw = 0;


    // ---- Demo recording and playback (VornAppBaseDemo.cpp) ----
    // Executes every recorded command due at the current update.
    virtual void RunDemoPlayback();
    // Recording: the update delta of the command about to be written.
    void WriteDemoStepDelta();
    // Playback: reads the next header when one is pending; true when it is due now.
    bool ReadDemoStepDelta();
    // Recording stores the buffer's bytes; playback replaces them with the recorded ones.
    void SyncDemoBuffer(Buffer& buffer);
    void SyncDemoString(std::string& value) override;
    void DemoSyncBool(bool& value) override;
    bool ReadDemoFile(std::string& error);
    void WriteDemoFile();
    // Playback whose stream ran out before the recording's end: a message, then the end.
    void EndDamagedDemoPlayback();
    int32_t ShowJumpToTimeDialog();
    int32_t ShowMarkerListDialog();
    // The crash path: closes and saves the demo being recorded (command 31 last) and ends
    // recording and playback. Async-signal-safe: uses only what BeginDemo prepared.
    void SaveDemoOnCrash();
    // The crash reporter's hook around SaveDemoOnCrash: saves and names the file saved.
    static bool SaveDemoFromCrashHandler(void* context, char* savedPath, size_t capacity);
    // Recording, and no crash has stopped it.
    bool IsRecordingDemo() const { return mRecordingDemo && !mDemo.Crashed(); }
    // Start of a run: reads the demo to play (a failure ends the program) or prepares the
    // crash path of the one recorded, and hooks the HTTP transfer to the demo.
    void BeginDemo();
    // Playback: the display mode recorded at the first display initialisation.
    void ReadDemoDisplayMode();
    // Recording: the commands of one deferred message.
    void RecordDemoMessage(const DeferredMessage& message);
    void RecordDemoCommand(int32_t id);

    // ---- Window procedure and deferred input (VornAppBaseInput.cpp) ----
    // The window procedure: every message of the event pump and of the single-instance
    // listener comes through here. Returns the message's result.
    int32_t AppWindowProc(const platform::WindowMessage& message);
    bool HandleQueuedMessages();
    // A close request for the program: WM_CLOSE to the main window, to a main window that a
    // screen-mode change replaced since, to no window or to the invisible window.
    bool IsProgramCloseRequest(const DeferredMessage& message) const;
    void UpdateActiveState();
    void ClearKeyStates();
    // Takes every waiting system message (and a single-instance notification) through the
    // window procedure, stopping early when shut-down begins.
    void PumpSystemMessages();

    // ---- Settings, string table, command line (VornAppBaseSettings.cpp) ----
    bool RegistryWrite(const std::string& name, uint32_t type, const void* data, uint32_t size);
    bool RegistryWriteString(const std::string& name, const std::string& text);
    bool RegistryWriteInteger(const std::string& name, int32_t value);
    bool RegistryWriteBoolean(const std::string& name, bool flag);
    bool RegistryRead(const std::string& name, uint32_t& type, void* data, uint32_t& size);
    // The settings store itself, outside demos (the display's machine settings).
    bool ReadMachineSetting(const std::string& name, uint32_t& type, void* data, uint32_t& size) override;
    bool WriteMachineSetting(const std::string& name, uint32_t type, const void* data, uint32_t size) override;
    bool RegistryReadInteger(const std::string& name, int32_t& value);
    bool RegistryReadBoolean(const std::string& name, bool& flag);
    void RegistryEraseValue(const AppString& name);
    AppString GetString(const std::string& key, const AppString& defaultText) const;
    void SetString(const std::string& key, const AppString& text);

    // ---- Services (VornAppBaseServices.cpp) ----
    void SetCursor(int32_t number) override;
    void EnableCustomCursors(bool enable);
    void Set3DAcceleration(bool on, bool reinitialise);
    bool Is3DAccelerated() const override;
    bool Is3DAccelerationSupported() const;
    bool Is3DAccelerationRecommended() const;
    void RecordDisplayMode();
    void AddMemoryImage(MemoryImage* image) override;
    void RemoveMemoryImage(MemoryImage* image) override;
    void RemoveImageTexture(MemoryImage* image) override;
    // ---- The display's view of the application (GraphicsHost) ----
    DisplayConfig GetDisplayConfig() const override;
    DDInterface* GetDisplay() const override { return mDDInterface; }
    bool IsWindowMinimised() const override { return mWindowMinimised; }
    bool IsPopupShown() const override { return mPopupShown; }
    void SetDisplayRect(const IntRect& rect) override { mDisplayRect = rect; }
    void NoteRefreshUnreliable() override { mRefreshUnreliable = true; }
    bool HasSettings() const override { return !mRegistryKey.empty(); }
    bool IsPlayingDemo() const override { return mPlayingDemo; }
    void RequestSharedImagePurge() override { mPurgeSharedImages = true; }
    void DeleteUnusedSharedImages();
    // The display's lock (recursive), which also guards the memory-image set and the shared
    // images; the application's own until there is a display.
    CriticalSection& DisplayLock();
    void LoadResourceManifest(const std::string& fileName);
    void ShowResourceError(bool exit);
    static uint32_t HSLToRGB(int32_t hue, int32_t saturation, int32_t lightness);

    // ---- What the widget toolkit asks of the application ----
    DialogListener* GetDialogListener() override { return this; }
    Font* CreateSysFont(const std::string& faceName, int32_t pointSize, int32_t charSet) override;
    bool LockScreenSurface(Image* screen) override;
    void UnlockScreenSurface(Image* screen) override;

    // ---- Set-up for tests and embedding ----
    // The clock of the loop and of every time the application takes; must outlive it.
    void SetClock(platform::Clock* clock);
    platform::Clock& GetClock() const { return *mClock; }
    // The settings store (by default the file of registryKey, opened on first use).
    void SetSettingsStore(std::unique_ptr<platform::SettingsStore> store);
    // The process command line without the program name (ParseCommandLine reads it).
    static void SetProcessCommandLine(const std::string& arguments);
    // The main window's message identity (0 while there is none).
    uint32_t MainWindowId() const;
    uint32_t InvisibleWindowId() const { return kInvisibleWindowId; }
    platform::Window* GetMainWindow() const { return mMainWindow.get(); }
    // Where the display shows its frames: the main window's presenter, or a headless one when
    // the application runs without an event system.
    platform::DisplayPresenter* GetPresenter() const { return mPresenter.get(); }
    static constexpr uint32_t kInvisibleWindowId = 0xFFFFFFFFu;
    static constexpr uint32_t kFrameTimerId = 100;
    // The display's result when 3D was on and the renderer could not start (it has no name).
    static constexpr int kDisplay3DInitFailed = 7;

    // ---- Fields of start-up, ownership and shut-down ----
    uint32_t mRandomSeed = 0;
    std::string mCaptionPrefix;
    std::string mPublisherFolder;
    std::string mProductName = "Product";
    AppString mTitle = u"VornApp";
    std::string mRegistryKey;
    std::string mProgramFolder;
    std::string mProductVersion;
    int32_t mPreferredX = -1, mPreferredY = -1;
    int32_t mWidth = 640, mHeight = 480;
    int32_t mColorDepth = 32;
    double mMusicVolume = 0.85, mSfxVolume = 0.85;
    bool mNoSound = false;
    bool mUseFmod = false;
    bool mCommandLineParsed = false;
    bool mSingleInstance = true;
    uint32_t mNotifyMessage = 0;
    WidgetManager* mWidgetManager = nullptr;
    std::map<int32_t, Dialog*> mDialogs;
    std::list<Dialog*> mDialogList;
    uint32_t mMainThreadId = 0;
    bool mHidden = false;
    std::atomic<bool> mShutdown{false};
    bool mExitLoops = false;
    bool mWindowed = true;
    bool mWindowStyleWindowed = true;
    bool mChangeDisplayMode = false;
    bool mForcedFullScreen = false;
    bool mFullScreenFailed = false;
    bool mInitialized = false;
    uint32_t mConstructTick = 0;
    bool mScreenSaverMode = false;
    bool mWaitForVerticalBlank = true;
    bool mIsTabletPC = false;
    DDInterface* mDDInterface = nullptr;
    bool mWant3D = false;
    audio::MusicInterface* mMusicInterface = nullptr;
    bool mSettingsRead = false;
    audio::SoundManager* mSoundManager = nullptr;
    std::unique_ptr<platform::Cursor> mHandCursor, mDragCursor;
    bool mInMainLoop = false;
    bool mAutoStartLoadingThread = true;
    std::atomic<bool> mLoadingThreadStarted{false};
    std::atomic<bool> mLoadingThreadDone{false};
    bool mLoadingHandedOver = false;
    bool mMainThreadBoosted = false;
    std::atomic<bool> mShutdownRequested{false};
    std::atomic<bool> mCursorThreadRunning{false};
    bool mDeveloperMode = false;
    bool mAllowMaximize = false;
    bool mSwitched3DOn = false;
    bool mAuto3D = false;
    bool mChoice3DKnown = false;
    int32_t mMinVideoMemory = 6, mRecommendedVideoMemory = 14;
    bool mAllowWidescreen = false;
    bool mAspectCorrection = false;
    Ratio mAspectRatio{4, 3};
    IntRect mDisplayRect;
    ResourceManager* mResourceManager = nullptr;
    std::atomic<int32_t> mLoadingDoneCount{0};
    std::atomic<int32_t> mLoadingExpectedCount{0};

    // ---- Main loop and timing ----
    int32_t mLoopState = 0;
    int32_t mLoopDepth = 0;
    int32_t mFrameTime = 10;
    double mSpeedFactor = 1.0;
    double mTimeAccumulator = 0;
    uint32_t mLastTime = 0;
    double mFractionAccumulator = 0;
    int32_t mUpdatesWithoutDraw = 0;
    bool mUpdatedSinceDraw = true;
    bool mDrawSkipped = false;
    bool mDrawing = false;
    bool mForceRedraw = false;
    int32_t mUpdateCount = 0;
    int32_t mChangedUpdateCount = 0;
    std::atomic<int32_t> mDrawCount{0};
    int32_t mRedrawCount = 0;
    int32_t mSleepCount = 0;
    int32_t mDrawTime = 0;
    int32_t mScreenPresentTime = 0;
    uint32_t mLastDrawTime = 0;
    std::atomic<uint32_t> mLastScreenDrawTime{0};
    uint32_t mLastDisplayResetTime = 0;
    bool mRefreshPaced = false;
    bool mRefreshUnreliable = false;
    int32_t mRefreshRate = 100;
    bool mWaitForVSync = false;
    bool mVSyncInWindow = true;
    int32_t mStrikeCount = 0;
    uint32_t mBatchStartTime = 0, mBatchUpdates = 0;
    int32_t mSingleStepMode = 0;
    std::list<std::pair<int32_t, Widget*>> mDeleteQueue;
    bool mDemoPaused = false;
    int32_t mFastForwardTo = 0;
    bool mFastForward = false;
    bool mFastForwardDrawNow = false;
    bool mDemoMuted = false;
    // Main-loop state, kept per application object rather than process-wide.
    bool mIdlePaused = false;
    bool mSurfacesLost = false;
    uint32_t mLastIdleCheck = 0;
    uint32_t mLastRecoveryAttempt = 0;
    uint32_t mLastFastForwardDraw = 0;

    // ---- Window procedure and deferred input ----
    std::deque<DeferredMessage> mDeferredMessages;
    // Ids of the main windows that screen-mode changes replaced.
    std::vector<uint32_t> mReplacedWindowIds;
    bool mHasFocus = true;
    bool mMinimised = false;
    bool mWindowMinimised = false;
    bool mActive = true;
    bool mAutoMuteOnFocusLoss = true;
    bool mWindowDisabled = false;
    bool mPopupShown = false;
    bool mAllowMonitorPowerOff = true;
    bool mCtrlDown = false, mAltDown = false;
    bool mMouseInWindow = false;
    bool mWindowClosing = false;
    uint32_t mLastTimerTick = 0;
    uint32_t mTimerRunSince = 0;
    uint32_t mLastInputTime = 0;
    double mDemoSavedMusicVolume = 0, mDemoSavedSfxVolume = 0;
    int32_t mDemoEndUpdate = 0;

    // ---- Settings ----
    std::map<std::string, AppString> mStringTable;
    bool mLastRunEndedCleanly = true;
    int32_t mMuteCount = 0, mAutoMuteCount = 0;
    bool mCustomCursorsEnabled = false;
    std::string mDemoBaseName = "vornapp";
    std::string mDemoFileName = "vornapp.dmo";
    bool mPlayingDemo = false, mRecordingDemo = false;

    // ---- Demo ----
    DemoStream mDemo;
    std::unique_ptr<DemoHttpHook> mDemoHttpHook;
    // While a dialog the application runs itself is up (a playback dialog, a message the
    // system could not show), live input goes to its own manager.
    WidgetManager* mOwnDialogManager = nullptr;

    // ---- Services ----
    int32_t mCursorNumber = 0;
    std::array<Image*, 13> mCursorImages{};
    bool mOpeningUrl = false, mQuitAfterUrl = false;
    std::string mOpeningUrlText;
    uint32_t mUrlOpenStart = 0;
    std::set<MemoryImage*> mMemoryImageSet;
    // Shared images by (upper-cased name, variant); records and their images are owned here.
    std::map<std::pair<std::string, std::string>, SharedImage*> mSharedImages;
    // A shared image lost its last handle; set on the loading and main threads.
    std::atomic<bool> mPurgeSharedImages{false};
    bool mVideoMemoryScreen = false;

protected:
    // Makes the windows' event source and the main window (CreateMainWindow's platform part).
    void OpenMainWindow(bool windowedStyle);
    void CursorThreadProc();
    void WakeCursorThread();
    void LoadingThreadEntry();
    void StopThreads();
    void ReapplyVolumes();
    void DispatchMouseMessage(const DeferredMessage& message);
    void HandleTimerMessage(const DeferredMessage& message);
    void ApplyWindowedPosition();
    void ShowSystemCursorFor(int32_t number);
    void ExecuteDemoCommand(bool isShort, int32_t id);
    // ---- Dialogs the application runs itself (VornAppBaseOwnDialogs.cpp) ----
    // Runs the dialog in a manager of its own, centred at the given width, until it has a
    // result, a close request waits or the program ends; over the program's frame, or alone
    // on black. Pumps the window's messages itself; no update runs meanwhile.
    int32_t RunOwnDialog(Dialog* dialog, int32_t width, int32_t minHeight, bool overProgram);
    bool HandleOwnDialogInput(const DeferredMessage& message);
    // A box's text as a dialog in the window, for when the system's box could not be shown:
    // returns the box's answer, or 0 when the window cannot show it either (no window or
    // display yet, another thread, a button set without a dialog form).
    int32_t ShowMessageInWindow(const AppString& text, const AppString& caption, uint32_t flags);
    // What a box asked for on another thread does: its text goes to the debug output; 0.
    int32_t ShowNoBoxOffMainThread(const std::string& caption, const std::string& text);
    platform::SettingsStore& SettingsStoreForKey();

    platform::Clock* mClock;
    std::unique_ptr<platform::EventPump> mEventPump;
    std::unique_ptr<platform::Window> mMainWindow;
    std::unique_ptr<platform::DisplayPresenter> mPresenter;  // shows the display in mMainWindow
    std::unique_ptr<AppResourceHost> mResourceHost;
    std::unique_ptr<platform::SingleInstance> mInstanceLock;
    std::unique_ptr<platform::SettingsStore> mSettingsStore;
    std::string mSettingsStoreKey;
    std::array<std::unique_ptr<platform::Cursor>, 11> mSystemCursors;
    const platform::Cursor* mShownCursor = nullptr;
    bool mSystemCursorHidden = false;
    platform::Thread mCursorThread;
    // The cursor thread's sleep between polls, which the end of the program cuts short.
    std::mutex mCursorSleepLock;
    std::condition_variable mCursorWake;
    platform::Thread mLoadingThread;
    bool mScreenSaverLogStarted = false;
    std::string mScreenSaverLog;
    int32_t mScreenSaverMoveCount = 0;

private:
    CriticalSection mOwnLock;  // the display lock until there is a display
};

// The one application object of the process; null while there is none.
extern VornAppBase* gVornApp;

// Copies text to the system clipboard (nothing while a demo plays).
void CopyToClipboard(VornAppBase* app, const std::string& text);
// A new surface image on the application's display holding the image's rect (or all of it),
// with the image's attributes.
DDImage* CopyImageRect(VornAppBase* app, Image* image, const IntRect& rect);
DDImage* CopyImage(VornAppBase* app, Image* image);
