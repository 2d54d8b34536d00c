#include "platform/FileSystem.h"

#include <algorithm>

namespace platform {

// Minimal form: separators only. The full resolver replaces this.
std::string ResolvePath(const std::string& path) {
    std::string out = path;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

}  // namespace platform
