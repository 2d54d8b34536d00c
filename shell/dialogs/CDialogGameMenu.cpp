/*
 * Splits leaving the menu into two steps: OnClick records whether the player resumes and passes
 * the click to the base class, and OnClosed acts on that record. The options button is the
 * exception, opening another dialog without closing this one.
 */
#include "shell/dialogs/CDialogGameMenu.h"

#include "gui/GuiServices.h"
#include "shell/dialogs/CDialogOptions.h"
#include "game/GameIds.h"
#include "shell/screens/MenuHost.h"

CDialogGameMenu::CDialogGameMenu(const std::string& layoutName, int32_t dialogId, int32_t removeSlot,
                                 bool fromStartDialog, bool fromLevel)
    : CBaseDialog(layoutName, dialogId, nullptr),
      mFromLevel(fromLevel),
      mRemoveSlot(removeSlot),
      mFromStartDialog(fromStartDialog) {}

void CDialogGameMenu::OnClick(std::string objectName) {
    if (IsClosing()) return;
    if (objectName == "btnExit") {
        // This path leaves mResumeChosen false, which makes OnClosed request the main menu.
        Host().CloseTutorial();
        Host().PlayMenuMusic();
        CBaseDialog::OnClick(objectName);
    } else if (objectName == "btnOptions") {
        Services().PlaySample(Services().GetSoundId("SOUND_BTN_CLK"));
        (new CDialogOptions("dlgOptions", DialogId::kOptions))->ShowModal(nullptr);
    } else {
        // Any name other than the two above counts as resuming.
        mResumeChosen = true;
        CBaseDialog::OnClick(objectName);
    }
}

void CDialogGameMenu::OnClosed(std::string) {
    Close();
    if (mResumeChosen) {
        // Opened from the level-start dialog, the level stays paused by that dialog.
        if (Host().HasLevelScreen()) Host().ResumeLevel(mFromLevel);
        return;
    }
    if (mFromStartDialog) Services().CloseDialogById(DialogId::kLevelGoal);
    Host().RequestScreen(SCREEN_MAIN_MENU, mRemoveSlot);
}
