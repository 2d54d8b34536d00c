// Demo recording and playback: the commands of window input, registry traffic, HTTP results,
// the display mode and the loading hand-over, keyed to the update count; the dispatcher that
// replays them; the demo file; the playback dialogs and the crash path's save.
#include <algorithm>
#include <cstring>
#include <utility>

#include "base/FileUtils.h"
#include "base/PathUtils.h"
#include "base/Random.h"
#include "framework/CrashReporter.h"
#include "framework/DemoCommandId.h"
#include "framework/DemoDialogs.h"
#include "framework/DemoHttpHook.h"
#include "framework/DemoTime.h"
#include "framework/VornAppBase.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/display/DDInterface.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/DisplayPresenter.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/ReplaceFile.h"
#include "platform/SettingsStore.h"

using namespace platform;
namespace Id = DemoCommandId;

namespace {

constexpr int32_t kJumpDialogId = 0x7D3101;
constexpr int32_t kMarkerDialogId = 0x7D3102;
constexpr uint32_t kJumpTimeReadLimit = 1000;
constexpr int32_t kPlaybackDialogWidth = 300;
constexpr int32_t kPlaybackDialogMinHeight = 140;

}  // namespace

// ---- Recording ----

void VornAppBase::WriteDemoStepDelta() { mDemo.WriteStepDelta(mUpdateCount); }

void VornAppBase::RecordDemoCommand(int32_t id) { mDemo.WriteCommand(mUpdateCount, false, id); }

void VornAppBase::RecordDemoMessage(const DeferredMessage& m) {
    const bool onMain = m.window == MainWindowId() || m.window == 0;
    switch (m.message) {
        case WM_ACTIVATEAPP:
            if (!onMain) break;
            RecordDemoCommand(Id::kActivate);
            mDemo.WriteBits(m.wParam != 0 ? 1 : 0, 1);
            break;
        case WM_SIZE:
            RecordDemoCommand(Id::kMinimise);
            mDemo.WriteBoolean(m.wParam == SIZE_MINIMIZED);
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            RecordDemoCommand(Id::kKeyDown);
            mDemo.WriteBits(static_cast<int32_t>(m.wParam), 8);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            RecordDemoCommand(Id::kKeyUp);
            mDemo.WriteBits(static_cast<int32_t>(m.wParam), 8);
            break;
        case WM_CHAR:
            RecordDemoCommand(Id::kChar);
            mDemo.WriteBits(1, 1);
            mDemo.WriteBits(static_cast<int32_t>(m.wParam), 16);
            break;
        case WM_CLOSE:
            if (onMain || m.window == kInvisibleWindowId) RecordDemoCommand(Id::kClose);
            break;
        case WM_MOUSEWHEEL:
            RecordDemoCommand(Id::kMouseWheel);
            mDemo.WriteBits(WheelDelta(m.wParam) / WHEEL_DELTA, 8);
            break;
        default: {
            if (m.message < WM_MOUSEMOVE || m.message > WM_MBUTTONDBLCLK) break;
            bool down = true;
            int32_t code = 0;
            switch (m.message) {
                case WM_LBUTTONDOWN: code = 1; break;
                case WM_LBUTTONUP: down = false, code = 1; break;
                case WM_LBUTTONDBLCLK: code = 2; break;
                case WM_RBUTTONDOWN: code = -1; break;
                case WM_RBUTTONUP: down = false, code = -1; break;
                case WM_RBUTTONDBLCLK: code = -2; break;
                // The live handler takes a middle double click as a middle press.
                case WM_MBUTTONDOWN:
                case WM_MBUTTONDBLCLK: code = 3; break;
                case WM_MBUTTONUP: down = false, code = 3; break;
                default: break;
            }
            // The frame's position, as the live handler takes it: full screen letterboxes the
            // frame on a desktop of this machine's size, which a replay elsewhere does not share.
            int32_t x = LParamX(m.lParam), y = LParamY(m.lParam);
            if (mPresenter) mPresenter->MapPointer(x, y, x, y);
            mDemo.RecordMouse(mUpdateCount, x, y, down, code);
            break;
        }
    }
}

