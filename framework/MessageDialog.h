#pragma once
// A message in the application's own window, for when the system cannot show its box (an X
// server without the core fonts its boxes draw with): the caption as the header, the text as
// the body, and the button set of the box's flags (OK, OK/Cancel or Yes/No). Enter answers the
// first button; Escape, and a close request, the one a box closed without a button gives. It
// talks to no dialog listener: the program never sees its buttons.
#include <cstdint>
#include <vector>

#include "framework/widgets/Dialog.h"

class MessageDialog : public Dialog {
public:
    // Whether a box of these flags has a dialog form (one or two buttons of the sets above).
    static bool HasDialogForm(uint32_t flags);

    // okLabel labels the single button of an MB_OK box.
    MessageDialog(int32_t dialogId, const AppString& caption, const AppString& text, uint32_t flags,
                  const AppString& okLabel);

    void KeyDown(int32_t key) override;
    void ButtonRelease(int32_t id) override;

    // The box's answer (platform::IDOK, IDCANCEL, IDYES or IDNO); 0 while unanswered.
    int32_t Answer() const { return mAnswer; }
    // Answers as a box closed without a button does.
    void Dismiss();

private:
    void Choose(int32_t answer);

    std::vector<int32_t> mAnswers;  // the set's answers in button order
    int32_t mAnswer = 0;
};
