// font_strip: renders a system font into a strip of glyphs and writes a font descriptor for
// it, for sample image fonts and test fixtures.
//
//   font_strip [--size POINTS] [--bold] [--italic] [--color RRGGBB]
//              [--chars FIRST-LAST[,FIRST-LAST...]] FAMILY OUTPUT
//
// Writes OUTPUT.png (glyphs in the colour, white by default, coverage as alpha, one pixel
// apart, each cut to its ink)
// and OUTPUT.txt (UTF-16LE), which names the image relative to its own folder.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "StripFiles.h"
#include "base/PathUtils.h"
#include "base/StringConvert.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/text/FontData.h"
#include "platform/TextFace.h"

namespace {

// The settings of one run. ranges holds inclusive pairs and stays empty until ParseOptions fills
// it; color has no alpha, which main adds per pixel.
struct Options {
    std::string family;
    std::string output;
    int32_t points = 12;
    bool bold = false;
    bool italic = false;
    uint32_t color = 0xFFFFFF;
    std::vector<std::pair<char16_t, char16_t>> ranges;
};

// Returns 2 for a wrong command line, apart from the 1 that main returns when the work itself
// fails.
int Usage() {
    std::fprintf(stderr,
                 "usage: font_strip [--size POINTS] [--bold] [--italic] [--color RRGGBB] [--chars FIRST-LAST[,...]]\n"
                 "                  FAMILY OUTPUT\n"
                 "writes OUTPUT.png and the font descriptor OUTPUT.txt\n");
    return 2;
}

// Characters are given as numbers, in decimal or with 0x in hex: "0x41-0x5A,0x61" adds (0x41,
// 0x5A) and (0x61, 0x61). Ranges parsed before a bad part remain in the list.
bool ParseRanges(const std::string& text, std::vector<std::pair<char16_t, char16_t>>& ranges) {
    size_t start = 0;
    // The <= lets an empty text or a trailing comma produce an empty part, which is then refused.
    // After the last part start is size + 1 and the loop ends.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, end - start);
        char* rest = nullptr;
        const long first = std::strtol(part.c_str(), &rest, 0);
        long last = first;
        // strtol stops at the '-', and the second call starts just after it. For "65-" it reads 0,
        // which is below first and is refused.
        if (*rest == '-') last = std::strtol(rest + 1, &rest, 0);
        // Control characters are excluded, and the upper bound keeps both ends within a char16_t.
        if (*rest != '\0' || part.empty() || first < 0x20 || last < first || last > 0xFFFF) return false;
        ranges.emplace_back(static_cast<char16_t>(first), static_cast<char16_t>(last));
        start = end + 1;
    }
    return true;
}

// An option that takes a value matches only when another argument follows. A final "--size"
// therefore reaches the branch for unknown options and fails.
bool ParseOptions(int argc, char** argv, Options& options) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--size" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, which the range test of 1 to 500 below
            // refuses.
            options.points = std::atoi(argv[++i]);
        } else if (arg == "--bold") {
            options.bold = true;
        } else if (arg == "--italic") {
            options.italic = true;
        } else if (arg == "--color" && i + 1 < argc) {
            const std::string hex = argv[++i];
            char* rest = nullptr;
            const unsigned long value = std::strtoul(hex.c_str(), &rest, 16);
            // Six characters are required and the parse must reach the end, so "FFF" and "12345G"
            // both fail.
            if (hex.size() != 6 || *rest != '\0') return false;
            options.color = static_cast<uint32_t>(value);
        } else if (arg == "--chars" && i + 1 < argc) {
            if (!ParseRanges(argv[++i], options.ranges)) return false;
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2 || options.points < 1 || options.points > 500) return false;
    options.family = positional[0];
    options.output = positional[1];
    // Without --chars the strip covers the 95 printable ASCII characters.
    if (options.ranges.empty()) options.ranges.emplace_back(u' ', u'~');
    return true;
}

// One glyph cut to its ink.
struct Glyph {
    // A glyph without ink, such as a space, keeps its advance while width stays 0 and columns
    // stays empty.
    char16_t c = 0;
    int32_t advance = 0;
    int32_t offsetX = 0;  // from the pen to the ink's left edge
    int32_t width = 0;    // of the ink
    std::vector<uint8_t> columns;  // width × height coverage, rows top to bottom
};

