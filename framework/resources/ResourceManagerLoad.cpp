// Loading registered resources: images through the application's shared images, sounds into
// the sound manager, fonts through the application's font classes.
#include <algorithm>

#include "base/SystemUtils.h"
#include "framework/audio/SoundManager.h"
#include "framework/resources/ResourceManager.h"
#include "graphics/display/DDImage.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/MemoryImage.h"

namespace {

// The texture flags of the image classes.
constexpr int32_t kTextureMinimizeSubdivisions = 1;
constexpr int32_t kTextureA4R4G4B4 = 4;
constexpr int32_t kTextureA8R8G8B8 = 8;

// Equals the initial ImageRes::mAlphaColor, so a record without its own colour loads under the
// same value that stays in force between loads.
constexpr uint32_t kDefaultAlphaColor = 0xFFFFFF;

// Restores the alpha colour however the image load ends.
class AlphaColorScope {
public:
    // The earlier value is not saved: the destructor writes the fixed default, so an inner scope
    // would end the colour of an outer one.
    explicit AlphaColorScope(uint32_t color) { AlphaImageColor = color; }
    ~AlphaColorScope() { AlphaImageColor = kDefaultAlphaColor; }
    AlphaColorScope(const AlphaColorScope&) = delete;
    AlphaColorScope& operator=(const AlphaColorScope&) = delete;
};

// Sets the alpha of each pixel from the blue of the matching alpha pixel.
inline void CopyBlueToAlpha(uint32_t& pixel, uint32_t alphaPixel) {
    // Colour bits stay and only the top byte is replaced: pixel 0xFF102030 with alpha pixel
    // 0x00000080 becomes 0x80102030.
    pixel = (pixel & 0x00FFFFFF) | ((alphaPixel & 0xFF) << 24);
}

}  // namespace

// Rewrites the image's own pixels, which every holder of the shared image sees. LoadImageResource
// therefore calls it only when its request created the shared entry.
bool ResourceManager::ApplyAlphaImage(MemoryImage* image, ImageRes* res) {
    std::unique_ptr<ImageLib::Image> alpha = LoadImageAnyFormat(res->mAlphaImage, false);
    if (!alpha) return Fail("Failed to load image: " + res->mAlphaImage);
    // One index walks both buffers below, so a mask of another size would be read out of bounds or
    // land on the wrong pixels.
    if (alpha->GetWidth() != image->mWidth || alpha->GetHeight() != image->mHeight)
        return Fail("AlphaImage size mismatch between " + res->mPath + " and " + res->mAlphaImage);
    uint32_t* bits = image->GetBits();
    if (bits == nullptr) return Fail("Failed to load image: " + res->mPath);
    const uint32_t* alphaBits = alpha->GetBits();
    // Widened before multiplying, so the product is not computed in int.
    const size_t count = static_cast<size_t>(image->mWidth) * static_cast<size_t>(image->mHeight);
    for (size_t i = 0; i < count; ++i) CopyBlueToAlpha(bits[i], alphaBits[i]);
    image->MarkPixelsChanged();
    return true;
}

