// The options, pause and in-level menu dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "gui/data/ProfileStore.h"
#include "gui/objects/sObjCheck.h"
#include "gui/objects/sObjProgress.h"
#include "shell/dialogs/CDialogGameMenu.h"
#include "shell/dialogs/CDialogOptions.h"
#include "game/GameIds.h"
#include "shell/dialogs/cDialogPause.h"
#include "tests/shell/dialogs/MenuFixture.h"

using namespace menu_test;

namespace {

// Members are destroyed from the last to the first: the data, then the host, then the services
// with their dialogs. A dialog that is still owned at the end of a test is therefore deleted when
// the layouts are freed and no menu host is set.
struct OptionsDialogsTest : ::testing::Test {
    OwningServices services;
    RecordingHost host;
    MenuData data;
    OptionsDialogsTest() {
        // Gives the click sound a known number, so that a test can compare the played sounds with
        // {3}.
        services.sounds["SOUND_BTN_CLK"] = 3;
        // The new profile becomes the current one; the tests below use gCurrentProfile without
        // checking it for null.
        CreateProfile(u"Anna");
    }
    bool Checked(CBaseDialog& dialog, const char* name) {
        // A missing object, or one that is not a check box, reads as unchecked. An expected false
        // therefore does not prove that the box exists.
        auto* check = dynamic_cast<sObjCheck*>(dialog.FindObject(name));
        return check != nullptr && check->IsChecked();
    }
};

}  // namespace

