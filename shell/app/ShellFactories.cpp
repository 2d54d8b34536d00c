/*
 * Builds the shell's screens, dialogs and minigame boards from slots, dialog ids and minigame
 * types, and hands them out as base class pointers. Screens come from a table, dialogs and
 * minigames from switches; an unknown slot, id or type gives null. A board may also be refused
 * because of its prototype, so the prototype database must be loaded before minigames are created.
 * The loading functions at the end fill the upgrade catalogues, that database and the tutorial
 * steps. Level, catalogue and tutorial problems go to the debug output, not back to the caller.
 */
#include "shell/app/ShellFactories.h"
#include "game/tutorial/cTutorial.h"

#include <string>

#include "game/level/cGame.h"
#include "game/proto/cProtoDatabase.h"
#include "game/shop/cUpgradeCatalog.h"
#include "gui/screens/CBaseDialog.h"
#include "gui/data/ProfileStore.h"
#include "gui/screens/CBaseMenu.h"
#include "platform/DebugOutput.h"
#include "shell/app/CLoadingMenuGame.h"
#include "shell/app/GameGlobals.h"
#include "shell/dialogs/CDialogGameMenu.h"
#include "shell/dialogs/CDialogGoals.h"
#include "shell/dialogs/CDialogLevelUp.h"
#include "shell/dialogs/CDialogStartLevel.h"
#include "shell/dialogs/CDialogHighscore.h"
#include "shell/dialogs/CDialogTrophy.h"
#include "shell/dialogs/cDialogPause.h"
#include "game/stations/cCook.h"
#include "shell/screens/CMainMenu.h"
#include "shell/screens/CMapMenu.h"
#include "shell/screens/CShop.h"
#include "shell/screens/CSlide.h"
#include "shell/screens/cIntroSplash.h"
#include "game/level/LevelWords.h"
#include "game/proto/cMenuProto.h"
#include "game/proto/MinigameProtos.h"
#include "shell/minigames/CDialogBento.h"
#include "shell/minigames/CDialogBlender.h"
#include "shell/minigames/CDialogCookies.h"
#include "shell/minigames/CDialogFishtank.h"
#include "shell/minigames/CDialogFlowers.h"
#include "shell/minigames/CDialogIcecreem.h"
#include "shell/minigames/CDialogKaraoke.h"
#include "shell/minigames/CDialogMenu.h"
#include "shell/minigames/CDialogMoney.h"
#include "shell/minigames/CDialogOrigami.h"
#include "shell/minigames/CDialogPan.h"
#include "shell/minigames/CDialogShashlik.h"
#include "shell/minigames/CDialogTea.h"

namespace {

// Ties a slot to its layout name and to the function that builds its screen from that name.
struct ScreenEntry {
    int32_t slot;
    const char* layout;
    CBaseMenu* (*create)(const char* layout);
};

// Wraps a constructor in a plain function, because the address of a constructor cannot be taken
// for the table.
template <class T>
CBaseMenu* Make(const char* layout) {
    return new T(layout);
}

// One row per slot.
constexpr ScreenEntry kScreens[] = {
    {SCREEN_LOADING, "mnLoadingGame", &Make<CLoadingMenuGame>},
    {SCREEN_MAIN_MENU, "mnMainMenu", &Make<CMainMenu>},
    {SCREEN_GAME, kGameLayoutName, &Make<cGame>},
    {SCREEN_SHOP, "mnShop", &Make<CShop>},
    {SCREEN_MAP, "mnMap", &Make<CMapMenu>},
    {SCREEN_SLIDE, "mnSlide", &Make<CSlide>},
    {SCREEN_SPLASH, "mnSplash", &Make<cIntroSplash>},
};

const ScreenEntry* FindScreen(int32_t slot) {
    for (const ScreenEntry& entry : kScreens)
        if (entry.slot == slot) return &entry;
    return nullptr;
}

}  // namespace

// An unknown slot gives an empty text, not null, so the result can always be read as a string.
const char* ScreenLayoutName(int32_t slot) {
    const ScreenEntry* entry = FindScreen(slot);
    return entry != nullptr ? entry->layout : "";
}

// The screen is newly allocated and not kept here; the caller must take charge of it.
CBaseMenu* CreateScreen(int32_t slot) {
    const ScreenEntry* entry = FindScreen(slot);
    return entry != nullptr ? entry->create(entry->layout) : nullptr;
}

