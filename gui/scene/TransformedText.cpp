// Text through a transform: glyphs of an image font drawn one by one through the node's
// matrix, with the context's colour escapes, justification and word wrapping.
#include <algorithm>
#include <cmath>

#include "graphics/context/Graphics.h"
#include "graphics/text/FontData.h"
#include "graphics/text/ImageFont.h"
#include "gui/scene/TransformedDrawing.h"

namespace {

// Both "^RRGGBB^" and "^oldclr^" take eight characters: six between two carets.
constexpr int64_t kEscapeLength = 8;

int32_t ClampToInt(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

int32_t TruncToInt(double value) {
    // The test is negated so that NaN, which fails every comparison, also lands here and gives 0.
    // Values beyond the int range stop at its ends, because the plain cast would be undefined for
    // them.
    if (!(value > INT32_MIN)) return value != value ? 0 : INT32_MIN;
    if (!(value < INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(value);
}

int32_t HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    // Any other character counts as 0, so a malformed colour escape still yields a colour.
    return 0;
}

// A channel of the text colour through a layer's multiplier and addend, held to 0..255.
int32_t LayerChannel(int32_t current, int32_t mult, int32_t add) {
    // 64 bits hold the product of any two ints. A channel of 200 with multiplier 128 and addend 10
    // gives 25600 / 255 + 10 = 110.
    const int64_t value = static_cast<int64_t>(mult) * current / 255 + add;
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, 255));
}

// The colour a drawing context starts from, packed so that it never reads as -1.
int32_t PackStartColor(const RgbaColor& color) {
    uint32_t packed = color.ToArgb();
    // Opaque white packs to 0xFFFFFFFF, which is -1 as an int and would make
    // WriteStringTransformed take the current colour instead.
    if (color.alpha == 255) packed &= 0x00FFFFFF;  // an alpha of 0 in a packed colour reads as opaque
    return static_cast<int32_t>(packed);
}

int32_t StringWidthOf(Graphics& g, const std::u16string& text) {
    Font* font = g.GetFont();
    return font != nullptr && !text.empty() ? font->StringWidth(text) : 0;
}

// The glyph of one layer for one character, placed in the transform's source space.
struct PlacedGlyph {
    double left = 0;
    double top = 0;
    int64_t advance = 0;
    int64_t spacing = 0;
};

// Finds the glyph's top-left corner from the cursor and the baseline y, and how far the glyph
// moves the cursor. Offsets and ascent scale about that point, while advance and spacing are cut
// to whole units separately: width 7 and spacing 1 at scale 1.5 give 10 + 1 = 11, not 12.
PlacedGlyph PlaceGlyph(const FontLayerDef& layer, const FontCharData& glyph, double scale, double cursor, double y,
                       bool last, char16_t next) {
    PlacedGlyph placed;
    // Spacing and kerning belong to a pair of characters, so the last one of a run has none.
    const int64_t pairSpacing = last ? 0 : int64_t{layer.mSpacing} + glyph.GetKerning(next);
    if (scale == 1.0) {
        placed.left = static_cast<double>(int64_t{layer.mOffsetX} + glyph.offsetX) + cursor;
        placed.top = static_cast<double>(int64_t{layer.mOffsetY} + glyph.offsetY - layer.mAscent) + y;
        placed.advance = glyph.width;
        placed.spacing = pairSpacing;
    } else {
        placed.left = (static_cast<double>(layer.mOffsetX) + glyph.offsetX) * scale + cursor;
        placed.top = y - (static_cast<double>(layer.mAscent) - layer.mOffsetY - glyph.offsetY) * scale;
        placed.advance = TruncToInt(glyph.width * scale);
        placed.spacing = last ? 0 : TruncToInt(static_cast<double>(pairSpacing) * scale);
    }
    return placed;
}

}  // namespace

