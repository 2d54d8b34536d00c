// Lines and tokens of the content sources.
#include "tools/content/SourceLines.h"

namespace content {
namespace {

// Characters a token may hold without quotes. A backslash is allowed because escapes are read only
// inside quotes.
bool IsBareChar(unsigned char c) { return c > 0x20 && c < 0x7F && c != '"' && c != '='; }

// The value 0 to 15 of a hex digit in either case, or -1, which callers test before using it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted token starting at text[pos] == '"'; pos ends after the closing quote.
std::optional<std::string> ReadQuoted(const std::string& text, size_t* pos, std::string* message) {
    std::string out;
    size_t i = *pos + 1;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            *pos = i + 1;
            return out;
        }
        if (c != '\\') {
            out.push_back(c);
            ++i;
            continue;
        }
        // A lone backslash at the end of the text leaves the loop and is reported as an unclosed
        // quote.
        if (i + 1 >= text.size()) break;
        const char e = text[i + 1];
        if (e == '"' || e == '\\') {
            out.push_back(e);
            i += 2;
        } else if (e == 'x' && i + 3 < text.size() && HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
            out.push_back(static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3])));
            i += 4;
        } else {
            *message = "bad escape in a quoted text (use \\\" \\\\ or \\xNN)";
            return std::nullopt;
        }
    }
    *message = "a quoted text is not closed";
    return std::nullopt;
}

}  // namespace

bool ReadSourceLines(const std::string& text, std::vector<SourceLine>* lines, int* errorLine, std::string* message) {
    lines->clear();
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        // Counts skipped lines too, so that messages name the line as an editor shows it.
        ++number;
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Steps over the line break; a final line without one ends the loop, and a trailing break
        // adds no empty line.
        start = end + 1;
        // Tested before comments are dropped, so a NUL byte inside a comment fails as well.
        if (line.find('\0') != std::string::npos) {
            *errorLine = number;
            *message = "the line holds a NUL byte";
            return false;
        }
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        size_t indent = 0;
        while (indent < line.size() && line[indent] == ' ') ++indent;
        // The trimming above has already emptied lines of blanks only, so a tab counts here only
        // when something follows it, even a comment.
        if (indent < line.size() && line[indent] == '\t') {
            *errorLine = number;
            *message = "indent with spaces, not tabs";
            return false;
        }
        // "#" starts a comment only as the first character of the line; later ones stay in the
        // text, as the note C#5 needs.
        if (indent == line.size() || line[indent] == '#') continue;
        lines->push_back(SourceLine{number, indent, line.substr(indent)});
    }
    return true;
}

std::optional<std::vector<std::string>> SplitTokens(const std::string& text, std::string* message) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        // A quote opens a quoted token only at its start; inside a bare token it is an ordinary
        // character. "" yields an empty token.
        if (text[i] == '"') {
            std::optional<std::string> token = ReadQuoted(text, &i, message);
            if (!token) return std::nullopt;
            // Refuses "a"b, which would otherwise split into two tokens with no blank between
            // them.
            if (i < text.size() && text[i] != ' ' && text[i] != '\t') {
                *message = "a quoted text must be followed by a blank";
                return std::nullopt;
            }
            tokens.push_back(std::move(*token));
            continue;
        }
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

std::optional<std::string> ReadToken(const std::string& text, size_t* pos, std::string* message) {
    // Unlike the splitter, this does not check what follows the closing quote; the caller sees it
    // at the new position. At the end of the text the result is an empty token, and the position
    // must not lie beyond that end.
    if (*pos < text.size() && text[*pos] == '"') return ReadQuoted(text, pos, message);
    const size_t start = *pos;
    while (*pos < text.size() && text[*pos] != ' ' && text[*pos] != '\t') ++*pos;
    return text.substr(start, *pos - start);
}

std::optional<std::string> ParseQuoted(const std::string& text, std::string* message) {
    size_t pos = 0;
    if (text.empty() || text[0] != '"') {
        *message = "expected a quoted text";
        return std::nullopt;
    }
    std::optional<std::string> token = ReadQuoted(text, &pos, message);
    // The position is just past the closing quote, so anything but the text's end means extra
    // characters.
    if (token && pos != text.size()) {
        *message = "text after the closing quote";
        return std::nullopt;
    }
    return token;
}

namespace {

// The inverse of the quoted reader: quotes and backslashes get a backslash, and bytes outside
// printable ASCII become two hex digits, so a line feed is written as \x0a and cannot break the
// line.
std::string Quote(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else {
            out.push_back(ch);
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace

std::string QuoteToken(const std::string& token) {
    // An empty token must be quoted, or the splitter would not see it at all.
    bool bare = !token.empty();
    for (const char c : token) bare = bare && IsBareChar(static_cast<unsigned char>(c));
    return bare ? token : Quote(token);
}

std::string QuoteValue(const std::string& value) {
    // Blanks inside are harmless, but at either end they would be trimmed, and a leading quote
    // would be read as quoting. The empty test comes first because front and back need a
    // character.
    bool bare = value.empty() || (value.front() != ' ' && value.back() != ' ' && value.front() != '"');
    for (const char ch : value) {
        const unsigned char c = static_cast<unsigned char>(ch);
        bare = bare && c >= 0x20 && c < 0x7F;
    }
    return bare ? value : Quote(value);
}

}  // namespace content
