// The descriptor commands of FontData.
#include <algorithm>

#include "base/Format.h"
#include "base/NumberParse.h"
#include "base/PathUtils.h"
#include "base/StringConvert.h"
#include "base/StringUtils.h"
#include "graphics/text/FontData.h"

namespace {

const char* const kBadParameterCount = "Invalid Number of Parameters";
const char* const kBadParameterType = "Invalid Paramater Type";
const char* const kListSizeMismatch = "List Size Mismatch";

// A missing or list element fails with out already at 0, so callers have a defined value either
// way.
bool ElementToInt(const DataElement* value, int32_t& out) {
    out = 0;
    if (!value || value->IsList()) return false;
    return WStringToInt(static_cast<const SingleDataElement*>(value)->mValue, out);
}

// The pointer leads into the element itself, so it is good only while that element lives; null
// means the argument was missing or a list.
const std::u16string* SingleText(const DataElement* value) {
    if (!value || value->IsList()) return nullptr;
    return &static_cast<const SingleDataElement*>(value)->mValue;
}

// Glyph data of the characters of a list, walked in step with a second list. Bad entries are
// skipped; the command then fails once the good ones have been applied.
template <typename Value, typename Apply>
bool WalkCharacters(const std::vector<std::u16string>& chars, const std::vector<Value>& values,
                    size_t charLength, Apply apply) {
    // The loop runs over chars and indexes values with the same i, so callers compare the two
    // sizes first. The length test comes before apply, which lets the callbacks read c[0] or
    // pair[1] without checking again.
    bool allGood = true;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].size() != charLength || !apply(chars[i], values[i])) allGood = false;
    }
    return allGood;
}

}  // namespace

