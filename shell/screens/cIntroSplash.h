#pragma once
// The start-up sequence of logo pictures, shown while the start-up data loads: each picture
// of "DATA\SPLASH" fades in, stays and fades out over the colour of "param.ini"; after the
// last one the loading screen is requested. The pictures are "distr", "pub" and "dev" (each
// skipped when missing), then "splash00", "splash01", ... up to the first missing number.
// Under each picture the layout's text "txtSplashName" shows the picture's caption from the
// text table ("txtSplashDistr", "txtSplashPub", "txtSplashDev", "txtSplash00", ...), if any.
// Thread rule: main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "base/RgbaColor.h"
#include "gui/screens/CBaseMenu.h"

class MemoryImage;

class cIntroSplash : public CBaseMenu {
public:
    explicit cIntroSplash(const std::string& layoutName);
    ~cIntroSplash() override;

    void Update() override;
    void Draw(Graphics* g) override;

    // The next picture of the sequence (owned by the caller), or null at its end.
    MemoryImage* LoadNextImage();

    const MemoryImage* GetCurrent() const { return mCurrent.get(); }
    const MemoryImage* GetNext() const { return mNext.get(); }
    int32_t GetPhase() const { return mPhase; }
    int32_t GetTimer() const { return mTimer; }
    int32_t GetShowTime() const { return mShowTime; }
    int32_t GetFadeTime() const { return mFadeTime; }
    const RgbaColor& GetBackColor() const { return mBackColor; }
    bool IsDone() const { return mDone; }
    // The caption of the picture on screen (empty without one).
    const std::u16string& GetCaption() const { return mCurrentCaption; }
    // The alpha the current picture is drawn with now.
    int32_t PictureAlpha() const;

private:
    std::unique_ptr<MemoryImage> mCurrent;
    std::unique_ptr<MemoryImage> mNext;
    std::u16string mLoadedCaption;  // of the picture LoadNextImage returned last
    std::u16string mCurrentCaption;
    std::u16string mNextCaption;
    int32_t mShowTime = 0;
    int32_t mFadeTime = 0;
    RgbaColor mBackColor;
    int32_t mImageIndex = 0;
    int32_t mPhase = 0;
    int32_t mTimer = 0;
    bool mDone = false;
};
