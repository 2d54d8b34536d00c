#pragma once
// A copy of a folder tree made of links (a built game folder without part of its data): each
// entry of `from` linked into `to`, less one path below it ("images/menu" leaves out that
// folder and links the rest of images/).
#include <filesystem>

namespace testing_support {

inline void LinkTreeWithout(const std::filesystem::path& from, const std::filesystem::path& to,
                            const std::filesystem::path& leftOut) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    const fs::path first = *leftOut.begin();
    for (const auto& entry : fs::directory_iterator(from)) {
        const fs::path name = entry.path().filename();
        if (name != first)
            fs::create_symlink(entry.path(), to / name);
        else if (leftOut.has_parent_path())
            LinkTreeWithout(entry.path(), to / name, leftOut.lexically_relative(first));
    }
}

}  // namespace testing_support
