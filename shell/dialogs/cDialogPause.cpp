/*
 * Clears the host's pause mark on closing, then restarts object sounds if a level screen still
 * exists.
 */
#include "shell/dialogs/cDialogPause.h"

#include "shell/screens/MenuHost.h"

cDialogPause::cDialogPause(const std::string& layoutName, int32_t dialogId)
    : CBaseDialog(layoutName, dialogId, nullptr) {}

void cDialogPause::OnClosed(std::string) {
    Host().SetPauseDialogShown(false);
    if (Host().HasLevelScreen()) Host().SetLevelObjectSoundsActive(true);
    Close();
}
