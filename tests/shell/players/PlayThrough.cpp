/*
 * Runs the game as a loop of small decisions: each pass looks at the loading dialog, the screen
 * fade, tutorials, the top dialog and the current screen, in that order, then acts or lets one
 * update pass. The decisions share the time of the last press, which spaces the clicks, and one
 * result that gathers the rows and the first failure. A level is handed whole to a LevelPlayer,
 * and its outcome becomes a row. The functions at the end turn those rows into text.
 */
#include "tests/shell/players/PlayThrough.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <utility>

#include "game/level/cGame.h"
#include "game/shop/cUpgradeCatalog.h"
#include "gui/data/ProfileStore.h"
#include "shell/app/CLoadingLevelDialog.h"
#include "shell/dialogs/CDialogTrophy.h"
#include "shell/screens/CMapMenu.h"
#include "shell/screens/CShop.h"
#include "tests/shell/players/ArrivingPlayer.h"

using testing_support::GameHarness;

namespace play_through {

namespace {

// A button answers once its dialog or screen has faded in; a click is repeated after this
// many updates when nothing happened.
constexpr int kRetryUpdates = 25;
// A story slide is watched this long before its skip button is used.
constexpr int kSlideWatchUpdates = 300;
// The whole run, levels excluded, ends within this many updates of menus and dialogs.
constexpr int kMenuUpdateLimit = 400000;

// Serves a single run: flags, attempt counts and the result are set up once and not reset. The
// options are copied, but the harness is held by reference and must outlive the runner.
class Runner {
public:
    Runner(GameHarness& game, const Options& options) : mGame(game), mOptions(options) {}

    Result Run() {
        if (!mGame.WaitForLoadingThread()) return Fail("the start-up load did not end");
        if (mOptions.firstEpisode > 0 && !CreateArrivingProfile(mOptions.playerName, mOptions.firstEpisode))
            return Fail("no profile arriving at episode " + std::to_string(mOptions.firstEpisode + 1));
        int menuUpdates = 0;
        while (mResult.failure.empty() && !mDone) {
            // Counts passes of this loop. A whole level is one pass, however many updates it
            // takes, so long levels do not use up the limit.
            if (menuUpdates++ > kMenuUpdateLimit) return Fail("stuck in the menus");
            if (mGame.app->mShutdown) return Fail("the game shut down");
            // The hook comes before the finished check, so something it does can end the run in
            // the same pass.
            if (mOptions.beforeDecision) mOptions.beforeDecision();
            if (mOptions.finished && mOptions.finished()) break;
            // True means that the decision has already stepped the game itself, or that the run is
            // over; no further update is needed then.
            if (!Advance()) mGame.Step(1);
        }
        return mResult;
    }

private:
    // The first failure wins: later calls leave its text alone. Setting it also ends the loop in
    // Run, so callers inside a decision can ignore the returned copy.
    Result Fail(const std::string& why) {
        if (mResult.failure.empty()) {
            mResult.failure = why + " (screen " + std::to_string(mGame.CurrentScreenSlot()) + ", dialog " +
                              std::to_string(mGame.TopDialogId()) + ")";
        }
        return mResult;
    }

    // One decision; false when the game is to run an update first.
    bool Advance() {
        // While this dialog is up nothing is clicked. Its loading phase is waited out in one go,
        // so a slow load does not eat into the pass limit.
        if (CLoadingLevelDialog* loading = mGame.app->GetLoadingDialog()) {
            if (loading->GetPhase() == CLoadingLevelDialog::PHASE_LOADING && !mGame.WaitForLoadingThread())
                Fail("a level or the shop did not load");
            return false;
        }
        if (!mGame.app->IsScreenFadeFinished()) return false;
        // The span is tested before AnswerTutorial is called, so an answer is not repeated on
        // every pass. Inside a level this step is skipped.
        if (mGame.CurrentScreenSlot() != SCREEN_GAME && mGame.app->mUpdateCount - mLastPress >= kRetryUpdates &&
            level_player::AnswerTutorial(mGame)) {
            mLastPress = mGame.app->mUpdateCount;
            return false;
        }
        // An open dialog goes before the buttons of the screen beneath it. On the game screen
        // PlayLevel takes over even when a dialog is open.
        if (mGame.TopDialog() != nullptr && mGame.CurrentScreenSlot() != SCREEN_GAME) return HandleMenuDialog();
        switch (mGame.CurrentScreenSlot()) {
            case SCREEN_LOADING: return Press("btnClickHere");
            case SCREEN_MAIN_MENU:
                mResult.sawMainMenu = true;
                // Without a profile the start button is left alone; the passes run on, and a name
                // dialog that opens is met by HandleMenuDialog.
                if (gCurrentProfile == nullptr) return false;
                return Press("btnStart");
            case SCREEN_SLIDE: return WatchSlide();
            case SCREEN_MAP: return LeaveMap();
            case SCREEN_SHOP: return Shop();
            case SCREEN_GAME: return PlayLevel();
            default: return false;
        }
    }

