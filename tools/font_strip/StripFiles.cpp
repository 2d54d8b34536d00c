#include "StripFiles.h"

#include <cstdio>

#include "platform/FileSystem.h"

namespace font_strip {

std::vector<uint8_t> EncodeTga(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;  // uncompressed true colour
    out[12] = static_cast<uint8_t>(width & 0xFF);
    out[13] = static_cast<uint8_t>(width >> 8);
    out[14] = static_cast<uint8_t>(height & 0xFF);
    out[15] = static_cast<uint8_t>(height >> 8);
    out[16] = 32;
    out[17] = 0x28;  // 8 alpha bits, first row at the top
    out.reserve(out.size() + pixels.size() * 4);
    for (uint32_t p : pixels) {
        out.push_back(static_cast<uint8_t>(p));
        out.push_back(static_cast<uint8_t>(p >> 8));
        out.push_back(static_cast<uint8_t>(p >> 16));
        out.push_back(static_cast<uint8_t>(p >> 24));
    }
    return out;
}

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
        if (c == quote) out += quote;
        if (c == u'\\') out += u'\\';
        out += c;
    }
    out += quote;
    return out;
}

bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string resolved = platform::ResolvePath(path);
    const std::string temporary = resolved + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), resolved.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace font_strip
