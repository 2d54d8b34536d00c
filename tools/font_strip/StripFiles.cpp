/*
 * Turns text and bytes into what font_strip puts on disk: UTF-16LE encoding, quoting for the
 * descriptor language, and saving through the platform's file replacement.
 */
#include "StripFiles.h"

#include <cstdio>

#include "platform/FileSystem.h"
#include "platform/ReplaceFile.h"

namespace font_strip {

std::vector<uint8_t> EncodeUtf16Le(const std::u16string& text) {
    std::vector<uint8_t> out = {0xFF, 0xFE};
    for (char16_t c : text) {
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

std::u16string QuoteText(const std::u16string& text) {
    // Enclosed in the kind of quote the text does not hold, so nothing needs doubling.
    const char16_t quote = text.find(u'\'') != std::u16string::npos && text.find(u'"') == std::u16string::npos ? u'"' : u'\'';
    std::u16string out(1, quote);
    for (char16_t c : text) {
        // Comes into play when the text holds both kinds of quote: single quotes then enclose it
        // and inner ones are doubled, so a'b"c becomes 'a''b"c'.
        if (c == quote) out += quote;
        if (c == u'\\') out += u'\\';
        out += c;
    }
    out += quote;
    return out;
}

bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return platform::ReplaceFileContents(path, bytes.data(), bytes.size());
}

}  // namespace font_strip
