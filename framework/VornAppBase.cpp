// The application object: construction, start-up, the threads, the main window and display,
// shut-down and tear-down.
#include "framework/VornAppBase.h"
#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstdlib>

#include "base/Format.h"
#include "base/PathUtils.h"
#include "base/Random.h"
#include "base/StringConvert.h"
#include "base/SystemUtils.h"
#include "devices/display/DirectDraw.h"
#include "files/PakFile.h"
#include "files/PakInterface.h"
#include "framework/AppAudioBackends.h"
#include "framework/AppCursorMasks.h"
#include "framework/AppResourceHost.h"
#include "framework/CrashReporter.h"
#include "framework/DemoHttpHook.h"
#include "framework/audio/MusicInterface.h"
#include "framework/audio/SoundManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/d3d/D3DInterface.h"
#include "graphics/d3d/D3DTester.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/memory/SharedImage.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/DebugOutput.h"
#include "platform/DisplayMode.h"
#include "platform/DisplayPresenter.h"
#include "platform/EventPump.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/PresenterWindow.h"
#include "platform/ReplaceFile.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"
#include "platform/SystemFacts.h"
#include "platform/UserFolders.h"
#include "platform/Window.h"

VornAppBase* gVornApp = nullptr;

namespace {

// A name that already carries a drive or a root keeps its folder.
bool IsRootedName(const std::string& name) {
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
    // A drive letter counts without a slash after it: C:demo.dmo is rooted, vornapp.dmo is not.
    return (name.size() >= 2 && name[1] == ':') || (name.size() >= 3 && name[2] == '\\');
}

}  // namespace

// The global pointers are set before the managers are made, so code reached from the rest of the
// constructor can already find the application. The initialiser sets the clock first because the
// tick readings below need it.
VornAppBase::VornAppBase() : mClock(&platform::GetSystemClock()) {
    gVornApp = this;
    gWidgetAppServices = this;
    gGraphicsHost = this;
    SetCrashApplication(this);
    // Every image format the program reads is available from the start.
    ImageLib::LoadJ2KLibrary();
    // The program's version is a build constant; there is no version resource to read.
    mProductVersion = platform::ProgramVersion();
    mProgramFolder = platform::ProgramFolder();
    mConstructTick = mClock->GetTickCount();
    mLastDrawTime = mClock->GetTickCount();
    mLastScreenDrawTime = mClock->GetTickCount();
    mStringTable = {
        {"DIALOG_BUTTON_OK", u"OK"},
        {"DIALOG_BUTTON_CANCEL", u"CANCEL"},
        {"UPDATE_CHECK_TITLE", u"Update Check"},
        {"UPDATE_CHECK_BODY", u"Checking if there are any updates available for this product ..."},
        {"UP_TO_DATE_TITLE", u"Up to Date"},
        {"UP_TO_DATE_BODY", u"There are no updates available for this product at this time."},
        {"NEW_VERSION_TITLE", u"New Version"},
        {"NEW_VERSION_BODY",
         u"There is an update available for this product.  Would you like to visit the web site to download it?"},
    };
    mWidgetManager = new WidgetManager(this);
    mResourceHost = std::make_unique<AppResourceHost>(this);
    mResourceManager = new ResourceManager(mResourceHost.get());
}

