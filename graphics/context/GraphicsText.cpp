// Text operations of the drawing context on top of the font's own string drawing: colour
// escapes, justification, a character budget and word wrapping.
#include <algorithm>

#include "graphics/context/Graphics.h"
#include "graphics/text/Font.h"

namespace {

// Caret, six characters, closing caret, as in ^FF8000^ or ^oldclr^. Scanning steps over all eight,
// and the last one is not checked to be a caret.
constexpr size_t kEscapeLength = 8;

// Positions are summed in 64 bits and brought back here, so a sum outside the int range stops at
// the limit instead of wrapping.
int32_t ClampToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A character that is no hex digit counts as 0, so a malformed colour still yields a value: G5
// reads as 5.
int32_t HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return 0;
}

// The colour an escape starting at text[at] (the caret) names; alpha is the caller's.
RgbaColor EscapeColor(const std::u16string& text, size_t at, const RgbaColor& startColor) {
    // The letter o is no hex digit, so it tells the word form apart. Any other word beginning with
    // it gives black.
    if (text[at + 1] == u'o') {
        if (text.compare(at + 1, 6, u"oldclr") == 0) return startColor;
        return RgbaColor(0, 0, 0);
    }
    // Two hex digits per channel: 80 gives 8 * 16 + 0 = 128. The last read is text[at + 6], so the
    // caller must first check that a whole escape remains.
    int32_t channel[3];
    for (int32_t i = 0; i < 3; ++i) {
        channel[i] = HexDigit(text[at + 1 + 2 * i]) * 16 + HexDigit(text[at + 2 + 2 * i]);
    }
    return RgbaColor(channel[0], channel[1], channel[2]);
}

}  // namespace

// Gathers plain characters in pending, flushes them at each colour escape and returns the summed
// width of the runs, escapes excluded. With draw false mColor stays as it is. With draw true it
// keeps the last escape's colour on return, so a caller that needs the old one must save it.
int32_t Graphics::WriteString(const std::u16string& text, int32_t x, int32_t y, int32_t width,
                              int32_t justification, bool draw, int32_t first, int32_t count,
                              int32_t startColor) {
    // Centred (0) and right-aligned (1) text needs its width first; the inner call passes -1 and
    // so does not measure again. With width 100 and text 40 wide, room is 60 and x moves by 30 or
    // 60. Wider text makes room negative and starts left of x.
    if (draw && (justification == 0 || justification == 1)) {
        const int32_t measured = WriteString(text, x, y, width, -1, false, first, count, startColor);
        const int64_t room = int64_t{width} - measured;
        x = ClampToInt(x + (justification == 0 ? room / 2 : room));
    }
    const size_t length = text.size();
    const size_t begin = static_cast<size_t>(std::clamp<int64_t>(first, 0, static_cast<int64_t>(length)));
    // A negative count runs to the end of the text. The end is taken from the unclamped first: -2
    // with count 5 covers positions 0 to 2.
    const size_t end = count < 0 || int64_t{first} + count > static_cast<int64_t>(length)
                           ? length
                           : static_cast<size_t>(std::max<int64_t>(int64_t{first} + count, static_cast<int64_t>(begin)));
    const RgbaColor start = startColor == -1 ? mColor : RgbaColor(static_cast<uint32_t>(startColor));

    std::u16string pending;
    int64_t running = 0;
    size_t i = begin;
    while (i < end) {
        const char16_t c = text[i];
        if (c != u'^' || !mColorEscapes) {
            pending += c;
            ++i;
            continue;
        }
        if (i + 1 < end && text[i + 1] == u'^') {
            pending += u'^';
            i += 2;
            continue;
        }
        if (end - i < kEscapeLength) break;  // a cut-off escape ends the text
        const RgbaColor color = EscapeColor(text, i, start);
        if (draw) {
            // The run gathered so far must go out before mColor changes, as it belongs to the
            // colour before the escape.
            if (!pending.empty()) DrawString(pending, ClampToInt(x + running), y);
            mColor = RgbaColor(color.red, color.green, color.blue, mColor.alpha);
        }
        running += StringWidth(pending);
        pending.clear();
        i += kEscapeLength;
    }
    if (draw && !pending.empty()) DrawString(pending, ClampToInt(x + running), y);
    return ClampToInt(running + StringWidth(pending));
}

// The budget is a position in the text, not a number of visible characters, so escapes and line
// breaks use it up too. With budget 10, a line of 5 from position 8 is cut to 2, and one from
// position 10 returns -1.
int32_t Graphics::WriteLineClamped(int32_t count, int32_t budget, int32_t first, Graphics* g,
                                   const std::u16string& text, int32_t x, int32_t y,
                                   int32_t width, int32_t justification, int32_t startColor) {
    if (int64_t{first} + count > budget) {
        const int64_t left = int64_t{budget} - first;
        if (left <= 0) return -1;
        count = static_cast<int32_t>(left);
    }
    return g->WriteString(text, x, y, width, justification, true, first, count, startColor);
}

