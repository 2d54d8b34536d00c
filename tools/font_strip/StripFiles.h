#pragma once
// The files font_strip writes: the strip image and its font descriptor.
#include <cstdint>
#include <string>
#include <vector>

namespace font_strip {

// A 32-bit uncompressed TGA, rows top to bottom, of 0xAARRGGBB pixels.
std::vector<uint8_t> EncodeTga(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);

// UTF-16LE with a byte-order mark.
std::vector<uint8_t> EncodeUtf16Le(const std::u16string& text);

// A text as the descriptor language reads it back unchanged: in single quotes, or in double
// quotes when it holds single quotes only; a backslash is escaped.
std::u16string QuoteText(const std::u16string& text);

// Writes to a temporary file beside the target, then renames it over the target.
bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace font_strip