void VornAppBase::SyncDemoBuffer(Buffer& buffer) {
    if (IsRecordingDemo()) {
        RecordDemoCommand(Id::kBufferSync);
        mDemo.WriteLong(buffer.GetDataLen());
        mDemo.WriteBytes(buffer.GetDataPtr(), buffer.GetDataLen());
    } else if (mPlayingDemo && !mWindowClosing) {
        if (!mDemo.TakeExpected(mUpdateCount, Id::kBufferSync)) return;  // the value stays live
        const uint32_t length = static_cast<uint32_t>(mDemo.ReadLong());
        buffer.Clear();
        for (uint32_t i = 0; i < length && !mDemo.AtEnd(); ++i) buffer.WriteByte(static_cast<uint8_t>(mDemo.ReadBits(8, false)));
    }
}

void VornAppBase::SyncDemoString(std::string& value) {
    if (!IsRecordingDemo() && !mPlayingDemo) return;
    Buffer buffer;
    buffer.WriteString(value);
    SyncDemoBuffer(buffer);
    buffer.ResetReadPosition();
    value = buffer.ReadString();
}

void VornAppBase::DemoSyncBool(bool& value) {
    if (!IsRecordingDemo() && !mPlayingDemo) return;
    Buffer buffer;
    buffer.WriteBoolean(value);
    SyncDemoBuffer(buffer);
    buffer.ResetReadPosition();
    value = buffer.ReadBoolean();
}

// ---- Playback ----

bool VornAppBase::ReadDemoStepDelta() { return mDemo.ReadStepDelta(mUpdateCount); }

void VornAppBase::RunDemoPlayback() {
    if (!mPlayingDemo) return;
    while (!mShutdown) {
        if (mDemo.Ended() || mDemo.Damaged()) {
            EndDamagedDemoPlayback();
            return;
        }
        if (mUpdateCount != mDemo.NextCommandUpdate()) return;
        if (!ReadDemoStepDelta()) continue;  // not due, or the stream has just ended
        const bool isShort = mDemo.IsShortCommand();
        const int32_t id = mDemo.CommandId();
        mDemo.TakeHeader();
        ExecuteDemoCommand(isShort, id);
    }
}

void VornAppBase::EndDamagedDemoPlayback() {
    // A whole recording ends the run itself (its close command, or the game's own end) by
    // its last update. A stream that ran out while the recording's load was still to be
    // handed over, or a run past the last update, comes from a damaged or cut file: there
    // is nothing left to replay, so the program says so and ends.
    // A stream out of step (a reader found another command than its own) is damaged
    // wherever that happens.
    const bool loadAwaited = mLoadingThreadStarted && !mLoadingHandedOver && !mDemo.mLoadingComplete;
    if (mShutdown || (!mDemo.Damaged() && !loadAwaited && mUpdateCount < mDemoEndUpdate)) return;
    platform::DebugOutput("Demo playback stopped at update " + std::to_string(mUpdateCount) + " of " +
                          std::to_string(mDemoEndUpdate) + ": " +
                          (mDemo.Damaged() ? "the demo file is out of step (" + mDemo.Damage() + ")"
                                           : std::string("the demo file ends early")) +
                          "\n");
    ShowMessageBox(GetString("DEMO_FILE_DAMAGED", u"The demo file is damaged or cut short: playback has stopped."),
                   GetString("DEMO_PLAYBACK", u"Demo playback"), platform::MB_OK | platform::MB_ICONERROR);
    Shutdown();
}

