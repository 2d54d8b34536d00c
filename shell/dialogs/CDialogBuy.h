#pragma once
// The shop's purchase confirmation for the next level of one upgrade: its name, description,
// price, why it cannot be bought (when so), its picture (beside the picture of the level in
// use, with an arrow between, from the second level on) and its rating as stars. A level that
// can be bought offers OK and Cancel, any other only Done; OK buys it through the shop. Every
// close gives the keyboard focus back to the shop.
// Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "gui/screens/CBaseDialog.h"

class CShop;
class MemoryImage;
class cUpgrade;

class CDialogBuy : public CBaseDialog {
public:
    // level: the 1-based level offered; status: its buy state flags (0: it can be bought).
    CDialogBuy(const std::string& layoutName, int32_t dialogId, CShop* shop, cUpgrade* upgrade, int32_t level,
               int32_t status);
    ~CDialogBuy() override;

    void Draw(Graphics* g) override;
    void OnClosed(std::string objectName) override;

    int32_t GetRating() const { return mRating; }
    const MemoryImage* GetCurrentIcon() const { return mCurrentIcon; }
    const MemoryImage* GetNewIcon() const { return mNewIcon; }

private:
    sObj* mSprUpgrade0 = nullptr;
    sObj* mSprUpgrade1 = nullptr;
    sObj* mSprBuy = nullptr;
    cUpgrade* mUpgrade;
    int32_t mLevel;
    int32_t mStatus;
    CShop* mShop;
    // Pictures of the image cache; the dialog frees none of them.
    MemoryImage* mCurrentIcon = nullptr;
    MemoryImage* mNewIcon = nullptr;
    int32_t mRating = 0;
};
