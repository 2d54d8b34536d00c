#pragma once
// The records the resource manager keeps for each registered image, sound and font: what
// the manifest said about it and, once loaded, the resource itself.
#include <map>
#include <memory>
#include <string>

#include "framework/resources/ResourceManagerHost.h"
#include "graphics/context/Image.h"
#include "graphics/context/ImageAnimation.h"
#include "graphics/text/Font.h"

class BaseRes {
public:
    enum Type { kImage = 0, kSound = 1, kFont = 2 };

    explicit BaseRes(int type) : mType(type) {}
    virtual ~BaseRes() = default;
    BaseRes(const BaseRes&) = delete;
    BaseRes& operator=(const BaseRes&) = delete;

    // Unloads the resource; the record stays registered and can be loaded again.
    virtual void DeleteResource() {}
    virtual bool IsLoaded() const = 0;

    int mType;
    std::string mId;
    std::string mResGroup;
    std::string mPath;
    std::map<std::u16string, std::u16string> mXMLAttributes;
    // Registered for the program to fill in; never loaded by the manager.
    bool mFromProgram = false;
};

class ImageRes : public BaseRes {
public:
    ImageRes() : BaseRes(kImage) {}
    void DeleteResource() override { mImage.Release(); }
    bool IsLoaded() const override { return mImage.GetSharedImage() != nullptr; }

    SharedImageHandle mImage;
    std::string mAlphaImage;
    std::string mAlphaGridImage;
    std::string mVariant;
    bool mAutoFindAlpha = true;  // "noalpha" absent; recorded only
    bool mPalletize = true;
    bool mA4R4G4B4 = false;
    bool mA8R8G8B8 = false;
    bool mDDSurface = false;
    bool mPurgeBits = false;
    bool mMinimizeSubdivisions = false;
    int mRows = 1;
    int mCols = 1;
    int mAlphaColor = 0xFFFFFF;
    ImageAnimation mAnim;
};

class SoundRes : public BaseRes {
public:
    explicit SoundRes(ResourceManagerHost* host) : BaseRes(kSound), mHost(host) {}
    void DeleteResource() override;
    bool IsLoaded() const override { return mSoundId != -1; }

    ResourceManagerHost* mHost;
    int mSoundId = -1;
    double mVolume = -1.0;  // below 0: not set
    int mPan = 0;
};

class FontRes : public BaseRes {
public:
    FontRes() : BaseRes(kFont) {}
    ~FontRes() override { DeleteResource(); }
    // The font goes before the image it may draw from.
    void DeleteResource() override {
        mFont.reset();
        mImage.reset();
    }
    bool IsLoaded() const override { return mFont != nullptr; }

    std::unique_ptr<Font> mFont;
    // The picture of a font cut from an image, which the font does not own; shared with the
    // records of copies of that font, so unloading the original leaves the copies drawable.
    std::shared_ptr<Image> mImage;
    std::string mImagePath;
    std::string mTags;
    bool mSysFont = false;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    bool mShadow = false;
    int mSize = 0;
};
