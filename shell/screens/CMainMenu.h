#pragma once
// The main menu: greets the current player, shows the animated hero and the shared particle
// effects, and leads to the game, the options, the player list, the high scores, the trophies
// and the exit question. On a first start (no profile) it asks for a name once the screen
// fade has finished and no notice about the saved files is left to read; the buttons that need
// a player ask for one too while there is none.
// Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "gui/screens/CBaseMenu.h"
#include "shell/screens/cMenuHero.h"

class CMainMenu : public CBaseMenu {
public:
    explicit CMainMenu(const std::string& layoutName);
    ~CMainMenu() override;

    void OnAddedToManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void OnClick(std::string objectName) override;

    // The "welcome" text: its layout text, a space and the current player's name. Also ends
    // the freeze of the hero and the particles that a name or player dialog started.
    void UpdateWelcomeText();

    bool IsNameDialogOpen() const { return mNameDialogOpen; }
    const cMenuHero& GetHero() const { return mHero; }

private:
    void OpenNameDialog();

    std::u16string mWelcomeBase;
    bool mNameDialogOpen = false;
    // The cook has greeted the player in his speech balloon.
    bool mGreeted = false;
    cMenuHero mHero;
};