// Stamps one cel-sized mask onto every cel of the image. A 128x64 image with 4 columns and 2 rows
// needs a 32x32 mask.
bool ResourceManager::ApplyAlphaGrid(MemoryImage* image, ImageRes* res) {
    std::unique_ptr<ImageLib::Image> grid = LoadImageAnyFormat(res->mAlphaGridImage, false);
    if (!grid) return Fail("Failed to load image: " + res->mAlphaGridImage);
    // Both divisors must be nonzero; ParseImageResource fails the manifest on counts below 1. The
    // division rounds down: at 130 pixels and 4 columns a cel is 32 wide, and the last 2 pixel
    // columns keep their alpha.
    const int cellWidth = image->mWidth / res->mCols;
    const int cellHeight = image->mHeight / res->mRows;
    if (grid->GetWidth() != cellWidth || grid->GetHeight() != cellHeight)
        return Fail("GridAlphaImage size mismatch between " + res->mPath + " and " + res->mAlphaGridImage);
    uint32_t* bits = image->GetBits();
    if (bits == nullptr) return Fail("Failed to load image: " + res->mPath);
    const uint32_t* gridBits = grid->GetBits();
    for (int row = 0; row < res->mRows; ++row) {
        for (int col = 0; col < res->mCols; ++col) {
            for (int y = 0; y < cellHeight; ++y) {
                // Start of line y of this cel in the full image. With 32x32 cels in a 128-wide
                // image, row 1, column 2, y 3 starts at (32 + 3) * 128 + 64 = 4544.
                uint32_t* dest = bits + (static_cast<size_t>(row) * cellHeight + y) * image->mWidth +
                                 static_cast<size_t>(col) * cellWidth;
                const uint32_t* src = gridBits + static_cast<size_t>(y) * cellWidth;
                for (int x = 0; x < cellWidth; ++x) CopyBlueToAlpha(dest[x], src[x]);
            }
        }
    }
    image->MarkPixelsChanged();
    return true;
}

// Fetches the shared image, applies the masks if it is new, then copies the record's settings onto
// it. The settings go to the shared object, so records with the same path and variant affect each
// other.
bool ResourceManager::LoadImageResource(ImageRes* res) {
    bool isNew = false;
    SharedImageHandle handle;
    {
        // The alpha colour is a global, set just for this request. The block closes before the
        // masks are loaded, so they are read with the default colour in force.
        AlphaColorScope alphaColor(static_cast<uint32_t>(res->mAlphaColor));
        if (mHost != nullptr) handle = mHost->GetSharedImage(res->mPath, res->mVariant, &isNew);
    }
    DDImage* image = handle.GetSharedImage();
    if (image == nullptr) return Fail("Failed to load image: " + res->mPath);

    // Masks are applied once per shared entry. A later record with the same path and variant gets
    // the pixels as the first one left them, and its own mask names are not used.
    if (isNew) {
        if (!res->mAlphaImage.empty() && !ApplyAlphaImage(image, res)) return false;
        if (!res->mAlphaGridImage.empty() && !ApplyAlphaGrid(image, res)) return false;
    }

    // Has to follow the masks, since they rewrite the alpha being analysed.
    image->AnalyzeAlpha();
    // The record takes its handle only now, so a failure above does not make it count as loaded.
    res->mImage.Assign(handle);
    image->mPurgeBits = res->mPurgeBits;

    // A surface cannot hold partial alpha: only images without it are kept in a surface.
    if (res->mDDSurface) {
        image->AnalyzeAlpha();
        if (!image->HasAlpha) {
            image->mWantDDSurface = true;
            image->mPurgeBits = true;
        }
    }
    // An image in a surface already is palettised when it next comes back into memory.
    if (res->mPalletize) {
        if (image->mSurface == nullptr)
            image->ConvertToPalette();
        else
            image->mWantPal = true;
    }
    // Flags are added, never cleared, so those set through another record of the same image
    // remain. Both formats together give 4 | 8 = 12.
    if (res->mA4R4G4B4) image->mTextureFlags |= kTextureA4R4G4B4;
    if (res->mA8R8G8B8) image->mTextureFlags |= kTextureA8R8G8B8;
    if (res->mMinimizeSubdivisions) image->mTextureFlags |= kTextureMinimizeSubdivisions;

    // The image gets its own copy; the record keeps its animation for a later reload.
    if (res->mAnim.type != ImageAnimation::kNone) image->mAnimation = std::make_unique<ImageAnimation>(res->mAnim);
    image->mNumRows = res->mRows;
    image->mNumCols = res->mCols;

    // Comes last because the steps above may still need the pixels.
    if (image->mPurgeBits) image->FreePixelCopies();
    OnResourceLoaded(res);
    return true;
}