// Tears down from the users to what they use: the threads' shut-down work first, then dialogs and
// widgets, resources, images, the display, sound, and at last the window and the event pump. The
// questions about 3D come early because they still need the display object and the string table.
VornAppBase::~VornAppBase() {
    // A crash from here on reports no fields of a half-destroyed object.
    if (GetCrashApplication() == this) SetCrashApplication(nullptr);
    if (mRecordingDemo) SetSaveDemoOnCrash(nullptr, nullptr);
    // The derived parts are already gone here, so this runs the base version on purpose. It
    // returns at once when the program has shut down before.
    VornAppBase::Shutdown();

    // Hardware-acceleration confirmation.
    bool confirmationDone = false;
    // The question appears only when 3D was switched on in this session, no choice is stored, the
    // hardware is not recommended for 3D and 3D is still on. Yes stores the choice; No turns 3D
    // off and stores nothing, so the next start again finds no choice. With a choice already
    // stored, the present state is written without asking.
    if (mSwitched3DOn && mDDInterface != nullptr) {
        int32_t stored = 0;
        const bool present = RegistryReadInteger("Is3D", stored);
        bool store = true;
        if (!present && !Is3DAccelerationRecommended() && Is3DAccelerated()) {
            confirmationDone = true;  // asked
            const AppString text = GetString(
                "HARDWARE_ACCEL_SWITCHED_ON",
                u"Hardware Acceleration was switched on during this session.\r\nIf this resulted in slower "
                u"performance, it should be switched off.\r\nWould you like to keep Hardware Acceleration "
                u"switched on?");
            const AppString caption = StringToAppString(mCaptionPrefix) + u" " +
                                      GetString("HARDWARE_ACCEL_CONFIRMATION", u"Hardware Acceleration Confirmation");
            const int32_t answer = platform::ShowMessageBox(text, caption, platform::MB_YESNO | platform::MB_ICONQUESTION);
            mDDInterface->mIs3D = answer == platform::IDYES;
            store = answer == platform::IDYES;
        } else if (!present && !Is3DAccelerationRecommended()) {
            store = false;  // 3D is off again: nothing to confirm
        }
        if (store) RegistryWriteBoolean("Is3D", mDDInterface->mIs3D);
    }
    // A frame could not select its render target, and no later frame could.
    if (!confirmationDone && mDDInterface != nullptr && gD3D.renderTargetFailed && !mScreenSaverMode) {
        // confirmationDone keeps this from following the question above, so one exit asks at most
        // once.
        const AppString text = GetString(
            "HARDWARE_ACCEL_NOT_WORKING",
            u"Hardware Acceleration may not have been working correctly during this session.\r\nIf you "
            u"noticed graphics problems, you may want to turn off Hardware Acceleration.\r\nWould you like "
            u"to keep Hardware Acceleration switched on?");
        const AppString caption = StringToAppString(mCaptionPrefix) + u" " +
                                  GetString("HARDWARE_ACCEL_CONFIRMATION", u"Hardware Acceleration Confirmation");
        // Only a No is written; any other reply leaves the stored choice as it is.
        if (platform::ShowMessageBox(text, caption, platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDNO)
            RegistryWriteBoolean("Is3D", false);
    }

    WriteDemoFile();
    // The HTTP transfer is not owned here, so it has to drop its pointer before mDemoHttpHook is
    // destroyed with the other members.
    if (mDemoHttpHook) GetGlobalHTTPTransfer().SetDemoHook(nullptr);

    // Each dialog leaves the widget manager before it is deleted, so the manager holds no pointer
    // to a freed widget. Deletion goes through mDialogList; mDialogs is merely cleared.
    for (Dialog* dialog : mDialogList) {
        mWidgetManager->RemoveWidget(dialog);
        delete dialog;
    }
    mDialogList.clear();
    mDialogs.clear();
    for (auto& entry : mDeleteQueue) delete entry.second;
    mDeleteQueue.clear();

    delete mWidgetManager;
    mWidgetManager = nullptr;
    delete mResourceManager;
    mResourceManager = nullptr;
    mOverlayImage.reset();
    mDemoTimeImage.reset();
    {
        // The guard may hold the display's own lock, so this block has to end before mDDInterface
        // is deleted below. The image goes before its record because the record holds the only
        // pointer used to reach it.
        CritSectGuard guard(DisplayLock());
        for (auto& entry : mSharedImages) {
            delete entry.second->mImage;
            delete entry.second;
        }
        mSharedImages.clear();
    }
    delete mDDInterface;
    mDDInterface = nullptr;
    delete mMusicInterface;
    mMusicInterface = nullptr;
    delete mSoundManager;
    mSoundManager = nullptr;

    // The presenter was made from a reference to the window, so it goes first.
    mPresenter.reset();
    mMainWindow.reset();
    WaitForLoadingThread();
    mLoadingThread.Join();
    mCursorThread.Join();
    mHandCursor.reset();
    mDragCursor.reset();
    for (auto& cursor : mSystemCursors) cursor.reset();
    mEventPump.reset();
    // Each global is cleared only while it still points here, so another object registered since
    // then keeps its place.
    if (gVornApp == this) gVornApp = nullptr;
    if (gWidgetAppServices == this) gWidgetAppServices = nullptr;
    if (gGraphicsHost == this) gGraphicsHost = nullptr;
    ImageLib::FreeJ2KLibrary();
    // The instance lock goes after the rest of the teardown, so another start still finds this one
    // running until then.
    mInstanceLock.reset();
}


// Null brings back the system clock. The stored times are read again because ticks of two
// different clocks cannot be compared.
void VornAppBase::SetClock(platform::Clock* clock) {
    mClock = clock != nullptr ? clock : &platform::GetSystemClock();
    mLastDrawTime = mClock->GetTickCount();
    mLastScreenDrawTime = mClock->GetTickCount();
    mConstructTick = mClock->GetTickCount();
}

uint32_t VornAppBase::MainWindowId() const { return mMainWindow ? mMainWindow->Id() : 0; }

void VornAppBase::MakeSoundManager() {
    // Without sound the manager still exists, silent, so that the sounds of the manifest load.
    if (mSoundManager == nullptr) mSoundManager = CreateAppSoundManager(mProductName, mNoSound);
}

// Must run on the main thread: the id recorded here decides later whether Shutdown does its work
// and whether StopThreads may join. Settings are read before the command line, so an option that
// sets the same field has the last word.
void VornAppBase::Init() {
    mMainThreadId = platform::CurrentThreadId();
    if (mShutdown) return;

    PreInit();
    ReadSettings();

    // Files of the application go to the user's data folder for the product.
    std::string dataFolder;
    // With a publisher folder the product gets a subfolder inside it; otherwise the product has a
    // data folder of its own. If either part comes back empty, dataFolder stays empty, and the
    // demo name and the clean-up of the data folder are left alone.
    if (mPublisherFolder.empty()) {
        dataFolder = platform::UserDataFolder(mProductName);
    } else {
        const std::string publisher = platform::UserDataFolder(mPublisherFolder);
        const std::string product = platform::SafeFileName(mProductName);
        if (!publisher.empty() && !product.empty()) dataFolder = publisher + "/" + product;
    }
    if (!dataFolder.empty()) {
        SetAppDataFolder(dataFolder + "/");
        // The default vornapp.dmo lands in the data folder this way, while a name with its own
        // drive or root is kept.
        if (!IsRootedName(mDemoFileName)) mDemoFileName = GetAppDataFolder() + mDemoFileName;
    }

    if (!mCommandLineParsed) ParseCommandLine();
    // Has to come before the instance check below: with the flag off, OnAlreadyRunning returns and
    // a screen saver starts beside a running copy.
    if (mScreenSaverMode) mSingleInstance = false;

    // An override that returns true has dealt with the folder itself. The step comes before the
    // relative paths below, "." and main.pak, which depend on the working folder.
    if (!OverrideChangeDirectory(mProgramFolder)) platform::SetWorkingFolder(mProgramFolder);

    // Temporaries that writers killed in an earlier run left in the program's own folders.
    if (!dataFolder.empty()) {
        platform::RemoveStaleTemporaries(dataFolder);
        platform::RemoveStaleTemporaries(dataFolder + "/_screenshots");
    }
    platform::RemoveStaleTemporaries(".", "crash.txt.");

    // The archive beside the program goes on the process's own interface; calling it here is
    // also what links that interface into every program. A missing archive is no error.
    MountPakArchive("main.pak");

    mNotifyMessage = platform::RegisterWindowMessage(mProductName + "Notify");
    mInstanceLock = std::make_unique<platform::SingleInstance>(mProductName);
    if (mInstanceLock->GetRole() == platform::SingleInstance::Role::AlreadyRunning) OnAlreadyRunning();

    mRandomSeed = mClock->GetTickCount();
    SRand(mRandomSeed);
    BeginDemo();
    std::srand(mClock->GetTickCount());

    std::string error;
    mEventPump = platform::CreateEventPump(&error);
    if (!mEventPump) {
        ShowFatalError(GetString("FAILED_INIT_DIRECTDRAW", u"Failed to initialize DirectDraw: ") +
                       StringToAppString(error));
        // ExitProgram does not return, so the code below can count on having a pump.
        ExitProgram(1);
    }

    const CursorMasks& hand = HandCursorMasks();
    mHandCursor = platform::CreateMaskCursor(hand.andMask.data(), hand.xorMask.data(), 32, 32, hand.hotX, hand.hotY);
    const CursorMasks& drag = DragCursorMasks();
    mDragCursor = platform::CreateMaskCursor(drag.andMask.data(), drag.xorMask.data(), 32, 32, drag.hotX, drag.hotY);

    PreWindowInit();
    // A first size from the requested width and height; InitDisplay sets it again from what the
    // display really gave.
    mWidgetManager->Resize(IntRect(0, 0, mWidth, mHeight), IntRect(0, 0, mWidth, mHeight));

    if (mWindowed && !mChangeDisplayMode) {
        const platform::ScreenRect work = platform::GetWorkArea();
        // A window that would fill the work area in either direction goes full screen instead.
        // With a work area of 1024 by 740, a height of 768 is enough to trigger it. A width of 0
        // means the work area is unknown, and the choice stands.
        if (work.width > 0 && (mWidth >= work.width || mHeight >= work.height)) {
            mWindowed = false;
            mForcedFullScreen = true;
        }
    }

    if (mChangeDisplayMode) {
        platform::DisplayMode current;
        platform::GetDesktopDisplayMode(current);
        // No change is asked for when the desktop already has the size and a depth of 16 or 32
        // bits. Otherwise such a depth is kept, and another one is replaced: a 24-bit desktop gets
        // a request for 16.
        if (current.width != mWidth || current.height != mHeight ||
            (current.bitsPerPixel != 16 && current.bitsPerPixel != 32)) {
            platform::DisplayMode wanted = current;
            wanted.width = mWidth;
            wanted.height = mHeight;
            if (current.bitsPerPixel != 16 && current.bitsPerPixel != 32) wanted.bitsPerPixel = 16;
            if (!platform::ChangeDisplayMode(wanted)) {
                // A refused change clears both flags, so outside demo playback CreateMainWindow
                // still opens in the full-screen style, at the desktop's own mode.
                mChangeDisplayMode = false;
                mWindowed = false;
            }
        }
    }

    CreateMainWindow();
    ReadDemoDisplayMode();

    MakeSoundManager();
    SetSfxVolume(mSfxVolume);
    mMusicInterface = CreateMusicInterface();
    SetMusicVolume(mMusicVolume);

    if (mScreenSaverMode) SetCursor(11);

    PostInit();
    mInitialized = true;
}

audio::MusicInterface* VornAppBase::CreateMusicInterface() {
    // The callback captures nothing and looks the application up through gVornApp when it runs. If
    // there is none by then, it shows the message and does not end the program.
    return CreateAppMusicInterface(mNoSound, mUseFmod, mProductName, [](const std::string& text, const std::string& caption) {
        platform::ShowMessageBox(text, caption, platform::MB_ICONERROR);
        if (gVornApp != nullptr) gVornApp->ExitProgram(0);
    });
}

void VornAppBase::OpenMainWindow(bool windowedStyle) {
    platform::WindowOptions options;
    options.title = AppStringToString(mTitle);
    options.width = mWidth;
    options.height = mHeight;
    options.fullScreen = !windowedStyle;
    options.visible = false;  // Start shows it
    options.maximizable = mAllowMaximize;
    if (windowedStyle) {
        // A provisional place: the frame's size is known only once the window exists, and
        // ApplyWindowedPosition then moves it while it is still hidden.
        options.x = 64;
        options.y = 64;
    }
    std::string error;
    std::unique_ptr<platform::Window> window = platform::CreateAppWindow(options, &error);
    if (!window) {
        ShowFatalError(GetString("FAILED_INIT_DIRECTDRAW", u"Failed to initialize DirectDraw: ") +
                       StringToAppString(error));
        ExitProgram(1);
    }
    {
        // The cursor thread reads both pointers under this lock, so they are replaced together; it
        // cannot see a new window with an old presenter. The slower creation of the window stays
        // outside the lock.
        CritSectGuard guard(DisplayLock());
        mMainWindow = std::move(window);
        mPresenter = platform::CreateWindowPresenter(*mMainWindow);
    }
    mWindowStyleWindowed = windowedStyle;
    if (windowedStyle) ApplyWindowedPosition();
}

void VornAppBase::ApplyWindowedPosition() {
    int left = 0, top = 0, right = 0, bottom = 0;
    mMainWindow->GetFrameSize(left, top, right, bottom);
    const int w = mWidth + left + right;
    const int h = mHeight + top + bottom;
    const platform::ScreenRect work = platform::GetWorkArea();
    const int workRight = work.x + work.width;
    const int workBottom = work.y + work.height;
    int x, y;
    // A preferred x of -1 means no position is set. For 800 by 600 with a frame of 8 at the sides
    // and bottom and 30 on top, in a 1920 by 1040 work area at 0,0, the outer size is 816 by 638,
    // so x = 1104 / 2 = 552 and y = 0.382 * 402, cut to 153.
    if (mPreferredX == -1) {
        x = work.x + (work.width - w) / 2;
        y = work.y + static_cast<int>(0.382 * (work.height - h));
    } else {
        // Keeps the frame 4 pixels inside the work area. With a right edge of 1920 and an outer
        // width of 816, a preferred x of 1500 becomes 1916 - 816 = 1100. The right and bottom
        // limits are applied last, so for a window too large for the area they win over the left
        // and top ones.
        x = std::max(mPreferredX, work.x + 4);
        y = std::max(mPreferredY, work.y + 4);
        if (x + w >= workRight - 4) x = workRight - 4 - w;
        if (y + h >= workBottom - 4) y = workBottom - 4 - h;
    }
    // x and y so far are the frame's corner; adding the left and top borders gives the corner of
    // the content, here 560,183 for the example above.
    mMainWindow->SetPosition(x + left, y + top);
}

void VornAppBase::CreateMainWindow() {
    // The screen image belongs to the display being rebuilt. Widgets get the new one only after
    // the display has started successfully.
    mWidgetManager->mScreenImage = nullptr;
    if (mMainWindow || mPresenter) {
        // Messages the old window sent may still wait; its close request is the program's.
        if (mMainWindow) mReplacedWindowIds.push_back(mMainWindow->Id());
        // The display lets go of the old window's presenter before the window goes.
        CritSectGuard guard(DisplayLock());
        if (mDDInterface != nullptr) mDDInterface->ReleaseSurfaces();
        mPresenter.reset();
        mMainWindow.reset();
    }

    // The style can differ from mWindowed: a demo plays in a window even when mWindowed is false,
    // and a changed display mode fills the screen even when it is true.
    const bool windowedStyle = mPlayingDemo || (mWindowed && !mChangeDisplayMode);
    if (mEventPump) {
        OpenMainWindow(windowedStyle);
    } else {
        // No event system (an application driven by tests): the display shows its frames to
        // a presenter without a window.
        mWindowStyleWindowed = windowedStyle;
        CritSectGuard guard(DisplayLock());
        mPresenter = std::make_unique<platform::HeadlessPresenter>(mWidth, mHeight);
    }

    // The display object is made once and reused when the window is replaced, so the stored 3D
    // choice is read only the first time. A stored choice, on or off, ends the automatic choice in
    // mAuto3D.
    if (mDDInterface == nullptr) {
        mDDInterface = new DDInterface(this);
        bool is3D = false;
        if (RegistryReadBoolean("Is3D", is3D)) {
            if (mAuto3D) {
                mAuto3D = false;
                mChoice3DKnown = true;
            }
            if (is3D) mChoice3DKnown = true;
            mDDInterface->mIs3D = is3D;
        }
    }

    // The self-test runs at most once per display: a verdict made now is a fresh one.
    const bool tested = mDDInterface->mD3DTester != nullptr;
    const int r = InitDisplay();
    // A fresh verdict outdates the choice stored before it, so that choice is erased. A tester
    // left from an earlier call does not count.
    if (!tested && mDDInterface->mD3DTester != nullptr && mDDInterface->mD3DTester->mResultFresh)
        RegistryEraseValue(u"Is3D");

    if (mWindowed && r == DDInterface::RESULT_INVALID_COLORDEPTH) {
        // Windowed mode cannot use this colour depth, so full screen is tried. If full screen had
        // failed before, neither mode is left and the program ends; without this test the two
        // modes could hand over to each other endlessly.
        if (mFullScreenFailed) {
            ShowFatalError(GetString("PLEASE_SET_COLOR_DEPTH", u"Please set your desktop color depth to 16 bit."));
            ExitProgram(1);
        }
        mForcedFullScreen = true;
        SetWindowed(false);
        return;
    }
    if (!mWindowed && (r == DDInterface::RESULT_EXCLUSIVE_FAIL || r == DDInterface::RESULT_DISPCHANGE_FAIL)) {
        mFullScreenFailed = true;
        SetWindowed(true);
    } else if (r == kDisplay3DInitFailed) {
        Set3DAcceleration(false, true);
        return;
    } else if (r != DDInterface::RESULT_OK) {
        // With 3D on, any other failure first leads to turning 3D off; only a failure without 3D
        // is fatal.
        if (Is3DAccelerated()) {
            Set3DAcceleration(false, true);
            return;
        }
        ShowFatalError(GetString("FAILED_INIT_DIRECTDRAW", u"Failed to initialize DirectDraw: ") +
                       StringToAppString(DDInterface::ResultToString(r)) + u" " +
                       StringToAppString(mDDInterface->mErrorString));
        ExitProgram(1);
    }

    // Success.
    const bool hadFocus = mHasFocus;
    mHasFocus = mMainWindow ? mMainWindow->IsActive() : true;
    mWindowMinimised = false;
    // The rebuilt window is not minimised, so the automatic mute that went with minimising is
    // undone too.
    if (mMinimised) {
        mMinimised = false;
        if (mAutoMuteOnFocusLoss) Unmute(true);
        UpdateActiveState();
    }
    if (hadFocus != mHasFocus) UpdateActiveState();
    ApplyImageDeferredFlags();
    mWidgetManager->mScreenImage = mDDInterface->GetScreenImage();
    mWidgetManager->MarkAllDirty();
    if (mEventPump) mEventPump->SetTimer(kFrameTimerId, static_cast<uint32_t>(mFrameTime));
}

// Brings the display up on the current presenter and returns its result for CreateMainWindow to
// act on. Native image caches are dropped before Init so that none made for the previous display
// is carried over.
int VornAppBase::InitDisplay() {
    PreDisplayInit();
    DeleteImageNativeCaches();
    const int r = mDDInterface->Init(mPresenter.get(), mWindowStyleWindowed);
    // Runs after a failed Init as well, before the result is looked at.
    RecordDisplayMode();
    if (r == DDInterface::RESULT_OK) {
        // Centres the display within the application's size. An 800 by 600 program on a 640 by 480
        // display gets 80,60; a display wider than the program gives a negative x, such as (640 -
        // 854) / 2 = -107.
        mDisplayRect = IntRect((mWidth - mDDInterface->mWidth) / 2, (mHeight - mDDInterface->mHeight) / 2,
                               mDDInterface->mWidth, mDDInterface->mHeight);
        mWidgetManager->Resize(mDisplayRect, mDDInterface->mPresentationRect);
        PostDisplayInit();
    }
    return r;
}

// Blocks until the main loop ends, so Init must have run before. The window is shown only here,
// after the threads have been started.
void VornAppBase::Start() {
    if (mShutdown) return;
    StartCursorThread();
    if (mAutoStartLoadingThread) StartLoadingThread();
    if (mMainWindow) {
        mMainWindow->Show();
        mMainWindow->Raise();
    }
    const uint32_t t0 = mClock->GetTickCount();
    mInMainLoop = true;
    mLastDisplayResetTime = t0;
    mLastInputTime = t0;
    mLastTimerTick = t0;

    MainLoop();

    // Takes care of widgets queued for deletion that the loop did not get to.
    DeleteQueuedWidgets();
    mInMainLoop = false;
    // Leaving the loop does not end a load, so it is waited for before PostMainLoop and the
    // writing of the settings.
    WaitForLoadingThread();

    // The unsigned difference stays right when the tick counter wraps: from 4294967290 to 10 is 16
    // ms.
    const uint32_t elapsed = mClock->GetTickCount() - t0;
    platform::DebugOutput(FormatString("Seconds       = %g\r\n", elapsed / 1000.0));
    platform::DebugOutput(FormatString("Sleep Count   = %d\r\n", mSleepCount));
    platform::DebugOutput(FormatString("Update Count  = %d\r\n", mUpdateCount));
    platform::DebugOutput(FormatString("Draw Count    = %d\r\n", mDrawCount.load()));
    platform::DebugOutput(FormatString("Draw Time     = %d\r\n", mDrawTime));
    platform::DebugOutput(FormatString("Screen Blt    = %d\r\n", mScreenPresentTime));
    // Guards the division when nothing was timed. The rate is over drawing time, not running time:
    // 300 draws in 1500 + 1500 ms give 100.
    if (mDrawTime + mScreenPresentTime > 0)
        platform::DebugOutput(
            FormatString("Avg FPS       = %d\r\n", mDrawCount.load() * 1000 / (mDrawTime + mScreenPresentTime)));

    PostMainLoop();
    WriteSettings();
}

// On another thread this merely leaves a request, because the joins and the display work below
// belong to the main thread.
void VornAppBase::Shutdown() {
    if (mMainThreadId != 0 && platform::CurrentThreadId() != mMainThreadId) {
        mShutdownRequested = true;
        return;
    }
    // The exchange lets one call through, so a second call, even from PreShutdown, does nothing.
    // The same flag ends the cursor thread's loop.
    if (mShutdown.exchange(true)) return;
    mExitLoops = true;

    PreShutdown();
    // The volumes saved for the demo come back before WriteSettings below, so that playback does
    // not alter the user's own.
    if (mPlayingDemo) {
        SetMusicVolume(mDemoSavedMusicVolume);
        SetSfxVolume(mDemoSavedSfxVolume);
    }
    // Cuts the cursor thread's sleep short. The wait after it uses the system clock, since mClock
    // may be a test's whose time does not pass by itself.
    WakeCursorThread();
    while (mCursorThreadRunning) platform::GetSystemClock().Sleep(1);
    mCursorThread.Join();
    if (mMusicInterface != nullptr) mMusicInterface->StopAllMusic();
    if (!mWindowStyleWindowed && mDDInterface != nullptr && mDDInterface->mDD) mDDInterface->mDD->RestoreDisplayMode();
    // The window is not hidden first: it goes when it is destroyed, moments later, and hiding
    // waits for the window system to confirm (a tenth of a second on X11).
    RestoreScreenResolution();
    // Settings never read are not written, or defaults would replace the stored ones.
    if (mSettingsRead) WriteSettings();
}

// With single instance on, the first copy is told and this one ends; with it off, start-up simply
// goes on.
void VornAppBase::OnAlreadyRunning() {
    if (!mSingleInstance) return;
    if (mInstanceLock) mInstanceLock->NotifyFirst();
    ExitProgram(0);
}

void VornAppBase::HandleNotifyMessage(uint32_t wParam, int32_t) {
    if (wParam != 0 || !mMainWindow) return;
    if (mMainWindow->IsMinimised()) mMainWindow->Restore();
    mMainWindow->Raise();
}

// Clearing the flag makes a second call harmless, which matters because both Shutdown and
// ExitProgram call this.
void VornAppBase::RestoreScreenResolution() {
    if (!mChangeDisplayMode) return;
    platform::RestoreDisplayMode();
    mChangeDisplayMode = false;
}

// mShutdown has to be set before this call: the sleeping thread checks it on waking and would
// otherwise go on sleeping.
void VornAppBase::WakeCursorThread() {
    { std::lock_guard<std::mutex> lock(mCursorSleepLock); }  // a thread between its check and its wait gets there first
    mCursorWake.notify_all();
}

// Joins only on the main thread, or before one is recorded. A call from the cursor thread would
// otherwise wait for itself. The loading thread is not waited for.
void VornAppBase::StopThreads() {
    mShutdown = true;
    WakeCursorThread();
    if (platform::CurrentThreadId() == mMainThreadId || mMainThreadId == 0) mCursorThread.Join();
}

void VornAppBase::ExitProgram(int code) {
    // The desktop has to be restored by hand, as no destructor runs on this way out. Settings are
    // not written here either.
    RestoreScreenResolution();
    StopThreads();
    // A loading thread may still be working: leave without running static destructors under it.
    std::fflush(nullptr);
    std::_Exit(code);
}

void VornAppBase::StartLoadingThread() {
    // Does nothing while a load is marked as started.
    if (mLoadingThreadStarted) return;
    mMainThreadBoosted = true;
    platform::SetCurrentThreadPriority(platform::ThreadPriority::AboveNormal);
    // Set before the thread runs, so WaitForLoadingThread and GetLoadingThreadProgress count the
    // load from its first moment.
    mLoadingThreadStarted = true;
    mDemo.mLoadingComplete = false;  // the replay waits for this load's own hand-over
    mLoadingThread.Join();  // the previous load has ended
    OnLoadingThreadStarting();
    mLoadingThread.Start([this] { LoadingThreadEntry(); });
}

void VornAppBase::LoadingThreadEntry() {
    LoadingThreadBody();
    platform::DebugOutput(FormatString("Resource Loading Time: %d\r\n",
                                       static_cast<int>(mClock->GetTickCount() - mConstructTick)));
    // Set last: a waiter may join as soon as it sees this. The time logged above counts from the
    // application's construction, not from the start of this thread.
    mLoadingThreadDone = true;
}

// Polls in real time and returns at once when no load was started. The join follows quickly,
// because the flag is the thread's last step.
void VornAppBase::WaitForLoadingThread() {
    while (mLoadingThreadStarted && !mLoadingThreadDone) platform::GetSystemClock().Sleep(20);
    if (mLoadingThreadDone) mLoadingThread.Join();
}

double VornAppBase::GetLoadingThreadProgress() {
    if (mLoadingHandedOver) return 1.0;
    if (!mLoadingThreadStarted) return 0.0;
    // One copy of the atomic serves both the zero test and the division. With 30 of 40 done the
    // result is 0.75; more done than expected is held at 1.0, and an expected count of 0 gives
    // 0.0.
    const int32_t expected = mLoadingExpectedCount;
    if (expected == 0) return 0.0;
    return std::min(1.0, static_cast<double>(mLoadingDoneCount) / expected);
}

void VornAppBase::StartCursorThread() {
    if (mCursorThreadRunning) return;
    // Set before the start, so it cannot overwrite the false the thread writes at its end. A
    // failed start takes it back, or Shutdown would wait for ever.
    mCursorThreadRunning = true;
    platform::SetCurrentThreadPriority(platform::ThreadPriority::AboveNormal);
    if (!mCursorThread.Start([this] { CursorThreadProc(); })) mCursorThreadRunning = false;
}

void VornAppBase::CursorThreadProc() {
    platform::SetCurrentThreadPriority(platform::ThreadPriority::AboveNormal);
    int32_t lastX = 0, lastY = 0;
    // The thread sleeps in real time (the loop's clock may be a test's), woken early at the end.
    // A pointer that has stood still for half a second is polled three times less often: a
    // window at rest then wakes the processor less, and the first move shows within 30 ms.
    constexpr uint32_t kPollMs = 10, kStillPollMs = 30;
    constexpr int32_t kStillPollsBeforeSlowing = 50;
    int32_t stillPolls = 0;
    while (!mShutdown) {
        bool moved = false;
        {
            // Keeps the window, the presenter and the display from being replaced while this poll
            // uses them.
            CritSectGuard guard(DisplayLock());
            if (mMainWindow && mPresenter && mDDInterface != nullptr) {
                int x = 0, y = 0;
                if (mPlayingDemo) {
                    x = mDemo.mMouseX;
                    y = mDemo.mMouseY;
                } else {
                    int windowX = 0, windowY = 0;
                    mMainWindow->GetPointerPosition(windowX, windowY);
                    mPresenter->MapPointer(windowX, windowY, x, y);
                }
                // Once something has been drawn, the comparison is with the position the display
                // last recorded, not with this loop's own.
                if (mDrawCount > 0) {
                    lastX = mDDInterface->mCursorOldX;
                    lastY = mDDInterface->mCursorOldY;
                }
                moved = x != lastX || y != lastY;
                if (moved) {
                    // Between frames that come on time the position is only stored for the next
                    // one. When the last screen draw is too old, the cursor is moved at once: at
                    // 10 ms per frame, after 16 ms but not after 15. In the stored case lastX and
                    // lastY stay, so a later poll can still see the move.
                    if (mClock->GetTickCount() - mLastScreenDrawTime > mDDInterface->mMillisecondsPerFrame + 5) {
                        mDDInterface->SetCursorPos(x, y);
                        lastX = x;
                        lastY = y;
                    } else {
                        mDDInterface->mCursorX = x;
                        mDDInterface->mCursorY = y;
                    }
                }
            }
        }
        // The cap keeps the count from growing without end while the pointer rests; one move sets
        // it back to 0 and restores the short pause.
        stillPolls = moved ? 0 : std::min(stillPolls + 1, kStillPollsBeforeSlowing);
        const uint32_t pause = stillPolls >= kStillPollsBeforeSlowing ? kStillPollMs : kPollMs;
        std::unique_lock<std::mutex> lock(mCursorSleepLock);
        mCursorWake.wait_for(lock, std::chrono::milliseconds(pause), [this] { return mShutdown.load(); });
    }
    // Shutdown polls this flag before joining, so it is cleared as the last step.
    mCursorThreadRunning = false;
}
