#pragma once
#include <string>

namespace platform::sdl {

// Conversions at the system boundary; malformed input becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);

}  // namespace platform::sdl
