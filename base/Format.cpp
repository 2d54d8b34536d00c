/*
 * Formats printf-style arguments into strings, by two routes. Narrow formats go straight to
 * vsnprintf. Wide formats are walked by WideFormatter, which copies plain text, parses each
 * conversion and draws its arguments from a private va_list; numbers and pointers are rebuilt as a
 * narrow conversion for snprintf and widened afterwards, while texts and characters are padded
 * here. Arguments must be drawn in exactly the order and type the format states, because one wrong
 * step shifts all later ones.
 */
#include "base/Format.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <type_traits>

namespace {

// Texts stop growing here; longer ones are cut.
constexpr size_t kMaxChars = 1000000;
// A result of up to 159 characters needs one pass; the last place is for the terminator.
constexpr size_t kFirstBufferChars = 160;

// One printf conversion of the wide format, parsed.
struct Conversion {
    // Numbers stay as text because FormatValue pastes them back into a format for snprintf to
    // read.
    std::string flags;
    bool starWidth = false;
    std::string width;
    bool starPrecision = false;
    // Kept apart from the digits because "%.f" has a precision with no digits, which means 0,
    // while "%f" has none and gets the default of 6.
    bool hasPrecision = false;
    std::string precision;
    std::string length;
    char type = 0;
};

// The first pass also measures: snprintf returns the full length even when the small buffer cut
// the text. A longer result is then formatted again into a string of the right size.
template <typename... Args>
std::string NarrowPrintf(const std::string& narrowFormat, Args... args) {
    char small[kFirstBufferChars];
    const int needed = std::snprintf(small, sizeof small, narrowFormat.c_str(), args...);
    if (needed < 0) return {};
    if (static_cast<size_t>(needed) < sizeof small) return std::string(small, static_cast<size_t>(needed));
    // The size includes the terminator, which the resize below drops. A needed length of 200 gives
    // size 201 and 200 characters; 1,000,000 is capped at size 1,000,000 and gives 999,999.
    const size_t size = std::min(static_cast<size_t>(needed) + 1, kMaxChars);
    std::string out(size, '\0');
    std::snprintf(out.data(), size, narrowFormat.c_str(), args...);
    out.resize(size - 1);
    return out;
}

// Formats one numeric or pointer value with a narrow conversion built from the parsed one.
template <typename T>
std::string FormatValue(const Conversion& c, int width, int precision, T value) {
    // Rebuilds the conversion with its stars kept: a wide "%-*.3ld" becomes the same narrow text,
    // called with the width and the value.
    std::string narrowFormat = "%" + c.flags;
    if (c.starWidth) narrowFormat += '*';
    else narrowFormat += c.width;
    if (c.hasPrecision) narrowFormat += c.starPrecision ? std::string(".*") : "." + c.precision;
    narrowFormat += c.length;
    narrowFormat += c.type;
    // One call for each combination of stars, since snprintf takes an int for every '*' in the
    // format, width before precision, and an extra or absent one would misplace the value.
    if (c.starWidth && c.starPrecision) return NarrowPrintf(narrowFormat, width, precision, value);
    if (c.starWidth) return NarrowPrintf(narrowFormat, width, value);
    if (c.starPrecision) return NarrowPrintf(narrowFormat, precision, value);
    return NarrowPrintf(narrowFormat, value);
}

class WideFormatter {
public:
    // Works on its own copy of the list, so the caller's is not advanced; the destructor has to
    // end that copy. The format is held as a view and must outlive this object.
    WideFormatter(const char16_t* format, va_list args) : mFormat(format) { va_copy(mArgs, args); }
    ~WideFormatter() { va_end(mArgs); }
    WideFormatter(const WideFormatter&) = delete;
    WideFormatter& operator=(const WideFormatter&) = delete;

    // Meant for one call per object: it moves the text out and uses up the arguments.
    std::u16string Run() {
        size_t i = 0;
        while (i < mFormat.size() && mOut.size() < kMaxChars) {
            if (mFormat[i] != u'%') {
                mOut.push_back(mFormat[i++]);
                continue;
            }
            i = Convert(i);
        }
        // Append may fill the text to exactly kMaxChars; this brings it down to the same 999,999
        // as the narrow functions.
        if (mOut.size() >= kMaxChars) mOut.resize(kMaxChars - 1);
        return std::move(mOut);
    }

private:
    static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

