#pragma once
// The player list: pick the current profile, create one (the name dialog) or delete the
// current one (a question first). Without any profile only "btnCreate", "btnUp" and "btnDown"
// act, so the dialog cannot be left without a player. Nothing is done once it is closing.
// Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "gui/screens/CBaseDialog.h"

class sObjListbox;

class CDialogPlayer : public CBaseDialog {
public:
    CDialogPlayer(const std::string& layoutName, int32_t dialogId, Widget* focusWidget);

    void OnAddedToManager(WidgetManager* manager) override;
    void OnClick(std::string objectName) override;
    void OnClosed(std::string objectName) override;
    void OnListSelect(std::string objectName, std::u16string itemText) override;

    // Every profile's name in list order, the current one selected.
    void FillPlayerList();
    sObjListbox* GetList() const { return mList; }

private:
    sObjListbox* mList = nullptr;
};