void DrawStringTransformed(Graphics& g, const std::u16string& text, const Matrix3& transform, float x, float y) {
    auto* font = dynamic_cast<ImageFont*>(g.GetFont());
    if (font == nullptr || !font->IsLoaded()) return;
    font->Prepare();
    const bool wasTinting = g.GetTintImages();
    g.SetTintImages(true);
    const RgbaColor textColor = g.GetColor();
    double cursor = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool last = i + 1 == text.size();
        const char16_t c = font->MapChar(text[i]);
        // The next character is mapped too, since kerning is looked up with the character that
        // will really be drawn.
        const char16_t next = last ? 0 : font->MapChar(text[i + 1]);
        // Layers lie on top of each other: each starts at the same cursor, and the one reaching
        // furthest sets where the next character begins. Layers advancing 8 and 10 from 20 move it
        // to 30. Starting from the cursor means negative spacing can never move it left.
        double end = cursor;
        for (const ActiveFontLayer& active : font->GetActiveLayers()) {
            const FontLayerDef& layer = *active.GetLayerDef();
            const FontCharData& glyph = layer.GetCharData(c);
            const PlacedGlyph placed = PlaceGlyph(layer, glyph, font->LayerFactor(layer), cursor, y, last, next);
            const RgbaColor layerColor(LayerChannel(textColor.red, layer.mColorMult.red, layer.mColorAdd.red),
                                       LayerChannel(textColor.green, layer.mColorMult.green, layer.mColorAdd.green),
                                       LayerChannel(textColor.blue, layer.mColorMult.blue, layer.mColorAdd.blue),
                                       LayerChannel(textColor.alpha, layer.mColorMult.alpha, layer.mColorAdd.alpha));
            // Mode and colour are saved for each layer so that one layer's settings do not leak
            // into the next. A layer mode of -1 keeps the caller's mode.
            const int32_t savedMode = g.GetDrawMode();
            const RgbaColor savedColor = g.GetColor();
            if (layer.mDrawMode != -1) g.SetDrawMode(layer.mDrawMode);
            g.SetColor(layerColor);
            Image* image = active.GetImage();
            const IntRect rect = active.GetGlyphRect(c);
            // A glyph without a picture draws nothing but still moves the cursor below.
            if (image != nullptr && rect.width > 0 && rect.height > 0) {
                // Matrix drawing centres the source rectangle on the matrix origin, covering
                // [centre - size / 2, centre + size / 2): with the centre half the glyph's size
                // from its corner, an untransformed glyph lands on the pixels plain image-font
                // drawing gives it.
                Matrix3 toCentre;
                toCentre.Translate(static_cast<float>(placed.left + rect.width * 0.5),
                                   static_cast<float>(placed.top + rect.height * 0.5));
                float product[9];
                // The glyph is first placed in the node's own units and the node's transform then
                // acts on the result, so the gaps between glyphs scale and turn along with them.
                transform.Multiply(product, toCentre);
                Matrix3 m(false);
                m.Assign(product[0], product[1], product[2], product[3], product[4], product[5], product[6],
                         product[7], product[8]);
                g.DrawImagePartMatrix(image, m, rect, 0, 0);
            }
            g.SetDrawMode(savedMode);
            g.SetColor(savedColor);
            end = std::max(end, cursor + static_cast<double>(placed.advance + placed.spacing));
        }
        cursor = end;
    }
    g.SetTintImages(wasTinting);
}

int32_t WriteStringTransformed(Graphics& g, const std::u16string& text, const Matrix3& transform, float x, float y,
                               int32_t width, int32_t justification, bool draw, int32_t start, int32_t length,
                               int32_t color) {
    // Justifying needs the width first, so the function calls itself with draw off, which also
    // keeps that call from coming back here. A text of 60 in a width of 100 moves right by 20 when
    // centred and by 40 when right-aligned; a text wider than the box moves left.
    if (draw && (justification == 0 || justification == 1)) {
        const int32_t measured = WriteStringTransformed(g, text, transform, x, y, width, -1, false, start, length, color);
        const int64_t room = int64_t{width} - measured;
        x += static_cast<float>(justification == 0 ? room / 2 : room);
    }
    const int64_t n = static_cast<int64_t>(text.size());
    const int64_t begin = std::clamp<int64_t>(start, 0, n);
    // The sum is made in 64 bits so that a large length cannot overflow. Start 2 and length 3
    // cover characters 2 to 4; the max keeps a negative start from putting the end before the
    // beginning.
    const int64_t end = length < 0 || int64_t{start} + length > n ? n : std::max<int64_t>(int64_t{start} + length, begin);
    // This is only the colour "^oldclr^" goes back to. Drawing begins in the context's current
    // colour, which is how an escape on one wrapped line carries on into the next.
    const RgbaColor startColor = color == -1 ? g.GetColor() : RgbaColor(static_cast<uint32_t>(color));

    // Collects the characters between two colour changes so that they are drawn and measured
    // together, keeping their kerning.
    std::u16string run;
    int64_t widthSoFar = 0;
    int64_t i = begin;
    while (i < end) {
        const char16_t c = text[static_cast<size_t>(i)];
        if (c != u'^' || !g.mColorEscapes) {
            run += c;
            ++i;
            continue;
        }
        if (i + 1 < end && text[static_cast<size_t>(i + 1)] == u'^') {
            // A doubled caret joins the run as one plain caret and does not end it.
            run += u'^';
            i += 2;
            continue;
        }
        if (end - i < kEscapeLength) break;  // an escape cut off by the end of the range ends the text
        RgbaColor escape;
        if (text.compare(static_cast<size_t>(i + 1), 6, u"oldclr") == 0) {
            escape = startColor;
        } else {
            int32_t channel[3];
            for (int32_t k = 0; k < 3; ++k) {
                // "^FF8000^" gives 255, 128 and 0.
                channel[k] = HexDigit(text[static_cast<size_t>(i + 1 + 2 * k)]) * 16 +
                             HexDigit(text[static_cast<size_t>(i + 2 + 2 * k)]);
            }
            escape = RgbaColor(channel[0], channel[1], channel[2]);
        }
        // The pending run must be drawn before the colour changes, as it belongs to the old one.
        if (draw && !run.empty())
            DrawStringTransformed(g, run, transform, x + static_cast<float>(widthSoFar), y);
        widthSoFar += StringWidthOf(g, run);
        run.clear();
        // The alpha in force is kept, so a faded text stays faded through its colour escapes.
        if (draw) g.SetColor(RgbaColor(escape.red, escape.green, escape.blue, g.GetColor().alpha));
        i += kEscapeLength;
    }
    // The last run has no escape after it to flush it, so it is drawn and measured here, also when
    // a cut-off escape ended the loop.
    if (draw && !run.empty()) DrawStringTransformed(g, run, transform, x + static_cast<float>(widthSoFar), y);
    return ClampToInt(widthSoFar + StringWidthOf(g, run));
}

