#pragma once
// The level-start dialog: the level's goals, the customers that will come (with the level they
// expect and, while a dish is pointed at, whether they like it), the restaurant's rating, and
// the cook's stars to spend on the episode's six dishes (the plates the cook keeps ready).
// From the level it starts the level ("btnPlay") or opens the game menu ("btnMenu"); from the
// shop its "btnMenu" starts loading the level and "btnPlay" goes back to the shop. The shop
// opens it with the layout "dlgLevelGoalShop", where the two buttons trade places and looks,
// so that the button that opens the restaurant is the same green one on the right in both.
// Construction, input and clicks: CDialogStartLevel.cpp; drawing: CDialogStartLevelDraw.cpp.
// Thread rule: main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/screens/CBaseDialog.h"

class CDialogStartLevel;
class cCustomerProto;
class sObjText;
struct cLevelTask;
struct cMenuDish;

struct cStartDishSlot {
    const cMenuDish* dish = nullptr;  // null for a reset slot
    float x = 0.0f, y = 0.0f;
    CDialogStartLevel* owner = nullptr;
    bool hovered = false;
    bool pressed = false;
    bool disabled = false;
    float offsetX = 0.0f, offsetY = 0.0f;
    float width = 0.0f, height = 0.0f;
    float dishScale = 1.0f;
    int32_t index = 0;
    std::u16string text;  // "x%d" or empty
    int32_t pulseTime = 0;  // 0..499 ms

    // Half-open: the left and top edges belong to the slot, the right and bottom do not.
    bool Contains(int32_t px, int32_t py) const;
};

struct cStartPortrait {
    const cCustomerProto* proto = nullptr;  // null when the kind is unknown: nothing is drawn
    int32_t portrait = 2;                   // the "normal" portrait
    float x = 0.0f, y = 0.0f;
    bool hovered = false;
};

class CDialogStartLevel : public CBaseDialog {
public:
    static constexpr int32_t kSlotCount = 6;
    static constexpr int32_t kNormalPortrait = 2;

    // fromLevel: opened by the level screen (else by the shop); totalStars: the cook's stars;
    // ratingStars: the restaurant's rating, 0..5.
    CDialogStartLevel(const std::string& layoutName, int32_t dialogId, bool fromLevel, int32_t totalStars,
                      int32_t ratingStars, Widget* focusWidget = nullptr);

    void UpdateStarText();

    void Update() override;
    void Draw(Graphics* g) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseDrag(int32_t x, int32_t y) override { MouseMove(x, y); }
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void OnClick(std::string objectName) override;
    void OnClosed(std::string objectName) override;

    int32_t GetStarsLeft() const { return mStarsLeft; }
    int32_t GetTotalStars() const { return mTotalStars; }
    const std::array<cStartDishSlot, kSlotCount>& DishSlots() const { return mDishSlots; }
    const std::array<cStartDishSlot, kSlotCount>& ResetSlots() const { return mResetSlots; }
    const std::vector<cStartPortrait>& Portraits() const { return mPortraits; }
    const std::vector<std::string>& CustomerKinds() const { return mCustomerKinds; }
    const cStartDishSlot* GetHoveredSlot() const { return mHoveredSlot; }

private:
    cStartDishSlot* SlotAt(int32_t x, int32_t y);
    bool IsLocked() const;
    void DrawPortraits(Graphics* g, uint8_t alpha);
    void DrawRating(Graphics* g, uint8_t alpha);
    void DrawDishSlots(Graphics* g, uint8_t alpha);

    std::array<cStartDishSlot, kSlotCount> mResetSlots{};
    std::array<cStartDishSlot, kSlotCount> mDishSlots{};
    std::vector<cStartPortrait> mPortraits;
    cStartDishSlot* mHoveredSlot = nullptr;
    sObjText* mCookStarText = nullptr;
    cStartPortrait* mHoveredPortrait = nullptr;
    int32_t mTimer = 0;
    cLevelTask* mTask = nullptr;
    std::vector<std::string> mCustomerKinds;
    bool mFromLevel;
    int32_t mTotalStars;
    int32_t mStarsLeft;
    int32_t mRatingStars;
    bool mPressed = false;
};

// What the dialog asks of a customer kind's prototype: its liking of dish k of the current
// episode (0..4), the restaurant level it expects, and its portrait fitted into a box.
int32_t KindDishRating(const cCustomerProto* proto, int32_t dish);
int32_t KindLevel(const cCustomerProto* proto);
void DrawKindPortrait(const cCustomerProto* proto, Graphics* g, uint8_t alpha, float left, float top, float right,
                      float bottom, int32_t portrait);
