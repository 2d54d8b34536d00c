#include "tests/shell/players/ArrivingPlayer.h"

#include <algorithm>

#include "game/level/LevelResult.h"
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/level/cLevelTask.h"
#include "game/shop/cUpgradeCatalog.h"
#include "game/tutorial/cTutorialStep.h"
#include "gui/data/ProfileStore.h"

namespace play_through {

namespace {

int ScoreGoal(const cLevelTask& task) {
    int goal = 0;
    for (const cTaskGoal& g : task.goals)
        if (g.type == kGoalScore) goal = std::max(goal, g.count);
    return goal;
}

// Before the level: the shop's recommendations for the episode's levels so far, each bought
// level by level while the money lasts (as the play-through's shopper does).
void BuyRecommended(sProfile& profile, int episode, int level) {
    cUpgradeCatalog& catalogue = UpgradeCatalog(episode);
    catalogue.ReadProfileLevels(profile);
    for (int l = 0; l <= level; ++l) {
        for (const auto& [name, wanted] : LevelTasks()[size_t(LevelTaskIndex(episode, l))].buyList) {
            cUpgrade* upgrade = catalogue.FindUpgrade(name);
            while (upgrade != nullptr && upgrade->level < wanted && upgrade->GetBuyState(upgrade->level + 1) == 0) {
                profile.money -= upgrade->Item(upgrade->level + 1)->cost;
                upgrade->level += 1;
                profile.SetUpgradeLevel(episode, upgrade->id, uint8_t(upgrade->level));
            }
        }
    }
}

}  // namespace

int GoodScore(const cLevelTask& task) {
    // A good player ends near the point where gains start to shrink.
    return std::max(ScoreGoal(task), task.cap0 / 2);
}

bool CreateArrivingProfile(const std::u16string& name, int episode, int level) {
    if (!CreateProfile(name)) return false;
    sProfile& profile = *gCurrentProfile;
    // The restaurant's and the shop's hints were read in the first episode; each board's own
    // first hint shows when that board first opens.
    namespace ts = tutorial_step;
    for (int step = 0; step < kTutorialStepNames; ++step) {
        const bool boardHint = step >= ts::kMiniTea && step <= ts::kMiniShashlik;
        if (!boardHint) profile.tutorialSteps[size_t(step)] = 1;
    }
    if (LevelTasks().empty()) LoadLevelTasks(LevelTasks());
    episode = std::clamp(episode, 0, kEpisodeCount - 1);
    level = std::clamp(level, 0, 9);
    while (profile.currentEpisode < episode || (profile.currentEpisode == episode && profile.currentLevel < level)) {
        const int e = profile.currentEpisode, l = profile.currentLevel;
        BuyRecommended(profile, e, l);
        ApplyLevelResult(profile, 3, GoodScore(LevelTasks()[size_t(LevelTaskIndex(e, l))]));
        if (profile.currentEpisode == e && profile.currentLevel == l) return false;  // the game would not go on
    }
    // The catalogue of the episode played last follows the profile again.
    for (int e = 0; e < kEpisodeCount; ++e) UpgradeCatalog(e).ReadProfileLevels(profile);
    return SaveProfiles();
}

}  // namespace play_through
