#pragma once
// Asks for the name of a new profile. Enter or any button creates it (a blank name or a
// taken one opens a message instead and keeps this dialog open); the new profile becomes the
// current one. Nothing is done once it is closing, so a second Enter during the fade-out
// creates nothing. Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "gui/screens/CBaseDialog.h"

class CDialogPlayer;
class sObjEditBox;

class CDialogName : public CBaseDialog {
public:
    // Opened by the player dialog (its owner) or, with no owner, by the main menu.
    CDialogName(const std::string& layoutName, int32_t dialogId, CDialogPlayer* owner);

    void OnAddedToManager(WidgetManager* manager) override;
    void KeyChar(char16_t character) override;
    void OnClick(std::string objectName) override;
    void OnClosed(std::string objectName) override;

    sObjEditBox* GetEditBox() const { return mEditBox; }

private:
    CDialogPlayer* mOwner;
    sObjEditBox* mEditBox = nullptr;
};

// True when the text has no character but white space.
bool IsBlankName(const std::u16string& text);
