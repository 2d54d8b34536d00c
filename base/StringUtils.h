#pragma once
// Case conversion, trimming, thousands separators, XML entities and case-blind search.
#include <cstdint>
#include <string>

// Every byte through toupper / tolower of the C library.
std::string StringToUpper(const std::string& s);
std::string StringToLower(const std::string& s);
// Every 16-bit unit through towupper.
std::u16string WStringToUpper(const std::u16string& w);

// Without leading and trailing bytes for which isspace is true.
std::string Trim(const std::string& s);

// 1234567 -> "1,234,567"; 0 -> "0"; a negative number gives "".
std::u16string CommaSeparate(int32_t n);

// Replaces "&name;" by its character: lt, amp, gt, quot, apos, nbsp (a blank), cr (a line
// feed). An unknown name leaves a single '&'; an '&' with no ';' after it stays as written.
std::u16string DecodeXmlEntities(const std::u16string& w);

// Whether two data paths name one file: equal when letter case (A-Z) and the kind of slash
// ('/' or '\\') are ignored, as the file lookup ignores them.
bool SamePathNoCase(const std::string& a, const std::string& b);

// Index of the first match of pattern in text, both lowered with tolower, or -1.
// An empty text gives -1; an empty pattern in a non-empty text gives 0.
int32_t FindNoCase(const std::string& text, const std::string& pattern);
