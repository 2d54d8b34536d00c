#pragma once
// Strict number parsing: the whole text must be a number, otherwise false and a value of 0.
#include <cstdint>
#include <string>

// Decimal, or hexadecimal after "0x"/"0X"; an optional leading '-'. No '+', no blanks.
// Values that do not fit wrap around.
bool StringToInt(const std::string& s, int32_t& out);
bool WStringToInt(const std::u16string& w, int32_t& out);

// Digits with at most one '.', an optional leading '-'; no exponent, no '+'.
bool StringToDouble(const std::string& s, double& out);
bool WStringToDouble(const std::u16string& w, double& out);