void VornAppBase::ExecuteDemoCommand(bool isShort, int32_t id) {
    // Recorded positions are the frame's (the live handler's window positions mapped by the
    // presenter); the replay maps them into widget space as the live handler does.
    auto mouseMove = [this](int32_t x, int32_t y) {
        mDemo.mMouseX = x;
        mDemo.mMouseY = y;
        mWidgetManager->MapMouseToWidgets(x, y);
        mWidgetManager->MouseMove(x, y);
    };
    if (isShort) {
        if (id == Id::kSmallMouseMove) {
            const int32_t dx = mDemo.ReadBits(6, true);
            const int32_t dy = mDemo.ReadBits(6, true);
            mouseMove(mDemo.mMouseX + dx, mDemo.mMouseY + dy);
        } else {
            const bool down = mDemo.ReadBits(1, false) != 0;
            const int32_t code = mDemo.ReadBits(3, true);
            int32_t x = mDemo.mMouseX, y = mDemo.mMouseY;
            mWidgetManager->MapMouseToWidgets(x, y);
            if (down) mWidgetManager->MouseDown(x, y, code);
            else mWidgetManager->MouseUp(x, y, code);
        }
        return;
    }
    switch (id) {
        case Id::kMousePosition: {
            const int32_t x = mDemo.ReadBits(12, false);
            const int32_t y = mDemo.ReadBits(12, false);
            mouseMove(x, y);
            break;
        }
        case Id::kWideMousePosition: {
            const int32_t x = mDemo.ReadBits(16, true);
            const int32_t y = mDemo.ReadBits(16, true);
            mouseMove(x, y);
            break;
        }
        case Id::kActivate:
            mHasFocus = mDemo.ReadBits(1, false) != 0;
            UpdateActiveState();
            if (mHasFocus && !mWindowed) mWidgetManager->MarkAllDirty();
            if (mOpeningUrl && !mHasFocus) OnUrlOpened(mOpeningUrlText);
            break;
        case Id::kMinimise: {
            const bool minimised = mDemo.ReadBoolean();
            if (mShutdown) break;
            if (minimised != mMinimised) {
                mMinimised = minimised;
                if (minimised) {
                    Mute(true);
                } else {
                    Unmute(true);
                    mWidgetManager->MarkAllDirty();
                }
            }
            UpdateActiveState();
            break;
        }
        case Id::kKeyDown: mWidgetManager->KeyDown(mDemo.ReadBits(8, false)); break;
        case Id::kKeyUp: mWidgetManager->KeyUp(mDemo.ReadBits(8, false)); break;
        case Id::kChar: {
            const bool wide = mDemo.ReadBits(1, false) != 0;
            mWidgetManager->KeyChar(static_cast<char16_t>(mDemo.ReadBits(wide ? 16 : 8, false)));
            break;
        }
        case Id::kClose: Shutdown(); break;
        case Id::kMouseEnter:
            mMouseInWindow = true;
            UpdateCursor();
            break;
        case Id::kMouseLeave:
            mWidgetManager->MouseLeftWindow();
            mMouseInWindow = false;
            UpdateCursor();
            break;
        case Id::kLoadingFinished: mDemo.mLoadingComplete = true; break;
        case Id::kRegistryRead:
        case Id::kRegistryWrite:
        case Id::kHttpResult:
        case Id::kBufferSync:
            // A result its own reader did not take: passed over whole, so the stream stays
            // in step.
            mDemo.SkipPayload();
            break;
        case Id::kMouseWheel: mWidgetManager->MouseWheel(mDemo.ReadBits(8, true)); break;
        case Id::kDisplayMode:
            mWindowed = mDemo.ReadBoolean();
            mRefreshRate = mDemo.ReadByte();
            break;
        default: break;  // the gap filler and ids never written
    }
}

// ---- Files and the start of a run ----

bool VornAppBase::ReadDemoFile(std::string& error) {
    DemoFileContents contents;
    if (!LoadDemoFile(mDemoFileName, mProductVersion, contents, error)) return false;
    mRandomSeed = contents.seed;
    SRand(contents.seed);
    mDemoEndUpdate = contents.endUpdate;
    mDemo.mMarkers = std::move(contents.markers);
    mDemo.StartPlayback(std::move(contents.commands));
    return true;
}

void VornAppBase::WriteDemoFile() {
    // Only a recording that began at the start of the run has a demo to save.
    if (!IsRecordingDemo() || !mDemo.RecordingBegun()) return;
    const std::string folder = GetDirectoryOf(mDemoFileName);
    if (!folder.empty()) MakeDirectoryPath(folder);
    SaveDemoFile(mDemoFileName, BuildDemoFileHead(mRandomSeed, mProductVersion, mDemo.mMarkers), mUpdateCount,
                 mDemo.Commands());
}

