#pragma once
// Line and token reading shared by the readers of the content sources: lines with their
// numbers and indentation, blank-separated tokens with double-quoted ones, and the quoting
// the writers use so that a text reads back as the same bytes.
#include <optional>
#include <string>
#include <vector>

namespace content {

struct SourceLine {
    int number = 0;       // 1-based
    size_t indent = 0;    // leading spaces
    std::string text;     // the line without its indentation, line end or trailing blanks
};

// The lines that hold something other than a comment ("#" first) or blanks. False with a
// message and line number when a line is indented with a tab or holds a NUL byte.
bool ReadSourceLines(const std::string& text, std::vector<SourceLine>* lines, int* errorLine, std::string* message);

// Splits a line at blanks; a token that begins with a double quote runs to its closing quote
// and is unescaped (\" \\ \xNN). Nothing (with a message) for a quote that is not closed or a
// bad escape.
std::optional<std::vector<std::string>> SplitTokens(const std::string& text, std::string* message);

// Reads the token that starts at text[*pos] (no blank there) and moves *pos past it.
std::optional<std::string> ReadToken(const std::string& text, size_t* pos, std::string* message);

// Reads one quoted token that must fill the whole text; nothing when it does not.
std::optional<std::string> ParseQuoted(const std::string& text, std::string* message);

// A token as the splitter reads it back: bare when it is printable ASCII without blanks,
// quotes or '=', otherwise quoted.
std::string QuoteToken(const std::string& token);
// A value as the rest of a line: bare when the splitter's trimming cannot change it.
std::string QuoteValue(const std::string& value);

}  // namespace content
