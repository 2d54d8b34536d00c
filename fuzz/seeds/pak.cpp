// Seed archives for fuzz_pak, written by the project's archive writer.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/PakWriter.h"
#include "platform/FileSystem.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // The first archive has no entries. The others cover an entry with {1, 2} as its third value,
    // nested folders, a repeated non-ASCII byte, a text ending in a lone carriage return, an empty
    // file, names that differ just in case, and a path with a ".." step.
    const std::vector<std::vector<PakWriterEntry>> archives = {
        {},
        {{"a.txt", "hello", {1, 2}}},
        {{"data\\x.xml", "<a>\r\n<b k=\"v\"/>\r\n</a>\r\n", {}}, {"data\\images\\p.png", std::string(40, '\x89'), {}},
         {"data\\ends.txt", "line\r", {}}, {"empty", "", {}}},
        {{"dup", "first", {}}, {"DUP", "second", {}}, {"sub\\..\\name", "x", {}}},
    };
    const std::filesystem::path folder = platform::ResolvePath(argv[1]);
    for (size_t i = 0; i < archives.size(); ++i) {
        std::vector<uint8_t> bytes;
        std::string error;
        // A refused archive ends the run with code 1; the seeds written before it stay in the
        // folder.
        if (!BuildPakArchive(archives[i], &bytes, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::ofstream out(folder / ("seed" + std::to_string(i) + ".pak"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
