// Reading the resource manifest into registered resource records.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/PathUtils.h"
#include "base/StringConvert.h"
#include "files/XMLParser.h"
#include "framework/resources/ResourceManager.h"

namespace {

// Image cel grids beyond this are refused: no image is that many pixels wide, and the
// animation built over the cels grows with the count.
constexpr int kMaxCelsPerSide = 65536;

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsWideSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Leading blanks, a sign and decimal digits; 0 without digits; saturates at the int range.
int WideToInt(const std::u16string& text, size_t* end = nullptr) {
    // Skipping blanks and reading the sign happen before digitsStart is taken, so neither counts
    // as a digit. Text after the digits is ignored: "10ms" reads as 10.
    size_t i = 0;
    while (i < text.size() && IsWideSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    long long value = 0;
    const size_t digitsStart = i;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Clamping at every digit keeps the next multiplication by ten far from overflow. The
        // limit is one above INT_MAX so that the lowest int can still be reached with a minus
        // sign: "99999999999" gives 2147483647 and "-99999999999" gives -2147483648.
        value = std::min<long long>(value * 10 + (text[i] - u'0'), static_cast<long long>(INT_MAX) + 1);
    }
    // 0 can stand for "no digits" because the index after a digit is at least 1. A lone "-" also
    // reports 0.
    if (end != nullptr) *end = i == digitsStart ? 0 : i;
    if (negative) return static_cast<int>(-value);
    return static_cast<int>(std::min<long long>(value, INT_MAX));
}

// The first number of the text and the number after each comma.
std::vector<int32_t> ParseIntList(const std::u16string& text) {
    // The result has at least one entry, since even empty text adds a 0. Empty items count as
    // well: "5,,7" gives 5, 0, 7, and a trailing comma adds another 0.
    std::vector<int32_t> values;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(u',', start);
        values.push_back(WideToInt(text.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start)));
        if (comma == std::u16string::npos) return values;
        start = comma + 1;
    }
}

// A number in the form the C library's scanf reads it; false (value untouched) without one.
bool ScanDouble(const std::u16string& text, double* value) {
    // strtod works on narrow text and takes its decimal separator from the current C locale.
    // Anything after the number is ignored.
    const std::string narrow = WStringToString(text);
    const char* begin = narrow.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // strtod leaves end at the start when it converted nothing, which tells unreadable text apart
    // from a real 0.
    if (end == begin) return false;
    *value = v;
    return true;
}

// Unlike a bare WideToInt, this tells "no number" from 0, so the caller's default survives
// unreadable text.
bool ScanInt(const std::u16string& text, int* value) {
    size_t end = 0;
    const int v = WideToInt(text, &end);
    if (end == 0) return false;
    *value = v;
    return true;
}

// "%x": hexadecimal digits with an optional sign and "0x"; the low 32 bits are kept.
bool ScanHex(const std::u16string& text, int* value) {
    const std::string narrow = WStringToString(text);
    const char* begin = narrow.c_str();
    char* end = nullptr;
    // The 64-bit conversion lets the cast below cut longer input: "1FFFFFFFF" keeps 0xFFFFFFFF.
    // "FF0000" and "0xFF0000" read the same.
    const unsigned long long v = std::strtoull(begin, &end, 16);
    if (end == begin) return false;
    *value = static_cast<int>(static_cast<uint32_t>(v));
    return true;
}

std::string Narrow(const std::u16string& text) { return WStringToString(text); }

// Only presence counts: an attribute written as nopal="0" still switches the option on.
bool Has(const XMLElement& element, const char16_t* name) { return element.attributes.count(name) != 0; }

// Null means absent, which is distinct from an empty value. The pointer reaches into the element's
// own map, so it is good only while that element is unchanged.
const std::u16string* Find(const XMLElement& element, const char16_t* name) {
    auto it = element.attributes.find(name);
    return it == element.attributes.end() ? nullptr : &it->second;
}

