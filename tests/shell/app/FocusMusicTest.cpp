// Focus loss and gain (volumes, the pause dialog over a running level), the music of the
// screens and the story slides.
#include <gtest/gtest.h>

#include "gui/data/ProfileStore.h"
#include "shell/app/TypedKeys.h"
#include "tests/shell/app/GameAppTestSupport.h"

using testing_support::GameHarness;

namespace {

// A level screen as the loading dialog leaves it: in its slot and in the widget manager.
CBaseMenu* ShowLevel(GameHarness& game) {
    auto* level = new CBaseMenu("mnGame");
    level->Resize(0, 0, game.app->mWidth, game.app->mHeight);
    game.app->SetScreen(SCREEN_GAME, level);
    // The slot alone is not enough: without this call a focus loss neither pauses the level nor
    // opens the dialog, as ALevelStillBeingBuiltIsNeitherPausedNorCovered shows.
    game.app->mWidgetManager->AddWidget(level);
    return level;
}

TEST(Focus, VolumesAreLeftAloneUntilTheLoadingScreenOffersToContinue) {
    GameHarness game;
    game_test::StartAndLoad(game);
    // StartAndLoad ends on the splash, where the state is 1. The next test goes on to
    // SCREEN_LOADING, where it is 2 and the same focus loss does silence the game.
    ASSERT_EQ(gStartupState, 1);
    game.LoseFocus();
    EXPECT_DOUBLE_EQ(game.app->GetMusicVolume(), GameApp::kDefaultMusicVolume);
    EXPECT_DOUBLE_EQ(game.app->GetSfxVolume(), GameApp::kDefaultSfxVolume);
}

TEST(Focus, LosingItInTheMenuSilencesAndOpensNoDialog) {
    GameHarness game;
    // GoToScreen creates a player only for SCREEN_MAIN_MENU, so there is still no current profile
    // here and GainFocus has just the defaults to return to.
    game_test::GoToScreen(game, SCREEN_LOADING);
    ASSERT_EQ(gStartupState, 2);
    game.LoseFocus();
    EXPECT_DOUBLE_EQ(game.app->GetMusicVolume(), 0.0);
    EXPECT_DOUBLE_EQ(game.app->GetSfxVolume(), 0.0);
    EXPECT_EQ(game.TopDialog(), nullptr);
    game.GainFocus();  // no profile: the defaults
    EXPECT_DOUBLE_EQ(game.app->GetMusicVolume(), GameApp::kDefaultMusicVolume);
    EXPECT_DOUBLE_EQ(game.app->GetSfxVolume(), GameApp::kDefaultSfxVolume);
}

TEST(Focus, GainingItRestoresTheProfilesVolumes) {
    GameHarness::Options options;
    // The two volumes differ from each other and from the defaults, so neither a swap nor a
    // fallback passes. Both are exact in a float, so they compare equal as doubles.
    options.playerFiles.push_back({"profile.dat", game_test::ProfileFile({game_test::Profile(u"Ann", 0.25f, 0.75f)}, u"Ann")});
    GameHarness game(options);
    game_test::GoToScreen(game, SCREEN_LOADING);
    game.LoseFocus();
    game.GainFocus();
    EXPECT_DOUBLE_EQ(game.app->GetMusicVolume(), 0.25);
    EXPECT_DOUBLE_EQ(game.app->GetSfxVolume(), 0.75);
}

TEST(Focus, LosingItInALevelOpensOnePauseDialog) {
    GameHarness game;
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    CBaseMenu* level = ShowLevel(game);

    game.LoseFocus();
    EXPECT_TRUE(level->IsPaused());
    EXPECT_EQ(game.TopDialogId(), DialogId::kPause);
    EXPECT_EQ(gPauseDialogShown, 1);
    EXPECT_TRUE(game.app->IsPauseDialogShown());

    // The pause and the dialog are separate states: the level stops being paused as soon as the
    // focus returns, while the dialog stays open.
    game.GainFocus();
    EXPECT_FALSE(level->IsPaused());
    EXPECT_EQ(game.TopDialogId(), DialogId::kPause);  // stays until the player closes it

    // The first dialog is still open, so a second loss must not stack another one on it.
    game.LoseFocus();
    EXPECT_EQ(game.app->CountDialogs(), 1);
}

TEST(Focus, ALevelStillBeingBuiltIsNeitherPausedNorCovered) {
    GameHarness game;
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    auto* level = new CBaseMenu("mnGame");
    game.app->SetScreen(SCREEN_GAME, level);  // not yet in the widget manager
    game.LoseFocus();
    EXPECT_FALSE(level->IsPaused());
    EXPECT_EQ(game.TopDialog(), nullptr);
}

// The tests write through gCurrentProfile, so SetUp creates a player first; if a fatal assertion
// fails there, gtest does not run the test body. The log is cleared last, so that it holds only
// what the test itself sets off.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        game_test::StartAndLoad(game);
        ASSERT_TRUE(CreateProfile(u"Ann"));
        game.music->log.clear();
    }
    GameHarness game;
};