TEST_F(OptionsDialogsTest, StartsFromTheProfileAndWritesEveryChangeAtOnce) {
    // Set before the dialog is created, because it takes its starting values from here. The two
    // volumes differ, so sliders wired the wrong way round would show.
    gCurrentProfile->effectsVolume = 0.25f;
    gCurrentProfile->musicVolume = 0.75f;
    gCurrentProfile->fullScreen = 0;
    gCurrentProfile->tips = 1;
    // The cursor box is prepared through the global option, not through the profile's
    // customCursors field.
    gOptCustomCursors = 1;
    auto* options = new CDialogOptions("dlgOptions", DialogId::kOptions);
    ShowFully(options);
    ASSERT_NE(options->GetSoundSlider(), nullptr);
    EXPECT_TRUE(options->GetSoundSlider()->IsDraggable());
    EXPECT_FLOAT_EQ(options->GetSoundSlider()->GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(options->GetMusicSlider()->GetValue(), 0.75f);
    EXPECT_FALSE(Checked(*options, "btnFullscreen"));
    EXPECT_TRUE(Checked(*options, "btnCustomCursor"));
    EXPECT_TRUE(Checked(*options, "btnTips"));

    // The effects slider pressed at 80 % of its length (300 .. 500).
    options->MouseMove(460, 210);
    options->MouseDown(460, 210, 1);
    options->MouseUp(460, 210, 1);
    EXPECT_NEAR(gCurrentProfile->effectsVolume, 0.8f, 0.02f);
    // Where the slider lands is allowed a tolerance of 0.02, but the profile, the slider and the
    // host must hold exactly the same number.
    EXPECT_EQ(gCurrentProfile->effectsVolume, options->GetSoundSlider()->GetValue());
    // One entry for press and release together: letting go without moving reports no second
    // change.
    ASSERT_EQ(host.sfxVolumes.size(), 1u);
    EXPECT_EQ(host.sfxVolumes[0], gCurrentProfile->effectsVolume);
    // The music slider spans 300 to 500 as well, so 350 gives (350 - 300) / 200 = 0.25.
    options->MouseMove(350, 310);
    options->MouseDown(350, 310, 1);
    options->MouseUp(350, 310, 1);
    EXPECT_NEAR(gCurrentProfile->musicVolume, 0.25f, 0.02f);
    ASSERT_EQ(host.musicVolumes, (std::vector<float>{gCurrentProfile->musicVolume}));
    EXPECT_NEAR(gCurrentProfile->effectsVolume, 0.8f, 0.02f);

    ClickObject(*options, "btnFullscreen");
    EXPECT_EQ(gCurrentProfile->fullScreen, 1);
    EXPECT_EQ(gOptFullscreen, 1);
    ClickObject(*options, "btnFullscreen");
    EXPECT_EQ(gCurrentProfile->fullScreen, 0);
    EXPECT_EQ(gOptFullscreen, 0);
    // Changed between clicks to show that the option is read anew at each switch: the third screen
    // mode below carries use3D false. The first field is windowed, the opposite of the box, so the
    // clicks on, off, on give false, true, false.
    gOpt3D = 0;
    ClickObject(*options, "btnFullscreen");
    EXPECT_EQ(host.screenModes, (std::vector<RecordingHost::Mode>{{false, true, false}, {true, true, false}, {false, false, false}}));

    ClickObject(*options, "btnCustomCursor");
    EXPECT_EQ(gOptCustomCursors, 0);
    EXPECT_EQ(gCurrentProfile->customCursors, 0);
    EXPECT_EQ(host.cursors, (std::vector<bool>{false}));
    EXPECT_TRUE(services.playedSounds.empty());  // nothing closed the dialog
}

TEST_F(OptionsDialogsTest, EveryChangeIsOnDiskAtOnceAndASliderWhenItIsLetGo) {
    const std::string path = ProfilePath();
    // Reads the file afresh at each call. Anything but a header and exactly one record gives a
    // default profile, so a missing or cut file is not decoded.
    auto onDisk = [&] {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        return bytes.size() == kProfileHeaderSize + kProfileRecordSize ? DecodeProfile(bytes.data() + kProfileHeaderSize)
                                                                       : sProfile();
    };
    gCurrentProfile->tips = 1;
    gCurrentProfile->customCursors = 1;
    gCurrentProfile->effectsVolume = 0.5f;
    auto* options = new CDialogOptions("dlgOptions", DialogId::kOptions);
    ShowFully(options);
    ClickObject(*options, "btnTips");
    EXPECT_EQ(onDisk().tips, 0);
    ClickObject(*options, "btnCustomCursor");
    EXPECT_EQ(onDisk().customCursors, 0);
    ClickObject(*options, "btnFullscreen");
    EXPECT_EQ(onDisk().fullScreen, gCurrentProfile->fullScreen);

    // Dragged along the effects slider (300 .. 500): nothing written until the release.
    options->MouseMove(400, 210);
    options->MouseDown(400, 210, 1);
    // The pointer ends at 480, and (480 - 300) / 200 = 0.9 is in the profile at once. The file
    // still says 0.5, which the check box saves above wrote along with the rest of the record.
    options->MouseMove(440, 210);
    options->MouseDrag(480, 210);
    EXPECT_NEAR(gCurrentProfile->effectsVolume, 0.9f, 0.02f);
    EXPECT_FLOAT_EQ(onDisk().effectsVolume, 0.5f);
    options->MouseUp(480, 210, 1);
    EXPECT_FLOAT_EQ(onDisk().effectsVolume, gCurrentProfile->effectsVolume);
    EXPECT_TRUE(host.notices.empty());

    // A save that fails is said, and the change stays on screen.
    std::filesystem::remove(path);
    // A directory in the file's place makes the save fail without depending on access rights.
    std::filesystem::create_directory(path);
    ClickObject(*options, "btnTips");
    // The first click turned the tips off and this one turns them on again; the failed save does
    // not take the change back.
    EXPECT_EQ(gCurrentProfile->tips, 1);
    ASSERT_EQ(host.notices.size(), 1u);
    std::filesystem::remove(path);
}

TEST_F(OptionsDialogsTest, TurningTipsOffDropsTheTutorialStepOnClosing) {
    for (bool tipsOn : {true, false}) {
        // Host and profile are shared by both passes, so the count and the tips go back to their
        // starting values each time.
        host.tutorialResets = 0;
        gCurrentProfile->tips = 1;
        auto* options = new CDialogOptions("dlgOptions", DialogId::kOptions);
        ShowFully(options);
        if (!tipsOn) ClickObject(*options, "btnTips");
        EXPECT_EQ(gCurrentProfile->tips, tipsOn ? 1 : 0);
        ClickObject(*options, "btnOK");
        // The click only starts the closing. The tutorial is reset when the fade-out has ended, so
        // the count is still 0 here and changes during the updates below.
        EXPECT_EQ(host.tutorialResets, 0);
        Step(*options);
        EXPECT_EQ(host.tutorialResets, tipsOn ? 0 : 1);
        EXPECT_EQ(services.Open<CBaseDialog>(DialogId::kOptions), nullptr);
    }
}

TEST_F(OptionsDialogsTest, CreditsOpenOverTheSameScreenAndTheOptionsStay) {
    sObjList screen;
    auto* options = new CDialogOptions("dlgOptions", DialogId::kOptions);
    ShowFully(options, &screen);
    ClickObject(*options, "btnCredits");
    EXPECT_NE(services.Open<CBaseDialog>(DialogId::kCredits), nullptr);
    EXPECT_FALSE(options->IsClosing());
    // Closing: later input changes nothing.
    ClickObject(*options, "btnOK");
    // Calls the handlers directly, to show that they refuse input themselves once the dialog is
    // closing. The tips value of 1 below is the one a new profile starts with.
    options->OnToggle("btnTips", false);
    options->OnValueChanged("progSound", 0.0f);
    EXPECT_EQ(gCurrentProfile->tips, 1);
    EXPECT_TRUE(host.sfxVolumes.empty());
}

TEST_F(OptionsDialogsTest, PauseClosingTurnsTheWorldSoundsBackOnOnlyInALevel) {
    for (bool level : {false, true}) {
        host.levelScreen = level;
        host.objectSounds.clear();
        auto* pause = new cDialogPause("dlgPause", DialogId::kPause);
        ShowFully(pause);
        ClickObject(*pause, "btnOK");
        Step(*pause);
        // This list is not cleared between the passes, so only its last entry counts; objectSounds
        // is cleared and can be compared whole.
        EXPECT_EQ(host.pauseShown.back(), false);
        EXPECT_EQ(host.objectSounds, level ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

TEST_F(OptionsDialogsTest, GameMenuResumeExitAndOptions) {
    // One way out of the menu and all it should cause. The two flags say where the menu was opened
    // from, and the lists hold what the host must have been asked, with an empty list meaning not
    // at all.
    struct Case {
        const char* what;
        const char* button;
        bool fromStartDialog;
        bool fromLevel;
        std::vector<bool> resumes;
        std::vector<ScreenRequest> requests;
        bool startDialogClosed;
    };
    const Case cases[] = {
        {"resume from the level", "btnResume", false, true, {true}, {}, false},
        {"resume from the start dialog", "btnResume", true, false, {false}, {}, false},
        {"leave from the level", "btnExit", false, true, {}, {{SCREEN_MAIN_MENU, SCREEN_GAME}}, false},
        {"leave from the start dialog", "btnExit", true, false, {}, {{SCREEN_MAIN_MENU, SCREEN_GAME}}, true},
    };
    for (const Case& c : cases) {
        // Assigning a fresh host empties all records at once. The temporary makes itself the
        // global host and clears it again when it dies, so without the next line the menu would
        // have no host.
        host = RecordingHost();
        SetMenuHost(&host);
        host.levelScreen = true;
        services.closedDialogs.clear();
        auto* menu = new CDialogGameMenu("dlgGameMenu", DialogId::kGameMenu, SCREEN_GAME, c.fromStartDialog, c.fromLevel);
        ShowFully(menu);
        ClickObject(*menu, c.button);
        // Presses the opposite button while the menu fades out. If the second choice counted, both
        // resumes and requests would have an entry.
        menu->OnClick(std::string(c.button) == "btnExit" ? "btnResume" : "btnExit");  // during the fade-out
        Step(*menu);
        EXPECT_EQ(host.resumes, c.resumes) << c.what;
        EXPECT_EQ(host.requests, c.requests) << c.what;
        const bool exit = std::string(c.button) == "btnExit";
        EXPECT_EQ(host.menuMusic, exit ? 1 : 0) << c.what;
        EXPECT_EQ(host.tutorialCloses, exit ? 1 : 0) << c.what;
        // Looks for the request to close the level goal dialog. No such dialog is open here, so
        // the list of requests is the only trace.
        const bool closed117 =
            std::find(services.closedDialogs.begin(), services.closedDialogs.end(), DialogId::kLevelGoal) !=
            services.closedDialogs.end();
        EXPECT_EQ(closed117, c.startDialogClosed) << c.what;
    }
}

TEST_F(OptionsDialogsTest, OptionsFromTheGameMenuReturnToIt) {
    auto* menu = new CDialogGameMenu("dlgGameMenu", DialogId::kGameMenu, SCREEN_GAME, false, true);
    ShowFully(menu);
    ClickObject(*menu, "btnOptions");
    // Opening the options from the menu plays the click sound once; 3 is the number set by the
    // fixture.
    EXPECT_EQ(services.playedSounds, (std::vector<int32_t>{3}));
    auto* options = services.Open<CDialogOptions>(DialogId::kOptions);
    ASSERT_NE(options, nullptr);
    // The options dialog is already shown by the menu and only needs its fade-in to pass before it
    // is clicked.
    Step(*options);
    ClickObject(*options, "btnOK");
    Step(*options);
    EXPECT_EQ(services.Open<CDialogOptions>(DialogId::kOptions), nullptr);
    // The same pointer as before: the menu stayed open underneath and was not built again.
    EXPECT_EQ(services.Open<CDialogGameMenu>(DialogId::kGameMenu), menu);
    EXPECT_FALSE(menu->IsClosing());
    EXPECT_TRUE(host.requests.empty());
}