// Adds up character widths until a line exceeds rect.width, writes it up to its last space or
// newline, and resumes scanning behind the break. On entry *lineOffset indents the first line
// only. The height of rect is not read.
int32_t Graphics::DrawWrappedText(const IntRect& rect, const std::u16string& text,
                                  int32_t lineSpacing, int32_t justification, int32_t* maxWidth,
                                  int32_t budget, int32_t* lineOffset) {
    if (mFont == nullptr) return 0;
    // Written lines may leave mColor at an escape's colour, which carries over to the next line;
    // the caller's colour returns only at the end.
    const RgbaColor savedColor = mColor;
    uint32_t packed = mColor.ToArgb();
    if (mColor.alpha == 255) packed &= 0x00FFFFFF;  // so that it cannot read as -1
    const int32_t startColor = static_cast<int32_t>(packed);
    if (lineSpacing == -1) lineSpacing = mFont->GetLineSpacing();
    const int32_t length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
    if (budget < 0) budget = length;

    int64_t y0 = int64_t{mFont->GetAscent()} - mFont->GetAscentPadding();
    int32_t lineStart = 0;
    int64_t offset = lineOffset != nullptr ? *lineOffset : 0;
    int64_t lineWidth = offset;
    int32_t breakAt = -1;
    char16_t previous = 0;
    int64_t widest = 0;
    bool ended = false;

    auto writeLine = [&](int32_t from, int32_t count) {
        return WriteLineClamped(count, budget, from, this, text, ClampToInt(rect.x + offset),
                                ClampToInt(rect.y + y0), rect.width, justification, startColor);
    };

    for (int32_t i = 0; i < length; ++i) {
        char16_t c = text[i];
        if (c == u'^' && mColorEscapes && i + 1 < length) {
            if (text[i + 1] != u'^') {
                // Seven here and one from the loop step pass the whole escape.
                i += static_cast<int32_t>(kEscapeLength) - 1;  // no width
                continue;
            }
            c = text[++i];
        }
        if (c == u' ') breakAt = i;
        // One more than the rectangle's width forces the overflow branch below, with the break at
        // the newline itself.
        if (c == u'\n') {
            breakAt = i;
            lineWidth = int64_t{rect.width} + 1;
        }
        lineWidth += mFont->CharWidthAfter(c, previous);
        previous = c;
        if (lineWidth <= rect.width) continue;

        int32_t next = 0;
        int64_t measure = 0;
        if (breakAt == -1) {
            // Broken inside a word: at least one character per line.
            const int32_t lineEnd = i > lineStart ? i : i + 1;
            const int32_t result = writeLine(lineStart, lineEnd - lineStart);
            if (result < 0) {
                ended = true;
                break;
            }
            if (lineOffset != nullptr) *lineOffset = result;
            measure = result;
            next = lineEnd;
        } else {
            const int64_t top = static_cast<int64_t>(mTransY + rect.y + y0);
            // Lines outside the clip are laid out but not written. The test uses the baseline, so
            // the extra line spacing keeps lines whose glyphs reach up into the clip: with clip 0
            // to 100 and spacing 20, baseline 110 is written and 120 is not.
            if (top >= mClipRect.y && top < int64_t{mClipRect.y} + mClipRect.height + lineSpacing) {
                writeLine(lineStart, breakAt - lineStart);
            }
            measure = offset + lineWidth;
            if (measure < 0) {
                ended = true;
                break;
            }
            next = breakAt + 1;
            // Spaces after a wrap are dropped, while those after a newline stay as indentation.
            if (text[breakAt] != u'\n') {
                while (next < length && text[next] == u' ') ++next;
            }
        }
        widest = std::max(widest, measure);
        y0 += lineSpacing;
        breakAt = -1;
        lineWidth = offset = 0;
        previous = 0;
        lineStart = next;
        // Goes back to the break, so the part of a word already scanned is measured again on its
        // new line; the loop step adds the one.
        i = next - 1;
    }

    if (!ended) {
        if (lineStart < length) {
            const int32_t result = writeLine(lineStart, length - lineStart);
            if (result >= 0) {
                widest = std::max<int64_t>(widest, result);
                if (lineOffset != nullptr) *lineOffset = result;
                y0 += lineSpacing;
            }
        } else if (length > 0 && text[length - 1] == u'\n') {
            y0 += lineSpacing;
            if (lineOffset != nullptr) *lineOffset = 0;
        }
    }
    mColor = savedColor;
    if (maxWidth != nullptr) *maxWidth = ClampToInt(widest);
    // y0 is already one line past the last. With ascent 16, padding 2, descent 4, spacing 20 and
    // two lines it went 14, 34, 54, and the result is 54 - 20 + 4 = 38, measured from rect.y.
    return ClampToInt(y0 - lineSpacing + mFont->GetDescent());
}

int32_t Graphics::DrawStringWrapped(const std::u16string& text, int32_t x, int32_t y,
                                    int32_t wrapWidth, int32_t lineSpacing, int32_t justification,
                                    int32_t* maxWidth) {
    if (mFont == nullptr) return 0;
    // Here y is the first baseline, while DrawWrappedText takes a top edge and adds ascent less
    // padding again: y 100, ascent 16 and padding 2 give top 86 and baseline 100.
    const int32_t top = ClampToInt(int64_t{y} - mFont->GetAscent() + mFont->GetAscentPadding());
    return DrawWrappedText(IntRect(x, top, wrapWidth, 0), text, lineSpacing, justification, maxWidth,
                           -1, nullptr);
}

// Runs the same layout as drawing, on a context without a target, so wrapping rules need changing
// in one place only. Just the font is carried over from this context.
int32_t Graphics::MeasureWrappedHeight(int32_t wrapWidth, const std::u16string& text,
                                       int32_t lineSpacing, int32_t* maxWidth) {
    Graphics scratch(nullptr);
    scratch.SetFont(mFont);
    return scratch.DrawWrappedText(IntRect(0, 0, wrapWidth, 0), text, lineSpacing, -1, maxWidth, -1,
                                   nullptr);
}
