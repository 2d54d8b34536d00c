#pragma once
// The start-up loading screen: its bar follows the start-up load; once the load has ended the
// "loading" text gives way to a continue button, which leads to the main menu.
// Thread rule: main thread; SetBarValue may be called from the loading thread (the value is
// handed over atomically and reaches the bar at the next update).
#include <atomic>
#include <string>

#include "gui/screens/CBaseMenu.h"

class sObjProgress;

class CLoadingMenuGame : public CBaseMenu {
public:
    static constexpr const char* kBarName = "loadingBar";
    static constexpr const char* kContinueName = "btnClickHere";
    static constexpr const char* kLoadingTextName = "txtLoading";

    explicit CLoadingMenuGame(const std::string& layoutName);
    ~CLoadingMenuGame() override;

    void OnAddedToManager(WidgetManager* manager) override;
    void Update() override;
    void OnClick(std::string objectName) override;

    // The bar's next value (0..1), and whether the screen is to be redrawn for it.
    void SetBarValue(float value, bool markDirty);
    // The value last handed to the bar (-1 before any).
    float GetBarValue() const { return mShownValue; }
    sObjProgress* GetBar() const { return mBar; }

private:
    void ApplyPendingBar();

    sObjProgress* mBar = nullptr;
    sObj* mContinueButton = nullptr;
    std::atomic<float> mPendingValue{-1.0f};
    std::atomic<bool> mPendingDirty{false};
    float mShownValue = -1.0f;
    bool mRegistered = false;
};
