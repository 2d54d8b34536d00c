/*
 * Text helpers that build new strings or compare existing ones, leaving their arguments unchanged.
 * The byte-wise case functions and FindNoCase follow the C library's current locale, whereas
 * SamePathNoCase folds A-Z itself and gives the same answer in every locale.
 */
#include "base/StringUtils.h"

#include <cctype>
#include <cwctype>
#include <string_view>

namespace {

// The C character functions are undefined for negative values other than EOF, so bytes from 0x80
// up must pass as unsigned.
int ToLowerByte(char c) { return std::tolower(static_cast<unsigned char>(c)); }

}  // namespace

std::string StringToUpper(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string StringToLower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(ToLowerByte(c));
    return out;
}

std::u16string WStringToUpper(const std::u16string& w) {
    std::u16string out = w;
    for (char16_t& c : out) {
        wint_t upper = std::towupper(static_cast<wint_t>(c));
        // A result that does not fit in 16 bits, WEOF included, leaves the unit as it was.
        if (upper <= 0xFFFF) c = static_cast<char16_t>(upper);
    }
    return out;
}

std::string Trim(const std::string& s) {
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
    return s.substr(begin, end - begin);
}

std::u16string CommaSeparate(int32_t n) {
    if (n < 0) return u"";
    std::string digits = std::to_string(n);
    std::u16string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the count of digits still to come is a multiple of three: for
        // 1234567 that is at i = 1 (six left) and i = 4 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(u',');
        out.push_back(static_cast<char16_t>(digits[i]));
    }
    return out;
}

std::u16string DecodeXmlEntities(const std::u16string& w) {
    std::u16string out;
    out.reserve(w.size());
    // Knowing the last semicolon spares a futile search to the end of the text for each '&' after
    // it.
    const size_t lastSemicolon = w.rfind(u';');
    size_t i = 0;
    while (i < w.size()) {
        size_t semicolon = std::u16string::npos;
        if (w[i] == u'&' && lastSemicolon != std::u16string::npos && lastSemicolon > i)
            semicolon = w.find(u';', i + 1);
        if (semicolon == std::u16string::npos) {
            out.push_back(w[i++]);
            continue;
        }
        std::u16string_view name(w.data() + i + 1, semicolon - i - 1);
        if (name == u"lt") out.push_back(u'<');
        else if (name == u"amp") out.push_back(u'&');
        else if (name == u"gt") out.push_back(u'>');
        else if (name == u"quot") out.push_back(u'"');
        else if (name == u"apos") out.push_back(u'\'');
        else if (name == u"nbsp") out.push_back(u' ');
        else if (name == u"cr") out.push_back(u'\n');
        else out.push_back(u'&');
        // Output is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<". Whatever stood
        // between '&' and ';' is consumed even when unknown: "a & b; c" becomes "a & c".
        i = semicolon + 1;
    }
    return out;
}

int32_t FindNoCase(const std::string& text, const std::string& pattern) {
    if (text.empty()) return -1;
    if (pattern.size() > text.size()) return -1;
    // With an empty pattern the inner loop does not run and k equals the size at once, which gives
    // the match at 0.
    for (size_t start = 0; start + pattern.size() <= text.size(); ++start) {
        size_t k = 0;
        while (k < pattern.size() && ToLowerByte(text[start + k]) == ToLowerByte(pattern[k])) ++k;
        if (k == pattern.size()) return static_cast<int32_t>(start);
    }
    return -1;
}

bool SamePathNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    const auto fold = [](char c) {
        if (c == '/') return '\\';
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}