TEST_F(MusicTest, EpisodeMusicFollowsTheProfileAndFadesTheOldTrackOut) {
    gCurrentProfile->currentEpisode = 2;
    game.app->PlayEpisodeMusic();
    // Track 4, the menu music, is already playing when the test begins, so the first change fades
    // it out before track 2 comes in.
    EXPECT_EQ(game.music->Fades(), (std::vector<std::string>{"out 4 stop 0.01", "in 2 0 0.01 loop"}));
    game.app->PlayEpisodeMusic();  // the same track: nothing
    EXPECT_EQ(game.music->Fades().size(), 2u);
    game.app->PlayMenuMusic();
    game.app->PlayMenuMusic();
    EXPECT_EQ(game.music->Fades(),
              (std::vector<std::string>{"out 4 stop 0.01", "in 2 0 0.01 loop", "out 2 stop 0.01", "in 4 0 0.01 loop"}));
}

TEST_F(MusicTest, AForcedTrackStaysAcrossEpisodes) {
    for (char16_t c : std::u16string(u"glimq3")) AppendTypedKey(c);
    EXPECT_TRUE(CheckCheatWords());
    EXPECT_EQ(game.app->GetMusicTrack(), 2);
    // Episode 2 leads to track 2 by itself, as the test above shows. The episode is therefore set
    // to 0 before menu and episode music are asked for.
    gCurrentProfile->currentEpisode = 0;
    game.app->PlayMenuMusic();
    game.app->PlayEpisodeMusic();
    EXPECT_EQ(game.app->GetMusicTrack(), 2);
}

TEST_F(MusicTest, StorySlidesAreDueAtEpisodeStarts) {
    struct Case {
        int32_t episode, level, slide;  // -1: none
    };
    // The first episode has its slide before level 1, the later ones before level 0, and the
    // slide's number is the episode's. Thus 0/1 gives slide 0 and 3/0 gives slide 3, but 3/1 gives
    // none.
    const Case cases[] = {{0, 0, -1}, {0, 1, 0}, {0, 2, -1}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {3, 1, -1}};
    for (const Case& c : cases) {
        // A value no slide has, so that a case without a slide can show that gStorySlide was left
        // untouched.
        gStorySlide = -7;
        gCurrentProfile->currentEpisode = c.episode;
        gCurrentProfile->currentLevel = c.level;
        const bool due = game.app->CheckStorySlide(SCREEN_SPLASH);
        EXPECT_EQ(due, c.slide >= 0) << c.episode << "/" << c.level;
        EXPECT_EQ(gStorySlide, c.slide >= 0 ? c.slide : -7);
        EXPECT_EQ(game.app->IsScreenFadeDarkening(), due);
        if (due) {
            // The fade must end before the next case, which would otherwise find this one still
            // darkening.
            ASSERT_TRUE(game.FinishFade());
        }
    }
    // The last case starts no fade, so the slide screen of the case before it is still current.
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_SLIDE);
}

}  // namespace
