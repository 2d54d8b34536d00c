#pragma once
// The shop between the levels: the current episode's restaurant as a preview world with a
// marker on every upgrade that can still be bought. Pointing at a marker previews its next
// level in the world (new objects dimmed and highlighted) and, once the pointer rests, shows a
// tip with name, price and state; clicking it opens the buy dialog, which calls BuyUpgradeItem.
// A purchase sends rating stars flying to the rating bar. The location button buys the extra
// room; pointing at it zooms the preview out to show it. "btnPlay" leads to the next level,
// "btnMenu" back to the main menu.
// Thread rule: built on the loading thread (constructor, BuildPreview), then main thread only.
// Tutorial events raised while the preview is built wait for the first update.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/effects/cFlyManager.h"
#include "gui/screens/CBaseMenu.h"

class cParticleSystem;
class cUpgrade;
class cUpgradeCatalog;
class cWorld;
class MemoryImage;
class sObj;
class sObjText;

// The shop picture of an upgrade item ("DATA\IMAGES\SHOP\ICON\<icon>.tga", from the image cache).
MemoryImage* GetShopIcon(const std::string& icon);
// Why an upgrade cannot be bought (flags of cUpgrade::GetBuyState), or the buy text.
std::u16string GetUpgradeStatusText(const cUpgrade* upgrade, int32_t flags);

class CShop : public CBaseMenu, public cFlyManager {
public:
    explicit CShop(const std::string& layoutName);
    ~CShop() override;

    // Loads the episode's prototypes and map into the preview world and applies the
    // catalogue (loading thread).
    void BuildPreview();
    // Buys level n of the upgrade for the current profile when it can still be bought.
    // Returns false (nothing changed) otherwise.
    bool BuyUpgradeItem(cUpgrade* upgrade, int32_t n);
    void UpdateMoneyText();
    void OpenBuyDialog(cUpgrade* upgrade, int32_t n, int32_t flags);

    void Update() override;
    void Draw(Graphics* g) override;
    void KeyChar(char16_t character) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseDrag(int32_t x, int32_t y) override;
    void OnClick(std::string objectName) override;
    void OnFlyArrived(cFlyObject& fly) override;

    // What tests and the buy dialog read.
    cWorld* GetPreviewWorld() const { return mPreviewWorld.get(); }
    cUpgradeCatalog& Catalogue() const;
    cUpgrade* GetHoverUpgrade() const { return mHoverUpgrade; }
    bool IsTipShown() const { return mTipShown; }
    const std::u16string& GetTipName() const { return mNameText; }
    const std::u16string& GetTipStatus() const { return mStatusText; }
    const std::u16string& GetTipPrice() const { return mPriceText; }
    float GetRatingStars() const { return mRatingStars; }
    int32_t GetRatingPerStar() const { return mRatingPerStar; }
    int32_t GetRatingRemainder() const { return mRatingRemainder; }
    bool AreStarsFlying() const { return mStarsFlying; }
    int32_t GetStarsToFly() const { return mStarsToFly; }
    int32_t GetStarsArrived() const { return mStarsArrived; }
    float GetLocationAlpha() const { return mLocationAlpha; }
    bool IsLocationBought() const { return mLocationBought; }
    const std::vector<int32_t>& GetQueuedTutorialEvents() const { return mQueuedEvents; }

private:
    void RefreshRating();
    void UpdateHover(int32_t x, int32_t y);
    void LeaveHover();
    void SelectItem(cUpgrade* upgrade, int32_t n, int32_t flags);
    void UpdateLocationButton();
    bool LocationAffordable();
    void ApplyView();
    void DrawTip(Graphics* g);
    void DrawRatingBar(Graphics* g);
    void DrawStars(Graphics* g);
    void DrawLegend(Graphics* g);
    void BurstAt(float x, float y);

    std::unique_ptr<cWorld> mPreviewWorld;
    std::unique_ptr<cParticleSystem> mParticles;
    float mViewScale[2] = {1.0f, 0.7314286f};
    float mViewOriginY[2] = {384.0f, 525.0f};
    float mLocationAlpha = 0.0f;
    bool mLocationBought = false;
    bool mLocationHover = false;
    bool mLocationShown = false;
    int32_t mMouseX = 512, mMouseY = 512;
    int32_t mLastMouseX = 512, mLastMouseY = 512;
    int32_t mStillTicks = 0;
    cUpgrade* mHoverUpgrade = nullptr;
    bool mTipShown = false;
    std::u16string mNameText, mStatusText, mPriceText, mPriceLabel;
    int32_t mTipRating = 0;
    float mRatingStars = 0.0f;
    float mRatingStarsBefore = 0.0f;
    int32_t mRatingPerStar = 0;
    int32_t mRatingRemainder = 0;
    int32_t mLegendTimer = 0;
    bool mLegendHover = false;
    int32_t mStarsToFly = 0;
    int32_t mStarsArrived = 0;
    bool mStarsFlying = false;
    bool mWaitForDialog = true;
    int32_t mShopTime = 0;
    int32_t mEpisode = 0;
    sObj* mLocationButton = nullptr;
    sObjText* mMoneyText = nullptr;
    // Tutorial events raised on the loading thread, fired by the first update.
    std::vector<int32_t> mQueuedEvents;
};
