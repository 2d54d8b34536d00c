#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool MakeFolderPath(const std::string& path) {
    // One resolution of the whole path, then one step down per part from an open folder:
    // no part is looked up again from the root.
    const std::string resolved = ResolvePath(path);
    if (resolved.empty()) return false;
    int folder = open(resolved[0] == '/' ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    size_t start = 0;
    while (start < resolved.size()) {
        size_t end = resolved.find('/', start);
        if (end == std::string::npos) end = resolved.size();
        if (end > start) {
            const std::string part = resolved.substr(start, end - start);
            if (mkdirat(folder, part.c_str(), 0777) != 0 && errno != EEXIST) {
                close(folder);
                return false;
            }
            const int next = openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(folder);
            if (next < 0) return false;
            folder = next;
        }
        start = end + 1;
    }
    close(folder);
    return true;
}

}  // namespace platform
