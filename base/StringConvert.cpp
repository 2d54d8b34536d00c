/*
 * Converts between byte strings and UTF-16 in two different ways. StringToWString widens bytes one
 * by one, while WStringToString writes UTF-8 and Utf8ToWString reads it. The first two are
 * therefore not inverses for bytes from 0x80 up: byte 0xE9 becomes U+00E9 and comes back as the
 * two bytes C3 A9. The AppString functions forward to this pair or pass the text through.
 */
#include "base/StringConvert.h"

#include <cstdint>

std::u16string StringToWString(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    // Going through unsigned char stops a negative char from being sign-extended, which would turn
    // byte 0xE9 into 0xFFE9.
    for (char c : s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

std::string WStringToString(const std::u16string& w) {
    std::string out;
    out.reserve(w.size());
    for (size_t i = 0; i < w.size(); ++i) {
        uint32_t c = w[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= w.size() || w[i + 1] < 0xDC00 || w[i + 1] > 0xDFFF) return "";
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return "";
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string Utf8ToWString(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    const auto byte = [&s](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i])); };
    for (size_t i = 0; i < s.size();) {
        const uint32_t first = byte(i);
        const size_t length = first < 0x80 ? 1 : (first & 0xE0) == 0xC0 ? 2 : (first & 0xF0) == 0xE0 ? 3
                                                 : (first & 0xF8) == 0xF0 ? 4 : 0;
        uint32_t c = length == 1 ? first : length == 2 ? first & 0x1F : length == 3 ? first & 0x0F : first & 0x07;
        bool ok = length != 0 && i + length <= s.size();
        for (size_t k = 1; ok && k < length; ++k) {
            ok = (byte(i + k) & 0xC0) == 0x80;
            c = (c << 6) | (byte(i + k) & 0x3F);
        }
        // Indexed by sequence length, this rejects overlong forms: C0 80 decodes to 0, below the
        // 0x80 that two bytes must reach. Entry 0 is a filler, since length 0 has already cleared
        // ok.
        static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && c >= kSmallest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!ok) {
            out.push_back(u'\uFFFD');
            // Stepping one byte, not the claimed length, lets a good character inside a broken
            // sequence still be found. A text cut to E2 82 yields two U+FFFD.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
    return out;
}

AppString StringToAppString(const std::string& s) { return StringToWString(s); }
std::string AppStringToString(const AppString& s) { return WStringToString(s); }
AppString WStringToAppString(const std::u16string& w) { return w; }
std::u16string AppStringToWString(const AppString& s) { return s; }
