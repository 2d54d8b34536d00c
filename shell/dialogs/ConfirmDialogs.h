#pragma once
// The small yes/no questions and messages. Each acts once its fade-out has ended, on the name
// of the button that closed it; only "btnYes" means yes, any other button just closes.
// Their owner (when they have one) gets the focus back on closing.
// Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "gui/screens/CBaseDialog.h"

class CDialogHighscore;
class CDialogPlayer;

inline constexpr const char* kButtonYes = "btnYes";

// "Really quit?": yes ends the program through the fade.
class CDialogExit : public CBaseDialog {
public:
    CDialogExit(const std::string& layoutName, int32_t dialogId);
    void OnClosed(std::string objectName) override;
};

// "Delete this player?": yes deletes the current profile; the owner refills its list either way.
class CDialogDelete : public CBaseDialog {
public:
    CDialogDelete(const std::string& layoutName, int32_t dialogId, CDialogPlayer* owner);
    void OnClosed(std::string objectName) override;

private:
    CDialogPlayer* mOwner;
};

// "A player of that name exists."
class CDialogDublicate : public CBaseDialog {
public:
    CDialogDublicate(const std::string& layoutName, int32_t dialogId, Widget* owner);
};

// "Clear the high scores?": yes empties the table, saves it and refills the owner's rows.
class CDialogClearScore : public CBaseDialog {
public:
    CDialogClearScore(const std::string& layoutName, int32_t dialogId, CDialogHighscore* owner);
    void OnClosed(std::string objectName) override;

private:
    CDialogHighscore* mOwner;
};

// The credits.
class CDialogCredits : public CBaseDialog {
public:
    CDialogCredits(const std::string& layoutName, int32_t dialogId);
};

// "Please type a name."
class CDialogEmpty : public CBaseDialog {
public:
    CDialogEmpty(const std::string& layoutName, int32_t dialogId, Widget* owner);
};