// Draws the character into a scratch bitmap with pad columns on either side, finds the leftmost
// and rightmost inked columns and copies what lies between. The height is not cut, so all glyphs
// share the face's height and baseline.
Glyph RenderGlyph(const platform::TextFace& face, char16_t c) {
    Glyph glyph;
    glyph.c = c;
    const std::u16string text(1, c);
    glyph.advance = face.MeasureString(text);
    // Room on both sides for ink that reaches past the advance.
    const int32_t pad = face.GetPixelSize();
    const int32_t height = face.GetHeight();
    platform::CoverageBitmap scratch(glyph.advance + 2 * pad, height);
    face.DrawString(scratch, pad, 0, text, platform::TextClip{0, 0, scratch.width, scratch.height});
    // Starting values that cross over: if no pixel has coverage, right stays below left, which the
    // test after the loop takes as no ink.
    int32_t left = scratch.width, right = -1;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < scratch.width; ++x) {
            if (scratch.At(x, y) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    if (right < left) return glyph;
    // Measured from the pen, which stood at pad. With a pad of 16, ink starting at column 17 gives
    // 1 and ink starting at column 14 gives -2.
    glyph.offsetX = left - pad;
    glyph.width = right - left + 1;
    glyph.columns.resize(static_cast<size_t>(glyph.width) * height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < glyph.width; ++x) glyph.columns[static_cast<size_t>(y) * glyph.width + x] = scratch.At(left + x, y);
    }
    return glyph;
}

std::u16string Number(int32_t n) { return StringToWString(std::to_string(n)); }

// An image of the strip's size, for reading the descriptor back.
class StripSize : public FontLayerImage {
public:
    StripSize(int32_t w, int32_t h) : mWidth(w), mHeight(h) {}
    int32_t GetWidth() const override { return mWidth; }
    int32_t GetHeight() const override { return mHeight; }
    // Null, because main uses this class while reading the descriptor back, before the image file
    // has been written.
    Image* GetImage() const override { return nullptr; }

private:
    int32_t mWidth, mHeight;
};

}  // namespace