void PrepareLevelScreen(CBaseMenu* screen) {
    auto* level = dynamic_cast<cGame*>(screen);
    if (level == nullptr) return;
    // The order matters: the episode map and the setup follow only if PrepareLevel reported no
    // error. An empty text means success, and the error of either step ends up in the same log
    // line.
    std::string error = level->PrepareLevel();
    if (error.empty()) {
        level->LoadEpisodeMap();
        error = level->SetupLevel();
    }
    // A level that failed to load keeps its error and never runs.
    if (!error.empty()) platform::DebugOutput("level not loaded: " + error + "\n");
}
void PrepareShopScreen(CBaseMenu* screen) {
    if (auto* shop = dynamic_cast<CShop*>(screen)) shop->BuildPreview();
}

bool LevelAcceptsPauseDialog(CBaseMenu* level) { return level != nullptr; }
void SetLevelObjectSoundsActive(CBaseMenu*, bool) {}

CBaseDialog* CreatePauseDialog(CBaseMenu*) { return new cDialogPause("dlgPause", DialogId::kPause); }

// The meaning of request.value depends on the dialog: the trophy and score dialogs take it as a
// number, the start and level-up dialogs as a flag where anything but 0 is true.
CBaseDialog* CreateGameDialog(const GameDialogRequest& request) {
    switch (request.dialogId) {
        case DialogId::kGameMenu:
            return new CDialogGameMenu("dlgGameMenu", DialogId::kGameMenu, request.removeSlot, request.fromStartDialog,
                                       request.fromLevel);
        case DialogId::kTrophy: return new CDialogTrophy("dlgTrophy", DialogId::kTrophy, request.value);
        case DialogId::kScores: return new CDialogHighscore("dlgScores", DialogId::kScores, request.value);
        case DialogId::kLevelGoal: {
            // The level's start: the cook's stars to spend and the restaurant's rating.
            auto* level = dynamic_cast<cGame*>(request.owner);
            // Without a level, or with a level that has no cook, the dialog opens with 0 stars;
            // the rating needs only the level.
            const int32_t stars = level != nullptr && level->cook != nullptr ? level->cook->GetProduct() : 0;
            const int32_t rating = level != nullptr ? level->restaurantRating : 0;
            return new CDialogStartLevel("dlgLevelGoal", DialogId::kLevelGoal, request.value != 0, stars, rating,
                                         request.owner);
        }
        case DialogId::kGoals: return new CDialogGoals("dlgGoals", DialogId::kGoals, request.owner);
        case DialogId::kLevelUp:
            return new CDialogLevelUp("dlgLevelUp", DialogId::kLevelUp, request.value != 0, request.owner);
        default: return nullptr;
    }
}
namespace {

// Fits the boards whose constructor takes these five values. Boards that also need the variant are
// built directly in the switch.
template <class T>
CBaseDialog* MakeMinigame(const MinigameRequest& r) {
    return new T(r.layoutName, r.dialogId, r.first, r.second, r.owner);
}

// A board whose data cannot be played to its end would hold the customer for ever: the level
// answers the wish without it. The loader has said what is wrong; the log says why it is hidden.
template <class Proto>
bool BoardIsPlayable(const std::string& name, const char* why) {
    // A name that is not found and a prototype of another type both end as null here, and are
    // refused just like one that says it cannot be played.
    const auto* proto = dynamic_cast<const Proto*>(FindProtoByName(name));
    if (proto != nullptr && proto->IsPlayable()) return true;
    platform::DebugOutput("minigame \"" + name + "\": " + why + ", the board is not shown\n");
    return false;
}

constexpr const char* kCannotBePlayed = "the board cannot be played";

}  // namespace

