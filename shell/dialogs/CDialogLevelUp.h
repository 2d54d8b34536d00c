#pragma once
// The level's result: reveals the level, its score, the time (turning every second to spare
// into 10 points first), the longest chain, the customers lost and the rating gained, one row
// at a time with sparks. "Done" (or "Yes" after a won level) writes the result into the
// profile, saves it and leaves the level for the map, a story slide or, after the last level
// of the game, the final slide. "No" lets the won level go on.
// Thread rule: main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gui/screens/CBaseDialog.h"

class cParticleSystem;
class sObj;

class CDialogLevelUp : public CBaseDialog {
public:
    static constexpr int32_t kRowCount = 7;
    static constexpr int32_t kTimeRow = 2;
    static constexpr int32_t kSignRow = 6;

    // askMode: the level was won and may go on ("Yes"/"No" instead of "Done").
    CDialogLevelUp(const std::string& layoutName, int32_t dialogId, bool askMode, Widget* focusWidget = nullptr);
    ~CDialogLevelUp() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void OnClosed(std::string objectName) override;

    int32_t GetRevealIndex() const { return mRevealIndex; }
    int32_t GetCountTime() const { return mCountTime; }
    bool IsAskMode() const { return mAskMode; }

private:
    void SetRowText(int32_t row, const std::string& text);
    void ShowTimeRow(int32_t elapsedMs);
    void RevealNext();
    void LeaveLevel();

    int32_t mRevealIndex = 0;
    int32_t mRevealTimer = 100;
    std::unique_ptr<cParticleSystem> mParticles;
    std::array<sObj*, kRowCount> mRows{};
    int32_t mCountTime = 0;
    bool mAskMode;
    bool mResultTaken = false;
};
