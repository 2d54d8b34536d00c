#pragma once
// A check box: an unchecked or a checked cel of its image; a press while the pointer is over
// it toggles it and reports OnToggle. No animations.
// Thread rule: built on the loading or main thread, then main thread only.
#include <array>
#include <cstdint>

#include "gui/objects/HeldImage.h"
#include "gui/objects/sObj.h"

class MemoryImage;

enum : int32_t { kCheckInert = 0, kCheckUnchecked = 1, kCheckChecked = 2 };

class sObjCheck : public sObj {
public:
    sObjCheck();
    ~sObjCheck() override;

    void ApplyProperties() override;
    void ReleaseImages() override;
    void SetListener(sListener* listener) override;
    void Draw(Graphics* g) override;
    void MouseMove(int32_t x, int32_t y) override;
    bool MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void Update(int32_t updateCount) override;

    virtual void ReportToggle();
    // Sets the state without telling the listener.
    void SetChecked(bool checked);
    bool IsChecked() const { return mState != kCheckUnchecked; }
    int32_t GetState() const { return mState; }
    int32_t GetCell(int32_t state) const { return mCells[static_cast<size_t>(state % 3)]; }
    bool IsPointerOver() const { return mPointerOver; }
    MemoryImage* GetImage() const { return mImage.Get(); }

private:
    HeldImage mImage;
    std::array<int32_t, 3> mCells{1, 1, 1};
    int32_t mState = kCheckUnchecked;
    bool mPointerOver = false;
};