    // Handles the conversion starting at the '%' at index start; returns the index after it.
    size_t Convert(size_t start) {
        // The parts are read in the fixed printf order: flags, width, precision, length, type. No
        // argument is drawn until the type is known to be there.
        size_t i = start + 1;
        Conversion c;
        while (i < mFormat.size() && std::u16string_view(u"-+ #0'").find(mFormat[i]) != std::u16string_view::npos)
            c.flags.push_back(static_cast<char>(mFormat[i++]));
        if (i < mFormat.size() && mFormat[i] == u'*') {
            c.starWidth = true;
            ++i;
        } else {
            while (i < mFormat.size() && IsDigit(mFormat[i])) c.width.push_back(static_cast<char>(mFormat[i++]));
        }
        if (i < mFormat.size() && mFormat[i] == u'.') {
            c.hasPrecision = true;
            ++i;
            if (i < mFormat.size() && mFormat[i] == u'*') {
                c.starPrecision = true;
                ++i;
            } else {
                while (i < mFormat.size() && IsDigit(mFormat[i]))
                    c.precision.push_back(static_cast<char>(mFormat[i++]));
            }
        }
        while (i < mFormat.size() && std::u16string_view(u"hlLjzt").find(mFormat[i]) != std::u16string_view::npos)
            c.length.push_back(static_cast<char>(mFormat[i++]));
        // The format ended inside a conversion, as in "50%". The unfinished piece is copied as
        // text, and returning the end index stops Run.
        if (i >= mFormat.size()) {
            Append(mFormat.substr(start));
            return i;
        }
        const char16_t type = mFormat[i++];
        // The switch below tests the full 16-bit unit, so a character whose low byte happens to be
        // 'd' is not taken for one.
        c.type = static_cast<char>(type);

        // Star arguments stand before the value in the argument list, so they are drawn first,
        // width and then precision.
        const int width = c.starWidth ? va_arg(mArgs, int) : 0;
        const int precision = c.starPrecision ? va_arg(mArgs, int) : 0;

        switch (type) {
        case u'%': mOut.push_back(u'%'); break;
        case u'd':
        case u'i': AppendNarrow(FormatSigned(c, width, precision)); break;
        case u'u':
        case u'o':
        case u'x':
        case u'X': AppendNarrow(FormatUnsigned(c, width, precision)); break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            // A float passed through "..." arrives as a double, so only the "L" length needs
            // another type.
            if (c.length == "L") AppendNarrow(FormatValue(c, width, precision, va_arg(mArgs, long double)));
            else AppendNarrow(FormatValue(c, width, precision, va_arg(mArgs, double)));
            break;
        case u'p': AppendNarrow(FormatValue(c, width, precision, va_arg(mArgs, void*))); break;
        case u'c': FormatChar(c, width); break;
        case u's': FormatText(c, width, precision); break;
        // The pointer is drawn to keep later arguments in step, but nothing is stored through it.
        case u'n': (void)va_arg(mArgs, void*); break;
        // An unknown type is copied as written, and no value is drawn for it.
        default: Append(mFormat.substr(start, i - start)); break;
        }
        return i;
    }

    // The type given to va_arg must be the one the caller passed. "h" and "hh" need no case
    // because such values arrive as int; the length stays in the conversion and snprintf narrows
    // the value, so "%hhd" with 300 prints 44.
    std::string FormatSigned(const Conversion& c, int width, int precision) {
        const std::string& l = c.length;
        if (l == "l") return FormatValue(c, width, precision, va_arg(mArgs, long));
        if (l == "ll") return FormatValue(c, width, precision, va_arg(mArgs, long long));
        if (l == "j") return FormatValue(c, width, precision, va_arg(mArgs, intmax_t));
        if (l == "z") return FormatValue(c, width, precision, va_arg(mArgs, std::make_signed_t<size_t>));
        if (l == "t") return FormatValue(c, width, precision, va_arg(mArgs, ptrdiff_t));
        return FormatValue(c, width, precision, va_arg(mArgs, int));
    }

