/*
 * Runs the main menu on top of CBaseMenu's layout objects, with the hero and the global emitter
 * pool updated and drawn after them. One flag ties the parts together: opening the name or player
 * dialog sets mNameDialogOpen, which halts the hero, the particles and the automatic name question
 * until UpdateWelcomeText clears it. Clicks arrive as object names, and OnClick turns them into
 * modal dialogs or into screen requests to the host.
 */
#include "shell/screens/CMainMenu.h"

#include "gui/GuiServices.h"
#include "gui/data/ProfileStore.h"
#include "gui/objects/sObjBaloon.h"
#include "gui/objects/sObjText.h"
#include "gui/tables/TextTable.h"
#include "gui/particles/CEmmiterPool.h"
#include "shell/dialogs/ConfirmDialogs.h"
#include "shell/dialogs/CDialogHighscore.h"
#include "shell/dialogs/CDialogName.h"
#include "shell/dialogs/CDialogOptions.h"
#include "shell/dialogs/CDialogPlayer.h"
#include "shell/dialogs/CDialogTrophy.h"
#include "game/GameIds.h"
#include "shell/screens/MenuHost.h"

namespace {

constexpr const char* kWelcome = "welcome";
constexpr const char* kHeroBalloon = "balHero";
constexpr const char* kHeroIni = "DATA\\IMAGES\\MENU\\HERO\\hero_menu.ini";

}  // namespace

CMainMenu::CMainMenu(const std::string& layoutName) : CBaseMenu(layoutName) {
    DrawOnlyWhenChanged();
    UpdateWelcomeText();
    mHero.Load(kHeroIni);
}

CMainMenu::~CMainMenu() {
    mHero.Release();
    // The pool is global and outlives the menu, so effects still running here would otherwise be
    // left in it for its next user.
    gEmmiterPool.Clear();
}

void CMainMenu::OnAddedToManager(WidgetManager* manager) {
    CBaseMenu::OnAddedToManager(manager);
    UpdateWelcomeText();
}

void CMainMenu::UpdateWelcomeText() {
    // Cleared before the lookup, so the freeze ends even in a layout without a welcome text.
    mNameDialogOpen = false;
    auto* welcome = dynamic_cast<sObjText*>(FindObject(kWelcome));
    if (welcome == nullptr) return;
    // Kept from the first call, because the object's own text later ends in a name: appending to
    // that would pile up one name after another.
    if (mWelcomeBase.empty()) mWelcomeBase = welcome->GetText();
    if (!gProfiles.empty() && gCurrentProfile != nullptr)
        welcome->SetText(mWelcomeBase + u" " + NameOf(gCurrentProfile->name));
}

void CMainMenu::OpenNameDialog() {
    (new CDialogName("dlgName", DialogId::kName, nullptr))->ShowModal(&mObjects);
    mNameDialogOpen = true;
}

void CMainMenu::Update() {
    CBaseMenu::Update();
    if (!mNameDialogOpen) {
        mHero.Update();
        gEmmiterPool.Update();
        // What the player must be told about the saved files comes before the question.
        if (gProfiles.empty() && Host().IsScreenFadeFinished() && !Host().HasNotice()) OpenNameDialog();
        // Once a player is known and the menu is in view, the cook greets them.
        if (!mGreeted && gCurrentProfile != nullptr && Host().IsScreenFadeFinished()) {
            // Set before the balloon is looked up, so a layout without one is not searched again
            // on later updates.
            mGreeted = true;
            if (auto* balloon = dynamic_cast<sObjBaloon*>(FindObject(kHeroBalloon)))
                balloon->Say(sPoint{float(mHero.GetX()), float(mHero.GetY())}, GetTextByKey("txtHeroHello"));
        }
    }
    MarkIfLookChanged();
}

void CMainMenu::Draw(Graphics* g) {
    CBaseMenu::Draw(g);
    mHero.Draw(g);
    gEmmiterPool.Draw(g);
}

void CMainMenu::OnClick(std::string objectName) {
    Services().PlaySample(Services().GetSoundId("SOUND_BTN_CLK"));
    const bool needsPlayer = objectName == "btnStart" || objectName == "btnOptions" || objectName == "btnTrophy";
    if (needsPlayer && gCurrentProfile == nullptr) {
        // No player yet: these buttons only ask for a name.
        if (!mNameDialogOpen) OpenNameDialog();
        // This return is what lets the btnStart branch below read gCurrentProfile without a null
        // test.
        return;
    }
    if (objectName == "btnStart") {
        // A set levelStartFlag leads straight into the game. Otherwise the map is requested,
        // unless CheckStorySlide returns true.
        if (gCurrentProfile->levelStartFlag != 0) {
            Host().OpenLoadingLevelDialog(SCREEN_GAME, SCREEN_MAIN_MENU);
        } else if (!Host().CheckStorySlide(SCREEN_MAIN_MENU)) {
            Host().RequestScreen(SCREEN_MAP, SCREEN_MAIN_MENU);
        }
    } else if (objectName == "btnOptions") {
        (new CDialogOptions("dlgOptions", DialogId::kOptions))->ShowModal(&mObjects);
    } else if (objectName == "btnExit") {
        (new CDialogExit("dlgExit", DialogId::kExit))->ShowModal(&mObjects);
    } else if (objectName == "btnWelcome") {
        (new CDialogPlayer("dlgPlayer", DialogId::kPlayer, nullptr))->ShowModal(&mObjects);
        // Shares the name dialog's flag, so the hero stands still behind the player list too.
        mNameDialogOpen = true;
    } else if (objectName == "btnHighscore") {
        (new CDialogHighscore("dlgScores", DialogId::kScores, 0))->ShowModal(&mObjects);
    } else if (objectName == "btnTrophy") {
        (new CDialogTrophy("dlgTrophy", DialogId::kTrophy, kTrophyGalleryOnly))->ShowModal(&mObjects);
    }
}
