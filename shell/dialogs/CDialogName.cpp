/*
 * Turns the text typed into the edit box into a profile. The box is looked up and emptied when the
 * dialog joins the manager, and Enter is routed through the same click handler as the buttons, so
 * both get the same checks. Once closed, the dialog refreshes whatever opened it: the owner's
 * player list, or else the main menu's welcome text.
 */
#include "shell/dialogs/CDialogName.h"

#include "gui/data/ProfileStore.h"
#include "gui/objects/sObjEditBox.h"
#include "shell/dialogs/CDialogPlayer.h"
#include "shell/dialogs/ConfirmDialogs.h"
#include "game/GameIds.h"
#include "shell/screens/CMainMenu.h"
#include "shell/screens/MenuHost.h"

namespace {

constexpr const char* kEditBox = "editBox";
constexpr char16_t kEnter = 13;

}  // namespace

// An empty text is blank too, because the loop never runs. The two codes are the no-break space
// and the ideographic space.
bool IsBlankName(const std::u16string& text) {
    for (char16_t c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\v' && c != u'\f' && c != 0x00A0 &&
            c != 0x3000)
            return false;
    }
    return true;
}

CDialogName::CDialogName(const std::string& layoutName, int32_t dialogId, CDialogPlayer* owner)
    : CBaseDialog(layoutName, dialogId, owner), mOwner(owner) {}

void CDialogName::OnAddedToManager(WidgetManager* manager) {
    CBaseDialog::OnAddedToManager(manager);
    mEditBox = dynamic_cast<sObjEditBox*>(FindObject(kEditBox));
    if (mEditBox != nullptr) mEditBox->SetText(u"");
}

void CDialogName::KeyChar(char16_t character) {
    if (IsClosing()) return;
    CBaseDialog::KeyChar(character);
    if (character == kEnter) OnClick(kButtonYes);
}

void CDialogName::OnClick(std::string objectName) {
    if (IsClosing()) return;
    // Without an edit box the text is empty, so the click ends in the blank-name message and never
    // reaches CreateProfile.
    const std::u16string text = mEditBox != nullptr ? mEditBox->GetText() : std::u16string();
    if (IsBlankName(text)) {
        (new CDialogEmpty("dlgEmpty", DialogId::kEmpty, this))->ShowModal(nullptr);
    } else if (CreateProfile(text)) {
        CBaseDialog::OnClick(objectName);
    } else {
        (new CDialogDublicate("dlgDublicate", DialogId::kDuplicate, this))->ShowModal(nullptr);
    }
}

void CDialogName::OnClosed(std::string) {
    if (mOwner != nullptr) {
        mOwner->FillPlayerList();
    } else if (CMainMenu* menu = Host().GetMainMenu()) {
        menu->UpdateWelcomeText();
    }
    Close();
}
