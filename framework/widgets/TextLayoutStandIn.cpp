/*
 * Breaks text into lines that fit a width and draws or measures them, with caret escapes that
 * change the colour inside the text. TextDrawWrapped finds each line as a range of the one string
 * and hands it through WriteLineClamped, which applies the character budget, to TextWriteString.
 * The current colour of the Graphics carries an escape's effect from one written line to the next
 * and is put back at the end. TextMeasureWrappedHeight runs the same layout on a scratch Graphics.
 */
#include "framework/widgets/TextLayoutStandIn.h"

#include <algorithm>

#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace {

int32_t HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return 0;
}

// The colour an eight-character escape at text[at] (the caret) selects.
RgbaColor EscapeColor(const AppString& text, size_t at, const RgbaColor& start, int32_t alpha) {
    if (text[at + 1] == u'o') {
        if (text.compare(at + 1, 6, u"oldclr") == 0)
            return RgbaColor(start.red, start.green, start.blue, alpha);
        return RgbaColor(0, 0, 0, alpha);
    }
    // Two hex digits per channel: ^FF8000^ gives 255, 128, 0. Other characters count as 0, and the
    // eighth is not checked.
    int32_t channel[3];
    for (int32_t i = 0; i < 3; ++i)
        channel[i] = HexValue(text[at + 1 + 2 * i]) * 16 + HexValue(text[at + 2 + 2 * i]);
    return RgbaColor(channel[0], channel[1], channel[2], alpha);
}

// The budget counts characters from the start of the text, escapes included. With budget 15, a
// line of 8 starting at 10 is cut to 5, and one starting at 15 returns -1, which tells the caller
// to stop.
int32_t WriteLineClamped(int32_t count, int32_t budget, int32_t first, Graphics& g,
                         const AppString& text, int32_t x, int32_t y, int32_t width,
                         int32_t justification, int64_t startColor) {
    if (first + count > budget) {
        count = budget - first;
        if (count <= 0) return -1;
    }
    return TextWriteString(g, text, x, y, width, justification, true, first, count, startColor);
}

}  // namespace

int32_t TextWriteString(Graphics& g, const AppString& text, int32_t x, int32_t y, int32_t width,
                        int32_t justification, bool draw, int32_t first, int32_t count,
                        int64_t startColor) {
    // Centring and right alignment need the width first. The inner call passes -1 and does not
    // draw, so it neither recurses again nor changes the colour. In 200 pixels, a text 80 wide
    // moves by 60 or 120.
    if (draw && (justification == 0 || justification == 1)) {
        const int32_t measured =
            TextWriteString(g, text, x, y, width, -1, false, first, count, startColor);
        x += justification == 0 ? (width - measured) / 2 : width - measured;
    }
    const size_t length = text.size();
    const size_t begin = std::min(static_cast<size_t>(std::max(first, 0)), length);
    size_t end = length;
    if (count >= 0 && begin + static_cast<size_t>(count) < length) end = begin + count;
    const RgbaColor start =
        startColor == -1 ? g.GetColor() : RgbaColor(static_cast<uint32_t>(startColor));

    AppString pending;
    int32_t running = 0;
    for (size_t i = begin; i < end;) {
        const char16_t c = text[i];
        if (c == u'^' && g.mColorEscapes) {
            if (i + 1 < end && text[i + 1] == u'^') {
                pending += u'^';
                i += 2;
                continue;
            }
            // A caret with fewer than 8 characters left ends the scan; the text before it is still
            // written after the loop.
            if (end - i < 8) break;
            const RgbaColor color = EscapeColor(text, i, start, g.GetColor().alpha);
            if (draw) {
                // The text collected so far belongs to the old colour, so it goes out before the
                // change.
                g.DrawString(pending, x + running, y);
                g.SetColor(color);
            }
            running += g.StringWidth(pending);
            pending.clear();
            i += 8;
            continue;
        }
        pending += c;
        ++i;
    }
    if (draw) g.DrawString(pending, x + running, y);
    return running + g.StringWidth(pending);
}

