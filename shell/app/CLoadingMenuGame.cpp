/*
 * Shows start-up progress and then waits for the player. SetBarValue stores a value and a redraw
 * request, which Update applies to the bar. When gStartupState is 1, Update swaps the text for the
 * button and sets it to 2, the only state in which OnClick accepts the button and requests the
 * main menu.
 */
#include "shell/app/CLoadingMenuGame.h"

#include "gui/GuiServices.h"
#include "gui/objects/sObjProgress.h"
#include "shell/app/GameApp.h"
#include "shell/app/GameGlobals.h"

CLoadingMenuGame::CLoadingMenuGame(const std::string& layoutName) : CBaseMenu(layoutName) {
    mBar = dynamic_cast<sObjProgress*>(FindObject(kBarName));
    if (mBar != nullptr) mBar->SetDraggable(false);
    mContinueButton = FindObject(kContinueName);
    if (gGameApp != nullptr) {
        gGameApp->RegisterLoadingScreen(this);
        mRegistered = true;
    }
}

CLoadingMenuGame::~CLoadingMenuGame() {
    if (mRegistered && gGameApp != nullptr) gGameApp->UnregisterLoadingScreen(this);
}

void CLoadingMenuGame::OnAddedToManager(WidgetManager* manager) {
    CBaseMenu::OnAddedToManager(manager);
    if (mContinueButton != nullptr) mContinueButton->SetVisible(false);
}

void CLoadingMenuGame::SetBarValue(float value, bool markDirty) {
    mPendingValue.store(value, std::memory_order_release);
    if (markDirty) mPendingDirty.store(true, std::memory_order_release);
}

void CLoadingMenuGame::ApplyPendingBar() {
    const float value = mPendingValue.load(std::memory_order_acquire);
    // The initial -1 means that no value has come yet; a repeated value is not sent to the bar
    // again.
    if (value >= 0.0f && value != mShownValue) {
        mShownValue = value;
        if (mBar != nullptr) mBar->SetTarget(value);
    }
    // Reading and clearing are one step, so a request stored by the other thread in between cannot
    // be lost.
    if (mPendingDirty.exchange(false, std::memory_order_acq_rel)) MarkDirty();
}

void CLoadingMenuGame::Update() {
    CBaseMenu::Update();
    ApplyPendingBar();
    if (gStartupState == 1) {
        if (sObj* text = FindObject(kLoadingTextName)) text->SetVisible(false);
        if (mContinueButton != nullptr) mContinueButton->SetVisible(true);
        gStartupState = 2;
        MarkDirty();
    }
}

void CLoadingMenuGame::OnClick(std::string objectName) {
    Services().PlaySample(Services().GetSoundId("SOUND_BTN_CLK"));
    if (objectName != kContinueName || gStartupState != 2) return;
    if (gGameApp == nullptr) return;
    gGameApp->RequestScreen(SCREEN_MAIN_MENU, SCREEN_LOADING);
    // No more progress for this screen.
    if (mRegistered) {
        gGameApp->UnregisterLoadingScreen(this);
        // Cleared so that the destructor does not unregister a second time.
        mRegistered = false;
    }
}
