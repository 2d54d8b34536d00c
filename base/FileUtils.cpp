#include "base/FileUtils.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/FileSystem.h"

namespace fs = std::filesystem;

namespace {

// Removes the entries of a real folder (not a link), then the folder.
bool DeleteTree(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return false;
    std::vector<fs::directory_entry> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        entries.push_back(*it);
    }
    bool ok = !ec;
    for (const fs::directory_entry& entry : entries) {
        std::error_code typeEc;
        const bool isFolder = !entry.is_symlink(typeEc) && entry.is_directory(typeEc);
        if (isFolder) {
            ok = DeleteTree(entry.path()) && ok;
        } else {
            std::error_code removeEc;
            ok = fs::remove(entry.path(), removeEc) && ok;
        }
    }
    std::error_code removeEc;
    ok = fs::remove(folder, removeEc) && ok;
    return ok;
}

}  // namespace

void MakeDirectoryPath(const std::string& path) {
    if (!path.empty()) platform::MakeFolderPath(path);
}

bool DeleteDirectoryTree(const std::string& path) {
    if (path.size() <= 1) return false;
    std::string resolved = platform::ResolvePath(path);
    // A trailing '/' would make the checks below look through a link.
    while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
    const fs::path folder(resolved);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (ec) return false;
    // A link in place of the folder is taken away itself; its target stays untouched.
    if (fs::is_symlink(status)) return fs::remove(folder, ec);
    if (!fs::is_directory(status)) return false;
    return DeleteTree(folder);
}

int64_t GetFileModifiedTime(const std::string& path) {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(platform::ResolvePath(path), ec);
    if (ec) return 0;
    const auto sinceEpoch = std::chrono::file_clock::to_sys(written).time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
}
