/*
 * Carries out the answers to the small questions in OnClosed, which compares the closing button's
 * name with kButtonYes, does the work and then calls Close. The dialogs without an OnClosed here
 * leave closing to CBaseDialog.
 */
#include "shell/dialogs/ConfirmDialogs.h"

#include "gui/GuiServices.h"
#include "gui/data/HighScores.h"
#include "gui/data/ProfileStore.h"
#include "shell/dialogs/CDialogHighscore.h"
#include "shell/dialogs/CDialogPlayer.h"
#include "shell/screens/MenuHost.h"
#include "shell/dialogs/SaveProgress.h"

CDialogExit::CDialogExit(const std::string& layoutName, int32_t dialogId)
    : CBaseDialog(layoutName, dialogId, nullptr) {}

void CDialogExit::OnClosed(std::string objectName) {
    // Only asks the host for the quit screen; this dialog still closes itself below.
    if (objectName == kButtonYes) Host().RequestScreen(SCREEN_QUIT, SCREEN_MAIN_MENU);
    Close();
}

CDialogDelete::CDialogDelete(const std::string& layoutName, int32_t dialogId, CDialogPlayer* owner)
    : CBaseDialog(layoutName, dialogId, owner), mOwner(owner) {}

void CDialogDelete::OnClosed(std::string objectName) {
    // Deletes whichever profile is current when the dialog closes, not one remembered at opening.
    // The refill must follow, or the list would still show the deleted name.
    if (objectName == kButtonYes && gCurrentProfile != nullptr) DeleteProfile(NameOf(gCurrentProfile->name));
    if (mOwner != nullptr) mOwner->FillPlayerList();
    Close();
}

CDialogDublicate::CDialogDublicate(const std::string& layoutName, int32_t dialogId, Widget* owner)
    : CBaseDialog(layoutName, dialogId, owner) {}

CDialogClearScore::CDialogClearScore(const std::string& layoutName, int32_t dialogId, CDialogHighscore* owner)
    : CBaseDialog(layoutName, dialogId, owner), mOwner(owner) {}

void CDialogClearScore::OnClosed(std::string objectName) {
    if (objectName == kButtonYes) {
        ClearScores();
        // The cleared table is kept: without the save the old scores would return at the
        // next start.
        SaveScoreTable();
        // Refilled after clearing, so the rows show the emptied table, and even if the save
        // failed.
        if (mOwner != nullptr) mOwner->FillTable();
    }
    Close();
}

CDialogCredits::CDialogCredits(const std::string& layoutName, int32_t dialogId)
    : CBaseDialog(layoutName, dialogId, nullptr) {}

CDialogEmpty::CDialogEmpty(const std::string& layoutName, int32_t dialogId, Widget* owner)
    : CBaseDialog(layoutName, dialogId, owner) {}
