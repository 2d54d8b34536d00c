// Dialogs the application runs itself in its window, over a still frame and outside the
// widgets of the program: the playback dialogs of a demo, and the messages the system could
// not show in a box of its own.
#include <algorithm>

#include "framework/MessageDialog.h"
#include "framework/VornAppBase.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/context/Graphics.h"
#include "graphics/display/DDInterface.h"
#include "graphics/text/Font.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "platform/Window.h"

using namespace platform;

namespace {

constexpr int32_t kMessageDialogId = 0x7D3103;
// Text sizes of a message in the window, in points: read across a room at 1024 x 768.
constexpr int32_t kMessageHeaderPoints = 18;
constexpr int32_t kMessageTextPoints = 15;

// A black frame under a message: what the program last drew may be what failed.
class Backdrop : public Widget {
public:
    void Draw(Graphics* g) override {
        g->SetColor(RgbaColor(0, 0, 0));
        g->FillRect(0, 0, mWidth, mHeight);
    }
};

}  // namespace

int32_t VornAppBase::RunOwnDialog(Dialog* dialog, int32_t width, int32_t minHeight, bool overProgram) {
    // The dialog lives in a manager of its own: the program's widgets see nothing of it, and
    // no update runs while it is up, so the program goes on exactly where it stopped.
    WidgetManager manager(this);
    manager.Resize(mWidgetManager->mSourceRect, IntRect(mWidgetManager->mDestX, mWidgetManager->mDestY,
                                                       mWidgetManager->mDestWidth, mWidgetManager->mDestHeight));
    manager.mScreenImage = mWidgetManager->mScreenImage;
    Backdrop backdrop;
    if (!overProgram) {
        backdrop.Resize(0, 0, mWidth, mHeight);
        manager.AddWidget(&backdrop);
    }
    const int32_t w = std::min(width, mWidth);
    const int32_t h = std::max(dialog->GetPreferredHeight(w), minHeight);
    dialog->Resize((mWidth - w) / 2, overProgram ? mHeight / 5 : std::max(0, (mHeight - h) / 2), w, h);
    manager.AddWidget(dialog);
    manager.SetFocus(dialog);
    mOwnDialogManager = &manager;
    auto closing = [this] { return !mDeferredMessages.empty() && IsProgramCloseRequest(mDeferredMessages.back()); };
    while (dialog->mResult == Dialog::kNoResult && !mShutdown && !closing() && mEventPump) {
        PumpSystemMessages();
        if (overProgram) {
            mWidgetManager->MarkAllDirty();
            mWidgetManager->DrawDirtyWidgets();
        }
        manager.MarkAllDirty();
        manager.DrawDirtyWidgets();
        Redraw(nullptr);
        mClock->Sleep(static_cast<uint32_t>(mFrameTime));
    }
    mOwnDialogManager = nullptr;
    manager.RemoveWidget(dialog);
    if (!overProgram) manager.RemoveWidget(&backdrop);
    mWidgetManager->MarkAllDirty();
    ResetUpdateTimer();
    return dialog->mResult;
}

bool VornAppBase::HandleOwnDialogInput(const DeferredMessage& m) {
    WidgetManager* manager = mOwnDialogManager;
    if (manager == nullptr) return false;
    switch (m.message) {
        case WM_KEYDOWN: manager->KeyDown(static_cast<int32_t>(m.wParam)); return true;
        case WM_KEYUP: manager->KeyUp(static_cast<int32_t>(m.wParam)); return true;
        case WM_CHAR: manager->KeyChar(static_cast<char16_t>(m.wParam)); return true;
        case WM_MOUSEWHEEL: manager->MouseWheel(WheelDelta(m.wParam) / WHEEL_DELTA); return true;
        default: break;
    }
    if (m.message < WM_MOUSEMOVE || m.message > WM_MBUTTONDBLCLK) return false;
    int32_t x = LParamX(m.lParam), y = LParamY(m.lParam);
    // Full screen shows the frame letterboxed on the desktop: window positions become frame ones.
    if (mPresenter) mPresenter->MapPointer(x, y, x, y);
    manager->MapMouseToWidgets(x, y);
    manager->MouseMove(x, y);
    switch (m.message) {
        case WM_LBUTTONDOWN: manager->MouseDown(x, y, 1); break;
        case WM_LBUTTONDBLCLK: manager->MouseDown(x, y, 2); break;
        case WM_LBUTTONUP: manager->MouseUp(x, y, 1); break;
        default: break;
    }
    return true;
}

bool VornAppBase::OnMainThread() const { return mMainThreadId == 0 || CurrentThreadId() == mMainThreadId; }

int32_t VornAppBase::ShowMessageInWindow(const AppString& text, const AppString& caption, uint32_t flags) {
    // Only the main thread draws, and only a window with a working display can show it.
    if (!OnMainThread() || mShutdown || mOwnDialogManager != nullptr || !mEventPump || !mPresenter ||
        mDDInterface == nullptr || mWidgetManager->mScreenImage == nullptr || !MessageDialog::HasDialogForm(flags))
        return 0;
    if (mMainWindow) {
        if (!mMainWindow->IsVisible()) mMainWindow->Show();
        mMainWindow->Raise();
    }
    MessageDialog dialog(kMessageDialogId, caption, text, flags, GetString("DIALOG_BUTTON_OK", u"OK"));
    std::unique_ptr<Font> header(CreateSysFont("Arial Unicode MS", kMessageHeaderPoints, 0));
    std::unique_ptr<Font> lines(CreateSysFont("Arial Unicode MS", kMessageTextPoints, 0));
    dialog.SetHeaderFont(header.get());
    dialog.SetLinesFont(lines.get());
    dialog.SetButtonFont(lines.get());
    dialog.mButtonHeight = std::max(dialog.mButtonHeight, lines->GetHeight() + 12);
    RunOwnDialog(&dialog, mWidth * 3 / 4, 0, false);
    // A close request, or the end of the program, answers as a box closed without a button.
    if (dialog.Answer() == 0) dialog.Dismiss();
    return dialog.Answer();
}
