// Music, focus and the story slides.
#include "framework/audio/MusicInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "gui/data/ProfileStore.h"
#include "gui/screens/CBaseDialog.h"
#include "gui/screens/CBaseMenu.h"
#include "shell/app/GameApp.h"
#include "shell/app/GameGlobals.h"
#include "shell/app/ShellFactories.h"

namespace {

// The story slide due at a profile's episode and level, or -1.
int32_t StorySlideFor(int32_t episode, int32_t level) {
    struct Row {
        int32_t episode, level, slide;
    };
    // The first episode's slide waits for level 1, the others come at level 0: episode 2, level 0
    // gives slide 2, but episode 0, level 0 gives -1.
    constexpr Row kRows[] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}};
    for (const Row& row : kRows)
        if (row.episode == episode && row.level == level) return row.slide;
    return -1;
}

}  // namespace

// Also runs on the loading thread, from BuildLoadedScreens. A forced track other than -1 wins over
// the profile's episode, and anything outside 0..3 falls back to 0, so a forced 4 plays track 0
// and not the menu music.
void GameApp::PlayEpisodeMusic() {
    int32_t track = gForcedMusicTrack;
    if (track == -1) track = gCurrentProfile != nullptr ? gCurrentProfile->currentEpisode : 0;
    if (track < 0 || track >= kEpisodeMusicCount) track = 0;
    // Returning here lets a track that is already current play on instead of fading in again.
    if (track == mMusicTrack) return;
    if (mMusicInterface != nullptr) {
        if (mMusicTrack != -1) mMusicInterface->FadeOut(mMusicTrack, true, kMusicFadeSpeed);
        mMusicInterface->FadeIn(track, 0, kMusicFadeSpeed, false);
    }
    // Recorded even without a music interface, so GetMusicTrack still follows the game.
    mMusicTrack = track;
}

void GameApp::PlayMenuMusic() {
    if (mMusicTrack == kMenuMusicTrack) return;
    if (mMusicInterface != nullptr) {
        if (mMusicTrack != -1) mMusicInterface->FadeOut(mMusicTrack, true, kMusicFadeSpeed);
        mMusicInterface->FadeIn(kMenuMusicTrack, 0, kMusicFadeSpeed, false);
    }
    mMusicTrack = kMenuMusicTrack;
}

bool GameApp::CheckStorySlide(int32_t removeSlot) {
    if (gCurrentProfile == nullptr) return false;
    const int32_t slide = StorySlideFor(gCurrentProfile->currentEpisode, gCurrentProfile->currentLevel);
    if (slide < 0) return false;
    // Set before the fade is requested, so the number is in place when the slide screen is created
    // at full black.
    gStorySlide = slide;
    RequestScreen(SCREEN_SLIDE, removeSlot);
    return true;
}

void GameApp::LostFocus() {
    if (CBaseMenu* level = GetRunningLevel()) {
        level->SetPaused(true);
        // The flag keeps a second loss of focus from stacking another pause dialog.
        if (gPauseDialogShown == 0 && LevelAcceptsPauseDialog(level)) {
            if (CBaseDialog* pause = CreatePauseDialog(level)) {
                pause->ShowModal(&level->Objects());
                SetLevelObjectSoundsActive(level, false);
                gPauseDialogShown = 1;
            }
        }
    }
    // GotFocus makes the same test, so volumes are muted and restored only in state 2.
    if (gStartupState == 2) {
        SetSfxVolume(0.0);
        SetMusicVolume(0.0);
    }
}

// Lifts the pause on the level but leaves an open pause dialog alone. Volumes come from the
// profile, or the defaults 0.7 and 0.5 without one, so LostFocus need not save them.
void GameApp::GotFocus() {
    if (CBaseMenu* level = GetRunningLevel()) level->SetPaused(false);
    if (gStartupState != 2) return;
    if (gCurrentProfile == nullptr) {
        SetSfxVolume(kDefaultSfxVolume);
        SetMusicVolume(kDefaultMusicVolume);
    } else {
        SetSfxVolume(gCurrentProfile->effectsVolume);
        SetMusicVolume(gCurrentProfile->musicVolume);
    }
}
