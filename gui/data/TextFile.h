#pragma once
// The text-line reader: a whole 8-bit text file split into trimmed, non-empty lines (the
// keyframe animation files are read with it). Thread rule: any thread; each sTextFile
// belongs to its caller.
#include <string>
#include <vector>

struct sTextFile {
    std::string name;
    std::vector<std::string> lines;
    int mode = 0;    // stored for the caller
    int cursor = 0;  // read cursor of the caller
};

// Name and lines empty, cursor 0.
void ClearTextFile(sTextFile& file);

// Clears the text file, then fills its lines from the file and stores the mode value. False
// when the file cannot be read or is empty (the text file stays cleared).
bool LoadTextFile(const std::string& path, sTextFile& file, int mode);

// Appends the lines of the text: leading blanks (NUL, tab, carriage return, space), carriage
// returns, NULs and empty lines vanish; tabs inside a line stay; trailing spaces are trimmed.
void SplitTextLines(const char* text, size_t length, sTextFile& file);

// Removes the spaces at the end.
void TrimTrailingSpaces(std::string& text);

// The name part of the line: its characters before the first "(", ":" or "=". When the
// character right after the name is the separator, the line becomes the rest after it;
// otherwise the result is empty and the line stays.
std::string SplitNameValue(std::string& line, char separator);
