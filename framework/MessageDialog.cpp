/*
 * Answers a message through a dialog in place of a system box. The box's flags give both the
 * button mode and the list of answers in button order. Keys and button releases pick an entry of
 * that list, and every route ends in Choose, which keeps the first answer and ignores later ones.
 */
#include "framework/MessageDialog.h"

#include "platform/MessageBox.h"
#include "platform/WindowMessages.h"

namespace {

// Dialog button modes: 1 Yes/No, 2 OK/Cancel, 3 one button labelled with the footer.
int32_t ButtonMode(uint32_t flags) {
    switch (flags & platform::MB_TYPEMASK) {
        case platform::MB_OK: return 3;
        case platform::MB_OKCANCEL: return 2;
        case platform::MB_YESNO: return 1;
        default: return 0;
    }
}

}  // namespace

bool MessageDialog::HasDialogForm(uint32_t flags) { return ButtonMode(flags) != 0; }

MessageDialog::MessageDialog(int32_t dialogId, const AppString& caption, const AppString& text, uint32_t flags,
                             const AppString& okLabel)
    : Dialog(nullptr, nullptr, dialogId, true, caption, text, ButtonMode(flags) == 3 ? okLabel : AppString(),
             ButtonMode(flags)),
      mAnswers(platform::MessageBoxButtons(flags)) {
    mDialogListener = nullptr;
    mWantsFocus = true;
}

void MessageDialog::Choose(int32_t answer) {
    if (mAnswer != 0) return;
    mAnswer = answer;
    mResult = answer;
}

void MessageDialog::Dismiss() {
    // The last button's answer stands when the set has no Cancel, so Yes/No dismisses as No.
    int32_t answer = mAnswers.back();
    for (int32_t a : mAnswers)
        if (a == platform::IDCANCEL) answer = a;
    Choose(answer);
}

void MessageDialog::KeyDown(int32_t key) {
    if (key == static_cast<int32_t>(platform::VK_RETURN)) Choose(mAnswers.front());
    else if (key == static_cast<int32_t>(platform::VK_ESCAPE)) Dismiss();
}

void MessageDialog::ButtonRelease(int32_t id) {
    // An id of neither button becomes mAnswers.size(), which the check below rejects.
    const size_t index = id == kFirstButtonId ? 0 : id == kSecondButtonId ? 1 : mAnswers.size();
    if (index < mAnswers.size()) Choose(mAnswers[index]);
}
