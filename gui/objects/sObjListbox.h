#pragma once
// A vertical list of text rows with a hover row and a selected row, scrolled by the wheel in
// pixels; a click on a row selects it and reports OnListSelect. No animations.
// Thread rule: built on the loading or main thread, then main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/objects/HeldImage.h"
#include "gui/objects/sObj.h"

class Font;
class MemoryImage;

class sObjListbox : public sObj {
public:
    sObjListbox();
    ~sObjListbox() override;

    void ApplyProperties() override;
    void ReleaseImages() override;
    void Draw(Graphics* g) override;
    void MouseMove(int32_t x, int32_t y) override;
    bool MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    bool MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseWheel(int32_t x, int32_t y, int32_t delta) override;
    void Update(int32_t updateCount) override;

    // An empty text is ignored; otherwise appended and selected.
    virtual void AddItem(const std::u16string& text);
    virtual void RemoveItem(int32_t row);
    virtual void RemoveItemByText(const std::u16string& text);
    // Scroll by step pixels while the first row sticks out above; returns how far it does.
    virtual int32_t ScrollUp(int32_t step);
    // Scroll by step pixels while the last row sticks out below; returns how far it does.
    virtual int32_t ScrollDown(int32_t step);
    virtual void Select(int32_t row);
    virtual void SelectByText(const std::u16string& text);
    virtual std::u16string GetSelectedText() const;
    virtual void SetHoverFromY(int32_t y);
    virtual void ScrollToShow(int32_t row);
    // How far the row sticks out of the box: negative above, positive below, 0 inside.
    virtual int32_t RowOffset(int32_t row) const;
    virtual int32_t FindItem(const std::u16string& text) const;
    virtual void Clear();

    const std::vector<std::u16string>& GetItems() const { return mItems; }
    int32_t GetSelectedRow() const { return mSelectedRow; }
    int32_t GetHoverRow() const { return mHoverRow; }
    int32_t GetRowHeight() const { return mRowHeight; }
    void SetRowHeight(int32_t height) { mRowHeight = height; }
    int32_t GetScrollOffset() const { return mScrollOffset; }
    Font* GetFont() const { return mFont; }

private:
    int32_t Count() const { return static_cast<int32_t>(mItems.size()); }
    int32_t Top() const;
    int32_t Bottom() const;
    void DrawMarkedRow(Graphics* g, int32_t row, int32_t cel, const uint32_t color[3]);
    void DrawRowText(Graphics* g, int32_t row);

    std::vector<std::u16string> mItems;
    int32_t mSelectedRow = -1;
    int32_t mHoverRow = -1;
    int32_t mRowHeight = 0;
    int32_t mScrollOffset = 0;
    Font* mFont = nullptr;
    std::string mFontName;
    HeldImage mSelector;
    uint32_t mHoverColor[3] = {255, 255, 255};
    uint32_t mSelectedColor[3] = {255, 255, 255};
};