// Folds only the first argument, and only A to Z, so b must be given in lower case: "PingPong"
// matches "pingpong" but nothing matches "PingPong" as b.
bool EqualsNoCase(const std::u16string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t c = a[i] >= u'A' && a[i] <= u'Z' ? char16_t(a[i] + 32) : a[i];
        if (c != static_cast<char16_t>(b[i])) return false;
    }
    return true;
}

}  // namespace

// Opens the file and checks its root tag. Failures do not return early: control still reaches
// ParseManifest, which releases the parser and turns mHasFailed into the result.
bool ResourceManager::ParseResourcesFile(const std::string& fileName) {
    mXMLParser = std::make_unique<XMLParser>();
    if (!mXMLParser->OpenFile(fileName)) Fail("Resource file not found: " + fileName);

    XMLElement element;
    bool found = false;
    if (!mXMLParser->HasFailed()) {
        // Passes over whatever precedes the first start tag, which must then be the root.
        for (;;) {
            if (!mXMLParser->ReadNextElement(&element)) {
                Fail(Narrow(mXMLParser->GetErrorText()));
                break;
            }
            if (element.type == XMLElement::kStart) {
                found = true;
                break;
            }
        }
    }
    if (!found || element.value != u"ResourceManifest") Fail("Expecting ResourceManifest tag");
    return ParseManifest();
}

// Reads the sections after the root tag. Errors leave the loop with break rather than return, so
// that the parser is released on every path.
bool ResourceManager::ParseManifest() {
    XMLElement element;
    if (!mXMLParser->HasFailed()) {
        while (!mHasFailed && mXMLParser->ReadNextElement(&element)) {
            if (element.type == XMLElement::kStart) {
                if (element.value != u"Resources") {
                    Fail("Invalid Section '" + Narrow(element.value) + "'");
                    break;
                }
                const std::u16string* id = Find(element, u"id");
                // A missing id and an empty one are treated alike and fail below.
                mCurResGroup = id != nullptr ? Narrow(*id) : std::string();
                SelectGroup(mCurResGroup);
                if (mCurResGroup.empty()) {
                    Fail("No id specified.");
                    break;
                }
                if (!ParseResourcesSection()) break;
            } else if (element.type == XMLElement::kText) {
                Fail("Element Not Expected '" + Narrow(element.value) + "'");
                break;
            }
        }
    }
    // The loop also stops when no further element can be read, so the parser is asked whether that
    // was an error or simply the end of input.
    if (mXMLParser->HasFailed()) Fail(Narrow(mXMLParser->GetErrorText()));
    mXMLParser.reset();
    return !mHasFailed;
}

// Consumes elements up to and including the section's end tag. Records already registered when a
// later element fails are not removed here.
bool ResourceManager::ParseResourcesSection() {
    XMLElement element;
    for (;;) {
        if (!mXMLParser->ReadNextElement(&element)) {
            // The input ended inside the section: a cut-off manifest is a failure, not a
            // shorter list.
            return Fail(Narrow(mXMLParser->GetErrorText()));
        }
        // The end tag of each child is consumed at the bottom of the loop, so an end tag seen here
        // belongs to the section itself.
        if (element.type == XMLElement::kEnd) return true;
        if (element.type == XMLElement::kText) return Fail("Element Not Expected '" + Narrow(element.value) + "'");
        if (element.type != XMLElement::kStart) continue;

        bool parsed = false;
        if (element.value == u"Image")
            parsed = ParseImageResource(element);
        else if (element.value == u"Sound")
            parsed = ParseSoundResource(element);
        else if (element.value == u"Font")
            parsed = ParseFontResource(element);
        else if (element.value == u"SetDefaults")
            parsed = ParseDefaults(element);
        else
            return Fail("Invalid Section '" + Narrow(element.value) + "'");
        if (!parsed) return false;

        XMLElement end;
        // A resource element must be empty: its end tag has to be the very next thing read. Kinds
        // of element that are skipped between resources are refused here.
        if (!mXMLParser->ReadNextElement(&end)) return Fail(Narrow(mXMLParser->GetErrorText()));
        if (end.type != XMLElement::kEnd) return Fail("Unexpected element found.");
    }
}

