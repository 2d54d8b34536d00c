#pragma once
// The bento minigame. TEMPORARY: played on the stand-in board until its own game is built.
// Thread rule: main thread only.
#include "shell/minigames/CDialogMiniStandIn.h"

class CDialogBento : public CDialogMiniStandIn {
public:
    using CDialogMiniStandIn::CDialogMiniStandIn;
};
