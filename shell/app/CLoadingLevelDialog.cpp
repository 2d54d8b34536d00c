/*
 * Drives a loading dialog from its opening to the change of screen. The constructor registers it
 * with the application, Update starts the load once nothing is fading, SetPercent leaves values
 * for later updates to pick up, and BeginClosing starts the transition out. OnClosed then hands
 * the finished screen over and requests it.
 */
#include "shell/app/CLoadingLevelDialog.h"

#include "framework/widgets/WidgetManager.h"
#include "gui/GuiServices.h"
#include "gui/objects/sObjProgress.h"
#include "gui/screens/CBaseMenu.h"
#include "shell/app/GameApp.h"
#include "shell/app/GameGlobals.h"

CLoadingLevelDialog::CLoadingLevelDialog(const std::string& layoutName, int32_t dialogId, int32_t targetScreen,
                                         int32_t removeSlot)
    : CBaseDialog(layoutName, dialogId, nullptr), mTargetScreen(targetScreen), mRemoveSlot(removeSlot) {
    // Null when the layout has no such object or it is of another type; the dialog then works
    // without a bar.
    mBar = dynamic_cast<sObjProgress*>(FindObject(kBarName));
    if (mBar != nullptr) mBar->SetDraggable(false);
    if (gGameApp != nullptr) {
        gGameApp->RegisterLoadingDialog(this);
        mRegistered = true;
    }
}

CLoadingLevelDialog::~CLoadingLevelDialog() {
    if (mRegistered && gGameApp != nullptr) gGameApp->UnregisterLoadingDialog(this);
}

bool CLoadingLevelDialog::IsFullyShown() const {
    return !mTransition.IsRunning() && mTransition.GetObjectAlpha() >= 255;
}

void CLoadingLevelDialog::Update() {
    CBaseDialog::Update();
    MarkDirty();
    // Only a percentage the thread gave while loading is pending; it may arrive after the end.
    const int32_t percent = mPendingPercent.load(std::memory_order_acquire);
    if (percent != mLastPercent) {
        mLastPercent = percent;
        // The bar takes a fraction: 40 percent becomes 0.4.
        if (mBar != nullptr) mBar->SetTarget(static_cast<float>(percent) * 0.01f);
    }
    const int32_t phase = GetPhase();
    if (phase != PHASE_SHOWING || gGameApp == nullptr) return;
    if (!IsFullyShown() || !gGameApp->IsScreenFadeFinished()) return;
    // Stored before the load starts, because SetPercent drops values in any other phase; it also
    // keeps the next update from starting a second load.
    mPhase.store(PHASE_LOADING, std::memory_order_release);
    if (mTargetScreen == SCREEN_GAME)
        gGameApp->StartGameLoading();
    else if (mTargetScreen == SCREEN_SHOP)
        gGameApp->StartShopLoading();
}

void CLoadingLevelDialog::SetPercent(int32_t percent) {
    if (GetPhase() != PHASE_LOADING) return;
    mPendingPercent.store(percent, std::memory_order_release);
}

void CLoadingLevelDialog::BeginClosing() {
    if (mClosing) return;
    mPhase.store(PHASE_CLOSING, std::memory_order_release);
    mClosing = true;
    mTransition.Start(&mObjects, this, 1, false, mBackdropLimit);
}

void CLoadingLevelDialog::OnClosed(std::string objectName) {
    // Copied first, so that nothing below reads the dialog's members after the base class has
    // closed it.
    const int32_t target = mTargetScreen;
    const int32_t removeSlot = mRemoveSlot;
    CBaseDialog::OnClosed(objectName);  // closes the dialog; it is deleted later
    if (gGameApp == nullptr) return;
    if (CBaseMenu* screen = gGameApp->GetScreen(target)) {
        screen->Resize(0, 0, gGameApp->mWidth, gGameApp->mHeight);
        gGameApp->mWidgetManager->AddWidget(screen);
    }
    gGameApp->RequestScreen(target, removeSlot);
}