// The first element is cast without a test, so the caller must pass a list that is not empty and
// starts with a single element. The commands that stand alone are tried first, then those that
// change a layer. A command that fails halfway is not rolled back: entries applied before the
// error stay.
bool FontData::HandleCommand(ListDataElement& params) {
    const std::u16string& command = static_cast<const SingleDataElement&>(*params.At(0)).mValue;
    const size_t count = params.Size();
    auto arg = [&](size_t i) { return params.At(i); };
    // The count includes the command name, so "LayerSetAscent Main 12" has 3.
    auto needCount = [&](size_t n) { return count == n ? true : Error(kBadParameterCount); };

    // Commands of one layer and one int: "LayerSetAscent Main 12".
    using IntField = int32_t FontLayerDef::*;
    // Member pointers let one branch below serve all these commands. Another command of the same
    // shape needs only an entry here, since the lookup, the count of 3 and the assignment all work
    // from this table.
    static const std::map<std::u16string, IntField> kLayerIntCommands = {
        {u"LayerSetPointSize", &FontLayerDef::mPointSize},
        {u"LayerSetHeight", &FontLayerDef::mHeight},
        {u"LayerSetAscent", &FontLayerDef::mAscent},
        {u"LayerSetAscentPadding", &FontLayerDef::mAscentPadding},
        {u"LayerSetLineSpacingOffset", &FontLayerDef::mLineSpacingOffset},
        {u"LayerSetSpacing", &FontLayerDef::mSpacing},
        {u"LayerSetBaseOrder", &FontLayerDef::mBaseOrder},
    };

    // The name is stored in upper case. The old value is erased before the new one is worked out,
    // so a list that fails to evaluate leaves the name without its earlier definition.
    if (command == u"Define") {
        if (!needCount(3)) return false;
        const std::u16string* name = SingleText(arg(1));
        if (!name || IsImmediate(*name)) return Error(kBadParameterType);
        const std::u16string key = WStringToUpper(*name);
        mDefines.erase(key);
        std::unique_ptr<DataElement> value;
        // A list is evaluated now, and a name that is already defined gives its current value;
        // other text is stored as it stands. A later change to a define used here therefore does
        // not reach this one.
        if (arg(2)->IsList()) {
            auto list = std::make_unique<ListDataElement>();
            if (!EvaluateList(static_cast<const ListDataElement&>(*arg(2)), *list)) return false;
            value = std::move(list);
        } else if (DataElement* defined = GetDefine(*SingleText(arg(2)))) {
            // A copy is needed because the defined element still belongs to its own entry, and the
            // unique_ptr would delete it a second time.
            value.reset(defined->Duplicate());
        } else {
            value.reset(arg(2)->Duplicate());
        }
        return SetDefine(key, std::move(value));
    }

    // Cuts a row of touching rectangles out of one strip. With rect (10, 0, 5, 16) and widths (4,
    // 6) the list becomes (10, 0, 4, 16) and (14, 0, 6, 16): x advances by each width, while y and
    // height repeat. The third number of rect must be present but is not used.
    if (command == u"CreateHorzSpanRectList") {
        if (!needCount(4)) return false;
        const std::u16string* name = SingleText(arg(1));
        std::vector<int32_t> rect, widths;
        if (!name || !ValueToInts(arg(2), rect) || rect.size() != 4 || !ValueToInts(arg(3), widths)) {
            return Error(kBadParameterType);
        }
        auto list = std::make_unique<ListDataElement>();
        // Unsigned sums: a hostile width list wraps instead of overflowing.
        uint32_t x = static_cast<uint32_t>(rect[0]);
        for (int32_t width : widths) {
            auto* entry = new ListDataElement();
            for (int32_t n : {static_cast<int32_t>(x), rect[1], width, rect[3]}) {
                entry->Append(new SingleDataElement(StringToWString(FormatString("%d", n))));
            }
            list->Append(entry);
            x += static_cast<uint32_t>(width);
        }
        return SetDefine(WStringToUpper(*name), std::move(list));
    }

    if (command == u"SetDefaultPointSize") {
        if (!needCount(2)) return false;
        if (!ElementToInt(arg(1), mDefaultPointSize)) return Error(kBadParameterType);
        return true;
    }

    // Sets which character's glyphs stand in for another: with 'a' mapped to 'A', text containing
    // "a" is drawn from the glyph of "A". A later pair for the same character replaces the earlier
    // one.
    if (command == u"SetCharMap") {
        if (!needCount(3)) return false;
        std::vector<std::u16string> from, to;
        if (!ValueToStrings(arg(1), from) || !ValueToStrings(arg(2), to)) return Error(kBadParameterType);
        if (from.size() != to.size()) return Error(kListSizeMismatch);
        bool allGood = true;
        for (size_t i = 0; i < from.size(); ++i) {
            // Lengths are in UTF-16 units, so a character that needs a surrogate pair has size 2
            // and is rejected. The valid pairs around a bad one still take effect before the error
            // is raised.
            if (from[i].size() != 1 || to[i].size() != 1) {
                allGood = false;
                continue;
            }
            mCharMap[from[i][0]] = to[i][0];
        }
        return allGood ? true : Error(kBadParameterType);
    }

    if (command == u"CreateLayer" || command == u"CreateLayerFrom") {
        const bool copy = command == u"CreateLayerFrom";
        if (!needCount(copy ? 3 : 2)) return false;
        const std::u16string* name = SingleText(arg(1));
        if (!name) return Error(kBadParameterType);
        if (!copy) {
            AddLayer(FontLayerDef(this), *name);
            return true;
        }
        FontLayerDef* source = nullptr;
        if (!GetLayerFromElement(arg(2), source)) return Error(kBadParameterType);
        // The new layer starts with the source's settings and glyph data and shares its image
        // through the shared_ptr. Later commands on either layer leave the other's glyph data
        // alone.
        AddLayer(*source, *name);
        return true;
    }

    // Every other command works on a layer named by its first argument.
    auto layerIntCommand = kLayerIntCommands.find(command);
    // Each name here must also have an entry in kCounts below, because kCounts.at throws for a
    // name it does not hold.
    static const std::vector<std::u16string> kLayerCommands = {
        u"LayerRequireTags", u"LayerExcludeTags", u"LayerPointRange", u"LayerSetImage",
        u"LayerSetDrawMode", u"LayerSetColorMult", u"LayerSetColorAdd", u"LayerSetOffset",
        u"LayerSetCharWidths", u"LayerSetImageMap", u"LayerSetCharOffsets", u"LayerSetKerningPairs",
        u"LayerSetCharOrders"};
    if (layerIntCommand == kLayerIntCommands.end() &&
        std::find(kLayerCommands.begin(), kLayerCommands.end(), command) == kLayerCommands.end()) {
        return Error("Unknown Command");
    }

    static const std::map<std::u16string, size_t> kCounts = {
        {u"LayerRequireTags", 3}, {u"LayerExcludeTags", 3}, {u"LayerPointRange", 4},
        {u"LayerSetImage", 3}, {u"LayerSetDrawMode", 3}, {u"LayerSetColorMult", 3},
        {u"LayerSetColorAdd", 3}, {u"LayerSetOffset", 3}, {u"LayerSetCharWidths", 4},
        {u"LayerSetImageMap", 4}, {u"LayerSetCharOffsets", 4}, {u"LayerSetKerningPairs", 4},
        {u"LayerSetCharOrders", 4}};
    // The count is settled before any argument is read, so the branches below can use arg(2), and
    // arg(3) where 4 are expected, without testing that they exist.
    const size_t expected = layerIntCommand != kLayerIntCommands.end() ? 3 : kCounts.at(command);
    if (!needCount(expected)) return false;

    // A failed lookup is not reported here. Each branch tests haveLayer ahead of its other
    // conditions and must do so before it touches layer.
    FontLayerDef* layer = nullptr;
    const bool haveLayer = GetLayerFromElement(arg(1), layer);

    if (layerIntCommand != kLayerIntCommands.end()) {
        int32_t value = 0;
        if (!haveLayer || !ElementToInt(arg(2), value)) return Error(kBadParameterType);
        layer->*(layerIntCommand->second) = value;
        return true;
    }

    if (command == u"LayerRequireTags" || command == u"LayerExcludeTags") {
        std::vector<std::u16string> tags;
        if (!haveLayer || !ValueToStrings(arg(2), tags)) return Error(kBadParameterType);
        // Tags are added to those already there, so repeating the command widens the list. They
        // are put in upper case because Applies is given upper-case tags.
        auto& target = command == u"LayerRequireTags" ? layer->mRequiredTags : layer->mExcludedTags;
        for (const auto& tag : tags) target.push_back(WStringToUpper(tag));
        return true;
    }

    if (command == u"LayerPointRange") {
        int32_t minimum = 0, maximum = 0;
        if (!haveLayer || !ElementToInt(arg(2), minimum) || !ElementToInt(arg(3), maximum)) {
            return Error(kBadParameterType);
        }
        // Both ends are stored only after both have parsed, so a bad maximum does not leave a
        // half-changed range.
        layer->mMinPointSize = minimum;
        layer->mMaxPointSize = maximum;
        return true;
    }

    if (command == u"LayerSetImage") {
        std::u16string fileName;
        if (!haveLayer || !DataToString(arg(2), fileName)) return Error(kBadParameterType);
        const std::string path = ResolveRelativePath(WStringToString(fileName), GetDirectoryOf(mSourceFile));
        std::shared_ptr<FontLayerImage> image;
        // Without a host or its hook the image stays null and the command fails like any other
        // load failure. The layer keeps its previous image in that case, as mImage is assigned
        // last.
        if (mHost && mHost->loadImage) image = mHost->loadImage(path);
        if (!image) return Error("Failed to Load Image");
        layer->mImage = std::move(image);
        return true;
    }

    if (command == u"LayerSetDrawMode") {
        int32_t mode = 0;
        // Only 0 and 1 are accepted. The initial -1, which leaves the context's mode alone, cannot
        // be set again through this command.
        if (!haveLayer || !ElementToInt(arg(2), mode) || (mode != 0 && mode != 1)) return Error(kBadParameterType);
        layer->mDrawMode = mode;
        return true;
    }

    if (command == u"LayerSetColorMult" || command == u"LayerSetColorAdd") {
        RgbaColor color;
        if (!haveLayer || !ElementToColor(arg(2), color)) return Error(kBadParameterType);
        (command == u"LayerSetColorMult" ? layer->mColorMult : layer->mColorAdd) = color;
        return true;
    }

    if (command == u"LayerSetOffset") {
        std::vector<int32_t> offset;
        if (!haveLayer || !ValueToInts(arg(2), offset) || offset.size() != 2) return Error(kBadParameterType);
        layer->mOffsetX = offset[0];
        layer->mOffsetY = offset[1];
        return true;
    }

    // The rest walk a list of characters (or pairs) beside a list of values.
    std::vector<std::u16string> chars;
    // The five commands left all take 4 parameters, so arg(2) and arg(3) exist. The result is kept
    // and tested in each branch together with haveLayer.
    const bool haveChars = ValueToStrings(arg(2), chars);

    if (command == u"LayerSetCharWidths" || command == u"LayerSetCharOrders" ||
        command == u"LayerSetKerningPairs") {
        std::vector<int32_t> values;
        if (!haveLayer || !haveChars || !ValueToInts(arg(3), values)) return Error(kBadParameterType);
        if (chars.size() != values.size()) return Error(kListSizeMismatch);
        bool allGood;
        if (command == u"LayerSetCharWidths") {
            allGood = WalkCharacters(chars, values, 1, [&](const std::u16string& c, int32_t width) {
                layer->EditCharData(c[0]).width = width;
                // Giving a width also maps the character to itself, which makes it known to
                // MapChar. This overwrites an earlier SetCharMap entry for it, so a substitution
                // for a character with a width has to follow the widths.
                mCharMap[c[0]] = c[0];
                return true;
            });
        } else if (command == u"LayerSetCharOrders") {
            allGood = WalkCharacters(chars, values, 1, [&](const std::u16string& c, int32_t order) {
                layer->EditCharData(c[0]).order = order;
                return true;
            });
        } else {
            allGood = WalkCharacters(chars, values, 2, [&](const std::u16string& pair, int32_t offset) {
                // The offset is stored with the first character under the second: "AV" with -2
                // puts -2 in the glyph of 'A' under 'V', where GetKerning finds it when 'V'
                // follows.
                layer->EditCharData(pair[0]).kerning[pair[1]] = offset;
                return true;
            });
        }
        return allGood ? true : Error(kBadParameterType);
    }

    // "LayerSetImageMap" and "LayerSetCharOffsets": one list of numbers per character.
    ListDataElement lists;
    if (!haveLayer || !haveChars || !ValueToList(arg(3), lists)) return Error(kBadParameterType);
    if (chars.size() != lists.Size()) return Error(kListSizeMismatch);
    // These pointers are borrowed from lists, which must stay alive and unchanged until the walk
    // is over.
    std::vector<const DataElement*> entries;
    for (size_t i = 0; i < lists.Size(); ++i) entries.push_back(lists.At(i));

    if (command == u"LayerSetCharOffsets") {
        const bool allGood = WalkCharacters(chars, entries, 1, [&](const std::u16string& c, const DataElement* e) {
            std::vector<int32_t> offset;
            // An entry that is not exactly two numbers leaves this glyph's old offsets as they
            // were.
            if (!ValueToInts(e, offset) || offset.size() != 2) return false;
            FontCharData& glyph = layer->EditCharData(c[0]);
            glyph.offsetX = offset[0];
            glyph.offsetY = offset[1];
            return true;
        });
        return allGood ? true : Error(kBadParameterType);
    }

    // LayerSetImageMap
    if (!layer->mImage) return Error("Layer image not set");
    // Rectangles are checked against the size of the image set at this moment, so LayerSetImage
    // has to come before the map. The sizes are widened to 64 bits to match the sums below, which
    // could overflow an int.
    const int64_t imageWidth = layer->mImage->GetWidth();
    const int64_t imageHeight = layer->mImage->GetHeight();
    bool allGood = true;
    for (size_t i = 0; i < chars.size(); ++i) {
        std::vector<int32_t> r;
        if (chars[i].size() != 1 || !ValueToInts(entries[i], r) || r.size() != 4) {
            allGood = false;
            continue;
        }
        // A negative width or height is as much out of bounds as a rectangle past the edge.
        if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || int64_t{r[0]} + r[2] > imageWidth ||
            int64_t{r[1]} + r[3] > imageHeight) {
            // Unlike a malformed entry, a rectangle outside the image ends the command at once: in
            // an image 64 wide, x 60 with width 8 reaches 68. Rectangles already stored stay, and
            // the default height is not recomputed.
            return Error("Image rectangle out of bounds");
        }
        layer->EditCharData(chars[i][0]).imageRect = IntRect(r[0], r[1], r[2], r[3]);
    }
    // The height covers every glyph of the layer, including those from earlier maps, as the
    // largest rectangle height plus vertical offset: 16 high at offset 3 gives 19. It uses the
    // offsets known now, so LayerSetCharOffsets counts only if it ran before. Starting at 0 keeps
    // the result from going negative.
    int64_t defaultHeight = 0;
    for (const auto& entry : layer->mCharData) {
        defaultHeight = std::max<int64_t>(defaultHeight, int64_t{entry.second.imageRect.height} + entry.second.offsetY);
    }
    layer->mDefaultHeight = static_cast<int32_t>(std::min<int64_t>(defaultHeight, INT32_MAX));
    return allGood ? true : Error(kBadParameterType);
}
