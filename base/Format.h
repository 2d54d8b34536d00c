#pragma once
// printf-style formatting into strings. A text that would reach 1,000,000 characters is cut
// to 999,999.
#include <cstdarg>
#include <string>

std::string VFormatString(const char* format, va_list args);
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Wide formats take the same conversions as printf, with the wide meaning of the string and
// character ones: %s and %ls take a const char16_t* text, %c and %lc a char16_t; %hs takes
// a narrow const char* (each byte widened), %hc a narrow char. %n is not supported.
std::u16string VFormatWString(const char16_t* format, va_list args);
std::u16string FormatWString(const char16_t* format, ...);
