/*
 * Runs a picture sequence as a three-phase timer: phase 0 fades in, 1 holds and 2 fades out. The
 * following picture is loaded when the hold begins and moved into place when the fade-out ends,
 * and a null picture at that point ends the sequence. Draw changes no phase or time; it takes its
 * strength from PictureAlpha, which the picture and its caption share.
 */
#include "shell/screens/cIntroSplash.h"

#include <cstdio>

#include "game/util/GameUtils.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniRead.h"
#include "gui/objects/sObjText.h"
#include "gui/tables/TextTable.h"
#include "shell/screens/MenuHost.h"

namespace {

constexpr const char* kParamIni = "DATA\\SPLASH\\param.ini";
constexpr const char* kFixedNames[] = {"distr", "pub", "dev"};
// The text table's name for each picture ("txtSplashDistr", .., "txtSplash00", ..): the
// pictures carry no words, the caption under them says whose they are.
constexpr const char* kFixedCaptionKeys[] = {"txtSplashDistr", "txtSplashPub", "txtSplashDev"};
constexpr const char* kCaptionObject = "txtSplashName";
// Must match the length of both arrays above. Sequence indices from this value on become numbered
// pictures, counted from 0.
constexpr int32_t kFixedCount = 3;
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;

}  // namespace

cIntroSplash::cIntroSplash(const std::string& layoutName) : CBaseMenu(layoutName) {
    mShowTime = IniReadInt(kParamIni, "main", "show_time");
    mFadeTime = IniReadInt(kParamIni, "main", "fade_time");
    mBackColor = RgbaColor(IniReadInt(kParamIni, "back_color", "red"), IniReadInt(kParamIni, "back_color", "green"),
                           IniReadInt(kParamIni, "back_color", "blue"), 255);
    mCurrent.reset(LoadNextImage());
    // Copied at once, because the next LoadNextImage call overwrites mLoadedCaption while this
    // picture is still on screen.
    mCurrentCaption = mLoadedCaption;
}

cIntroSplash::~cIntroSplash() = default;

MemoryImage* cIntroSplash::LoadNextImage() {
    for (;;) {
        char path[64];
        // Advances before the file test, so a missing fixed picture is passed over and the loop
        // goes on. Index 3 becomes splash00.jpg and index 4 splash01.jpg; the first missing number
        // returns null.
        const int32_t index = mImageIndex++;
        if (index < kFixedCount) {
            std::snprintf(path, sizeof path, "DATA\\SPLASH\\%s.jpg", kFixedNames[index]);
        } else {
            std::snprintf(path, sizeof path, "DATA\\SPLASH\\splash%02d.jpg", index - kFixedCount);
        }
        if (!FileExists(path)) {
            if (index < kFixedCount) continue;
            return nullptr;
        }
        if (index < kFixedCount) {
            mLoadedCaption = GetTextByKey(kFixedCaptionKeys[index]);
        } else {
            char key[32];
            std::snprintf(key, sizeof key, "txtSplash%02d", index - kFixedCount);
            mLoadedCaption = GetTextByKey(key);
        }
        return LoadImageOrWarn(path);
    }
}

void cIntroSplash::Update() {
    CBaseMenu::Update();
    if (mCurrent == nullptr) {
        // Update may run again while the screen change is under way; mDone keeps the request from
        // being sent twice.
        if (!mDone) {
            mDone = true;
            Host().RequestScreen(SCREEN_LOADING, SCREEN_SPLASH);
        }
        return;
    }
    // The test is strict and comes before the step below. With mFadeTime at 500, the phase ends on
    // the update that finds mTimer at 510, and that update leaves the new phase at 10.
    if (mPhase == 0 && mTimer > mFadeTime) {
        mPhase = 1;
        mTimer = 0;
        mNext.reset(LoadNextImage());
        mNextCaption = mLoadedCaption;
    } else if (mPhase == 1 && mTimer > mShowTime) {
        mPhase = 2;
        mTimer = 0;
    } else if (mPhase == 2 && mTimer > mFadeTime) {
        mPhase = 0;
        mTimer = 0;
        // The move leaves mNext null. If it was null already, mCurrent becomes null and the next
        // Update requests the loading screen.
        mCurrent = std::move(mNext);
        mCurrentCaption = mNextCaption;
    }
    mTimer += 10;
    MarkDirty();
}

int32_t cIntroSplash::PictureAlpha() const {
    switch (mPhase) {
        // The comparison also guards the division: a fade time of 0 yields 255 directly. At 250 of
        // 500 the result is 250 * 255 / 500 = 127. The 64-bit product cannot overflow for long
        // times.
        case 0: return mTimer < mFadeTime ? static_cast<int32_t>(int64_t{mTimer} * 255 / mFadeTime) : 255;
        case 1: return 255;
        default:
            return mTimer < mFadeTime ? static_cast<int32_t>(int64_t{mFadeTime - mTimer} * 255 / mFadeTime) : 0;
    }
}

void cIntroSplash::Draw(Graphics* g) {
    CBaseMenu::Draw(g);
    g->SetDrawMode(0);
    g->SetTintImages(true);
    g->SetColor(mBackColor);
    // This fill covers what CBaseMenu::Draw has just painted, which is why the caption is drawn
    // again by hand below.
    g->FillRect(0, 0, kScreenWidth, kScreenHeight);
    if (mCurrent != nullptr) {
        g->SetColor(RgbaColor(255, 255, 255, PictureAlpha()));
        // Centres the picture: one 600 pixels wide starts at x = 212.
        g->DrawImage(mCurrent.get(), (kScreenWidth - mCurrent->GetWidth()) / 2,
                     (kScreenHeight - mCurrent->GetHeight()) / 2);
    }
    g->SetTintImages(false);
    // The caption fades with its picture, over the colour the layout's objects lie under.
    auto* caption = dynamic_cast<sObjText*>(FindObject(kCaptionObject));
    if (mCurrent != nullptr && caption != nullptr && !mCurrentCaption.empty()) {
        caption->SetText(mCurrentCaption);
        caption->SetAlpha(PictureAlpha());
        caption->Draw(g);
    }
}
