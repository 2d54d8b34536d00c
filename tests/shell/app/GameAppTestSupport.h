#pragma once
// Fixtures for the game application's tests: player files written by code, manifests in a
// temporary folder, and the steps that bring the game from start to a given screen.
#include <string>
#include <vector>

#include "game/level/cGame.h"
#include "game/tutorial/cTutorial.h"
#include "gui/data/ProfileRecords.h"
#include "gui/data/ProfileStore.h"
#include "shell/app/CLoadingLevelDialog.h"
#include "tests/support/GameHarness.h"

namespace game_test {

// A profile.dat holding the profiles in order, the header naming `current`.
inline std::vector<uint8_t> ProfileFile(const std::vector<sProfile>& profiles, const std::u16string& current) {
    std::vector<uint8_t> bytes(kProfileHeaderSize + profiles.size() * kProfileRecordSize);
    sProfileFileHeader header;
    header.count = static_cast<uint32_t>(profiles.size());
    SetName(header.currentName, current, kMaxNameLength);
    EncodeProfileHeader(header, bytes.data());
    for (size_t i = 0; i < profiles.size(); ++i)
        EncodeProfile(profiles[i], bytes.data() + kProfileHeaderSize + i * kProfileRecordSize);
    return bytes;
}

// A player who has been through the tutorial (its steps show for new players only).
inline sProfile Profile(const std::u16string& name, float music = 0.25f, float sfx = 0.75f) {
    sProfile profile;
    SetName(profile.name, name, kMaxNameLength);
    profile.tutorialSteps.fill(1);
    profile.musicVolume = music;
    profile.effectsVolume = sfx;
    profile.fullScreen = 1;
    profile.customCursors = 1;
    return profile;
}

// Harness options with one player, so that the main menu asks for no name.
inline testing_support::GameHarness::Options WithPlayer() {
    testing_support::GameHarness::Options options;
    options.playerFiles = {{"profile.dat", ProfileFile({Profile(u"Anna")}, u"Anna")}};
    return options;
}

// Start-up load ended and handed over, splash faded in.
inline void StartAndLoad(testing_support::GameHarness& game) {
    ASSERT_TRUE(game.WaitForLoadingThread());
    game.Step(1);
    ASSERT_TRUE(game.FinishFade());
}

// From the start to the screen, through one fade (the splash is removed). The main menu gets
// a player, so that it asks for no name.
inline void GoToScreen(testing_support::GameHarness& game, int32_t slot) {
    StartAndLoad(game);
    if (slot == SCREEN_MAIN_MENU && gCurrentProfile == nullptr) {
        ASSERT_TRUE(CreateProfile(u"Tester"));
    }
    game.app->RequestScreen(slot, SCREEN_SPLASH);
    ASSERT_TRUE(game.FinishFade());
    ASSERT_EQ(game.CurrentScreenSlot(), slot);
}

// From the main menu into the level the current profile plays, through the loading dialog;
// the level screen is current and loaded without error.
inline void LoadLevelFromMenu(testing_support::GameHarness& game) {
    game.app->OpenLoadingDialog(SCREEN_GAME, SCREEN_MAIN_MENU);
    ASSERT_TRUE(game.StepUntil([&] { return game.app->GetLoadingDialog() != nullptr &&
                                            game.app->GetLoadingDialog()->GetPhase() ==
                                                CLoadingLevelDialog::PHASE_LOADING; },
                               60));
    ASSERT_TRUE(game.WaitForLoadingThread());
    ASSERT_TRUE(game.StepUntil([&] { return game.app->GetLoadingDialog() == nullptr; }, 200));
    ASSERT_TRUE(game.FinishFade());
    auto* level = dynamic_cast<cGame*>(game.app->GetScreen(SCREEN_GAME));
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->GetLoadError(), "");
}

// A manifest with the eight fonts (less the ones left out) and a group "Game" of the given
// resource lines.
inline std::string Manifest(const std::vector<std::string>& leaveOut, const std::string& gameLines) {
    const char* fonts[] = {"FONT_GENERAL", "FONT_MENU_ACTIVE", "FONT_MENU_PRESSED", "FONT_TEXT",
                           "FONT_STAGE",   "FONT_COMBO_SM",    "FONT_BLUE_BOLD",    "FONT_NUMBERS"};
    std::string text = "<?xml version=\"1.0\"?>\n<ResourceManifest>\n  <Resources id=\"Loading\">\n";
    for (const char* font : fonts) {
        bool skip = false;
        for (const std::string& name : leaveOut) skip = skip || name == font;
        if (!skip) text += std::string("    <Font id=\"") + font + "\" path=\"!sys:Liberation Sans\" size=\"12\"/>\n";
    }
    text += "  </Resources>\n  <Resources id=\"Game\">\n" + gameLines + "  </Resources>\n</ResourceManifest>\n";
    return text;
}

// As a new player reads the tutorial: while a hint waits for its "next" button, the button
// is clicked (and the step moves on with the next update).
inline void ReadTutorialHints(testing_support::GameHarness& game) {
    for (int i = 0; i < 50; ++i) {
        const cTutorialStep* step = Tutorial().GetActive();
        if (step == nullptr || !step->next) return;
        const IntRect& r = step->message.nextButton;
        game.Click(r.x + r.width / 2, r.y + r.height / 2);
        game.Step(1);
    }
}

}  // namespace game_test