// Changes the prefixes for the elements that follow, so the order in the manifest matters. An
// attribute that is absent leaves the earlier default in place.
bool ResourceManager::ParseDefaults(const XMLElement& element) {
    if (const std::u16string* path = Find(element, u"path")) {
        // An empty value means no prefix, not the root folder.
        const std::string folder = RemoveTrailingSlash(Narrow(*path));
        // Removing and re-adding the slash makes "images" and "images/" both end up as "images/".
        mDefaultPath = folder.empty() ? std::string() : folder + '/';
    }
    // No separator is added: the prefix is joined directly to the id.
    if (const std::u16string* prefix = Find(element, u"idprefix")) mDefaultIdPrefix = RemoveTrailingSlash(Narrow(*prefix));
    return true;
}

// Fills the shared fields and hands the record to the map. Callers keep a raw pointer to it, which
// they may use only after this returns true: on a duplicate id the new record is destroyed.
bool ResourceManager::ParseCommonAttributes(const XMLElement& element, std::unique_ptr<BaseRes> res, ResMap& map) {
    res->mFromProgram = false;
    const std::u16string* path = Find(element, u"path");
    if (path == nullptr) return Fail("No path specified.");
    const std::string narrowPath = Narrow(*path);
    // Paths starting with "!" are special names and skip the default folder. With the default
    // "images/", "logo" becomes "images/logo" while "!sys:Arial" stays as it is.
    if (!narrowPath.empty() && narrowPath[0] == '!') {
        res->mPath = narrowPath;
        if (narrowPath == "!program") res->mFromProgram = true;
    } else {
        res->mPath = mDefaultPath + narrowPath;
    }

    const std::u16string* id = Find(element, u"id");
    // The prefix goes in front of explicit ids as well as those taken from the file name.
    res->mId = mDefaultIdPrefix + (id != nullptr ? Narrow(*id) : GetFileStem(res->mPath));
    res->mResGroup = mCurResGroup;
    res->mXMLAttributes = element.attributes;

    BaseRes* record = res.get();
    // emplace never replaces, so the first record with an id stays. Each resource type has its own
    // map, so an image and a sound may share an id. The group list is extended only afterwards and
    // thus never points at a rejected record.
    if (!map.emplace(record->mId, std::move(res)).second) return Fail("Resource already defined.");
    mCurResGroupList->push_back(record);
    return true;
}

bool ResourceManager::ParseSoundResource(const XMLElement& element) {
    auto owned = std::make_unique<SoundRes>(mHost);
    SoundRes* res = owned.get();
    if (!ParseCommonAttributes(element, std::move(owned), mSoundMap)) return false;
    // Unreadable numbers are no error: the volume stays at -1, meaning unset, and the pan at 0.
    if (const std::u16string* volume = Find(element, u"volume")) ScanDouble(*volume, &res->mVolume);
    if (const std::u16string* pan = Find(element, u"pan")) ScanInt(*pan, &res->mPan);
    return true;
}

