/*
 * Loads a text file whole and cuts it at line feeds: LoadTextFile clears the target and passes the
 * raw bytes to SplitTextLines, which appends each line once its end is trimmed.
 */
#include "gui/data/TextFile.h"

#include <cstdint>

#include "gui/data/GameFile.h"

void ClearTextFile(sTextFile& file) {
    file.name.clear();
    file.lines.clear();
    file.cursor = 0;
}

bool LoadTextFile(const std::string& path, sTextFile& file, int mode) {
    ClearTextFile(file);
    sFileBuffer buffer;
    buffer.path = path;
    if (!LoadFileBuffer(buffer)) return false;
    SplitTextLines(reinterpret_cast<const char*>(buffer.data.data()), buffer.data.size(), file);
    file.mode = mode;
    return true;
}

void SplitTextLines(const char* text, size_t length, sTextFile& file) {
    std::string line;
    bool lineStart = true;
    auto finish = [&] {
        // The first character kept is never a space, so trimming cannot empty a line that passes
        // this test.
        if (!line.empty()) {
            TrimTrailingSpaces(line);
            file.lines.push_back(line);
        }
        line.clear();
    };
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\n') {
            finish();
            lineStart = true;
            continue;
        }
        if (lineStart && (c == '\0' || c == '\t' || c == '\r' || c == ' ')) continue;
        if (c != '\r' && c != '\0') line.push_back(c);
        lineStart = false;
    }
    finish();
}

void TrimTrailingSpaces(std::string& text) {
    const size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
}

std::string SplitNameValue(std::string& line, char separator) {
    const size_t end = line.find_first_of("(:=");
    // The first of the three marks decides: "a(b=c" with '=' stops at '(' and stays unsplit, while
    // "a=b" gives "a" and leaves "b".
    if (end == std::string::npos || line[end] != separator) return std::string();
    std::string name = line.substr(0, end);
    line.erase(0, end + 1);
    return name;
}
