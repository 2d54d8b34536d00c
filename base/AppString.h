#pragma once
#include <string>

// The framework's text type. Text files, records and demo characters are UTF-16, so every
// wide text of the program is a string of 16-bit units (wchar_t is 32 bits here).
using AppString = std::u16string;