void VornAppBase::BeginDemo() {
    if (mPlayingDemo) {
        std::string error;
        if (!ReadDemoFile(error)) {
            mPlayingDemo = false;
            ShowFatalErrorAnsi(error);
            ExitProgram(0);
        }
    } else if (mRecordingDemo) {
        const std::string folder = GetDirectoryOf(mDemoFileName);
        if (!folder.empty()) MakeDirectoryPath(folder);
        // A recording killed in an earlier run may have left its temporary beside the file.
        const std::string resolved = ResolvePath(mDemoFileName);
        const size_t slash = resolved.rfind('/');
        RemoveStaleTemporaries(slash == std::string::npos ? "." : resolved.substr(0, slash + 1),
                               resolved.substr(slash == std::string::npos ? 0 : slash + 1) + ".");
        mDemo.PrepareCrashSave(BuildDemoFileHead(mRandomSeed, mProductVersion, mDemo.mMarkers),
                               ResolvePath(mDemoFileName));
        SetSaveDemoOnCrash(&SaveDemoFromCrashHandler, this);
    }
    if (mPlayingDemo || mRecordingDemo) {
        mDemoHttpHook = std::make_unique<DemoHttpHook>(this);
        GetGlobalHTTPTransfer().SetDemoHook(mDemoHttpHook.get());
    }
}

void VornAppBase::ReadDemoDisplayMode() {
    if (!mPlayingDemo || !mDemo.TakeExpected(mUpdateCount, Id::kDisplayMode)) return;
    mWindowed = mDemo.ReadBoolean();
    mRefreshRate = mDemo.ReadByte();
}

bool VornAppBase::SaveDemoFromCrashHandler(void* context, char* savedPath, size_t capacity) {
    // Runs inside the fault handler: only the signal-safe save and a copy of a name made
    // beforehand.
    auto* app = static_cast<VornAppBase*>(context);
    const bool wasRecording = app->mRecordingDemo && app->mDemo.RecordingBegun();
    app->SaveDemoOnCrash();
    if (!wasRecording || capacity == 0) return false;
    const std::string& path = app->mDemo.CrashPath();
    size_t n = 0;
    for (; n + 1 < capacity && n < path.size(); ++n) savedPath[n] = path[n];
    savedPath[n] = '\0';
    return true;
}

void VornAppBase::SaveDemoOnCrash() {
    if (mRecordingDemo) mDemo.SaveOnCrash(mUpdateCount);
    mRecordingDemo = false;
    mPlayingDemo = false;
}

// ---- Playback dialogs ----

int32_t VornAppBase::ShowJumpToTimeDialog() {
    // The last entry is kept with the settings, but read and written outside the demo stream.
    if (!mSettingsStore || mSettingsStoreKey != mRegistryKey) {
        mSettingsStore = std::make_unique<SettingsStore>(mRegistryKey);
        mSettingsStoreKey = mRegistryKey;
    }
    SettingsStore& store = *mSettingsStore;
    char text[kJumpTimeReadLimit] = {};
    uint32_t type = 0, size = kJumpTimeReadLimit - 1;
    std::string last;
    if (store.Read("", "DemoJumpTime", type, text, size) == SettingsResult::Ok && type == kSettingString)
        last.assign(text, strnlen(text, size));

    DemoJumpToTimeDialog dialog(kJumpDialogId, last);
    const int32_t result = RunOwnDialog(&dialog, kPlaybackDialogWidth, kPlaybackDialogMinHeight, true);
    if (dialog.Outcome() != DemoJumpToTimeDialog::kOk) return result;
    const std::string& entry = dialog.Entry();
    store.Write("", "DemoJumpTime", kSettingString, entry.c_str(), static_cast<uint32_t>(entry.size() + 1));
    const int32_t target = DemoJumpTarget(mDemoEndUpdate, ParseDemoJumpTime(entry), mFrameTime);
    if (target > mUpdateCount) mFastForwardTo = target;
    return result;
}

int32_t VornAppBase::ShowMarkerListDialog() {
    DemoMarkerListDialog dialog(kMarkerDialogId, mDemo.mMarkers, mUpdateCount, mDemoEndUpdate, mFrameTime);
    const int32_t result = RunOwnDialog(&dialog, kPlaybackDialogWidth, kPlaybackDialogMinHeight, true);
    if (dialog.Outcome() == DemoMarkerListDialog::kChosen && dialog.ChosenUpdate() > mUpdateCount)
        mFastForwardTo = dialog.ChosenUpdate();
    return result;
}
