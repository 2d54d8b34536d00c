/*
 * Fills font data in one of two ways: by running a descriptor through the DescParser base, or by
 * building a single layer from an image and a width file. Both are refused once mLoaded is set.
 * Layers live in a list, and a map of upper-cased names points into it. Parser errors reach the
 * Error override, which shows them with the source and command before the base stores the text.
 */
#include "graphics/text/FontData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "base/Format.h"
#include "base/NumberParse.h"
#include "base/StringConvert.h"
#include "base/StringUtils.h"
#include "platform/FileSystem.h"

namespace {

// Shared blank entry, so lookups can return a reference without adding characters to the map.
const FontCharData kNoCharData;

// Reads the width file the way "%d" and "%1s" read it.
class WidthFileScanner {
public:
    WidthFileScanner(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool AtEnd() const { return mPos >= mSize; }

    bool ReadInt(int32_t& value) {
        SkipSpace();
        size_t p = mPos;
        bool negative = false;
        // The position moves past the sign only if a digit follows, so a lone '-' stays unread and
        // `value` is unchanged.
        if (p < mSize && (mData[p] == '-' || mData[p] == '+')) negative = mData[p++] == '-';
        if (p >= mSize || !std::isdigit(mData[p])) return false;
        int64_t n = 0;
        for (; p < mSize && std::isdigit(mData[p]); ++p) {
            // Capped at 2147483648, which keeps the 64-bit sum from overflowing on long digit runs
            // yet still allows INT32_MIN once negated.
            n = std::min<int64_t>(n * 10 + (mData[p] - '0'), INT32_MAX + int64_t{1});
        }
        mPos = p;
        n = negative ? -n : n;
        value = static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
        return true;
    }

    bool ReadChar(uint8_t& c) {
        // Blanks are skipped, so a space can never be read as a glyph; its width is the first
        // number of the file instead.
        SkipSpace();
        if (mPos >= mSize) return false;
        c = mData[mPos++];
        return true;
    }

private:
    void SkipSpace() {
        while (mPos < mSize && std::isspace(mData[mPos])) ++mPos;
    }

    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// trunc(value × 255) without leaving the int range.
int32_t UnitToByte(double value) {
    const double scaled = std::trunc(value * 255.0);
    // The negated comparison also catches NaN, which would be undefined to convert. Ordinary
    // input: 0.5 gives 127.5 and so 127.
    if (!(scaled > INT32_MIN)) return INT32_MIN;
    if (!(scaled < INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(scaled);
}

}  // namespace

int32_t FontCharData::GetKerning(char16_t next) const {
    auto it = kerning.find(next);
    return it == kerning.end() ? 0 : it->second;
}

const FontCharData& FontLayerDef::GetCharData(char16_t c) const {
    auto it = mCharData.find(c);
    return it == mCharData.end() ? kNoCharData : it->second;
}

bool FontLayerDef::Applies(int32_t pointSize, const std::vector<std::u16string>& tags) const {
    if (pointSize < mMinPointSize) return false;
    // Both size bounds are inclusive, and -1 means no upper bound.
    if (mMaxPointSize != -1 && mMaxPointSize < pointSize) return false;
    for (const auto& required : mRequiredTags) {
        // Every required tag must be present, while a single excluded one rejects the layer. Tags
        // are compared exactly, case included.
        if (std::find(tags.begin(), tags.end(), required) == tags.end()) return false;
    }
    for (const auto& tag : tags) {
        if (std::find(mExcludedTags.begin(), mExcludedTags.end(), tag) != mExcludedTags.end()) return false;
    }
    return true;
}

void FontData::Release() {
    // The object must come from `new`, and a caller must not touch it after giving up its
    // reference.
    if (--mRefCount == 0) delete this;
}

bool FontData::BeginLoad(const FontDataHost* host, const std::string& path) {
    // A failed load leaves mLoaded false, so another attempt is allowed.
    if (mLoaded) return false;
    mHost = host;
    mCurrentCommand.clear();
    mFontErrorHeader = "Font Descriptor Error in " + path + "\r\n";
    mSourceFile = path;
    return true;
}

bool FontData::Load(const FontDataHost* host, const std::string& path) {
    if (!BeginLoad(host, path)) return false;
    // The return value only says that loading was attempted; mLoaded holds the outcome.
    mLoaded = LoadDescriptor(path);
    // The defines serve only the commands just run, so their values are freed whether or not the
    // load succeeded.
    ClearDefines();
    return true;
}

bool FontData::LoadFromBytes(const FontDataHost* host, const std::string& path, const uint8_t* data,
                             size_t size) {
    if (!BeginLoad(host, path)) return false;
    mLoaded = LoadDescriptorFromBytes(data, size);
    ClearDefines();
    return true;
}

bool FontData::LoadLegacy(std::shared_ptr<FontLayerImage> image, const std::string& widthFilePath) {
    if (mLoaded) return false;
    FILE* file = platform::OpenFile(widthFilePath, "r");
    if (!file) return false;
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof(block), file)) > 0) bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return LoadLegacyFromBytes(std::move(image), widthFilePath, bytes.data(), bytes.size());
}

bool FontData::LoadLegacyFromBytes(std::shared_ptr<FontLayerImage> image, const std::string& widthFilePath,
                                   const uint8_t* data, size_t size) {
    if (mLoaded) return false;
    // The layer's name must still be free, or AddLayer would report an error and leave the new
    // layer unnamed.
    if (mFontLayerMap.count(u"")) return false;
    FontLayerDef& layer = AddLayer(FontLayerDef(this), u"");
    layer.mImage = std::move(image);
    const int32_t imageWidth = layer.mImage ? layer.mImage->GetWidth() : 0;
    const int32_t imageHeight = layer.mImage ? layer.mImage->GetHeight() : 0;
    layer.mDefaultHeight = imageHeight;
    layer.mAscent = imageHeight;
    mSourceFile = widthFilePath;

    WidthFileScanner scanner(data, size);
    int32_t spaceWidth = 0;
    int32_t ascent = 0;
    // With either number missing, the ascent stays at the image height; a space width already read
    // is still used.
    if (scanner.ReadInt(spaceWidth) && scanner.ReadInt(ascent)) layer.mAscent = ascent;
    layer.EditCharData(u' ').width = spaceWidth;
    mCharMap[u' '] = u' ';

    // Glyphs stand side by side; a glyph reaching past the image keeps its advance but is cut
    // at the image's edge, so nothing outside the image is ever read.
    int64_t x = 0;
    uint8_t byte = 0;
    while (scanner.ReadChar(byte)) {
        int32_t width = 0;
        // A missing number leaves the width at 0, and the glyph is still entered.
        scanner.ReadInt(width);
        // Bytes above 0x7F are taken as Latin-1.
        const char16_t c = static_cast<char16_t>(byte);
        FontCharData& glyph = layer.EditCharData(c);
        // In an image 20 wide, a glyph at 15 with width 8 gets a rectangle 5 wide and an advance
        // of 8. The next starts at 23, so its rectangle is empty at the edge.
        const int64_t left = std::min<int64_t>(x, imageWidth);
        // `left` never exceeds the image width, as clamp requires, and a negative width gives an
        // empty rectangle.
        const int64_t right = std::clamp<int64_t>(x + width, left, imageWidth);
        glyph.imageRect = IntRect(static_cast<int32_t>(left), 0, static_cast<int32_t>(right - left), imageHeight);
        glyph.width = width;
        mCharMap[c] = c;
        x = std::clamp<int64_t>(x + width, 0, INT32_MAX);
    }

    // Lets a font with one case serve both: if only 'a' has a width, 'A' maps to it. The tests
    // read the layer's widths, not mCharMap, so the first loop cannot affect the second.
    for (char16_t upper = u'A'; upper <= u'Z'; ++upper) {
        const char16_t lower = static_cast<char16_t>(upper - u'A' + u'a');
        if (layer.GetCharData(upper).width == 0 && layer.GetCharData(lower).width != 0) mCharMap[upper] = lower;
    }
    for (char16_t lower = u'a'; lower <= u'z'; ++lower) {
        const char16_t upper = static_cast<char16_t>(lower - u'a' + u'A');
        if (layer.GetCharData(lower).width == 0 && layer.GetCharData(upper).width != 0) mCharMap[lower] = upper;
    }
    mLoaded = true;
    return true;
}

const FontLayerDef* FontData::FindLayer(const std::u16string& name) const {
    // Names are folded as in AddLayer, so case does not matter.
    auto it = mFontLayerMap.find(WStringToUpper(name));
    return it == mFontLayerMap.end() ? nullptr : it->second;
}

FontLayerDef& FontData::AddLayer(const FontLayerDef& layer, const std::u16string& name) {
    mFontLayerList.push_back(layer);
    FontLayerDef& added = mFontLayerList.back();
    // The stored copy must refer to this object, whatever owner the given layer had.
    added.mOwner = this;
    const std::u16string key = WStringToUpper(name);
    if (mFontLayerMap.count(key)) {
        // Shown, but loading goes on: the layer stays in the list without a name.
        Error("Layer Already Exists");
    } else {
        // The map keeps the address of the list's element, so list growth must not move existing
        // layers.
        mFontLayerMap[key] = &added;
    }
    return added;
}

char16_t FontData::MapChar(char16_t c) const {
    auto it = mCharMap.find(c);
    // 0 means that the character has no mapping.
    return it == mCharMap.end() ? 0 : it->second;
}

bool FontData::Error(const std::string& text) {
    if (mHost && mHost->showError) {
        std::string message = mFontErrorHeader + text;
        // The line is 0 outside a running command, and then only the header and text are shown.
        if (mCurrentLine > 0) {
            message += " on Line ";
            message += FormatString("%d:\r\n\r\n", mCurrentLine);
            message += WStringToString(mCurrentCommand);
        }
        mHost->showError(message);
    }
    return DescParser::Error(text);
}

bool FontData::GetLayerFromElement(const DataElement* value, FontLayerDef*& layer) {
    layer = nullptr;
    if (!value || value->IsList()) return false;
    auto it = mFontLayerMap.find(WStringToUpper(static_cast<const SingleDataElement*>(value)->mValue));
    // An unknown name is reported, while a null or list value fails silently.
    if (it == mFontLayerMap.end()) return Error("Undefined Layer");
    layer = it->second;
    return true;
}

bool FontData::ElementToColor(const DataElement* value, RgbaColor& color) {
    if (!value) return false;
    if (!value->IsList()) {
        int32_t packed = 0;
        // A single value is read as one packed integer, without looking up a define.
        if (!WStringToInt(static_cast<const SingleDataElement*>(value)->mValue, packed)) return false;
        color = RgbaColor(static_cast<uint32_t>(packed));
        return true;
    }
    std::vector<double> reals;
    // Exactly four numbers are needed: (1, 0.5, 0, 1) becomes 255, 127, 0, 255.
    if (!ValueToReals(value, reals) || reals.size() != 4) return false;
    color = RgbaColor(UnitToByte(reals[0]), UnitToByte(reals[1]), UnitToByte(reals[2]), UnitToByte(reals[3]));
    return true;
}
