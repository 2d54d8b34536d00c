/*
 * Fills the title and message texts of the notice layout during construction and keeps copies of
 * both strings for the getters.
 */
#include "shell/dialogs/CDialogNotice.h"

#include "game/GameIds.h"
#include "gui/objects/sObjText.h"

namespace {

constexpr const char* kTitleText = "txtTitle";
constexpr const char* kMessageText = "txtMessage";

// A text object that is absent or of another type is skipped, so the notice still opens.
void SetText(CBaseDialog& dialog, const char* name, const std::u16string& text) {
    if (auto* object = dynamic_cast<sObjText*>(dialog.FindObject(name))) object->SetText(text);
}

}  // namespace

CDialogNotice::CDialogNotice(const std::u16string& title, const std::u16string& message)
    : CBaseDialog(kNoticeLayout, DialogId::kNotice, nullptr), mTitle(title), mMessage(message) {
    SetText(*this, kTitleText, title);
    SetText(*this, kMessageText, message);
}
