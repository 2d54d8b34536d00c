#pragma once
// The flowers minigame. TEMPORARY: played on the stand-in board until its own game is built.
// Thread rule: main thread only.
#include "shell/minigames/CDialogMiniStandIn.h"

class CDialogFlowers : public CDialogMiniStandIn {
public:
    using CDialogMiniStandIn::CDialogMiniStandIn;
};
