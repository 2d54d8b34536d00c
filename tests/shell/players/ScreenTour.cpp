/*
 * Plays the game in separate parts and photographs what the scripted player meets on the way. Run
 * goes through the table of parts with one shared camera, and PlayPart starts a new game for each
 * chosen part and hangs a Tour on the player's callbacks. Before a decision the Tour waits for a
 * settled screen, picks a handler by screen slot and top dialog, and may open and close dialogs of
 * its own before the player goes on. Pictures are known by name and taken once, so a name one part
 * has is skipped by the later ones. A part ends when its wanted names are there or its levels are
 * used up.
 */
#include "tests/shell/players/ScreenTour.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "game/actors/cCustomer.h"
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/shop/cUpgradeCatalog.h"
#include "game/tutorial/cTutorial.h"
#include "game/world/ObjectTypes.h"
#include "game/world/cWorld.h"
#include "gui/data/ProfileStore.h"
#include "shell/app/GameGlobals.h"
#include "shell/dialogs/CDialogLevelUp.h"
#include "shell/dialogs/CDialogTrophy.h"
#include "shell/minigames/CDialogMini.h"
#include "shell/screens/CMapMenu.h"
#include "shell/screens/CShop.h"
#include "tests/shell/players/ArrivingPlayer.h"
#include "tests/shell/players/LevelPlayer.h"
#include "tests/shell/players/PlayThrough.h"
#include "tests/shell/players/ScreenCamera.h"

using testing_support::GameHarness;