    // Clicks the named button of the top dialog or the screen, at most once per retry span.
    bool Press(const char* name) {
        const int32_t now = mGame.app->mUpdateCount;
        if (now - mLastPress < kRetryUpdates) return false;
        // A failed click leaves mLastPress unchanged, so the next pass tries again at once instead
        // of waiting out the span.
        if (!mGame.ClickObject(name)) return false;
        mLastPress = now;
        return false;  // the click is handled; the game runs on
    }

    // Returns true only for the high-score table, which ends the run; in every other case the game
    // has to run on before the dialog is looked at again.
    bool HandleMenuDialog() {
        CBaseDialog* dialog = mGame.TopDialog();
        if (dialog->IsClosing()) return false;
        switch (dialog->GetDialogId()) {
            case DialogId::kName:
                mResult.sawNameDialog = true;
                // Waits twice the usual span, 50 updates, because the name and the closing return
                // key are typed in one go.
                if (mGame.app->mUpdateCount - mLastPress < kRetryUpdates * 2) return false;
                mLastPress = mGame.app->mUpdateCount;
                mGame.Type(mOptions.playerName + u"\r");
                return false;
            case DialogId::kScores:
                mResult.reachedHighScores = true;
                mDone = true;
                return true;
            case DialogId::kLevelGoal:
                // Opened by the shop: the cook's stars first, then its first button opens the
                // restaurant.
                if (mGame.app->mUpdateCount - mLastPress < kRetryUpdates) return false;
                if (level_player::GiveStar(mGame)) {
                    // Dates the press back so that the next star needs only 5 more updates: at
                    // update 1000 the stamp becomes 980, and at 1005 the difference is 25 again.
                    // The button below is reached once GiveStar returns false.
                    mLastPress = mGame.app->mUpdateCount - kRetryUpdates + 5;
                    return false;
                }
                return Press("btnMenu");
            case DialogId::kTrophy:
                // While the trophy dialog has a view open, the click goes to a fixed point instead
                // of the button; btnOK is used when there is no view.
                if (auto* trophy = dynamic_cast<CDialogTrophy*>(dialog); trophy && trophy->GetView() != nullptr) {
                    if (mGame.app->mUpdateCount - mLastPress >= kRetryUpdates) {
                        mLastPress = mGame.app->mUpdateCount;
                        mGame.Click(512, 384);
                    }
                    return false;
                }
                return Press("btnOK");
            default:
                // The first visible button in this order is the one used. If Press declines
                // because the span is not over, no other name is tried in its place.
                for (const char* name : {"btnOK", "btnOk", "btnDone", "btnYes"})
                    if (mGame.FindObject(name) != nullptr && mGame.FindObject(name)->IsVisible()) return Press(name);
                return false;
        }
    }

    bool WatchSlide() {
        CBaseMenu* slide = mGame.CurrentScreen();
        // A slide is told from the one before by its screen pointer; a change counts a new slide
        // and restarts the watch.
        if (slide != mLastSlide) {
            mLastSlide = slide;
            mSlideSince = mGame.app->mUpdateCount;
            mResult.slidesSeen += 1;
        }
        if (mGame.app->mUpdateCount - mSlideSince < kSlideWatchUpdates) return false;
        return Press("btnSkip");
    }

    // A run that stops before the last episode ends here, on the first map after the winning
    // level, and not inside PlayLevel.
    bool LeaveMap() {
        if (mStopAfterLevel) {
            mDone = true;
            return true;
        }
        auto* map = dynamic_cast<CMapMenu*>(mGame.CurrentScreen());
        if (map != nullptr && map->GetIntroState() != CMapMenu::kIntroReady) return false;
        return Press("btnPlay");
    }

