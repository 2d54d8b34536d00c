/*
 * Stands in for the application around a dialog, so that a test drives real dialogs and reads back
 * what they asked for. MenuData puts layouts and texts into the process-wide tables, then a dialog
 * is built from a layout name, shown, and stepped past its fade-in. Clicks and keys go straight to
 * that dialog's handlers, and their effects are read from the public lists of RecordingHost and
 * OwningServices. The menu host and the loaded data are global, so a test keeps one of each alive
 * at a time. A pointer to a closed dialog stays valid until Flush, which lets a test step a dialog
 * to its end and beyond.
 */
#pragma once
// What the menu dialog and screen tests share: GUI services that own the dialogs they are
// given (deleted after they close, as the application does), a menu host that records what
// it is asked, a layout file with every menu layout (buttons 40 x 20 at known places), and
// helpers that click a button and type keys through the dialogs' own input handlers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/widgets/Dialog.h"
#include "gui/data/HighScores.h"
#include "gui/data/IniFile.h"
#include "gui/data/ProfileStore.h"
#include "gui/layout/LayoutFile.h"
#include "gui/screens/CBaseDialog.h"
#include "gui/tables/TextTable.h"
#include "shell/screens/MenuHost.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/LayoutWriter.h"
#include "tests/support/TempDir.h"

namespace menu_test {

// Owns every dialog it registers; a closed dialog is deleted at the next Flush (never while
// its own handler runs).
class OwningServices : public FakeGuiServices {
public:
    // Closed dialogs are deleted here, while the object is still a whole OwningServices. Dialogs
    // still open go afterwards, with the owned map.
    ~OwningServices() override { Flush(); }
    // Takes ownership of the dialog. An id already in use is closed first, which moves the old
    // dialog to the dead list; without that, the reset below would delete it at once, perhaps
    // inside its own handler. The same pointer must not be registered twice, or it would end up
    // with two owners.
    void AddDialogWithId(int32_t dialogId, Dialog* dialog) override {
        if (owned.count(dialogId) != 0) CloseDialogById(dialogId);
        FakeGuiServices::AddDialogWithId(dialogId, dialog);
        // A history, not a state: ids stay here after their dialogs close, so a test can prove
        // that nothing else was ever opened.
        opened.push_back(dialogId);
        owned[dialogId].reset(dialog);
        // Comes last, so that the dialog can already be found by its id when it is told.
        dialog->OnAddedToManager(nullptr);
    }
    void CloseDialogById(int32_t dialogId) override {
        // The base class hears of the request even when no dialog has this id. The game menu test
        // relies on that: it looks for the closing of a level goal dialog that it never opened.
        FakeGuiServices::CloseDialogById(dialogId);
        auto it = owned.find(dialogId);
        if (it == owned.end()) return;
        // Ownership moves before the map entry is erased. Erasing alone would delete a dialog that
        // may be the very one asking to be closed.
        dead.push_back(std::move(it->second));
        owned.erase(it);
    }
    void Flush() { dead.clear(); }
    template <typename T>
    T* Open(int32_t id) const {
        // Gives null both when no open dialog has the id and when the one that has it is of
        // another type. Dialogs waiting in the dead list are not found, so null after a fade-out
        // means the dialog has closed. The pointer stays owned here.
        auto it = owned.find(id);
        return it == owned.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }
    size_t OpenCount() const { return owned.size(); }

