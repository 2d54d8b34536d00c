#pragma once
// The layout file's content as the builder sees it: named layouts, each a tree of objects, and
// the image table. The text form (LayoutText.h) and the binary form (LayoutBinary.h) both map
// onto this.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace content {

// Limits of the binary form: names end with a NUL inside 24 bytes; keys and values are at
// most 127 bytes; counts are 16-bit.
inline constexpr size_t kMaxNameLength = 23;
inline constexpr size_t kMaxPropertyLength = 127;
inline constexpr size_t kMaxCount = 65535;

using Property = std::pair<std::string, std::string>;

struct LayoutObject {
    std::string name;
    // Corners top-left, top-right, bottom-right, bottom-left as x, y pairs, in screen pixels.
    std::array<float, 8> corners{};
    uint32_t type = 1;
    std::vector<Property> properties;
    std::vector<LayoutObject> children;
};

struct Layout {
    std::string name;
    LayoutObject root;
};

// One entry of the image table: the picture named "key" is the file "path", made of
// columns × rows cells, loaded at start-up unless preload is off.
struct ImageEntry {
    std::string key;
    std::string path;
    bool preload = true;
    int32_t columns = 1;
    int32_t rows = 1;
};

struct LayoutSet {
    std::vector<Layout> layouts;  // in directory order
    std::vector<ImageEntry> images;
};

// A problem in a source file, named by file and line (line 0: the file as a whole).
struct SourceError {
    std::string file;
    int line = 0;
    std::string message;
    std::string Text() const {
        return line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
    }
};

}  // namespace content
