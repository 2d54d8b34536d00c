// TEMPORARY stand-in board of the minigames not built yet.
#include "shell/minigames/CDialogMiniStandIn.h"

// Ends on the first mouse release with grade 2 for both customers, which the shared result drawing
// shows without hearts; IsFinished reports that release through mPlayed.
CDialogMiniStandIn::CDialogMiniStandIn(const std::string& layoutName, int32_t dialogId, cCustomer* first,
                                       cCustomer* second, Widget* owner)
    : CDialogMini(layoutName, dialogId, first, second, owner, 0) {
    mGrade = {kMiddlingGrade, kMiddlingGrade};
}

void CDialogMiniStandIn::DrawGame(Graphics* g) {
    DrawCustomers(g);
    DrawResult(g, DialogAlpha());
}

void CDialogMiniStandIn::OnMouseUp(int32_t, int32_t, int32_t) {
    // Later releases change nothing once the board is played or finished.
    if (mFinished || mPlayed) return;
    mPlayed = true;
    mGrade = {kMiddlingGrade, kMiddlingGrade};
}
