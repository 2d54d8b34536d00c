/*
 * Code under test reaches this object through the global game host, which the constructor replaces
 * and the destructor restores. Requests leave a line in calls, and those with a request structure
 * are also copied whole for closer checks. Plain state queries just return the answer fields and
 * leave no trace, while loading progress and typed keys go to lists of their own. Tests set the
 * answer fields before running the code and read the lists afterwards.
 */
#pragma once
// A game host for tests of the game layer: every call is logged as one line and answered
// from plain fields; it publishes itself while it lives.
#include <string>
#include <vector>

#include "game/GameHost.h"

namespace testing_support {

class RecordingGameHost : public GameHost {
public:
    // Hosts can be nested, but must be destroyed in reverse order, since each puts back the one it
    // found.
    RecordingGameHost() : mPrevious(GetGameHost()) { SetGameHost(this); }
    ~RecordingGameHost() override { SetGameHost(mPrevious); }
    RecordingGameHost(const RecordingGameHost&) = delete;
    RecordingGameHost& operator=(const RecordingGameHost&) = delete;

    bool OpenDialog(const GameDialogRequest& request) override {
        dialogs.push_back(request);
        calls.push_back("dialog " + std::to_string(request.dialogId));
        return dialogAvailable;
    }
    // Returns null even though the minigame now counts as open; it stays so until
    // ForceFinishMinigame or the test clears minigameOpen.
    CBaseDialog* OpenMinigame(const MinigameRequest& request) override {
        minigames.push_back(request);
        calls.push_back("minigame " + std::to_string(request.type) + " " + request.layoutName);
        minigameOpen = true;
        return nullptr;
    }
    void ForceFinishMinigame() override {
        calls.push_back("force finish");
        minigameOpen = false;
    }
    bool IsMinigameOpen() override { return minigameOpen; }
    void RequestScreen(int32_t targetScreen, int32_t removeSlot) override {
        calls.push_back("screen " + std::to_string(targetScreen) + " remove " + std::to_string(removeSlot));
    }
    bool IsScreenFadeDarkening() override { return fadeDarkening; }
    void OpenLoadingDialog(int32_t targetScreen, int32_t removeSlot) override {
        calls.push_back("loading " + std::to_string(targetScreen) + " remove " + std::to_string(removeSlot));
    }
    bool IsLevelLoading() override { return levelLoading; }
    void SetLoadingProgress(float fraction) override { progress.push_back(fraction); }
    // The answer is not used up: storySlideDue stays as the test set it, so repeated calls get the
    // same result.
    bool CheckStorySlide(int32_t removeSlot) override {
        calls.push_back("story slide remove " + std::to_string(removeSlot));
        return storySlideDue;
    }
    void PlayMenuMusic() override { calls.push_back("menu music"); }
    void PlayEpisodeMusic() override { calls.push_back("episode music"); }
    bool IsPauseDialogShown() override { return pauseDialogShown; }
    void AppendTypedKey(char16_t character) override { typed.push_back(character); }
    bool CheckCheatWords() override {
        calls.push_back("cheat words");
        return cheatWordMatches;
    }
    bool TypedKeysEndWith(const std::u16string& word) override {
        // The size test comes first because the subtraction is unsigned and would wrap for a word
        // longer than the typed text. With "xcat" typed and the word "cat", the comparison starts
        // at 1 and matches.
        if (word.size() > typed.size() || typed.compare(typed.size() - word.size(), word.size(), word) != 0)
            return false;
        // A match drops everything typed, not just the word, so the same keys cannot match twice.
        typed.clear();
        return true;
    }

    // What was asked, in order ("dialog 106", "screen 4 remove 2", "minigame 3 dlgTea", ...).
    std::vector<std::string> calls;
    std::vector<GameDialogRequest> dialogs;
    std::vector<MinigameRequest> minigames;
    std::vector<float> progress;
    std::u16string typed;
    // Answers.
    bool dialogAvailable = true;
    bool minigameOpen = false;
    bool fadeDarkening = false;
    bool levelLoading = false;
    bool storySlideDue = false;
    bool pauseDialogShown = false;
    bool cheatWordMatches = false;

private:
    GameHost* mPrevious;
};

}  // namespace testing_support
