/*
 * Keeps the list box in step with the stored profiles and turns a picked row into the current
 * profile. The list is filled when the dialog joins the manager and again when the name dialog
 * closes and calls back through its owner pointer. On closing, the main menu's welcome text is
 * refreshed to match the choice.
 */
#include "shell/dialogs/CDialogPlayer.h"

#include "gui/data/ProfileStore.h"
#include "gui/layout/LayoutFile.h"
#include "gui/objects/sObjListbox.h"
#include "shell/dialogs/CDialogName.h"
#include "shell/dialogs/ConfirmDialogs.h"
#include "game/GameIds.h"
#include "shell/screens/CMainMenu.h"
#include "shell/screens/MenuHost.h"

namespace {

constexpr const char* kListPlayers = "listPlayers";
constexpr int32_t kScrollStep = 20;

}  // namespace

CDialogPlayer::CDialogPlayer(const std::string& layoutName, int32_t dialogId, Widget* focusWidget)
    : CBaseDialog(layoutName, dialogId, focusWidget) {}

void CDialogPlayer::OnAddedToManager(WidgetManager* manager) {
    CBaseDialog::OnAddedToManager(manager);
    mList = dynamic_cast<sObjListbox*>(FindObject(kListPlayers));
    FillPlayerList();
}

void CDialogPlayer::FillPlayerList() {
    if (mList == nullptr) return;
    // Cleared first, so that repeated calls do not list a name twice.
    mList->Clear();
    for (const sProfile& profile : gProfiles) mList->AddItem(NameOf(profile.name));
    if (gCurrentProfile != nullptr) mList->SelectByText(NameOf(gCurrentProfile->name));
}

void CDialogPlayer::OnListSelect(std::string objectName, std::u16string itemText) {
    if (IsClosing() || objectName != kListPlayers) return;
    // Must come before SelectProfile, while gCurrentProfile still points to the profile being
    // left. Picking the name that is already current leaves its flag alone.
    if (gCurrentProfile != nullptr && NameOf(gCurrentProfile->name) != itemText) gCurrentProfile->savedGameFlag = 0;
    SelectProfile(itemText);
}

void CDialogPlayer::OnClick(std::string objectName) {
    if (IsClosing()) return;
    const bool anyProfile = !gProfiles.empty();
    if (objectName == "btnCreate") {
        (new CDialogName("dlgName", DialogId::kName, this))->ShowModal(nullptr);
    } else if (objectName == "btnDelete" && anyProfile) {
        (new CDialogDelete("dlgDelete", DialogId::kDelete, this))->ShowModal(nullptr);
    } else if (objectName == "btnUp") {
        if (mList != nullptr) mList->ScrollUp(kScrollStep);
    } else if (objectName == "btnDown") {
        if (mList != nullptr) mList->ScrollDown(kScrollStep);
    } else if (anyProfile) {
        CBaseDialog::OnClick(objectName);
    }
}

void CDialogPlayer::OnClosed(std::string) {
    if (CMainMenu* menu = Host().GetMainMenu()) menu->UpdateWelcomeText();
    Close();
}