// Registers the record first and then fills in the image settings, so a failure further down
// leaves the record in the map while the parse reports false.
bool ResourceManager::ParseImageResource(const XMLElement& element) {
    auto owned = std::make_unique<ImageRes>();
    ImageRes* res = owned.get();
    if (!ParseCommonAttributes(element, std::move(owned), mImageMap)) return false;

    res->mPalletize = !Has(element, u"nopal");
    res->mA4R4G4B4 = Has(element, u"a4r4g4b4");
    res->mA8R8G8B8 = Has(element, u"a8r8g8b8");
    res->mMinimizeSubdivisions = Has(element, u"minsubdivide");
    res->mDDSurface = Has(element, u"ddsurface");
    res->mAutoFindAlpha = !Has(element, u"noalpha");
    // Without a host the display counts as 2D, so "nobits2d" takes effect and "nobits3d" does not.
    const bool threeD = mHost != nullptr && mHost->Is3DAccelerated();
    res->mPurgeBits = Has(element, u"nobits") || (threeD && Has(element, u"nobits3d")) ||
                      (!threeD && Has(element, u"nobits2d"));
    if (const std::u16string* v = Find(element, u"alphaimage")) res->mAlphaImage = mDefaultPath + Narrow(*v);
    if (const std::u16string* v = Find(element, u"alphagrid")) res->mAlphaGridImage = mDefaultPath + Narrow(*v);
    // Text that is not hexadecimal leaves the default 0xFFFFFF.
    if (const std::u16string* v = Find(element, u"alphacolor")) ScanHex(*v, &res->mAlphaColor);
    if (const std::u16string* v = Find(element, u"variant")) res->mVariant = Narrow(*v);
    // Text without digits reads as 0 and is refused below, whereas a missing attribute keeps the
    // default of 1.
    if (const std::u16string* v = Find(element, u"rows")) res->mRows = WideToInt(*v);
    if (const std::u16string* v = Find(element, u"cols")) res->mCols = WideToInt(*v);
    // The cel size divides by these.
    if (res->mRows < 1 || res->mCols < 1 || res->mRows > kMaxCelsPerSide || res->mCols > kMaxCelsPerSide)
        return Fail("Invalid rows or cols.");

    ImageAnimation& anim = res->mAnim;
    anim.type = ImageAnimation::kNone;
    if (const std::u16string* v = Find(element, u"anim")) {
        if (EqualsNoCase(*v, "none"))
            anim.type = ImageAnimation::kNone;
        else if (EqualsNoCase(*v, "once"))
            anim.type = ImageAnimation::kOnce;
        else if (EqualsNoCase(*v, "loop"))
            anim.type = ImageAnimation::kLoop;
        else if (EqualsNoCase(*v, "pingpong"))
            anim.type = ImageAnimation::kPingPong;
        else
            return Fail("Invalid animation type.");
    }
    int beginDelay = 0;
    int endDelay = 0;
    // Timing attributes are ignored unless an animation type was chosen.
    if (anim.type != ImageAnimation::kNone) {
        if (const std::u16string* v = Find(element, u"framedelay")) anim.frameDelay = WideToInt(*v);
        if (const std::u16string* v = Find(element, u"begindelay")) beginDelay = WideToInt(*v);
        if (const std::u16string* v = Find(element, u"enddelay")) endDelay = WideToInt(*v);
        if (const std::u16string* v = Find(element, u"perframedelay")) anim.frameDelays = ParseIntList(*v);
        if (const std::u16string* v = Find(element, u"framemap")) anim.frameMap = ParseIntList(*v);
    }
    // The longer side is taken as the cel count: a strip of 1 row and 8 columns has 8, and a grid
    // of 4 by 8 also counts 8, not 32. This runs for unanimated images too, with both delays 0.
    anim.Compute(std::max(res->mRows, res->mCols), beginDelay, endDelay);
    return true;
}

bool ResourceManager::ParseFontResource(const XMLElement& element) {
    auto owned = std::make_unique<FontRes>();
    FontRes* res = owned.get();
    if (!ParseCommonAttributes(element, std::move(owned), mFontMap)) return false;

    // Taken as written, without the default folder that is put before the alpha image names.
    if (const std::u16string* v = Find(element, u"image")) res->mImagePath = Narrow(*v);
    // Kept as one string; LoadFontResource splits it.
    if (const std::u16string* v = Find(element, u"tags")) res->mTags = Narrow(*v);
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    if (res->mPath.rfind("!sys:", 0) == 0) {
        res->mSysFont = true;
        const std::u16string* size = Find(element, u"size");
        if (size == nullptr) return Fail("SysFont needs point size");
        res->mSize = WideToInt(*size);
        // Also catches a size without digits, which reads as 0. Size and style are read for system
        // fonts alone; other fonts keep the defaults.
        if (res->mSize <= 0) return Fail("SysFont needs point size");
        res->mBold = Has(element, u"bold");
        res->mItalic = Has(element, u"italic");
        res->mShadow = Has(element, u"shadow");
        res->mUnderline = Has(element, u"underline");
    }
    return true;
}