    std::map<int32_t, std::unique_ptr<Dialog>> owned;
    std::vector<std::unique_ptr<Dialog>> dead;
    std::vector<int32_t> opened;
};

// Used for screen requests and for loading dialogs alike; the comparison lets a test check a whole
// list in one expectation.
struct ScreenRequest {
    int32_t target;
    int32_t removeSlot;
    bool operator==(const ScreenRequest&) const = default;
};

// Is the global menu host for as long as it lives. Commands are appended to a list or counted, in
// call order, and questions are answered from the plain fields below, which a test sets before it
// acts.
class RecordingHost : public MenuHost {
public:
    RecordingHost() { SetMenuHost(this); }
    // Clears the global host whichever host is set at that moment. After a temporary RecordingHost
    // has died, the surviving one has to be set again by hand.
    ~RecordingHost() override { SetMenuHost(nullptr); }
    void RequestScreen(int32_t target, int32_t removeSlot) override { requests.push_back({target, removeSlot}); }
    bool IsScreenFadeFinished() override { return fadeFinished; }
    bool CheckStorySlide(int32_t removeSlot) override {
        // Recorded before the answer is chosen, so a check that finds no slide is seen too. With
        // slideDue set, removeSlot 7 leaves 7 in storyChecks and {SCREEN_SLIDE, 7} in requests.
        // The flag is not reset, so a further check asks for the slide again.
        storyChecks.push_back(removeSlot);
        if (!slideDue) return false;
        RequestScreen(SCREEN_SLIDE, removeSlot);
        return true;
    }
    int32_t GetStorySlide() override { return storySlide; }
    void OpenLoadingLevelDialog(int32_t target, int32_t removeSlot) override {
        loadingDialogs.push_back({target, removeSlot});
    }
    CMainMenu* GetMainMenu() override { return mainMenu; }
    void PlayMenuMusic() override { ++menuMusic; }
    void ChangeScreenMode(bool windowed, bool use3D, bool force) override {
        screenModes.push_back({windowed, use3D, force});
    }
    void EnableCustomCursors(bool enable) override { cursors.push_back(enable); }
    void SetSfxVolume(float volume) override { sfxVolumes.push_back(volume); }
    void SetMusicVolume(float volume) override { musicVolumes.push_back(volume); }
    bool HasLevelScreen() override { return levelScreen; }
    void ResumeLevel(bool clearPause) override { resumes.push_back(clearPause); }
    void UnpauseLevel() override { ++unpauses; }
    void SetLevelObjectSoundsActive(bool active) override { objectSounds.push_back(active); }
    void SetPauseDialogShown(bool shown) override { pauseShown.push_back(shown); }
    void ShowNotice(const std::u16string& title, const std::u16string& message) override {
        notices.push_back({title, message});
    }
    // Stays true from the first notice on, because nothing here takes a notice off the list.
    bool HasNotice() override { return !notices.empty(); }
    void ResetTutorial() override { ++tutorialResets; }
    void CloseTutorial() override { ++tutorialCloses; }

