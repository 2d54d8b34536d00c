#pragma once
// The loading dialog: shown over the screen that opens it, it starts the loading thread once
// it is fully shown and no screen fade runs, follows the thread's progress in percent, and
// when the thread has ended fades out, puts the built level or shop screen into the widget
// manager and requests it. Phases: 0 showing, 1 loading, 2 closing.
// Thread rule: main thread; SetPercent may be called from the loading thread (the value is
// handed over atomically and reaches the bar at the next update).
#include <atomic>
#include <cstdint>
#include <string>

#include "gui/screens/CBaseDialog.h"

class sObjProgress;

class CLoadingLevelDialog : public CBaseDialog {
public:
    enum Phase : int32_t { PHASE_SHOWING = 0, PHASE_LOADING = 1, PHASE_CLOSING = 2 };
    static constexpr const char* kLayoutName = "dlgLoadLevel";
    static constexpr const char* kBarName = "loadingBar";

    // targetScreen is SCREEN_GAME or SCREEN_SHOP.
    CLoadingLevelDialog(const std::string& layoutName, int32_t dialogId, int32_t targetScreen,
                        int32_t removeSlot);
    ~CLoadingLevelDialog() override;

    void Update() override;
    void OnClosed(std::string objectName) override;

    // The thread's percentage; shown only while loading and when it changed.
    void SetPercent(int32_t percent);
    // The thread has ended: the dialog fades out (no click sound).
    void BeginClosing();

    int32_t GetPhase() const { return mPhase.load(std::memory_order_acquire); }
    int32_t GetLastPercent() const { return mLastPercent; }
    int32_t GetTargetScreen() const { return mTargetScreen; }
    sObjProgress* GetBar() const { return mBar; }

private:
    bool IsFullyShown() const;

    sObjProgress* mBar = nullptr;
    std::atomic<int32_t> mPhase{PHASE_SHOWING};
    std::atomic<int32_t> mPendingPercent{0};
    int32_t mLastPercent = 0;
    int32_t mTargetScreen;
    int32_t mRemoveSlot;
    bool mRegistered = false;
};