    // Makes at most one purchase per decision, then looks at the whole catalogue again on a later
    // pass, since a purchase can change what else can be bought. With nothing left to try it
    // presses btnPlay.
    bool Shop() {
        auto* shop = dynamic_cast<CShop*>(mGame.CurrentScreen());
        if (shop == nullptr) return false;
        mResult.sawShop = true;
        if (shop->AreStarsFlying()) return false;
        if (mOptions.buyUpgrades && shop->GetPreviewWorld() != nullptr) {
            for (cUpgrade* upgrade : shop->Catalogue().Upgrades()) {
                if (!upgrade->recommended || upgrade->IsFullyBought()) continue;
                // The state asked for is that of the next level, one above the level owned;
                // anything but 0 passes the upgrade over.
                if (upgrade->GetBuyState(upgrade->level + 1) != 0) continue;
                // Three tries per upgrade for the whole run, counted before the outcome is known
                // and used up by successes too. This keeps a purchase that fails again and again
                // from holding the run in the shop.
                if (mTriedUpgrades[upgrade] >= 3) continue;
                mTriedUpgrades[upgrade] += 1;
                return Buy(*shop, *upgrade);
            }
        }
        return Press("btnPlay");
    }

    // Clicks the upgrade's marker, then the buy dialog's OK.
    bool Buy(CShop& shop, cUpgrade& upgrade) {
        // Success is judged by the level rising, not by the clicks having landed.
        const int32_t levelBefore = upgrade.level;
        if (upgrade.isLocation) {
            if (!mGame.ClickObject("btnLocation")) return false;
        } else {
            // The marker is placed in world coordinates, while the mouse needs screen ones, so the
            // preview world's current view has to be applied.
            const Vector2 marker = ViewWorldToScreen(*shop.GetPreviewWorld(), Vector2(upgrade.x, upgrade.y));
            mGame.MouseMove(int(marker.x), int(marker.y));
            // Gives the game one update with the pointer over the marker before the button goes
            // down.
            mGame.Step(1);
            mGame.Click(int(marker.x), int(marker.y));
        }
        if (!mGame.StepUntil([&] { return mGame.TopDialogId() == DialogId::kBuy; }, 5)) return false;
        mGame.Step(60);  // faded in
        if (!mGame.ClickObject("btnOK")) return false;
        // Waits for the dialog to go and the stars to land, because Shop makes no choice while
        // stars are flying.
        mGame.StepUntil([&] { return mGame.TopDialogId() == 0 && !shop.AreStarsFlying(); }, 1000);
        if (upgrade.level > levelBefore) mResult.upgradesBought += 1;
        return true;
    }

    // Plays a level from start to recorded row within one decision. A true return covers failures
    // as well, since Run then finds the failure text and stops.
    bool PlayLevel() {
        cGame* level = dynamic_cast<cGame*>(mGame.CurrentScreen());
        if (level == nullptr) return false;
        const std::pair<int, int> key(level->episode, level->levelNumber);
        LevelRow row;
        row.episode = key.first;
        row.level = key.second;
        // Counted per episode and level across the run, so a replay after a loss carries on from
        // the earlier number.
        row.attempts = ++mAttempts[key];
        level_player::LevelPlayer::Options playerOptions;
        playerOptions.maxUpdates = mOptions.maxLevelUpdates;
        playerOptions.beforeDecision = mOptions.beforeDecision;
        playerOptions.stop = mOptions.finished;
        level_player::LevelPlayer player(mGame, playerOptions);
        const auto start = std::chrono::steady_clock::now();
        row.outcome = player.Play();
        row.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Tested before reachedResult: a level stopped on request may have no result, and would
        // otherwise be reported as a failure.
        if (mOptions.finished && mOptions.finished()) return true;  // the run ends inside the level
        if (!row.outcome.reachedResult) {
            Fail("level " + std::to_string(key.first + 1) + "-" + std::to_string(key.second + 1) + ": " +
                 row.outcome.failure);
            return true;
        }
        row.rating = row.outcome.goalLevel;
        if (!player.LeaveResult()) {
            Fail("the result dialog did not close");
            return true;
        }
        mGame.StepUntil([&] { return mGame.CurrentScreenSlot() != SCREEN_GAME; }, 1000);
        // Read only after the wait for the level screen to go, so that the row shows the money as
        // it stands after the result.
        row.money = gCurrentProfile != nullptr ? gCurrentProfile->money : 0;
        Record(row);
        if (!row.outcome.won && row.attempts >= mOptions.attemptsPerLevel) {
            // With attemptsPerLevel at 2, the first loss gives 1 >= 2, which is false, and the run
            // goes on; the second loss ends it. A win on the last attempt does not come here.
            Fail("level " + std::to_string(key.first + 1) + "-" + std::to_string(key.second + 1) + " lost " +
                 std::to_string(row.attempts) + " times");
        } else if (row.outcome.won && key.second == 9 && key.first + 1 >= mOptions.episodes && key.first < 3) {
            // Level number 9 is the tenth and closes its episode. With episodes at 2, winning it
            // in episode index 1 gives 1 + 1 >= 2, and the run stops. Episode index 3 is left out
            // because the run goes on from there to the high-score table.
            mStopAfterLevel = true;
        }
        return true;
    }

