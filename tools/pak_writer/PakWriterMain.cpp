// pak_writer FOLDER OUTPUT: writes every file under FOLDER into the archive OUTPUT, each
// named by its path relative to FOLDER with '\' separators (for example data\images\a.png).
#include <cstdio>
#include <string>
#include <vector>

#include "files/PakWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER OUTPUT.pak\n", argc > 0 ? argv[0] : "pak_writer");
        return 2;
    }
    std::vector<PakWriterEntry> entries;
    std::string error;
    if (!CollectPakFolder(argv[1], &entries, &error) || !WritePakArchive(argv[2], entries, &error)) {
        std::fprintf(stderr, "pak_writer: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu entries written to %s\n", entries.size(), argv[2]);
    return 0;
}
