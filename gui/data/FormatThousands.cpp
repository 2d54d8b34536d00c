#include "gui/data/FormatThousands.h"

std::u16string FormatThousands(int32_t value) {
    // The magnitude in 64 bits, so the smallest int keeps its digits.
    uint64_t magnitude = value < 0 ? uint64_t(-int64_t(value)) : uint64_t(value);
    std::u16string reversed;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) reversed.push_back(u',');
        reversed.push_back(char16_t(u'0' + magnitude % 10));
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (value < 0) reversed.push_back(u'-');
    return std::u16string(reversed.rbegin(), reversed.rend());
}
