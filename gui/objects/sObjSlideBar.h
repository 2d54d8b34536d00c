#pragma once
// A picker holding a row of picture items: the chosen one is scrolled toward the middle and
// grows ("sel_on") while the one before shrinks back ("sel_off"); choices are reported through
// OnSlideSelect (kind 1 select, 2 double click). The bar itself draws nothing and has no
// animations. Thread rule: built on the loading or main thread, then main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/anim/sAnimation.h"
#include "gui/objects/sObj.h"

class sObjSprite;

class sObjSlideBar : public sObj {
public:
    sObjSlideBar();
    ~sObjSlideBar() override;

    void ApplyProperties() override;
    void ReleaseImages() override;
    void Draw(Graphics* g) override;
    void MouseMove(int32_t x, int32_t y) override;
    bool MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void Update(int32_t updateCount) override;

    // A new item showing the image of the table's key; false for a key the table lacks.
    virtual bool AddItem(const std::string& itemName, const std::string& imageKey);
    virtual void LayoutItems();
    virtual void SelectIndex(int32_t index);
    virtual void SelectByName(const std::string& itemName);
    virtual void SelectPrevious();
    virtual void SelectNext();
    virtual bool IsItemInside(const sObjSprite& item) const;
    // The selected index over the last index (0 with fewer than two items).
    virtual float GetPosition() const;
    virtual int32_t GetCount() const;

    // Items above this index cannot be selected (0 after construction).
    void SetHighestSelectableIndex(int32_t index) { mHighestSelectable = index; }
    int32_t GetHighestSelectableIndex() const { return mHighestSelectable; }
    int32_t GetSelectedIndex() const { return mSelected; }
    bool HasSelection() const { return mHasSelection; }
    bool IsVertical() const { return mVertical; }
    int32_t GetVisibleCount() const { return mVisibleCount; }
    float GetSlotSize() const { return mSlot; }
    int32_t GetScrollCountdown() const { return mScrollCountdown; }
    float GetScrollStep() const { return mScrollStep; }
    sObjSprite* GetItem(int32_t index) const;

    static sAnimation BuildSelectOnAnimation();
    static sAnimation BuildSelectOffAnimation();

private:
    bool mVertical = false;
    int32_t mVisibleCount = 3;
    float mPictureWidth = 100.0f;
    float mPictureHeight = 0.0f;
    float mHalfWidth = 50.0f;
    float mHalfHeight = 0.0f;
    float mSlot = 0.0f;
    float mScrollStep = 0.0f;
    int32_t mScrollCountdown = 0;
    int32_t mSelected = 0;
    bool mHasSelection = false;
    int32_t mHighestSelectable = 0;
    std::vector<std::unique_ptr<sObjSprite>> mItems;
};
