#include "shell/dialogs/CDialogTrophy.h"

CDialogTrophy::CDialogTrophy(const std::string& layoutName, int32_t dialogId, int32_t)
    : CBaseDialog(layoutName, dialogId, nullptr) {}
