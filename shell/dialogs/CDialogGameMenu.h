#pragma once
// The menu of a running level: resume, options, or leave for the main menu. Opened over a
// level that is already paused (by the level screen or the level-start dialog); resuming
// lets it run again. Nothing is done once it is closing. Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "gui/screens/CBaseDialog.h"

class CDialogGameMenu : public CBaseDialog {
public:
    // removeSlot: the screen slot emptied when the level is left; fromStartDialog: opened by
    // the level-start dialog (closed too when leaving); fromLevel: opened by the level screen
    // (resuming clears its pause).
    CDialogGameMenu(const std::string& layoutName, int32_t dialogId, int32_t removeSlot, bool fromStartDialog,
                    bool fromLevel);

    void OnClick(std::string objectName) override;
    void OnClosed(std::string objectName) override;

    bool ResumeChosen() const { return mResumeChosen; }

private:
    bool mResumeChosen = false;
    bool mFromLevel;
    int32_t mRemoveSlot;
    bool mFromStartDialog;
};