namespace screen_tour {

namespace {

// A story slide is photographed this long after it starts (its pictures have come in).
constexpr int kSlideUpdates = 250;
// While a level runs, a frame is kept this often: the last one shows the level closing.
constexpr int kKeepEvery = 100;
// The goals, the game menu and the pause dialog are opened this far into the level.
constexpr int kMenusAtMs = 9000;
// The doors have been open this long when the first moment is taken.
constexpr int kDoorsOpenMs = 2500;

// One run of the tour: where the player starts, which side trips are made and which pictures are
// wanted. The names in wanted must match those the Tour builds, or the part plays on to its level
// limit and reports them missing.
struct Part {
    std::string name;
    // Where the player arrives (a profile that has won every level before); -1: a new player,
    // who starts at the first level.
    int episode = 0;
    // Counted from 0, so 9 is the tenth level; not used when episode is -1.
    int level = 0;
    bool mainMenuDialogs = false;  // options, credits, scores, trophies, exit question
    bool playersWithTwo = false;   // the player list with a second player in it
    bool levelMenus = false;       // goals, game menu, pause in the first level
    bool stopAtLevelStart = false; // the part ends at the first level-start dialog
    std::vector<std::string> wanted;
    int maxLevels = 1;
};

// The order matters: Level and LevelDialog pick these by index, 0 for the open doors, 1 for the
// full room, 2 for the bills and 3 for the closing. Episode 0 gives "e1-doors-open" and so on.
std::vector<std::string> Moments(int episode) {
    const std::string e = "e" + std::to_string(episode + 1) + "-";
    return {e + "doors-open", e + "full-room", e + "bills", e + "closing"};
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Part NewPart(const std::string& name, int episode, int level = 0) {
    Part part;
    part.name = name;
    part.episode = episode;
    part.level = level;
    return part;
}

std::vector<Part> Parts() {
    std::vector<Part> parts;
    Part menus = NewPart("menus", -1);
    menus.mainMenuDialogs = true;
    menus.stopAtLevelStart = true;
    menus.wanted = {"splash", "loading", "name-entry", "main-menu", "options", "credits", "players-one",
                    "high-scores", "trophies", "exit-question", "level-start"};
    parts.push_back(menus);

    Part first = NewPart("episode1", -1);
    first.levelMenus = true;
    first.wanted = Join(Moments(0), {"goals", "game-menu", "pause", "level-result", "slide-0", "map-e1", "shop", "buy",
                                     "level-start-shop", "board-menu", "board-money", "board-tea", "board-karaoke"});
    first.maxLevels = 10;
    parts.push_back(first);

    // Each later episode is reached as a player reaches it: the last level of the one before
    // is won, its story slide plays, the map opens the new episode.
    Part second = NewPart("episode2", 0, 9);
    second.playersWithTwo = true;
    second.wanted = Join(Moments(1), {"players", "slide-1", "map-e2", "board-origami", "board-fishtank"});
    // One level to win the episode before, then the ten of the new one.
    second.maxLevels = 11;
    parts.push_back(second);

    Part third = NewPart("episode3", 1, 9);
    third.wanted = Join(Moments(2), {"slide-2", "map-e3", "board-blender", "board-flowers"});
    third.maxLevels = 11;
    parts.push_back(third);

    Part fourth = NewPart("episode4", 2, 9);
    fourth.wanted = Join(Moments(3), {"slide-3", "map-e4", "board-shashlik", "board-icecreem", "board-bento",
                                      "board-cookies", "board-pan"});
    fourth.maxLevels = 11;
    parts.push_back(fourth);

    Part ending = NewPart("ending", 3, 9);
    ending.wanted = {"slide-4", "ending"};
    ending.maxLevels = 1;  // and what follows it
    parts.push_back(ending);
    return parts;
}

// A dialog that has faded in and is not closing.
bool Settled(const CBaseDialog* dialog) {
    return dialog != nullptr && !dialog->IsClosing() && !dialog->GetTransition().IsRunning();
}

// Follows one part: photographs what the scripted player meets, and makes the side trips
// (dialogs opened and closed again) that the player itself does not make.
class Tour {
public:
    Tour(GameHarness& game, ScreenCamera& camera, const Part& part, Result& result)
        : mGame(game), mCamera(camera), mPart(part), mResult(result) {}

    void BeforeDecision() {
        // Behind a loading dialog or during a fade the picture would be half one screen and half
        // another, so this call is left out and a later one tries again.
        if (mGame.app->GetLoadingDialog() != nullptr || !mGame.app->IsScreenFadeFinished()) return;
        CBaseDialog* top = mGame.TopDialog();
        // The player acts on these at once: the name dialog (it types), the scores of the
        // ending (the run ends there) and a board (its first move); they are photographed
        // as soon as they have faded in.
        if (top != nullptr && !top->IsClosing() &&
            (top->GetDialogId() == DialogId::kName || top->GetDialogId() == DialogId::kScores ||
             dynamic_cast<CDialogMini*>(top) != nullptr))
            mGame.StepUntil([&] { return mGame.TopDialog() != top || Settled(top); }, 200);
        // Read again, because the updates above may have closed or replaced the dialog.
        top = mGame.TopDialog();
        if (top != nullptr && !Settled(top)) return;
        const int32_t slot = mGame.CurrentScreenSlot();
        // The game screen comes before the dialog check because its dialogs need the running
        // level; on other screens an open dialog hides the screen's own picture.
        if (slot == SCREEN_GAME) return Level(top);
        if (top != nullptr) return MenuDialog(*top, slot);
        switch (slot) {
            case SCREEN_SPLASH: Snap("splash"); break;
            case SCREEN_LOADING:
                // The button shows when the screen is ready to be left, so the picture waits for
                // it.
                if (mGame.FindObject("btnClickHere") != nullptr && mGame.FindObject("btnClickHere")->IsVisible())
                    Snap("loading");
                break;
            case SCREEN_MAIN_MENU: MainMenu(); break;
            case SCREEN_SLIDE: Slide(); break;
            case SCREEN_MAP: Map(); break;
            case SCREEN_SHOP: Shop(); break;
            default: break;
        }
    }

    // Every wanted picture is taken, or the levels allowed are played and the map is back.
    bool Finished() const {
        // The limit counts on the map only: after the last allowed level the result, the story
        // slide and the map itself can still be photographed.
        if (mLevelsPlayed >= mPart.maxLevels && mGame.CurrentScreenSlot() == SCREEN_MAP) return true;
        return std::all_of(mPart.wanted.begin(), mPart.wanted.end(),
                           [this](const std::string& name) { return mCamera.Has(name); });
    }

    void LevelPlayed() { mLevelsPlayed += 1; }

private:
    // A name is listed only when the camera succeeded, so a failed picture stays open for the next
    // call.
    void Snap(const std::string& name) {
        if (!mCamera.Has(name) && mCamera.Take(mGame, name)) mResult.taken.push_back(name);
    }
    // Like Snap, but for a frame grabbed earlier, when it was not yet known whether it would be
    // the one to keep.
    void Keep(const std::string& name, const Frame& frame) {
        if (!mCamera.Has(name) && mCamera.Write(name, frame)) mResult.taken.push_back(name);
    }
    // Runs updates until the dialog of that id is on top and settled.
    bool WaitForDialog(int32_t id, int updates = 200) {
        return mGame.StepUntil([&] { return mGame.TopDialogId() == id && Settled(mGame.TopDialog()); }, updates);
    }
    // Compares the pointer without reading through it, so the dialog may be destroyed while
    // waiting. Another dialog on top also ends the wait.
    bool WaitClosed(const CBaseDialog* dialog, int updates = 200) {
        return mGame.StepUntil([&] { return mGame.TopDialog() != dialog; }, updates);
    }
    void Fail(const std::string& why) { mResult.failures.push_back(mPart.name + ": " + why); }
    // Opens a dialog with the button, photographs it, closes it with the first of the buttons.
    bool Visit(const char* button, int32_t id, const std::string& name, std::initializer_list<const char*> closers) {
        if (!mGame.ClickObject(button)) {
            Fail(std::string("no ") + button);
            return false;
        }
        // The button was found, but a dialog that is not on top and settled within 200 updates
        // counts as a failure.
        if (!WaitForDialog(id)) {
            Fail(name + " did not open");
            return false;
        }
        Snap(name);
        CBaseDialog* dialog = mGame.TopDialog();
        // Stops at the first button that takes the click. If none does, the dialog stays and the
        // wait below reports it.
        for (const char* closer : closers)
            if (mGame.ClickObject(closer)) break;
        if (!WaitClosed(dialog)) {
            Fail(name + " did not close");
            return false;
        }
        return true;
    }

    // Handles dialogs over screens other than the running level. Those the Tour opens itself, such
    // as the buy dialog, are photographed where they are opened and need nothing here.
    void MenuDialog(CBaseDialog& top, int32_t slot) {
        switch (top.GetDialogId()) {
            case DialogId::kName:
                // With the picture taken, the dialog is left to the scripted player.
                if (mCamera.Has("name-entry")) return;
                mGame.Type(u"Robot");
                // Two updates let the typed letters reach the screen before the picture; the Enter
                // after it closes the question.
                mGame.Step(2);
                Snap("name-entry");
                mGame.Type(u"\r");
                return;
            case DialogId::kLevelGoal: Snap(slot == SCREEN_SHOP ? "level-start-shop" : "level-start"); return;
            case DialogId::kBuy: return;
            case DialogId::kScores:
                // Over a slide the scores belong to the ending; the ones opened from the main menu
                // are photographed by Visit.
                if (slot == SCREEN_SLIDE) Snap("ending");
                return;
            default: return;
        }
    }

    void MainMenu() {
        // Without a profile the name question is still to come, and the greeting and buttons are
        // not ready for pictures.
        if (gCurrentProfile == nullptr) return;
        if (!mCamera.Has("main-menu")) {
            mGame.Step(100);  // the hero has come in
            Snap("main-menu");
        }
        if (mPart.mainMenuDialogs && !mMenusDone) {
            // Set before the visits, so a dialog that fails is reported once and not tried again
            // at the next decision.
            mMenusDone = true;
            if (mGame.ClickObject("btnOptions") && WaitForDialog(DialogId::kOptions)) {
                Snap("options");
                Visit("btnCredits", DialogId::kCredits, "credits", {"btnOK"});
                // With the credits closed the options are on top again; the pointer is kept before
                // the click so that their closing can be waited for.
                CBaseDialog* options = mGame.TopDialog();
                mGame.ClickObject("btnOK");
                WaitClosed(options);
            } else {
                Fail("options did not open");
            }
            Visit("btnWelcome", DialogId::kPlayer, "players-one", {"btnOK"});
            Visit("btnHighscore", DialogId::kScores, "high-scores", {"btnOk", "btnOK"});
            Visit("btnTrophy", DialogId::kTrophy, "trophies", {"btnOK"});
            Visit("btnExit", DialogId::kExit, "exit-question", {"btnNo"});
        }
        if (mPart.playersWithTwo && !mPlayersDone) {
            mPlayersDone = true;
            Visit("btnWelcome", DialogId::kPlayer, "players", {"btnOK"});
        }
    }

    void Slide() {
        CBaseMenu* slide = mGame.CurrentScreen();
        // A different screen object means a new slide, which restarts the clock: one first seen at
        // update 1000 is photographed from update 1250 on.
        if (slide != mSlide) {
            mSlide = slide;
            mSlideSince = mGame.app->mUpdateCount;
        }
        if (mGame.app->mUpdateCount - mSlideSince >= kSlideUpdates)
            Snap("slide-" + std::to_string(gStorySlide));
    }

    void Map() {
        auto* map = dynamic_cast<CMapMenu*>(mGame.CurrentScreen());
        // While the intro runs, stars fly and the badge may rise, so the picture waits until the
        // map has handed over.
        if (map == nullptr || map->GetIntroState() != CMapMenu::kIntroReady || gCurrentProfile == nullptr) return;
        // The episode is counted from 0 and the name from 1, so episode 0 gives "map-e1".
        Snap("map-e" + std::to_string(gCurrentProfile->currentEpisode + 1));
    }

    void Shop() {
        auto* shop = dynamic_cast<CShop*>(mGame.CurrentScreen());
        // The preview world is also needed below, to find where the upgrades stand on the screen.
        if (shop == nullptr || shop->AreStarsFlying() || shop->GetPreviewWorld() == nullptr) return;
        Snap("shop");
        // The dialog would cover the shop, so the shop's own picture has to come first.
        if (mCamera.Has("buy") || !mCamera.Has("shop")) return;
        const cTutorialStep* hint = Tutorial().GetActive();
        if (hint != nullptr && hint->message.hasNext) return;  // the player reads it first
        // Tries the upgrades in catalogue order until one opens the buy dialog; locations and
        // those fully bought are passed over.
        for (cUpgrade* upgrade : shop->Catalogue().Upgrades()) {
            if (upgrade->isLocation || upgrade->IsFullyBought()) continue;
            const Vector2 marker = ViewWorldToScreen(*shop->GetPreviewWorld(), Vector2(upgrade->x, upgrade->y));
            // The mouse rests on the marker for one update before the click, so the shop has seen
            // it there.
            mGame.MouseMove(int(marker.x), int(marker.y));
            mGame.Step(1);
            mGame.Click(int(marker.x), int(marker.y));
            // No dialog within 120 updates means this upgrade cannot be opened now, and the next
            // one is tried.
            if (!WaitForDialog(DialogId::kBuy, 120)) continue;
            Snap("buy");
            CBaseDialog* buy = mGame.TopDialog();
            for (const char* closer : {"btnCancel", "btnDone", "btnOK"})
                if (mGame.ClickObject(closer)) break;
            WaitClosed(buy);
            return;
        }
        Fail("no upgrade opened the buy dialog");
        // Goes to the camera directly, so the name is not added to the list of taken pictures; the
        // failure above tells what happened.
        mCamera.Take(mGame, "buy");  // not to try again
    }

    // Runs before each decision in a level. The doors and the bills are photographed when they
    // come; the fullest room and the closing are known only afterwards, so their frames are held
    // back for LevelDialog to write.
    void Level(CBaseDialog* top) {
        auto* level = dynamic_cast<cGame*>(mGame.app->GetRunningLevel());
        if (level == nullptr) return;
        // One number per level as long as the level stays within 0 to 9: episode 2, level 9 gives
        // 29.
        const int key = level->episode * 10 + level->levelNumber;
        if (key != mLevelKey) {
            mLevelKey = key;
            // Decided once on entering the level, so taking the first picture does not stop the
            // other three. Later levels of the same episode find that picture there and skip the
            // moments.
            mMomentsHere = !mCamera.Has(Moments(level->episode)[0]);
            // Below any count, so even an empty room gives a first frame.
            mFullest = -1;
            mFullFrame = Frame();
            mLastFrame = Frame();
            mLastKept = mGame.app->mUpdateCount;
        }
        if (top != nullptr) return LevelDialog(*level, *top);
        // Also holds back the level menus below, which are therefore opened only in a level whose
        // moments are being taken.
        if (!mMomentsHere || level->inputBlocked || level->elapsedMs == 0) return;
        const std::vector<std::string> moments = Moments(level->episode);
        if (level->elapsedMs >= kDoorsOpenMs) Snap(moments[0]);
        int seated = 0;
        // Customers queuing or sitting elsewhere than at a table do not make the room fuller.
        for (cCustomer* c : level->customers)
            if (c->IsAlive() && c->GetSeat() != nullptr && c->GetSeat()->GetTypeCode() == kObjTable) ++seated;
        // Strictly more, so the first frame of a peak is kept: counts of 2, 4, 4, 3 grab at 2 and
        // at the first 4.
        if (seated > mFullest) {
            mFullest = seated;
            mFullFrame = ScreenCamera::Grab(mGame);
        }
        if (!mCamera.Has(moments[2]) && WantsBill(*level)) Snap(moments[2]);
        // Nothing tells beforehand which frame will be the last, so a recent one is always at
        // hand, renewed after 100 updates or more.
        if (mGame.app->mUpdateCount - mLastKept >= kKeepEvery) {
            mLastKept = mGame.app->mUpdateCount;
            mLastFrame = ScreenCamera::Grab(mGame);
        }
        // An open tutorial step would lie over the menus, so they wait until there is none.
        if (mPart.levelMenus && !mLevelMenusDone && level->elapsedMs >= kMenusAtMs && Tutorial().GetActive() == nullptr)
            LevelMenus();
    }

    // True as soon as one living table waits for the waiter with a wish whose name starts with
    // "bill"; rfind from position 0 tests the start of the name only.
    static bool WantsBill(cGame& level) {
        if (level.world == nullptr) return false;
        for (int layer = 0; layer < kLayerCount; ++layer)
            for (cObject* object : level.world->GetLayer(WorldLayer(layer)))
                if (object->GetTypeCode() == kObjTable && object->IsAlive() && object->IsWaitingForWaiter() &&
                    object->GetWish() != nullptr && object->GetWish()->name.rfind("bill", 0) == 0)
                    return true;
        return false;
    }

    void LevelMenus() {
        mLevelMenusDone = true;
        Visit("btnGoal", DialogId::kGoals, "goals", {"btnOK"});
        Visit("btnMenu", DialogId::kGameMenu, "game-menu", {"btnResume"});
        // Losing the focus is what brings up the pause dialog, so no button is clicked for it.
        // Both branches give the focus back, or the game would go on without it.
        mGame.LoseFocus();
        if (WaitForDialog(DialogId::kPause, 120)) {
            Snap("pause");
            CBaseDialog* pause = mGame.TopDialog();
            mGame.GainFocus();
            mGame.ClickObject("btnOK");
            WaitClosed(pause);
        } else {
            mGame.GainFocus();
            Fail("the pause dialog did not open");
        }
    }

    // Handles the dialogs over a level: the goal at its start, a minigame board, a trophy and the
    // result at its end. The result is also where the frames held back by Level are written.
    void LevelDialog(cGame& level, CBaseDialog& top) {
        if (top.GetDialogId() == DialogId::kLevelGoal) {
            // A shop screen that still exists means the level was entered from there.
            Snap(mGame.app->GetScreen(SCREEN_SHOP) != nullptr ? "level-start-shop" : "level-start");
            return;
        }
        if (auto* board = dynamic_cast<CDialogMini*>(&top); board != nullptr && &top == level.openMinigame) {
            const std::vector<cMinigameRequest>& requests = level.tasks.minigameRequests;
            // The board's name comes from the first request. An empty list gives -1 and is turned
            // away below, before the word table is indexed.
            const int type = requests.empty() ? -1 : requests.front().type;
            if (type < 0 || type >= kMiniCount) return;
            const std::string name = "board-" + std::string(kMiniWords[size_t(type)]);
            if (mCamera.Has(name)) return;
            const cTutorialStep* hint = Tutorial().GetActive();
            // The hint lies over the board, so the two get separate pictures: the hint is
            // photographed, answered and given 30 updates to go, then the board is taken.
            if (hint != nullptr && hint->message.hasNext) {
                Snap(name + "-hint");
                level_player::AnswerTutorial(mGame);
                mGame.StepUntil([] { return Tutorial().GetActive() == nullptr; }, 30);
            }
            Snap(name);
            return;
        }
        if (auto* trophy = dynamic_cast<CDialogTrophy*>(&top); trophy != nullptr && trophy->GetView() != nullptr) {
            Snap("trophy-award");
            return;
        }
        if (auto* result = dynamic_cast<CDialogLevelUp*>(&top)) {
            // The rows of the result appear one after another, and asking mode ends one row
            // earlier; the picture waits for the last row.
            const int32_t last = result->IsAskMode() ? CDialogLevelUp::kSignRow : CDialogLevelUp::kSignRow + 1;
            if (result->GetRevealIndex() < last) return;
            // The level is over, so the fullest room and the last kept frame are now final.
            // Clearing the flag stops them from being written again.
            if (mMomentsHere) {
                const std::vector<std::string> moments = Moments(level.episode);
                Keep(moments[1], mFullFrame);
                Keep(moments[3], mLastFrame);
                mMomentsHere = false;
            }
            Snap("level-result");
        }
    }

    GameHarness& mGame;
    ScreenCamera& mCamera;
    const Part& mPart;
    Result& mResult;
    int mLevelsPlayed = 0;
    bool mMenusDone = false;
    bool mPlayersDone = false;
    bool mLevelMenusDone = false;
    // Compared to notice a new slide, never read through, since the screen may be gone by then.
    CBaseMenu* mSlide = nullptr;
    int32_t mSlideSince = 0;
    // No level gives -1, so the first level always counts as new.
    int mLevelKey = -1;
    bool mMomentsHere = false;
    int mFullest = -1;
    Frame mFullFrame, mLastFrame;
    int32_t mLastKept = 0;
};

// Plays one part from start-up to its last picture and adds what went wrong to the shared result.
// A game that does not finish loading ends the part before anything is played.
void PlayPart(const Part& part, const Options& options, ScreenCamera& camera, Result& result) {
    GameHarness::Options harness;
    harness.randomSeed = options.seed;
    GameHarness game(harness);
    if (!game.WaitForLoadingThread()) {
        result.failures.push_back(part.name + ": the start-up load did not end");
        return;
    }
    if (part.episode >= 0) {
        // Anna is there to give the player list a second entry; the run itself plays as Robot.
        if (part.playersWithTwo && !CreateProfile(u"Anna")) result.failures.push_back(part.name + ": no second player");
        if (!play_through::CreateArrivingProfile(u"Robot", part.episode, part.level))
            result.failures.push_back(part.name + ": no arriving profile");
    }
    Tour tour(game, camera, part, result);
    play_through::Options run;
    run.episodes = 4;
    run.playerName = u"Robot";
    // The callbacks hold references to locals of this function, which is fine because they are
    // called while Run is working.
    run.beforeDecision = [&] { tour.BeforeDecision(); };
    run.finished = [&] {
        if (part.stopAtLevelStart && camera.Has("level-start")) return true;
        return tour.Finished();
    };
    run.onRow = [&](const play_through::LevelRow&) { tour.LevelPlayed(); };
    const play_through::Result played = play_through::Run(game, run);
    // A player that stops after the tour has what it needs is no failure.
    if (!played.failure.empty() && !tour.Finished()) result.failures.push_back(part.name + ": " + played.failure);
    for (const std::string& name : part.wanted)
        if (!camera.Has(name)) result.missing.push_back(name);
    // Written after each part, so the sheet covers the pictures so far even if a later part fails.
    if (!camera.WriteContactSheet()) result.failures.push_back(part.name + ": the contact sheet was not written");
}

}  // namespace

std::vector<std::string> PartNames() {
    std::vector<std::string> names;
    for (const Part& part : Parts()) names.push_back(part.name);
    return names;
}

Result Run(const Options& options) {
    Result result;
    ScreenCamera camera(options.folder);
    for (const Part& part : Parts()) {
        // An empty list plays everything. A name that fits no part selects nothing and is not
        // reported.
        if (!options.parts.empty() &&
            std::find(options.parts.begin(), options.parts.end(), part.name) == options.parts.end())
            continue;
        PlayPart(part, options, camera, result);
    }
    return result;
}

}  // namespace screen_tour
