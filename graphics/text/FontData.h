#pragma once
// The parsed form of one bitmap-font descriptor, shared by every image font made from it.
// It holds only what the descriptor says: layers with their images, glyph rectangles,
// offsets, widths, kerning and orders. Everything that depends on a font's point size or
// scale (scaled images and glyph rectangles) belongs to the font, so fonts of different sizes
// can share one descriptor.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Rect.h"
#include "base/RgbaColor.h"
#include "graphics/text/DescParser.h"

class Image;
class FontData;

// The picture a layer cuts its glyphs from. The image classes plug in behind it: a shared
// image loaded for a layer, or the caller's own image for the width-file form.
class FontLayerImage {
public:
    virtual ~FontLayerImage() = default;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // The image glyphs are drawn from; may be null where nothing is to be drawn.
    virtual Image* GetImage() const = 0;
};

// What loading a descriptor needs from the application.
struct FontDataHost {
    // The image at a path (already resolved against the descriptor's folder), shared with
    // every other user of that path; null when it cannot be had. The loader puts an image it
    // loads for the first time into 8-bit palette form.
    std::function<std::shared_ptr<FontLayerImage>(const std::string& path)> loadImage;
    // Shows an error to the user and returns once it has been seen.
    std::function<void(const std::string& text)> showError;
};

// One glyph of one layer.
struct FontCharData {
    IntRect imageRect;        // where the glyph lies in the layer image
    int32_t offsetX = 0;      // where it is drawn, relative to the pen
    int32_t offsetY = 0;
    std::map<char16_t, int32_t> kerning;  // by the character that follows
    int32_t width = 0;        // the advance
    int32_t order = 0;        // drawing order

    int32_t GetKerning(char16_t next) const;
};

// One layer of a descriptor.
class FontLayerDef {
public:
    explicit FontLayerDef(FontData* owner) : mOwner(owner) {}
    FontLayerDef(const FontLayerDef&) = default;
    FontLayerDef& operator=(const FontLayerDef&) = default;

    // The glyph of a (mapped) character; all zero when the layer does not define it.
    const FontCharData& GetCharData(char16_t c) const;
    FontCharData& EditCharData(char16_t c) { return mCharData[c]; }

    // Whether the layer takes part in a font of this point size and these (upper-case) tags.
    bool Applies(int32_t pointSize, const std::vector<std::u16string>& tags) const;
    // The height a font takes from this layer: its own, or the one its glyphs give.
    int32_t GetEffectiveHeight() const { return mHeight != 0 ? mHeight : mDefaultHeight; }

    FontData* mOwner;
    std::vector<std::u16string> mRequiredTags;
    std::vector<std::u16string> mExcludedTags;
    std::map<char16_t, FontCharData> mCharData;
    RgbaColor mColorMult{255, 255, 255, 255};
    RgbaColor mColorAdd{0, 0, 0, 0};
    std::shared_ptr<FontLayerImage> mImage;
    int32_t mDrawMode = -1;  // -1 keeps the drawing context's mode
    int32_t mOffsetX = 0;
    int32_t mOffsetY = 0;
    int32_t mSpacing = 0;
    int32_t mMinPointSize = -1;
    int32_t mMaxPointSize = -1;
    int32_t mPointSize = 0;  // the design size; 0: never scaled by point size
    int32_t mAscent = 0;
    int32_t mAscentPadding = 0;
    int32_t mHeight = 0;
    int32_t mDefaultHeight = 0;
    int32_t mLineSpacingOffset = 0;
    int32_t mBaseOrder = 0;
};

class FontData : public DescParser {
public:
    FontData() = default;
    ~FontData() override = default;

    // Shared by reference count: Release deletes the descriptor with its last reference.
    void Retain() { ++mRefCount; }
    void Release();

    // Reads a descriptor file; false only when this one was loaded before. Whether the
    // descriptor is usable is IsLoaded(): a failed command leaves it not loaded. The host
    // must outlive the loading; without one, errors are not shown and no image loads.
    bool Load(const FontDataHost* host, const std::string& path);
    // The same over the file's bytes (path names the descriptor for errors and images).
    bool LoadFromBytes(const FontDataHost* host, const std::string& path, const uint8_t* data,
                       size_t size);
    // The older form: glyphs side by side in one image and a text file of widths.
    bool LoadLegacy(std::shared_ptr<FontLayerImage> image, const std::string& widthFilePath);
    bool LoadLegacyFromBytes(std::shared_ptr<FontLayerImage> image, const std::string& widthFilePath,
                             const uint8_t* data, size_t size);

    bool IsLoaded() const { return mLoaded; }
    int32_t GetRefCount() const { return mRefCount; }
    int32_t GetDefaultPointSize() const { return mDefaultPointSize; }
    const std::list<FontLayerDef>& GetLayers() const { return mFontLayerList; }
    // The layer registered under a name (any letter case), or null.
    const FontLayerDef* FindLayer(const std::u16string& name) const;
    const std::string& GetPath() const { return mSourceFile; }

    // The character whose glyphs a character is drawn with; 0 when the map has none.
    char16_t MapChar(char16_t c) const;

    bool Error(const std::string& text) override;
    bool HandleCommand(ListDataElement& params) override;

    bool GetLayerFromElement(const DataElement* value, FontLayerDef*& layer);
    bool ElementToColor(const DataElement* value, RgbaColor& color);

private:
    bool BeginLoad(const FontDataHost* host, const std::string& path);
    FontLayerDef& AddLayer(const FontLayerDef& layer, const std::u16string& name);

    bool mLoaded = false;
    int32_t mRefCount = 0;
    const FontDataHost* mHost = nullptr;
    int32_t mDefaultPointSize = 0;
    std::map<char16_t, char16_t> mCharMap;
    std::list<FontLayerDef> mFontLayerList;
    std::map<std::u16string, FontLayerDef*> mFontLayerMap;
    std::string mSourceFile;
    std::string mFontErrorHeader;
};
