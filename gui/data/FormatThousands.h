#pragma once
// Numbers as the score tables show them. Thread rule: any thread.
#include <cstdint>
#include <string>

// The decimal digits with "," before every group of three counted from the right
// (1234567 -> "1,234,567"); a negative value keeps its sign in front ("-1,000").
std::u16string FormatThousands(int32_t value);