    struct Mode {
        bool windowed, use3D, force;
        bool operator==(const Mode&) const = default;
    };
    std::vector<ScreenRequest> requests;
    std::vector<ScreenRequest> loadingDialogs;
    std::vector<int32_t> storyChecks;
    std::vector<Mode> screenModes;
    std::vector<bool> cursors;
    std::vector<float> sfxVolumes;
    std::vector<float> musicVolumes;
    std::vector<bool> resumes;
    std::vector<bool> objectSounds;
    std::vector<bool> pauseShown;
    std::vector<std::pair<std::u16string, std::u16string>> notices;
    // The starting answers describe a quiet menu: the fade is over, no slide is due and there is
    // no level behind it.
    bool fadeFinished = true;
    bool slideDue = false;
    bool levelScreen = false;
    int32_t storySlide = 0;
    int32_t menuMusic = 0;
    int32_t unpauses = 0;
    int32_t tutorialResets = 0;
    int32_t tutorialCloses = 0;
    CMainMenu* mainMenu = nullptr;
};

using testing_support::LayoutNode;

// The position is the top left corner. A button at (100, 100) covers 100 to 140 across and 100 to
// 120 down, so ClickObject presses it at (120, 110).
inline LayoutNode Button(const std::string& name, float x, float y) {
    return LayoutNode(name, 4).Rect(x, y, 40, 20);
}

// Covers the whole 1024 x 768 area, so every child rectangle used below lies inside it.
inline LayoutNode Root(const std::string& name) { return LayoutNode(name, 1).Rect(0, 0, 1024, 768); }

// Every menu layout with the objects the code looks up.
inline testing_support::LayoutFileContents MenuLayouts() {
    // Buttons of one layout stand at least 100 apart across or 50 down. At 40 x 20 they cannot
    // overlap, so a click at the centre of one never lands on another. Keep that when adding a
    // button.
    testing_support::LayoutFileContents c;
    auto yesNo = [&](const std::string& name) {
        c.layouts.push_back({name, Root(name).Child(Button("btnYes", 100, 100)).Child(Button("btnNo", 200, 100))});
    };
    auto ok = [&](const std::string& name) {
        c.layouts.push_back({name, Root(name).Child(Button("btnOK", 100, 100))});
    };
    yesNo("dlgExit");
    yesNo("dlgDelete");
    yesNo("dlgClearScore");
    ok("dlgDublicate");
    ok("dlgEmpty");
    ok("dlgCredits");
    ok("dlgPause");
    c.layouts.push_back({"dlgNotice", Root("dlgNotice")
                                          .Child(LayoutNode("txtTitle", 5).Rect(300, 150, 400, 30))
                                          .Child(LayoutNode("txtMessage", 5).Rect(300, 200, 400, 200))
                                          .Child(Button("btnOK", 100, 100))});
    c.layouts.push_back({"dlgPlayer", Root("dlgPlayer")
                                          .Child(LayoutNode("listPlayers", 10).Rect(300, 200, 300, 200))
                                          .Child(Button("btnCreate", 100, 100))
                                          .Child(Button("btnDelete", 200, 100))
                                          .Child(Button("btnUp", 300, 100))
                                          .Child(Button("btnDown", 400, 100))
                                          .Child(Button("btnOK", 500, 100))});
    c.layouts.push_back({"dlgName", Root("dlgName")
                                        .Child(LayoutNode("editBox", 8).Rect(300, 200, 300, 30))
                                        .Child(Button("btnYes", 100, 100))});
    c.layouts.push_back({"dlgOptions", Root("dlgOptions")
                                           .Child(LayoutNode("progSound", 6).Rect(300, 200, 200, 20))
                                           .Child(LayoutNode("progMusic", 6).Rect(300, 300, 200, 20))
                                           .Child(LayoutNode("btnFullscreen", 11).Rect(100, 400, 30, 30))
                                           .Child(LayoutNode("btnCustomCursor", 11).Rect(200, 400, 30, 30))
                                           .Child(LayoutNode("btnTips", 11).Rect(300, 400, 30, 30))
                                           .Child(Button("btnCredits", 100, 100))
                                           .Child(Button("btnOK", 200, 100))});
    c.layouts.push_back({"dlgGameMenu", Root("dlgGameMenu")
                                            .Child(Button("btnExit", 100, 100))
                                            .Child(Button("btnOptions", 200, 100))
                                            .Child(Button("btnResume", 300, 100))});
    // Property values are strings, numbers included. A _keyText names a row of the text table, so
    // its key must also be in the data.txt that MenuData writes; txtEmptyName gives "(nobody)".
    c.layouts.push_back({"dlgScores", Root("dlgScores")
                                          .Prop("_iNumScores", "10")
                                          .Prop("_iGapY", "4")
                                          .Child(LayoutNode("txtNum", 5).Rect(300, 200, 40, 24))
                                          .Child(LayoutNode("txtName", 5).Rect(350, 200, 200, 24).Prop("_keyText", "txtEmptyName"))
                                          .Child(LayoutNode("txtScore", 5).Rect(560, 200, 100, 24))
                                          .Child(Button("btnOk", 100, 100))
                                          .Child(Button("btnClear", 200, 100))});
    c.layouts.push_back({"dlgTrophy", Root("dlgTrophy").Child(Button("btnOK", 100, 100))});
    c.layouts.push_back({"mnSlide", Root("mnSlide").Child(Button("btnSkip", 900, 700))});
    c.layouts.push_back({"mnMainMenu", Root("mnMainMenu")
                                           .Child(LayoutNode("welcome", 5).Rect(300, 20, 400, 30).Prop("_keyText", "welcome"))
                                           .Child(Button("btnStart", 100, 100))
                                           .Child(Button("btnOptions", 100, 150))
                                           .Child(Button("btnExit", 100, 200))
                                           .Child(Button("btnWelcome", 100, 250))
                                           .Child(Button("btnHighscore", 100, 300))
                                           .Child(Button("btnTrophy", 100, 350))});
    return c;
}

// Writes the byte order mark and then each 16-bit unit with its low byte first: u"w" becomes ff fe
// 77 00. The zero bytes are part of the result, so it must be handled by its length and not as a C
// string.
inline std::string Utf16Le(const std::u16string& text) {
    std::string out = "\xff\xfe";
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xff));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// The layouts and the text table written to a temporary folder and loaded; profiles and
// scores start empty and are saved in the same folder.
struct MenuData {
    // Destroyed after the destructor body has run, so the folder still exists while the loaded
    // data is being released.
    testing_support::TempDir dir;
    explicit MenuData(const testing_support::LayoutFileContents& layouts = MenuLayouts()) {
        const std::vector<uint8_t> bytes = testing_support::WriteLayoutFile(layouts);
        OpenDataContainer(dir.WriteFile("data.dtm", std::string(bytes.begin(), bytes.end())));
        LoadTextTable(dir.WriteFile("data.txt", Utf16Le(u"welcome\tWelcome,\ntxtEmptyName\t(nobody)\n")));
        // The caches and stores are global and may still hold what an earlier test in the same
        // process left, so they are emptied before the new files are named. Neither .dat file
        // exists yet in the fresh folder, which is why both lists start empty.
        FreeIniCache();
        ResetProfileStore();
        ResetHighScores();
        LoadProfiles(dir.Str() + "/profile.dat");
        LoadScores(dir.Str() + "/highscore.dat");
    }
    ~MenuData() {
        FreeIniCache();
        ResetProfileStore();
        ResetHighScores();
        ClearTextTable();
        FreeLayoutData();
    }
};