    // Keeps one row per level, the latest attempt in the place of the first. onRow is still called
    // for every attempt, so a listener can see the same level more than once.
    void Record(const LevelRow& row) {
        bool replaced = false;
        for (LevelRow& existing : mResult.rows)
            if (existing.episode == row.episode && existing.level == row.level) {
                existing = row;
                replaced = true;
            }
        if (!replaced) mResult.rows.push_back(row);
        if (mOptions.onRow) mOptions.onRow(row);
    }

    GameHarness& mGame;
    Options mOptions;
    Result mResult;
    bool mDone = false;
    bool mStopAfterLevel = false;
    // Low enough that the first press passes the test at update 0: 0 - (-1000) is well over any
    // span used here.
    int32_t mLastPress = -1000;
    CBaseMenu* mLastSlide = nullptr;
    int32_t mSlideSince = 0;
    std::map<std::pair<int, int>, int> mAttempts;
    std::map<const cUpgrade*, int> mTriedUpgrades;
};

}  // namespace

namespace {

// The measure behind the won count and the footer, separate from outcome.won, which decides about
// replays. Without a result a level does not count, even when both goal numbers are 0.
bool EveryGoalMet(const LevelRow& row) {
    return row.outcome.reachedResult && row.outcome.goalsMet == row.outcome.goalCount;
}

std::string LevelName(const LevelRow& row) { return std::to_string(row.episode + 1) + "-" + std::to_string(row.level + 1); }

}  // namespace

int Result::LevelsWon() const {
    int won = 0;
    for (const LevelRow& row : rows) won += EveryGoalMet(row) ? 1 : 0;
    return won;
}

Result Run(GameHarness& game, const Options& options) { return Runner(game, options).Run(); }

// The spacing belongs with the field widths in TableRow; a column added or moved there has to be
// changed here too.
std::string TableHeader() {
    return "level  goals  score   money  rating combo served lost minigames  time  real s  tries  boards";
}

std::string TableRow(const LevelRow& row) {
    const level_player::LevelOutcome& o = row.outcome;
    char line[200];
    // Time is split into minutes and seconds: 125000 ms gives 125000 / 60000 = 2 and 125 % 60 = 5,
    // shown as 2:05. Only numbers go into the fixed buffer; the texts of free length are appended
    // to the string afterwards.
    std::snprintf(line, sizeof line, "%d-%-2d   %d/%d  %6d  %6d  %5d  %4d  %5d  %3d  %8d  %2d:%02d  %6.1f  %5d",
                  row.episode + 1, row.level + 1, o.goalsMet, o.goalCount, o.score, row.money, row.rating,
                  o.longestCombo, o.served, o.lost, o.minigames, o.elapsedMs / 60000, o.elapsedMs / 1000 % 60,
                  row.seconds, row.attempts);
    std::string text = line;
    // The boards the level's own wishes opened, e.g. "  menu x4, tea x2".
    const char* separator = "  ";
    for (const auto& [name, count] : o.boards) {
        text += separator + name + " x" + std::to_string(count);
        separator = ", ";
    }
    return text + "  [" + o.goalDetail + "]";
}

std::string BoardsPlayed(const Result& result) {
    // The map adds up equal names over all rows and sorts them, so the line does not depend on the
    // order of play.
    std::map<std::string, int> boards;
    for (const LevelRow& row : result.rows)
        for (const auto& [name, count] : row.outcome.boards) boards[name] += count;
    std::string text = "boards played:";
    for (const auto& [name, count] : boards) text += " " + name + " x" + std::to_string(count);
    return text;
}

std::string TableFooter(const Result& result, int levelCount) {
    int missed = 0;
    std::string where;
    for (const LevelRow& row : result.rows) {
        if (EveryGoalMet(row)) continue;
        const level_player::LevelOutcome& o = row.outcome;
        // With 1 of 3 goals met a row adds 2; a row without a result adds all 3, whatever its
        // goalsMet says.
        missed += o.reachedResult ? o.goalCount - o.goalsMet : o.goalCount;
        where += (where.empty() ? " (" : ", ") + LevelName(row);
    }
    // The closing bracket is added only if a missed level opened one.
    return "levels won: " + std::to_string(result.LevelsWon()) + " of " + std::to_string(levelCount) +
           ", goals missed: " + std::to_string(missed) + (where.empty() ? "" : where + ")");
}

}  // namespace play_through
