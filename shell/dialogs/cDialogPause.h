#pragma once
// The pause shown when the window loses the focus during a level; any button closes it and
// lets the level's world sounds play again. Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "gui/screens/CBaseDialog.h"

class cDialogPause : public CBaseDialog {
public:
    cDialogPause(const std::string& layoutName, int32_t dialogId);
    void OnClosed(std::string objectName) override;
};