int32_t TextDrawWrapped(Graphics& g, const IntRect& rect, const AppString& text,
                        int32_t lineSpacing, int32_t justification, int32_t* maxWidth,
                        int32_t budget, int32_t* lineOffset) {
    Font* font = g.GetFont();
    if (font == nullptr) return 0;
    const RgbaColor saved = g.GetColor();
    int64_t startColor = saved.ToArgb();
    // The value then stays between 0 and 0xFFFFFF and cannot be -1, which TextWriteString reads as
    // the current colour. The alpha is not needed, as EscapeColor takes just red, green and blue
    // from it.
    if (saved.alpha == 255) startColor &= 0xFFFFFF;
    if (lineSpacing == -1) lineSpacing = font->GetLineSpacing();
    const int32_t length = static_cast<int32_t>(text.size());
    if (budget < 0) budget = length;

    int32_t y0 = font->GetAscent() - font->GetAscentPadding();
    int32_t start = 0;
    int32_t lineWidth = lineOffset != nullptr ? *lineOffset : 0;
    int32_t offset = lineWidth;
    int32_t breakAt = -1;
    char16_t previous = 0;
    int32_t widest = 0;
    int32_t widestDrawn = 0;
    bool ended = false;

    for (int32_t i = 0; i < length && !ended; ++i) {
        const char16_t c = text[i];
        if (c == u'^' && g.mColorEscapes && i + 1 < length) {
            if (text[i + 1] != u'^') {
                // With the loop's own step this passes all 8 characters of the escape, which take
                // up no width.
                i += 7;
                continue;
            }
            ++i;
        } else if (c == u' ') {
            breakAt = i;
        } else if (c == u'\n') {
            breakAt = i;
            // Makes the line too wide on purpose, so the break below happens at once.
            lineWidth = rect.width + 1;
        }
        lineWidth += font->CharWidthAfter(text[i], previous);
        previous = text[i];
        if (lineWidth <= rect.width) continue;

        int32_t next;
        int32_t measure;
        if (breakAt == -1) {
            const int32_t end = i > start ? i : i + 1;  // at least one character per line
            const int32_t result = WriteLineClamped(end - start, budget, start, g, text,
                                                    rect.x + offset, rect.y + y0, rect.width,
                                                    justification, startColor);
            if (result < 0) {
                ended = true;
                break;
            }
            widestDrawn = std::max(widestDrawn, result);
            if (lineOffset != nullptr) *lineOffset = result;
            measure = result;
            next = end;
            i = end - 1;
        } else {
            const int32_t lineY = static_cast<int32_t>(g.mTransY + rect.y + y0);
            // Lines outside the clip are laid out but not drawn. One extra line spacing is allowed
            // below, where the tops of letters can still reach in.
            if (lineY >= g.mClipRect.y && lineY < g.mClipRect.y + g.mClipRect.height + lineSpacing) {
                if (WriteLineClamped(breakAt - start, budget, start, g, text, rect.x + offset,
                                     rect.y + y0, rect.width, justification, startColor) < 0) {
                    ended = true;
                    break;
                }
            }
            measure = offset + lineWidth;
            // The space or newline at the break is dropped. After a space, further spaces go too,
            // while those following a newline stay as indentation.
            next = breakAt + 1;
            if (text[breakAt] != u'\n') {
                while (next < length && text[next] == u' ') ++next;
            }
            i = next - 1;
        }
        widest = std::max(widest, measure);
        y0 += lineSpacing;
        breakAt = -1;
        lineWidth = 0;
        offset = 0;
        previous = 0;
        start = next;
    }
    if (!ended) {
        if (start < length) {
            const int32_t result =
                WriteLineClamped(length - start, budget, start, g, text, rect.x + offset,
                                 rect.y + y0, rect.width, justification, startColor);
            if (result >= 0) {
                widest = std::max(widest, result);
                widestDrawn = std::max(widestDrawn, result);
                if (lineOffset != nullptr) *lineOffset = result;
                y0 += lineSpacing;
            }
        } else if (length > 0 && text[length - 1] == u'\n') {
            // A final newline opens one more, empty line.
            y0 += lineSpacing;
            if (lineOffset != nullptr) *lineOffset = 0;
        }
    }
    g.SetColor(saved);
    if (maxWidth != nullptr) *maxWidth = std::max(widest, widestDrawn);
    // y0 is already one line too far: ascent 12, padding 2, spacing 15 and descent 3 give 10 + 15
    // + 15 - 15 + 3 = 28 for two lines.
    return y0 - lineSpacing + font->GetDescent();
}

int32_t TextMeasureWrappedHeight(Graphics& g, int32_t width, const AppString& text,
                                 int32_t lineSpacing, int32_t* maxWidth) {
    Graphics scratch(nullptr);
    scratch.SetFont(g.GetFont());
    return TextDrawWrapped(scratch, IntRect(0, 0, width, 0), text, lineSpacing, -1, maxWidth, -1,
                           nullptr);
}
