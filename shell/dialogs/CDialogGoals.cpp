/*
 * Draws the goals from the level's current state on every call, over the base dialog. The level is
 * looked up anew each time, so without a running one nothing is drawn or resumed.
 */
#include "shell/dialogs/CDialogGoals.h"

#include "game/level/cGame.h"
#include "graphics/context/Graphics.h"
#include "shell/dialogs/LevelDialogSupport.h"

CDialogGoals::CDialogGoals(const std::string& layoutName, int32_t dialogId, Widget* focusWidget)
    : CBaseDialog(layoutName, dialogId, focusWidget) {}

void CDialogGoals::Draw(Graphics* g) {
    CBaseDialog::Draw(g);
    cGame* level = RunningLevelScreen();
    if (level == nullptr) return;
    const int alpha = mObjects.empty() ? 255 : mObjects[0]->GetAlpha();
    int y = 230;
    for (const cGoalProgress& progress : level->goals) {
        if (progress.goal == nullptr) continue;
        const int mark = progress.status == kGoalDone ? 1 : progress.status == kGoalFailed ? -1 : 0;
        progress.goal->Draw(*g, 280, y, 430, mark, alpha, level->customerKinds);
        // Reached only for goals that were drawn, so a null entry leaves no gap: the second drawn
        // goal is at 330.
        y += 100;
    }
}

void CDialogGoals::OnClosed(std::string) {
    if (cGame* level = RunningLevelScreen()) {
        level->levelPaused = 0;
        level->soundsStopped = false;
        level->SetObjectSoundsActive(true);
    }
    Close();
}