    std::string FormatUnsigned(const Conversion& c, int width, int precision) {
        const std::string& l = c.length;
        if (l == "l") return FormatValue(c, width, precision, va_arg(mArgs, unsigned long));
        if (l == "ll") return FormatValue(c, width, precision, va_arg(mArgs, unsigned long long));
        if (l == "j") return FormatValue(c, width, precision, va_arg(mArgs, uintmax_t));
        if (l == "z") return FormatValue(c, width, precision, va_arg(mArgs, size_t));
        if (l == "t") return FormatValue(c, width, precision, va_arg(mArgs, ptrdiff_t));
        return FormatValue(c, width, precision, va_arg(mArgs, unsigned int));
    }

    void FormatChar(const Conversion& c, int width) {
        const int value = va_arg(mArgs, int);
        // Going through unsigned char keeps a negative char within 0 to 255: 0xE9 becomes 0x00E9
        // and not 0xFFE9.
        const char16_t unit = c.length == "h" ? static_cast<char16_t>(static_cast<unsigned char>(value))
                                              : static_cast<char16_t>(value);
        Pad(c, width, std::u16string(1, unit));
    }

    // The text is read up to its terminator before the precision cuts it, so it must be terminated
    // even with a precision. A null pointer prints "(null)", which the precision can cut as well.
    void FormatText(const Conversion& c, int width, int precision) {
        std::u16string text;
        if (c.length == "h") {
            const char* s = va_arg(mArgs, const char*);
            if (!s) s = "(null)";
            for (; *s; ++s) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
        } else {
            const char16_t* s = va_arg(mArgs, const char16_t*);
            text = s ? std::u16string(s) : std::u16string(u"(null)");
        }
        if (c.hasPrecision) {
            const long limit = c.starPrecision ? precision : std::strtol(c.precision.c_str(), nullptr, 10);
            // A negative star precision counts as none. With "%.2s", "abc" becomes "ab"; with
            // "%.s" the limit is 0 and nothing is left.
            if (limit >= 0 && static_cast<size_t>(limit) < text.size()) text.resize(static_cast<size_t>(limit));
        }
        Pad(c, width, text);
    }

    // Width and the '-' flag for text and character conversions.
    void Pad(const Conversion& c, int starWidth, const std::u16string& text) {
        // Fills with spaces only; the '0' flag has no effect here. "%5s" with "abc" gives two
        // spaces and the text.
        bool left = c.flags.find('-') != std::string::npos;
        long width = c.starWidth ? starWidth : std::strtol(c.width.c_str(), nullptr, 10);
        // A negative star width means left-aligned: "%*s" with -5 acts like "%-5s".
        if (width < 0) {
            left = true;
            width = -width;
        }
        const size_t fill = static_cast<size_t>(width) > text.size() ? static_cast<size_t>(width) - text.size() : 0;
        // The cap bounds the memory a huge width can ask for; Append cuts the rest.
        if (!left) Append(std::u16string(std::min(fill, kMaxChars), u' '));
        Append(text);
        if (left) Append(std::u16string(std::min(fill, kMaxChars), u' '));
    }

    void Append(std::u16string_view text) {
        const size_t room = kMaxChars - std::min(mOut.size(), kMaxChars);
        mOut.append(text.substr(0, room));
    }

    void AppendNarrow(const std::string& text) {
        std::u16string wide;
        wide.reserve(text.size());
        for (char ch : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(ch)));
        Append(wide);
    }

    std::u16string_view mFormat;
    va_list mArgs;
    std::u16string mOut;
};

}  // namespace

std::string VFormatString(const char* format, va_list args) {
    char small[kFirstBufferChars];
    // vsnprintf uses up the list it is given, so each pass needs a fresh copy, ended before the
    // next is made.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return {};
    if (static_cast<size_t>(needed) < sizeof small) return std::string(small, static_cast<size_t>(needed));
    const size_t size = std::min(static_cast<size_t>(needed) + 1, kMaxChars);
    std::string out(size, '\0');
    va_copy(copy, args);
    std::vsnprintf(out.data(), size, format, copy);
    va_end(copy);
    out.resize(size - 1);
    return out;
}

std::string FormatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = VFormatString(format, args);
    va_end(args);
    return out;
}

std::u16string VFormatWString(const char16_t* format, va_list args) {
    if (!format) return {};
    WideFormatter formatter(format, args);
    return formatter.Run();
}

std::u16string FormatWString(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string out = VFormatWString(format, args);
    va_end(args);
    return out;
}