int32_t WriteStringRangeTransformed(Graphics& g, const std::u16string& text, const Matrix3& transform, float x,
                                    float y, int32_t width, int32_t justification, bool draw, int32_t start,
                                    int32_t length, int32_t color, int32_t budget) {
    if (int64_t{start} + length > budget) {
        // The budget counts from the start of the text, not from the start of this line: budget
        // 10, start 6 and length 8 leave 4 characters.
        const int64_t left = int64_t{budget} - start;
        if (left <= 0) return -1;
        length = static_cast<int32_t>(left);
    }
    return WriteStringTransformed(g, text, transform, x, y, width, justification, draw, start, length, color);
}

int32_t DrawWrappedTextTransformed(Graphics& g, const std::u16string& text, const Matrix3& transform, float x,
                                   float y, int32_t width, int32_t lineSpacing, int32_t justification) {
    Font* font = g.GetFont();
    if (font == nullptr) return 0;
    const RgbaColor savedColor = g.GetColor();
    const int32_t startColor = PackStartColor(savedColor);
    if (lineSpacing == -1) lineSpacing = font->GetLineSpacing();
    // The first baseline lies below the box's top by the ascent without its padding.
    int64_t lineOffset = int64_t{font->GetAscent()} - font->GetAscentPadding();
    const int64_t n = static_cast<int64_t>(text.size());

    // An empty range passes length 0, which draws nothing, so a blank line only takes up height.
    auto drawLine = [&](int64_t from, int64_t to) {
        WriteStringTransformed(g, text, transform, x, y + static_cast<float>(lineOffset), width, justification, true,
                               static_cast<int32_t>(from), static_cast<int32_t>(to - from), startColor);
    };

    int64_t lineStart = 0;
    // Index of the latest space or line feed on the current line, -1 while there is none.
    int64_t breakAt = -1;
    int64_t lineWidth = 0;
    char16_t previous = 0;
    bool endedOnLineFeed = false;
    int64_t i = 0;
    while (i < n) {
        char16_t c = text[static_cast<size_t>(i)];
        if (c == u'^' && g.mColorEscapes && i + 1 < n) {
            if (text[static_cast<size_t>(i + 1)] != u'^') {
                i += kEscapeLength;  // an escape has no width
                continue;
            }
            // A doubled caret is measured as the single caret it draws.
            c = text[static_cast<size_t>(++i)];
        }
        bool overflow = false;
        if (c == u' ') breakAt = i;
        if (c == u'\n') {
            breakAt = i;
            // A line feed ends the line even when there is room left.
            overflow = true;
        }
        lineWidth += font->CharWidthAfter(c, previous);
        previous = c;
        if (!overflow && lineWidth <= width) {
            ++i;
            continue;
        }
        int64_t resume = 0;
        if (breakAt == -1) {
            // With no space to break at, the word is cut before the character that did not fit: at
            // 10 units a character, "abcde" in a box of 25 gives "ab", "cd" and "e". Taking at
            // least one character keeps the loop moving in a box narrower than a glyph.
            const int64_t lineEnd = std::max(i, lineStart + 1);  // at least one character a line
            drawLine(lineStart, lineEnd);
            resume = lineEnd;
        } else {
            // The line ends before the space or line feed, which is not drawn. "ab cd" at 10 units
            // a character overflows a box of 35 at "c", so "ab" is drawn and the next line starts
            // at index 3.
            drawLine(lineStart, breakAt);
            resume = breakAt + 1;
            // Spaces at a wrap are dropped, but those after a line feed stay as indentation.
            if (c != u'\n')
                while (resume < n && text[static_cast<size_t>(resume)] == u' ') ++resume;
        }
        endedOnLineFeed = c == u'\n';
        lineOffset += lineSpacing;
        lineWidth = 0;
        breakAt = -1;
        lineStart = resume;
        // Scanning goes back to the start of the new line, because the characters after the break
        // were measured as part of the old one.
        i = resume;
    }
    if (lineStart < n) {
        drawLine(lineStart, n);
        lineOffset += lineSpacing;
    } else if (endedOnLineFeed) {
        // A text ending in a line feed counts the empty line after it, so "a\n" is two lines high.
        lineOffset += lineSpacing;
    }
    // Escapes inside the lines may have changed the context's colour.
    g.SetColor(savedColor);
    // Each line added one spacing, but the last needs only its descent. With ascent 10, no
    // padding, descent 3 and spacing 15, two lines give 3 + 40 - 15 = 28.
    return ClampToInt(int64_t{font->GetDescent()} + lineOffset - lineSpacing);
}
