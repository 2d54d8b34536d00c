// Screen slots and the fade between screens.
#include "framework/widgets/WidgetManager.h"
#include "game/GameIds.h"
#include "gui/data/ProfileStore.h"
#include "gui/screens/CBaseMenu.h"
#include "platform/FreedMemory.h"
#include "shell/app/CFade.h"
#include "shell/app/GameApp.h"
#include "shell/app/ShellFactories.h"
#include "shell/dialogs/CDialogOptions.h"

namespace {

bool IsSlot(int32_t slot) { return slot >= 0 && slot < kScreenSlotCount; }

}  // namespace

CBaseMenu* GameApp::GetScreen(int32_t slot) const {
    return IsSlot(slot) ? mScreens[static_cast<size_t>(slot)].load(std::memory_order_acquire) : nullptr;
}

void GameApp::SetScreen(int32_t slot, CBaseMenu* screen) {
    if (IsSlot(slot)) mScreens[static_cast<size_t>(slot)].store(screen, std::memory_order_release);
}

bool GameApp::IsScreenFadeFinished() const { return mFade == nullptr || mFade->state == CFade::FINISHED; }

bool GameApp::IsScreenFadeDarkening() { return mFade != nullptr && mFade->state == CFade::FADING_OUT; }

CBaseMenu* GameApp::GetRunningLevel() const {
    CBaseMenu* level = GetScreen(SCREEN_GAME);
    // While the loading thread builds it the level is no member of the widget manager yet.
    return level != nullptr && mWidgetManager->HasWidget(level) ? level : nullptr;
}

void GameApp::RequestScreen(int32_t targetScreen, int32_t removeSlot) {
    if (mFade == nullptr) return;
    mFade->removeSlot = removeSlot;
    mFade->targetScreen = targetScreen;
    mWidgetManager->BringToFront(mFade);
    mFade->state = CFade::FADING_OUT;
}

void GameApp::SwitchScreen(int32_t targetScreen, int32_t removeSlot) {
    if (IsSlot(removeSlot) && mScreens[static_cast<size_t>(removeSlot)] != nullptr) {
        CBaseMenu* old = mScreens[static_cast<size_t>(removeSlot)];
        mWidgetManager->RemoveWidget(old);
        mScreens[static_cast<size_t>(removeSlot)] = nullptr;
        delete old;
        // A screen leaves megabytes of freed blocks (a level's heap, its pictures' buffers).
        platform::ReturnFreedMemory();
    }
    if (targetScreen == SCREEN_QUIT) {
        Shutdown();
        return;
    }
    // The level and shop screens come built by the loading thread; nothing makes them here.
    const bool madeHere = targetScreen != SCREEN_GAME && targetScreen != SCREEN_SHOP;
    if (IsSlot(targetScreen) && madeHere && mScreens[static_cast<size_t>(targetScreen)] == nullptr) {
        if (CBaseMenu* screen = CreateScreen(targetScreen)) {
            screen->Resize(0, 0, mWidth, mHeight);
            mScreens[static_cast<size_t>(targetScreen)] = screen;
            mWidgetManager->AddWidget(screen);
        }
    }
    mWidgetManager->BringToFront(mFade);
}

void GameApp::DeleteAllScreens() {
    for (std::atomic<CBaseMenu*>& slot : mScreens) {
        CBaseMenu* screen = slot.exchange(nullptr);
        if (screen == nullptr) continue;
        // A screen the loading thread built may not have reached the widget manager.
        if (mWidgetManager->HasWidget(screen)) mWidgetManager->RemoveWidget(screen);
        delete screen;
    }
}

void GameApp::ChangeScreenMode(bool windowed, bool want3D, bool force) {
    VornAppBase::ChangeScreenMode(windowed, want3D, force);
    const uint8_t fullScreen = mWindowed ? 0 : 1;
    gOptFullscreen = fullScreen;
    if (gCurrentProfile != nullptr) gCurrentProfile->fullScreen = fullScreen;
    if (auto* options = dynamic_cast<CDialogOptions*>(GetDialog(DialogId::kOptions)))
        options->ShowFullScreen(fullScreen != 0);
}
