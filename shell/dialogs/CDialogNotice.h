#pragma once
// A notice with one OK button in the look of the game's other dialogs: a player file that
// could not be read whole, a save that failed, no folder to save in. The title and the
// message are given; the message wraps in its box. Thread rule: main thread only.
#include <string>

#include "gui/screens/CBaseDialog.h"

inline constexpr const char* kNoticeLayout = "dlgNotice";

class CDialogNotice : public CBaseDialog {
public:
    CDialogNotice(const std::u16string& title, const std::u16string& message);

    const std::u16string& GetTitle() const { return mTitle; }
    const std::u16string& GetMessage() const { return mMessage; }

private:
    std::u16string mTitle;
    std::u16string mMessage;
};
