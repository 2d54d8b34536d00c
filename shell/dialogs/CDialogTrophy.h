#pragma once
// The trophy gallery. Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "gui/screens/CBaseDialog.h"

class CDialogTrophy : public CBaseDialog {
public:
    CDialogTrophy(const std::string& layoutName, int32_t dialogId, int32_t trophyId);
};
