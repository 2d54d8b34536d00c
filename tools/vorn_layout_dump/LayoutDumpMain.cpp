// vorn_layout_dump DATA_DTM [FOLDER]: turns a layout file back into the layout text form, one
// file per layout (NAME.txt) and images.txt for the image table, written into FOLDER; without
// a folder everything goes to standard output.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tools/content/ContentBuilder.h"
#include "tools/content/LayoutBinary.h"
#include "tools/content/LayoutText.h"

namespace {

bool Save(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out.flush());
}

// A layout name that is safe as a file name in the output folder.
bool UsableFileName(const std::string& name) {
    return !name.empty() && name != "images" && name[0] != '.' && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DTM [FOLDER]\n", argc > 0 ? argv[0] : "vorn_layout_dump");
        return 2;
    }
    std::string bytes;
    if (!content::ReadWholeFile(argv[1], &bytes)) {
        std::fprintf(stderr, "vorn_layout_dump: cannot read %s\n", argv[1]);
        return 1;
    }
    content::LayoutSet set;
    std::string error;
    if (!content::ReadLayoutFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &set, &error)) {
        std::fprintf(stderr, "vorn_layout_dump: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (argc == 2) {
        for (const content::Layout& layout : set.layouts) std::printf("%s\n", content::FormatLayoutText(layout).c_str());
        std::printf("# images.txt\n%s", content::FormatImageTableText(set.images).c_str());
        return 0;
    }
    // One file per layout name: a second layout of the same name (which the game never
    // reaches) would overwrite the first.
    std::set<std::string> names;
    for (const content::Layout& layout : set.layouts) {
        if (!names.insert(layout.name).second) {
            std::fprintf(stderr, "vorn_layout_dump: two layouts are named \"%s\"\n", layout.name.c_str());
            return 1;
        }
    }
    const std::filesystem::path folder(argv[2]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const content::Layout& layout : set.layouts) {
        if (!UsableFileName(layout.name)) {
            std::fprintf(stderr, "vorn_layout_dump: layout name \"%s\" cannot be a file name\n", layout.name.c_str());
            return 1;
        }
        if (!Save(folder / (layout.name + ".txt"), content::FormatLayoutText(layout))) {
            std::fprintf(stderr, "vorn_layout_dump: cannot write into %s\n", argv[2]);
            return 1;
        }
    }
    if (!Save(folder / "images.txt", content::FormatImageTableText(set.images))) {
        std::fprintf(stderr, "vorn_layout_dump: cannot write into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
