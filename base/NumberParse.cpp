/*
 * Turns narrow and UTF-16 text into numbers with one template per number type, which the wrappers
 * at the end share. Both templates clear out first, build the value in a local and store it only
 * after the last character is accepted, so a rejected text leaves 0 and not a partial value.
 * Nothing is skipped or trimmed: the first character that fits no branch ends the parse with
 * false.
 */
#include "base/NumberParse.h"

namespace {

template <typename Char>
bool ParseInt(const std::basic_string<Char>& s, int32_t& out) {
    out = 0;
    if (s.empty()) return false;
    // Unsigned so that overflow wraps instead of being undefined.
    uint32_t value = 0;
    bool hex = false;
    size_t i = 0;
    const bool negative = s[0] == Char('-');
    if (negative) i = 1;
    for (; i < s.size(); ++i) {
        const Char c = s[i];
        if (c >= Char('0') && c <= Char('9')) {
            // Serves both radices: in "0x1F" the '1' makes the value 1 here, then 'F' makes it 1 *
            // 16 + 15 = 31 below.
            value = value * (hex ? 16u : 10u) + static_cast<uint32_t>(c - Char('0'));
        } else if (i == 1 && value == 0 && (c == Char('x') || c == Char('X'))) {
            hex = true;
        } else if (hex && c >= Char('a') && c <= Char('f')) {
            value = value * 16u + static_cast<uint32_t>(c - Char('a') + 10);
        } else if (hex && c >= Char('A') && c <= Char('F')) {
            value = value * 16u + static_cast<uint32_t>(c - Char('A') + 10);
        } else {
            return false;
        }
    }
    // Negating modulo 2^32 covers the lowest value too: "-2147483648" stays 2147483648 here and
    // the cast makes it INT32_MIN.
    if (negative) value = 0u - value;
    out = static_cast<int32_t>(value);
    return true;
}

template <typename Char>
bool ParseDouble(const std::basic_string<Char>& s, double& out) {
    out = 0;
    if (s.empty()) return false;
    double value = 0;
    double scale = 0.1;
    bool afterPoint = false;
    size_t i = 0;
    const bool negative = s[0] == Char('-');
    if (negative) i = 1;
    for (; i < s.size(); ++i) {
        const Char c = s[i];
        if (c >= Char('0') && c <= Char('9')) {
            const int digit = static_cast<int>(c - Char('0'));
            if (afterPoint) {
                // "2.75" adds 7 * 0.1 and then 5 * 0.01 to 2.
                value += digit * scale;
                scale /= 10;
            } else {
                value = value * 10 + digit;
            }
        } else if (c == Char('.') && !afterPoint) {
            afterPoint = true;
        } else {
            return false;
        }
    }
    out = negative ? -value : value;
    return true;
}

}  // namespace

bool StringToInt(const std::string& s, int32_t& out) { return ParseInt(s, out); }
bool WStringToInt(const std::u16string& w, int32_t& out) { return ParseInt(w, out); }
bool StringToDouble(const std::string& s, double& out) { return ParseDouble(s, out); }
bool WStringToDouble(const std::u16string& w, double& out) { return ParseDouble(w, out); }
