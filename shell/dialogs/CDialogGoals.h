#pragma once
// The goals of the running level and how far each has come, opened from the level's goal
// panel. Closing it lets the level and its sounds go on.
// Thread rule: main thread only.
#include <string>

#include "gui/screens/CBaseDialog.h"

class CDialogGoals : public CBaseDialog {
public:
    CDialogGoals(const std::string& layoutName, int32_t dialogId, Widget* focusWidget = nullptr);

    void Draw(Graphics* g) override;
    void OnClosed(std::string objectName) override;
};
