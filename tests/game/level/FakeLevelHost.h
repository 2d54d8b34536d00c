/*
 * Stands in for the game's host during level tests. Constructing it makes it the global host and
 * routes loading progress to it; destroying it undoes both. Calls that open a dialog or minigame
 * are stored in order and answered from public flags the test sets, while most other calls do
 * nothing or return false. The progress callback is a plain function, so it finds the object
 * through one static pointer, which means one instance may live at a time.
 */
#pragma once
// A game host for level tests: records the dialogs and minigames the level opens.
#include <string>
#include <vector>

#include "game/GameHost.h"
#include "game/LoadingProgress.h"

namespace level_test {

class FakeLevelHost : public GameHost {
public:
    FakeLevelHost() {
        SetGameHost(this);
        Recording() = this;
        SetLoadingProgressObserver(&RecordProgress);
    }
    ~FakeLevelHost() override {
        SetLoadingProgressObserver(nullptr);
        Recording() = nullptr;
        SetGameHost(nullptr);
    }

    bool OpenDialog(const GameDialogRequest& request) override {
        dialogs.push_back(request);
        return dialogsAvailable;
    }
    CBaseDialog* OpenMinigame(const MinigameRequest& request) override {
        minigames.push_back(request);
        // The address of token is only a non-null marker for "opened". It points at no dialog, so
        // nothing may dereference it.
        return minigameOpens ? reinterpret_cast<CBaseDialog*>(&token) : nullptr;
    }
    void ForceFinishMinigame() override { forceFinished += 1; }
    bool IsMinigameOpen() override { return false; }
    void RequestScreen(int32_t, int32_t) override {}
    bool IsScreenFadeDarkening() override { return false; }
    void OpenLoadingDialog(int32_t, int32_t) override {}
    bool IsLevelLoading() override { return loading; }
    bool CheckStorySlide(int32_t) override { return false; }
    void PlayMenuMusic() override {}
    void PlayEpisodeMusic() override {}
    bool IsPauseDialogShown() override { return false; }
    void AppendTypedKey(char16_t c) override { typed += c; }
    bool CheckCheatWords() override { return false; }
    bool TypedKeysEndWith(const std::u16string& word) override {
        // Compares only the tail: with "xab" typed and "ab" asked, it compares from position 1.
        // The length test comes first, because the subtraction would wrap around for a shorter
        // buffer.
        if (typed.size() < word.size() || typed.compare(typed.size() - word.size(), word.size(), word) != 0)
            return false;
        // A match empties the buffer, so one typed word is answered once.
        typed.clear();
        return true;
    }

    std::vector<int> DialogIds() const {
        std::vector<int> ids;
        for (const GameDialogRequest& r : dialogs) ids.push_back(r.dialogId);
        return ids;
    }

    std::vector<GameDialogRequest> dialogs;
    std::vector<MinigameRequest> minigames;
    std::vector<float> progress;
    std::u16string typed;
    int forceFinished = 0;
    bool loading = false;
    bool minigameOpens = true;
    bool dialogsAvailable = true;
    char token = 0;

private:
    // The loading progress values the loaders set while this host lives.
    static FakeLevelHost*& Recording() {
        static FakeLevelHost* host = nullptr;
        return host;
    }
    static void RecordProgress(float value) {
        if (Recording() != nullptr) Recording()->progress.push_back(value);
    }
};

}  // namespace level_test