// Null is a normal answer, not only one for an unknown type: the caller must be ready to go on
// without a board.
CBaseDialog* CreateMinigame(const MinigameRequest& r) {
    switch (r.type) {
        case kMiniMenu:
            if (!BoardIsPlayable<cMenuProto>("mini_menu", "no plate to click on")) return nullptr;
            return MakeMinigame<CDialogMenu>(r);
        case kMiniTea:
            if (!BoardIsPlayable<cTeaProto>("mini_tea", kCannotBePlayed)) return nullptr;
            return MakeMinigame<CDialogTea>(r);
        case kMiniKaraoke:
            // A disk without a radius has no sector to hit.
            if (!BoardIsPlayable<cKaraokeProto>("mini_karaoke", "the disk has no radius")) return nullptr;
            return MakeMinigame<CDialogKaraoke>(r);
        case kMiniFishtank:
            if (!BoardIsPlayable<cFishtankProto>("mini_fishtank", "a kind of fish cannot be clicked")) return nullptr;
            return MakeMinigame<CDialogFishtank>(r);
        case kMiniOrigami:
        case kMiniCarver:
        case kMiniPelmen: {
            // Three minigame types share this dialog and prototype family, and the variant alone
            // picks the data: variant 2 reads "mini_origami2". The dialog gets the same variant,
            // so the board checked is the board asked for.
            const std::string name = "mini_origami" + std::to_string(r.variant);
            if (!BoardIsPlayable<cOrigamiProto>(name, kCannotBePlayed)) return nullptr;
            return new CDialogOrigami(r.layoutName, r.dialogId, r.first, r.second, r.owner, r.variant);
        }
        // Built without asking for a prototype, as the ice cream board is further down.
        case kMiniMoney: return MakeMinigame<CDialogMoney>(r);
        case kMiniFlowers:
            if (!BoardIsPlayable<cFlowersProto>("mini_flowers", "no flower to pick")) return nullptr;
            return MakeMinigame<CDialogFlowers>(r);
        case kMiniBlender: {
            // The number is appended without padding or a separator, so the prototype must be
            // named exactly so, as "mini_blender1" for variant 1.
            const std::string name = "mini_blender" + std::to_string(r.variant);
            if (!BoardIsPlayable<cBlenderProto>(name, kCannotBePlayed)) return nullptr;
            return new CDialogBlender(r.layoutName, r.dialogId, r.first, r.second, r.owner, r.variant);
        }
        case kMiniPan:
            if (!BoardIsPlayable<cPanProto>("mini_pan", kCannotBePlayed)) return nullptr;
            return MakeMinigame<CDialogPan>(r);
        case kMiniCookies:
            if (!BoardIsPlayable<cCookiesProto>("mini_cookies", "a cutter cannot be clicked")) return nullptr;
            return MakeMinigame<CDialogCookies>(r);
        case kMiniIcecreem: return MakeMinigame<CDialogIcecreem>(r);
        case kMiniShashlik:
            if (!BoardIsPlayable<cShashlikProto>("mini_shashlik", kCannotBePlayed)) return nullptr;
            return MakeMinigame<CDialogShashlik>(r);
        case kMiniBento: {
            // The full name also goes into the log line, which tells the variants apart when one
            // is refused.
            const std::string name = "mini_bento" + std::to_string(r.variant);
            if (!BoardIsPlayable<cBentoProto>(name, kCannotBePlayed)) return nullptr;
            return new CDialogBento(r.layoutName, r.dialogId, r.first, r.second, r.owner, r.variant);
        }
        default: return nullptr;
    }
}

void ForceFinishMinigameDialog(CBaseDialog* minigame) {
    // The cast lets only minigame dialogs through; null or another kind of dialog is ignored.
    if (auto* mini = dynamic_cast<CDialogMini*>(minigame)) mini->ForceFinish();
}

void LoadUpgradeCatalogs() {
    const std::string problems = LoadUpgradeCatalogFiles();
    // Problems are only logged: the profile hook below is set either way, so new profiles go
    // through InitProfileUpgrades even after a faulty load.
    if (!problems.empty()) platform::DebugOutput("upgrade catalogues:\n" + problems);
    // New profiles start with the catalogues' default levels.
    gInitProfileUpgrades = &InitProfileUpgrades;
}
void LoadPrototypeDatabase(int32_t episode, float from, float to) {
    // The common data takes two thirds of the span, the episode the rest.
    const float common = (to - from) * (2.0f / 3.0f);
    auto* database = new cProtoDatabase();  // becomes the process-wide database
    database->LoadCommon(from, common);
    // The episode's length is found by subtraction, so the two parts fill the span without a gap.
    // The common data is loaded before it.
    database->LoadEpisode(episode, true, from + common, to - from - common);
}
void LoadTutorialSteps() {
    // The steps are read from this folder; the backslashes are doubled because of C++ escaping,
    // and the path ends with one.
    const std::string problems = Tutorial().LoadSteps("DATA\\TUTORIAL\\");
    if (!problems.empty()) platform::DebugOutput("tutorial steps:\n" + problems);
}
// Ends the life of the database that LoadPrototypeDatabase allocated, so pointers into its
// prototypes must not be used afterwards. Deleting null does nothing.
void FreeGameData() { delete GetProtoDatabase(); }
