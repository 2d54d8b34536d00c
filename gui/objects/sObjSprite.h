#pragma once
// A picture: one cel of an image-table image mapped onto the quad, optionally stepping through
// the image's cels (once, looping or back and forth) at a rate. Base of the game sprite, the
// cloud and the leaf. Thread rule: built on the loading or main thread, then main thread only.
#include <cstdint>
#include <vector>

#include "gui/anim/sAnimation.h"
#include "gui/objects/HeldImage.h"
#include "gui/objects/sObj.h"

class MemoryImage;

enum : int32_t { kCellOnce = 1, kCellLoop = 2, kCellBackAndForth = 3 };

class sObjSprite : public sObj {
public:
    sObjSprite();
    ~sObjSprite() override;

    void ApplyProperties() override;
    void ResetSize() override;
    void ReleaseImages() override;
    void Draw(Graphics* g) override;
    void Update(int32_t updateCount) override;
    void StartCellAnimation() override;

    virtual void StopCellAnimation();
    // Appends the index of every pixel whose alpha is not 0, last pixel first.
    virtual void BuildOpaquePixelList();
    // The screen point of a pixel of the image, from the quad's top-left corner at rest.
    virtual sPoint PixelPosition(int32_t pixelIndex) const;

    MemoryImage* GetImage() const { return mImage.Get(); }
    // Gives the sprite an image of the table (a hold) with its cel grid.
    void SetImageByKey(const std::string& key) { mImage.Take(key); }
    int32_t GetColumn() const { return mColumn; }
    int32_t GetRow() const { return mRow; }
    void SetCell(int32_t column, int32_t row);
    bool IsCellAnimationPlaying() const { return mPlaying; }
    bool IsAdditive() const { return mAdditive; }
    const sCountdown& GetCellTimer() const { return mCellTimer; }
    const std::vector<int32_t>& GetOpaquePixels() const { return mOpaquePixels; }

protected:
    // Reads one of the sprite's own keys; false for a key it does not know.
    bool ReadSpriteKey(const sProperty& property);
    // The cel time from the image and the rate; starts the cel animation when asked.
    void SetUpCellAnimation();
    // One update of the cel animation.
    void StepCellAnimation();
    // The quad drawn now: the animated pose while an animation runs, else the rest quad.
    const sQuad& CurrentQuad() const;
    void DrawCell(Graphics* g, MemoryImage* image);

    HeldImage mImage;
    bool mAdditive = false;
    int32_t mRow = 1;
    int32_t mColumn = 1;
    sCountdown mCellTimer;
    float mCellRate = 12.0f;
    int32_t mCellMode = kCellOnce;
    bool mStartAtOnce = false;
    int32_t mStepSetting = 1;
    int32_t mCellDirection = 0;
    bool mPlaying = false;
    std::vector<int32_t> mOpaquePixels;
};

// Moves (column, row) one cel in the direction's sign through an image of columns x rows
// cels, row by row; false, without moving, past the last or before the first cel.
bool StepCell(int32_t& column, int32_t& row, int32_t direction, int32_t columns, int32_t rows);