// The centre of a dialog object.
inline sPoint CentreOf(const sObj* object) {
    // Corners 0 and 2 are opposite ones, so their average is the middle: (100, 100) and (140, 120)
    // give (120, 110).
    const sQuad& q = object->GetRestCorners();
    return {(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
}

// Points at the object and presses and releases the mouse button on it, through the dialog's
// input handlers; clickCount 2 is the second press of a double-click.
template <typename Target>
void ClickObject(Target& target, const std::string& name, int32_t clickCount = 1) {
    const sObj* object = target.FindObject(name);
    // A failed ASSERT leaves only this helper. The calling test is marked as failed but goes on
    // with its next line.
    ASSERT_NE(object, nullptr) << name;
    const sPoint c = CentreOf(object);
    const int32_t x = static_cast<int32_t>(c.x);
    const int32_t y = static_cast<int32_t>(c.y);
    // The handlers of the given target are called directly, so a dialog opened on top does not
    // catch the click. That is how a test can press a button of the options dialog while the
    // credits are open over it.
    target.MouseMove(x, y);
    target.MouseDown(x, y, clickCount);
    target.MouseUp(x, y, clickCount);
}

// Updates the dialog n times (51 end a fade).
inline void Step(CBaseDialog& dialog, int n = 51) {
    // The dialog may close itself part way through. The remaining updates still reach a living
    // object, because the services keep closed dialogs until Flush.
    for (int i = 0; i < n; ++i) dialog.Update();
}

// Shows the dialog (registered with the services) and waits for its fade-in to end.
inline void ShowFully(CBaseDialog* dialog, sObjList* parent = nullptr) {
    // Only for dialogs that the test creates itself. One opened by another dialog is already
    // shown, and its test calls just Step.
    dialog->ShowModal(parent);
    Step(*dialog);
}

// Sends one KeyChar for each UTF-16 unit and no Enter at the end; a test that wants to confirm
// sends character 13 itself. An empty text sends nothing.
inline void Type(CBaseDialog& dialog, const std::u16string& text) {
    for (char16_t c : text) dialog.KeyChar(c);
}

}  // namespace menu_test
