// The game layer's host: dialogs, minigames and the loading dialog opened for game/, and the
// typed code words.
#include "framework/widgets/WidgetManager.h"
#include "gui/screens/CBaseDialog.h"
#include "gui/screens/CBaseMenu.h"
#include "shell/app/CLoadingLevelDialog.h"
#include "shell/app/GameApp.h"
#include "shell/app/GameGlobals.h"
#include "shell/app/ShellFactories.h"
#include "shell/app/TypedKeys.h"
#include "shell/minigames/CDialogMoney.h"

// Turns the game layer's requests into modal dialogs. A factory builds the dialog, a null result
// is reported back to the caller, and an owner that is a CBaseMenu lends its object list to
// ShowModal, while any other owner gives null. A minigame is remembered by dialog id rather than
// by pointer, so each later question looks it up afresh.
bool GameApp::OpenDialog(const GameDialogRequest& request) {
    CBaseDialog* dialog = CreateGameDialog(request);
    if (dialog == nullptr) return false;
    CBaseMenu* owner = dynamic_cast<CBaseMenu*>(request.owner);
    dialog->ShowModal(owner != nullptr ? &owner->Objects() : nullptr);
    return true;
}

CBaseDialog* GameApp::OpenMinigame(const MinigameRequest& request) {
    CBaseDialog* minigame = CreateMinigame(request);
    if (minigame == nullptr) return nullptr;
    mMinigameDialogId = minigame->GetDialogId();
    CBaseMenu* owner = dynamic_cast<CBaseMenu*>(request.owner);
    minigame->ShowModal(owner != nullptr ? &owner->Objects() : nullptr);
    // Only the money dialog takes the two shown kinds; for other minigames the cast gives null and
    // they are skipped.
    if (auto* money = dynamic_cast<CDialogMoney*>(minigame)) money->SetCustomers(request.shownKinds[0], request.shownKinds[1]);
    return minigame;
}

// The id outlives the dialog it came from, so the lookup decides; 0 means none was opened yet.
bool GameApp::IsMinigameOpen() { return mMinigameDialogId != 0 && GetDialog(mMinigameDialogId) != nullptr; }

void GameApp::ForceFinishMinigame() {
    if (!IsMinigameOpen()) return;
    if (auto* minigame = dynamic_cast<CBaseDialog*>(GetDialog(mMinigameDialogId))) ForceFinishMinigameDialog(minigame);
}

void GameApp::OpenLoadingDialog(int32_t targetScreen, int32_t removeSlot) {
    auto* dialog = new CLoadingLevelDialog(CLoadingLevelDialog::kLayoutName, DialogId::kLoadLevel, targetScreen,
                                           removeSlot);
    CBaseMenu* below = nullptr;
    // Finds the screen holding the focus. If the focus is elsewhere, below stays null and the
    // dialog gets no object list.
    for (CBaseMenu* screen : mScreens)
        if (screen != nullptr && mWidgetManager->mFocusWidget == screen) below = screen;
    dialog->ShowModal(below != nullptr ? &below->Objects() : nullptr);
}

// A registered dialog is not enough: outside PHASE_LOADING the answer is false.
bool GameApp::IsLevelLoading() {
    return mLevelLoadingDialog != nullptr && mLevelLoadingDialog->GetPhase() == CLoadingLevelDialog::PHASE_LOADING;
}

bool GameApp::IsPauseDialogShown() { return gPauseDialogShown != 0; }
// The leading :: picks the free function; without it the method would call itself.
void GameApp::AppendTypedKey(char16_t character) { ::AppendTypedKey(character); }
bool GameApp::CheckCheatWords() { return ::CheckCheatWords(); }
bool GameApp::TypedKeysEndWith(const std::u16string& word) { return ::TypedKeysEndWith(word); }
