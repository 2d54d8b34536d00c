// Services of the application object: dialogs, system boxes, volumes, cursors, screen modes,
// the memory-image registry, images, URLs and the crash-report text.
#include <cstdio>
#include <ctime>

#include "base/Format.h"
#include "base/RgbaColor.h"
#include "base/StringConvert.h"
#include "devices/display/DirectDraw.h"
#include "framework/DemoCommandId.h"
#include "framework/VornAppBase.h"
#include "framework/audio/MusicInterface.h"
#include "framework/audio/SoundManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/d3d/D3DTester.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/DebugOutput.h"
#include "platform/EventPump.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/OpenUrl.h"
#include "platform/ReplaceFile.h"
#include "platform/Window.h"

// ---- Dialogs ----

Dialog* VornAppBase::CreateDialogObject(int32_t id, bool modal, const AppString& header, const AppString& lines,
                                        const AppString& footer, int32_t buttonMode) {
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

Dialog* VornAppBase::OpenDialog(int32_t id, bool modal, const AppString& header, const AppString& lines,
                                const AppString& footer, int32_t buttonMode) {
    // Closing comes first, so an id names one dialog at a time. The returned pointer stays valid
    // only until the new dialog is closed in turn and its queued delete runs.
    CloseDialogById(id);
    Dialog* dialog = CreateDialogObject(id, modal, header, lines, footer, buttonMode);
    AddDialogWithId(id, dialog);
    return dialog;
}

// From here the application owns the dialog: closing it by id queues the delete. Do not pass a
// dialog already registered under this id, because the close on the first line would queue that
// very object for deletion.
void VornAppBase::AddDialogWithId(int32_t id, Dialog* dialog) {
    CloseDialogById(id);
    // Width 0 means nobody has placed it yet. At 1024 x 768 it becomes 512 wide, starts at x 256
    // and y 153, and takes the height it asks for at that width; a dialog sized beforehand keeps
    // its place.
    if (dialog->mWidth == 0) {
        const int32_t w = mWidth / 2;
        const int32_t h = dialog->GetPreferredHeight(w);
        dialog->Resize((mWidth - w) / 2, mHeight / 5, w, h);
    }
    mDialogs[id] = dialog;
    mDialogList.push_back(dialog);
    mWidgetManager->AddWidget(dialog);
    // RemoveDialog undoes both calls after asking IsModal again, so the answer must not change
    // while the dialog is open.
    if (dialog->IsModal()) {
        mWidgetManager->PushModalDefault(dialog);
        ModalOpen();
    }
}

void VornAppBase::AddDialog(Dialog* dialog) { AddDialogWithId(dialog->mDialogId, dialog); }

Dialog* VornAppBase::GetDialog(int32_t id) {
    auto it = mDialogs.find(id);
    return it != mDialogs.end() ? it->second : nullptr;
}

// Takes the dialog out of the list and the map before ModalClose runs, so code called from there
// no longer finds the id. An unknown id gives false and changes nothing, which makes a second
// close harmless. With deleteWidget false the object is left to the caller.
bool VornAppBase::RemoveDialog(int32_t id, bool removeWidget, bool deleteWidget) {
    auto it = mDialogs.find(id);
    if (it == mDialogs.end()) return false;
    Dialog* dialog = it->second;
    // A dialog closed without an answer reads as answered 0.
    if (dialog->mResult == Dialog::kNoResult) dialog->mResult = 0;
    mDialogList.remove(dialog);
    mDialogs.erase(it);
    if (removeWidget || deleteWidget) mWidgetManager->RemoveWidget(dialog);
    if (dialog->IsModal()) {
        ModalClose();
        mWidgetManager->PopModal(dialog);
    }
    // Queued, not deleted at once: the call may come from the dialog's own button handler, which
    // still runs on the object.
    if (deleteWidget) QueueWidgetDelete(dialog);
    return true;
}

void VornAppBase::CloseDialogById(int32_t id) { RemoveDialog(id, true, true); }

void VornAppBase::CloseDialog(Dialog* dialog) { CloseDialogById(dialog->mDialogId); }

// Two buttons are passed on as application buttons numbered from the dialog: for dialog 5, 1000
// becomes 2005 and 1001 becomes 3005. Other buttons are ignored. Dialog ids 1000 apart share a
// number, as 1005 also gives 3005 for its button 1000.
void VornAppBase::DialogButtonPress(int32_t dialogId, int32_t buttonId) {
    if (buttonId == 1000) ButtonPress(dialogId + 2000);
    else if (buttonId == 1001) ButtonPress(dialogId + 3000);
}

void VornAppBase::DialogButtonRelease(int32_t dialogId, int32_t buttonId) {
    if (buttonId == 1000) ButtonRelease(dialogId + 2000);
    else if (buttonId == 1001) ButtonRelease(dialogId + 3000);
}

// ---- Boxes ----

void VornAppBase::EnterSystemBox() {
    if (mWindowStyleWindowed) return;
    // The system box must be visible over the full-screen display.
    if (mDDInterface != nullptr && mDDInterface->mDD) mDDInterface->mDD->FlipToGDISurface();
    mPopupShown = true;
}

void VornAppBase::LeaveSystemBox() {
    // Cleared whatever the window's style is now: a box shown full screen and closed after a
    // switch to a window must not leave every later message (a close request too) ignored.
    mPopupShown = false;
    // The time the box was up must not be caught up as updates. Key and button releases may have
    // gone to the box, and without the calls below the program would take them as still held.
    ResetUpdateTimer();
    ClearKeyStates();
    if (mWidgetManager->mHeldButtons != 0) {
        mWidgetManager->ReleaseMouseCapture();
        if (mMainWindow) mMainWindow->ReleasePointer();
    }
}

// Answers with the button pressed. A 0 from the system box means it gave no answer, and the
// message is then drawn in the window; that dialog runs after LeaveSystemBox, because its input
// would be ignored while mPopupShown is set. A screensaver logs the text and reports OK, and a
// call from another thread gets 0 after a line of debug output.
int32_t VornAppBase::ShowMessageBox(const AppString& text, const AppString& caption, uint32_t flags) {
    if (mScreenSaverMode) {
        LogScreenSaverError(AppStringToString(text));
        return platform::IDOK;
    }
    if (!OnMainThread()) return ShowNoBoxOffMainThread(AppStringToString(caption), AppStringToString(text));
    EnterSystemBox();
    const int32_t result = platform::ShowMessageBox(text, caption, flags, mMainWindow.get());
    LeaveSystemBox();
    return result != 0 ? result : ShowMessageInWindow(text, caption, flags);
}

int32_t VornAppBase::ShowMessageBoxAnsi(const std::string& text, const std::string& caption, uint32_t flags) {
    if (mScreenSaverMode) {
        LogScreenSaverError(text);
        return platform::IDOK;
    }
    if (!OnMainThread()) return ShowNoBoxOffMainThread(caption, text);
    EnterSystemBox();
    const int32_t result = platform::ShowMessageBox(text, caption, flags, mMainWindow.get());
    LeaveSystemBox();
    return result != 0 ? result : ShowMessageInWindow(StringToAppString(text), StringToAppString(caption), flags);
}

// Reports and returns: ending the program is left to callers such as ShowResourceError and
// Set3DAcceleration. The shutdown test comes after the thread test, so text from another thread is
// still written out while the program closes.
void VornAppBase::ShowFatalError(const AppString& text) {
    if (mScreenSaverMode) {
        LogScreenSaverError(AppStringToString(text));
        return;
    }
    const AppString caption = GetString("FATAL_ERROR", u"FATAL ERROR");
    if (!OnMainThread()) {
        ShowNoBoxOffMainThread(AppStringToString(caption), AppStringToString(text));
        return;
    }
    if (mShutdown) return;
    EnterSystemBox();
    const int32_t shown = platform::ShowMessageBox(text, caption, platform::MB_ICONERROR, mMainWindow.get());
    LeaveSystemBox();
    if (shown == 0) ShowMessageInWindow(text, caption, platform::MB_OK | platform::MB_ICONERROR);
}

int32_t VornAppBase::ShowNoBoxOffMainThread(const std::string& caption, const std::string& text) {
    // Boxes belong to the main thread: a box shown from another one runs beside the main
    // loop, and the system's may fork the whole process to draw itself.
    platform::DebugOutput(caption + ": " + text + "\n");
    return 0;
}

void VornAppBase::ShowFatalErrorAnsi(const std::string& text) { ShowFatalError(StringToAppString(text)); }

void VornAppBase::LogScreenSaverError(const std::string& text) {
    // The run's log is kept whole and the file replaced with it, like every file written.
    if (!mScreenSaverLogStarted) mScreenSaverLog.clear();
    mScreenSaverLogStarted = true;
    char timeText[16] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime can return null; the zeroed structure then prints 00:00:00.
    if (const std::tm* t = std::localtime(&now)) local = *t;
    std::strftime(timeText, sizeof timeText, "%H:%M:%S", &local);
    mScreenSaverLog += text + " " + timeText + " " + std::to_string(mClock->GetTickCount()) + "\n";
    platform::ReplaceFileContents("ScrError.txt", mScreenSaverLog.data(), mScreenSaverLog.size());
}

// ---- Sound ----

void VornAppBase::PlaySample(int32_t soundId) {
    if (mSoundManager == nullptr) return;
    if (audio::SoundInstance* instance = mSoundManager->GetSoundInstance(soundId)) instance->Play(false, true);
}

void VornAppBase::PlaySamplePanned(int32_t soundId, int32_t pan) {
    if (mSoundManager == nullptr) return;
    if (audio::SoundInstance* instance = mSoundManager->GetSoundInstance(soundId)) {
        // Set before Play, so the sound does not start at another position.
        instance->SetPan(pan);
        instance->Play(false, true);
    }
}

void VornAppBase::SetMusicVolume(double volume) {
    // Stored even when muted: ReapplyVolumes reads it back once the sound may be heard again.
    mMusicVolume = volume;
    if (mMusicInterface != nullptr) mMusicInterface->SetVolume(IsMuted() ? 0.0 : volume);
}

void VornAppBase::SetSfxVolume(double volume) {
    mSfxVolume = volume;
    if (mSoundManager != nullptr) mSoundManager->SetVolume(IsMuted() ? 0.0 : volume);
}

// Passes the stored volumes through their setters, which choose between the value and silence by
// asking IsMuted. Mute and Unmute therefore change the count first.
void VornAppBase::ReapplyVolumes() {
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

// Mutes are counted, so one taken by the replay and one taken elsewhere each need their own
// Unmute. Pass the same automatic flag to both calls, or the two counts drift apart.
void VornAppBase::Mute(bool automatic) {
    ++mMuteCount;
    if (automatic) ++mAutoMuteCount;
    ReapplyVolumes();
}

void VornAppBase::Unmute(bool automatic) {
    if (mMuteCount > 0) {
        --mMuteCount;
        if (automatic) --mAutoMuteCount;
    }
    ReapplyVolumes();
}

void VornAppBase::SetSongMaxVolume(int32_t songId, double volume) {
    if (mMusicInterface != nullptr) mMusicInterface->SetSongMaxVolume(songId, volume);
}

double VornAppBase::GetMasterVolume() {
    return mSoundManager != nullptr ? mSoundManager->GetMasterVolume() : 1.0;
}

void VornAppBase::SetMasterVolume(double volume) {
    if (mSoundManager != nullptr) mSoundManager->SetMasterVolume(volume);
}

// ---- Cursors ----

void VornAppBase::SetCursor(int32_t number) {
    mCursorNumber = number;
    UpdateCursor();
}

void VornAppBase::EnableCustomCursors(bool enable) {
    mCustomCursorsEnabled = enable;
    UpdateCursor();
}

void VornAppBase::ShowSystemCursorFor(int32_t number) {
    if (!mEventPump) return;  // no pointer without the event system
    // 11 and 12 hide the pointer. The flag keeps hiding and showing in pairs, which matters where
    // the system counts the calls.
    if (number == 11 || number == 12) {
        if (!mSystemCursorHidden) platform::ShowCursor(false);
        mSystemCursorHidden = true;
        return;
    }
    using platform::SystemCursor;
    const platform::Cursor* cursor = nullptr;
    if (number == 1) {
        cursor = mHandCursor.get();
    } else if (number == 2) {
        cursor = mDragCursor.get();
    } else {
        SystemCursor shape = SystemCursor::Arrow;
        switch (number) {
            case 3: shape = SystemCursor::IBeam; break;
            case 4: shape = SystemCursor::No; break;
            case 5: shape = SystemCursor::SizeAll; break;
            case 6: shape = SystemCursor::SizeNESW; break;
            case 7: shape = SystemCursor::SizeNS; break;
            case 8: shape = SystemCursor::SizeNWSE; break;
            case 9: shape = SystemCursor::SizeWE; break;
            case 10: shape = SystemCursor::Wait; break;
            default: break;
        }
        // Created on first use and kept, so mShownCursor can go on pointing at it.
        auto& slot = mSystemCursors[static_cast<size_t>(shape)];
        if (!slot) slot = platform::CreateSystemCursor(shape);
        cursor = slot.get();
    }
    if (cursor != mShownCursor) {
        platform::SetCursor(cursor);
        mShownCursor = cursor;
    }
    if (mSystemCursorHidden) platform::ShowCursor(true);
    mSystemCursorHidden = false;
}

void VornAppBase::UpdateCursor() {
    if (mDDInterface == nullptr) return;
    if (!mHidden && mMouseInWindow) {
        const int32_t n = mCursorNumber;
        // The display draws cursors from pixels: only memory images can be cursor images.
        auto* image = dynamic_cast<MemoryImage*>(n >= 0 && n < 13 ? mCursorImages[static_cast<size_t>(n)] : nullptr);
        // A drawn image wins over the system pointer during a replay, with custom cursors on, or
        // for number 12. The system pointer then takes the No shape (4) in a replay and is hidden
        // (11) otherwise, so that two pointers are not seen.
        if (image != nullptr && (mPlayingDemo || mCustomCursorsEnabled || n == 12)) {
            // A changed image forces the next frame, since no widget may be dirty and DrawIfDirty
            // would skip it.
            if (mDDInterface->SetCursorImage(image)) mForceRedraw = true;
            ShowSystemCursorFor(mPlayingDemo ? 4 : 11);
            return;
        }
        // Numbers outside 0 to 12 fall back to the arrow. 12 without an image hides the pointer
        // altogether.
        ShowSystemCursorFor(n >= 0 && n <= 12 ? n : 0);
        if (mDDInterface->SetCursorImage(nullptr)) mForceRedraw = true;
        return;
    }
    ShowSystemCursorFor(0);
    if (mDDInterface->SetCursorImage(nullptr)) mForceRedraw = true;
}

// ---- Screen modes and 3D ----

void VornAppBase::ChangeScreenMode(bool windowed, bool want3D, bool force) {
    // mForcedFullScreen overrules the request, so asking for a window when already full screen
    // then counts as no change.
    const bool w = mForcedFullScreen ? false : windowed;
    if (w == mWindowed && !force) {
        Set3DAcceleration(want3D, true);
        return;
    }
    // No new set-up here, because the window is about to be made again; the branch above keeps its
    // window and has to reinitialise.
    Set3DAcceleration(want3D, false);
    mWindowed = w;
    CreateMainWindow();
    if (mMainWindow) {
        mMainWindow->Show();
        // While a URL is opening the window stays back, leaving the browser in front.
        if (!mOpeningUrl) mMainWindow->Raise();
    }
    if (mSoundManager != nullptr) mSoundManager->SetCooperativeWindow(mMainWindow.get(), mWindowStyleWindowed);
    mLastDisplayResetTime = mClock->GetTickCount();
}

void VornAppBase::SetWindowed(bool windowed) { ChangeScreenMode(windowed, Is3DAccelerated(), false); }

void VornAppBase::ReapplyScreenMode() { ChangeScreenMode(mWindowed, Is3DAccelerated(), true); }

void VornAppBase::Set3DAcceleration(bool on, bool reinitialise) {
    // The wish is kept even without a display; Redraw applies it when it recovers a lost one.
    mWant3D = on;
    if (mDDInterface == nullptr || mDDInterface->mIs3D == on) return;
    mSwitched3DOn = true;
    mDDInterface->mIs3D = on;
    if (!reinitialise) return;
    const int r = InitDisplay();
    if (r != DDInterface::RESULT_OK) {
        if (on) {
            ShowFatalErrorAnsi("aResult != DDInterface::RESULT_OK");
            // Back to 2D with one recursive call. mIs3D is now true, so the call does not return
            // early; if that set-up fails as well, on is false and the program ends below instead
            // of recursing again.
            Set3DAcceleration(false, reinitialise);
            return;
        }
        ShowFatalError(GetString("FAILED_INIT_DIRECTDRAW", u"Failed to initialize DirectDraw: ") +
                       StringToAppString(DDInterface::ResultToString(r)) + u" " +
                       StringToAppString(mDDInterface->mErrorString));
        ExitProgram(1);
    }
    ApplyImageDeferredFlags();
    mWidgetManager->mScreenImage = mDDInterface->GetScreenImage();
    mWidgetManager->MarkAllDirty();
}

bool VornAppBase::Is3DAccelerated() const { return mDDInterface != nullptr && mDDInterface->mIs3D; }

// Without a self-test record 3D is neither supported nor recommended.
bool VornAppBase::Is3DAccelerationSupported() const {
    const D3DTester* test = mDDInterface != nullptr ? mDDInterface->mD3DTester.get() : nullptr;
    return test != nullptr && test->mFailureReason.empty();
}

// A warning in the record leaves 3D supported but not recommended.
bool VornAppBase::Is3DAccelerationRecommended() const {
    const D3DTester* test = mDDInterface != nullptr ? mDDInterface->mD3DTester.get() : nullptr;
    return test != nullptr && test->mFailureReason.empty() && test->mWarning.empty();
}

void VornAppBase::RecordDisplayMode() {
    // ProcessTimedStep derives its share and step from this rate. Without a display the former
    // value stays and is recorded.
    if (mDDInterface != nullptr) mRefreshRate = static_cast<int32_t>(mDDInterface->mRefreshRate);
    if (IsRecordingDemo()) {
        RecordDemoCommand(DemoCommandId::kDisplayMode);
        mDemo.WriteBoolean(mWindowed);
        mDemo.WriteByte(static_cast<uint8_t>(mRefreshRate));
    }
}

void VornAppBase::SetVideoMemoryScreenImage(bool flag) {
    if (flag == mVideoMemoryScreen) return;
    mVideoMemoryScreen = flag;
    if (mDDInterface == nullptr) return;
    mDDInterface->RecreateScreenImage(flag);
    // The manager's old pointer belongs to the image just replaced.
    mWidgetManager->mScreenImage = mDDInterface->GetScreenImage();
    mWidgetManager->MarkAllDirty();
}

// ---- Other services ----

bool VornAppBase::OpenUrl(const std::string& url, bool quitAfter) {
    // A second request for the URL already opening counts as done and starts nothing; its
    // quitAfter is ignored and the first one stands.
    if (mOpeningUrl && url == mOpeningUrlText) return true;
    mQuitAfterUrl = quitAfter;
    mOpeningUrl = true;
    mOpeningUrlText = url;
    mUrlOpenStart = mClock->GetTickCount();
    // True says only that the opening was started; OnUrlOpened later clears the pending state and
    // quits if asked. The fields are set before the call so that a failure can clear that state,
    // after which the same URL can be tried again.
    if (platform::OpenUrl(url)) return true;
    OnUrlOpenFailed(url);
    return false;
}

void VornAppBase::OnUrlOpenFailed(const std::string&) { mOpeningUrl = false; }

void VornAppBase::OnUrlOpened(const std::string&) {
    mOpeningUrl = false;
    if (mQuitAfterUrl) Shutdown();
}

// Version resources have no counterpart here: every file carries the program's version.
std::string VornAppBase::GetProductVersion(const std::string&) { return mProductVersion; }

void VornAppBase::HideApplication() {
    // Stored as the music volume, so a later Unmute does not bring the music back.
    SetMusicVolume(0);
    if (mMainWindow) mMainWindow->Hide();
    mHidden = true;
    UpdateCursor();
}

std::string VornAppBase::GetCrashInfo() {
    // Time since the object was constructed: 3725 seconds print as 01:02:05. Above 99 hours the
    // first field simply grows wider.
    const uint32_t seconds = (mClock->GetTickCount() - mConstructTick) / 1000;
    return "Product: " + mProductName + "\r\n" + "Version: " + mProductVersion + "\r\n" + "Time Loaded: " +
           FormatString("%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                        static_cast<int>(seconds % 60)) +
           "\r\nFullscreen: " + (mWindowed ? "No" : "Yes") + "\r\nPrimary ThreadId: " +
           FormatString("%X", mMainThreadId) + "\r\n";
}

void VornAppBase::LoadResourceManifest(const std::string& fileName) {
    if (!mResourceManager->ParseResourcesFile(fileName)) ShowResourceError(true);
}

// With exit set, as LoadResourceManifest asks, the program ends with code 0 after the message;
// otherwise the caller goes on without the resource.
void VornAppBase::ShowResourceError(bool exit) {
    ShowFatalErrorAnsi(mResourceManager->GetErrorText());
    if (exit) ExitProgram(0);
}

uint32_t VornAppBase::HSLToRGB(int32_t h, int32_t s, int32_t l) { return HslToArgb(h, s, l); }

// Copies text to the system clipboard; nothing while a demo plays.
void CopyToClipboard(VornAppBase* app, const std::string& text) {
    if (app == nullptr || app->mPlayingDemo) return;
    platform::SetClipboardText(text);
}

// A snapshot by value: settings changed afterwards do not show in it. A field added to
// DisplayConfig has to be copied here as well.
DisplayConfig VornAppBase::GetDisplayConfig() const {
    DisplayConfig config;
    config.width = mWidth;
    config.height = mHeight;
    config.colorDepth = mColorDepth;
    config.aspectRatio = mAspectRatio;
    config.aspectCorrection = mAspectCorrection;
    config.allowWidescreen = mAllowWidescreen;
    config.waitForVerticalBlank = mWaitForVerticalBlank;
    config.waitForVSync = mWaitForVSync;
    config.vsyncInWindow = mVSyncInWindow;
    config.auto3D = mAuto3D;
    config.choice3DKnown = mChoice3DKnown;
    config.minVideoMemory = mMinVideoMemory;
    config.recommendedVideoMemory = mRecommendedVideoMemory;
    return config;
}