// A missing host or sound manager is folded into id -1 and reported as having no free id. The
// record gets its id only once the file has loaded, so IsLoaded stays false after a failure.
bool ResourceManager::LoadSoundResource(SoundRes* res) {
    audio::SoundManager* sounds = mHost != nullptr ? mHost->GetSoundManager() : nullptr;
    const int soundId = sounds != nullptr ? sounds->GetFreeSoundId() : -1;
    if (soundId < 0) return Fail("Out of free sound ids");
    if (!sounds->LoadSoundIntoSlot(soundId, res->mPath)) return Fail("Failed to load sound: " + res->mPath);
    // A volume of 0 is a real setting and is applied; only negative values mean unset. For pan, 0
    // itself counts as unset.
    if (res->mVolume >= 0) sounds->SetBaseVolume(soundId, res->mVolume);
    if (res->mPan != 0) sounds->SetBasePan(soundId, res->mPan);
    res->mSoundId = soundId;
    OnResourceLoaded(res);
    return true;
}

// Picks one of four sources in this order: system font, image plus width file, copy of another
// registered font, descriptor file. An image path therefore wins over a "!ref:" path.
bool ResourceManager::LoadFontResource(FontRes* res) {
    if (mHost == nullptr) return Fail("Failed to load font: " + res->mPath);
    std::unique_ptr<Font> font;
    if (res->mSysFont) {
        SysFontRequest request;
        // Drops the five characters of "!sys:", so "!sys:Arial" asks for "Arial". The parser sets
        // mSysFont only on paths with that prefix.
        request.face = res->mPath.substr(5);
        request.size = res->mSize;
        // Old systems draw bold faces badly: the font thickens its strokes itself there.
        request.simulateBold = res->mBold && IsWindows9x();
        request.bold = res->mBold && !request.simulateBold;
        request.italic = res->mItalic;
        request.underline = res->mUnderline;
        request.shadow = res->mShadow;
        font = mHost->CreateSysFont(request);
        if (!font) return Fail("Failed to load font: " + res->mPath);
    } else if (!res->mImagePath.empty()) {
        std::unique_ptr<Image> image = mHost->LoadImage(res->mImagePath);
        if (!image) return Fail("Failed to load image: " + res->mImagePath);
        // The record owns the picture before the font is made from it, because the font receives
        // just a raw pointer.
        res->mImage = std::move(image);
        font = mHost->CreateImageFont(res->mImage.get(), res->mPath);
    } else if (res->mPath.rfind("!ref:", 0) == 0) {
        const std::string refId = res->mPath.substr(5);
        Font* ref = GetFont(refId);
        if (ref == nullptr) return Fail("Ref font not found: " + refId);
        font.reset(ref->Duplicate());
        // The copy may draw from the original's picture, so this record takes a share in it.
        res->mImage = static_cast<FontRes*>(mFontMap.at(refId).get())->mImage;
    } else {
        font = mHost->LoadImageFont(res->mPath);
    }

    // A font that could not be made is treated like one without a descriptor, so both end in the
    // single failure branch below.
    const ResourceManagerHost::ImageFontState state =
        font ? mHost->GetImageFontState(font.get()) : ResourceManagerHost::ImageFontState::kNoDescriptor;
    if (state == ResourceManagerHost::ImageFontState::kNoDescriptor) {
        // The font is dropped before the picture it may draw from.
        font.reset();
        res->mImage.reset();
        return Fail("Failed to load font: " + res->mPath);
    }
    if (state == ResourceManagerHost::ImageFontState::kLoaded && !res->mTags.empty()) {
        std::vector<std::string> tags;
        size_t start = 0;
        // Empty pieces between separators are skipped: "bold, large" yields "bold" and "large",
        // with nothing for the gap between comma and blank.
        while (start < res->mTags.size()) {
            const size_t end = res->mTags.find_first_of(", \r\n\t", start);
            const size_t stop = end == std::string::npos ? res->mTags.size() : end;
            if (stop > start) tags.push_back(res->mTags.substr(start, stop - start));
            start = stop + 1;
        }
        mHost->AddImageFontTags(font.get(), tags);
    }
    res->mFont = std::move(font);
    OnResourceLoaded(res);
    return true;
}
