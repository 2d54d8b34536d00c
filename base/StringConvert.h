#pragma once
// Conversions between narrow byte strings and 16-bit wide strings.
#include <string>

#include "base/AppString.h"

// Each byte becomes one 16-bit unit of the same unsigned value; no code page is applied.
std::u16string StringToWString(const std::string& s);
// UTF-16 to the narrow form (UTF-8); "" when the text cannot be converted (an unpaired
// surrogate).
std::string WStringToString(const std::u16string& w);

// UTF-8 (a file name as the system gives it) to UTF-16; each byte that does not begin a
// well-formed character (cut, overlong, a surrogate, past U+10FFFF) becomes U+FFFD.
std::u16string Utf8ToWString(const std::string& s);

AppString StringToAppString(const std::string& s);
std::string AppStringToString(const AppString& s);
AppString WStringToAppString(const std::u16string& w);
std::u16string AppStringToWString(const AppString& s);