// Renders all glyphs, lays them out, builds the descriptor text, reads it back and only then
// writes the two files. Returns 0 on success, 1 on a failure and 2 for wrong arguments.
int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) return Usage();

    const int32_t pixels = platform::PointsToPixels(options.points);
    auto face = platform::TextFace::Open(options.family, pixels, options.bold, options.italic, false);
    if (!face) {
        std::fprintf(stderr, "font_strip: no font found for \"%s\"\n", options.family.c_str());
        return 1;
    }

    std::vector<Glyph> glyphs;
    for (const auto& [first, last] : options.ranges) {
        // The counter is wider than char16_t on purpose: a 16-bit one would wrap to 0 after 0xFFFF
        // and a range ending there would never finish.
        for (uint32_t c = first; c <= last; ++c) glyphs.push_back(RenderGlyph(*face, static_cast<char16_t>(c)));
    }

    // Glyphs side by side, one empty column after each, so scaled drawing does not bleed.
    const int32_t height = face->GetHeight();
    // Glyphs 5 and 7 wide take 6 + 8 = 14 columns, the second starting at 6. The placing loop
    // below must advance x by the same width + 1.
    int32_t width = 0;
    for (const Glyph& g : glyphs) width += g.width + 1;
    if (width > 0xFFFF || height > 0xFFFF) {
        std::fprintf(stderr, "font_strip: the strip would be too wide for one image\n");
        return 1;
    }
    ImageLib::Image strip;
    if (!strip.Create(std::max(width, 1), std::max(height, 1))) {
        std::fprintf(stderr, "font_strip: no memory for a %d x %d strip\n", width, height);
        return 1;
    }
    // Every pixel starts with the colour at alpha 0. The gaps are thus transparent but not black,
    // and smoothing across a glyph's edge mixes in no foreign colour.
    std::fill_n(strip.GetBits(), static_cast<size_t>(strip.GetWidth()) * strip.GetHeight(), options.color);
    std::u16string chars, advances, rects, offsets;
    int32_t x = 0;
    for (const Glyph& g : glyphs) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t gx = 0; gx < g.width; ++gx) {
                // Held as 32 bits unsigned so that the shift by 24 is well defined. Coverage 0x80
                // in white becomes 0x80FFFFFF.
                const uint32_t alpha = g.columns[static_cast<size_t>(y) * g.width + gx];
                strip.GetBits()[static_cast<size_t>(y) * strip.GetWidth() + x + gx] = alpha << 24 | options.color;
            }
        }
        // Must be worked out before chars grows, as an empty chars marks the first glyph. The four
        // lists get one entry per glyph in this loop, so equal positions describe the same
        // character.
        const std::u16string sep = chars.empty() ? u"" : u" ";
        chars += sep + font_strip::QuoteText(std::u16string(1, g.c));
        advances += sep + Number(g.advance);
        // Left, top, width and height in the strip: a glyph 7 wide at x = 6 in a strip 20 high
        // gives (6 0 7 20).
        rects += sep + u"(" + Number(x) + u" 0 " + Number(g.width) + u" " + Number(height) + u")";
        offsets += sep + u"(" + Number(g.offsetX) + u" 0)";
        x += g.width + 1;
    }

    const std::string imagePath = options.output + ".png";
    const std::string descriptorPath = options.output + ".txt";
    // Drops the folder and the separator after it, so "out/a.png" leaves "a.png". This counts on
    // GetDirectoryOf returning the folder without a trailing separator; with no folder nothing is
    // dropped.
    const std::u16string imageName = StringToWString(imagePath.substr(GetDirectoryOf(imagePath).size() +
                                                                      (GetDirectoryOf(imagePath).empty() ? 0 : 1)));
    const std::u16string size = Number(options.points);
    // The layer is created before the commands that set it up, and Chars is defined before the
    // three commands that refer to it. Point sizes are in points; ascent, height, advances,
    // rectangles and offsets are in pixels.
    std::u16string descriptor;
    descriptor += u"# Made by font_strip from " + StringToWString(face->GetFamilyName()) + u", " + size + u" pt (" +
                  Number(pixels) + u" pixels" + (options.bold ? u", bold" : u"") + u")\r\n";
    descriptor += u"SetDefaultPointSize " + size + u";\r\n";
    descriptor += u"CreateLayer Main;\r\n";
    descriptor += u"LayerSetImage Main " + font_strip::QuoteText(imageName) + u";\r\n";
    descriptor += u"LayerSetPointSize Main " + size + u";\r\n";
    descriptor += u"LayerSetAscent Main " + Number(face->GetAscent()) + u";\r\n";
    descriptor += u"LayerSetHeight Main " + Number(height) + u";\r\n";
    descriptor += u"Define Chars (" + chars + u");\r\n";
    descriptor += u"LayerSetCharWidths Main Chars (" + advances + u");\r\n";
    descriptor += u"LayerSetImageMap Main Chars (" + rects + u");\r\n";
    descriptor += u"LayerSetCharOffsets Main Chars (" + offsets + u");\r\n";
    // Encoded once, so the bytes read back below are the very ones saved.
    const std::vector<uint8_t> descriptorBytes = font_strip::EncodeUtf16Le(descriptor);

    // Read the descriptor back before writing anything: a strip that does not load is no use.
    std::string readError;
    FontDataHost host;
    // Answers every image request with the strip's size, whatever the name. Both callbacks capture
    // locals by reference, so host must not be used beyond this function.
    host.loadImage = [&](const std::string&) { return std::make_shared<StripSize>(width, height); };
    host.showError = [&](const std::string& text) { readError = text; };
    FontData check;
    check.LoadFromBytes(&host, descriptorPath, descriptorBytes.data(), descriptorBytes.size());
    if (!check.IsLoaded()) {
        std::fprintf(stderr, "font_strip: the descriptor does not read back: %s\n", readError.c_str());
        return 1;
    }

    // The image goes first. If it fails the descriptor is not attempted; if the descriptor fails
    // the image stays on disk.
    if (!ImageLib::WritePNG(imagePath, strip) ||
        !font_strip::SaveFile(descriptorPath, descriptorBytes)) {
        std::fprintf(stderr, "font_strip: cannot write %s\n", options.output.c_str());
        return 1;
    }
    std::printf("%s: %s, %d pt, %zu glyphs, %d x %d\n", options.output.c_str(), face->GetFamilyName().c_str(),
                options.points, glyphs.size(), width, height);
    return 0;
}

// In sanitized builds: the font libraries keep caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libfreetype.so\n"; }
