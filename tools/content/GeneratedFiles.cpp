// Generated files: added to the built set beside the content's own.
#include "tools/content/GeneratedFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace content {

// Adds to a set that is already filled, so it has to run after BuildContent, which clears the set.
// A missing data folder is an error here.
bool AddGeneratedFiles(const std::string& folder, BuiltSet* files, BuildCounts* counts, SourceError* error) {
    const fs::path root(folder);
    std::error_code ec;
    if (!fs::is_directory(root / "data", ec)) {
        *error = SourceError{folder, 0, "no data folder among the generated files"};
        return false;
    }
    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it(root / "data", ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) found.push_back(it->path());
    }
    // Sorted so that counting and any clash come out the same on every run.
    std::sort(found.begin(), found.end());
    for (const fs::path& file : found) {
        // Relative to the folder above data, so the key keeps its "data/" prefix and meets the
        // content's own keys.
        const std::string path = file.lexically_relative(root).generic_string();
        BuiltFile out;
        out.source = file.generic_string();
        std::string bytes;
        if (!ReadWholeFile(file.string(), &bytes)) {
            *error = SourceError{out.source, 0, "cannot be read"};
            return false;
        }
        out.bytes.assign(bytes.begin(), bytes.end());
        auto [it, added] = files->emplace(path, std::move(out));
        if (!added) {
            *error = SourceError{file.generic_string(), 0, "\"" + path + "\" is already made from " + it->second.source};
            return false;
        }
        const std::string ext = file.extension().string();
        // The conditional picks which counter to raise. The match is by exact case, so "a.WAV"
        // counts as a copy.
        ++(ext == ".wav" || ext == ".ogg" ? counts->sounds : counts->copies);
    }
    return true;
}

}  // namespace content
