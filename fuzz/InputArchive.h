#pragma once
// The files of one fuzz input served from memory: the input is split at lines "@NAME" into
// named parts, and each part is stored under its path in an archive in memory that replaces
// the previous input's. The readers open the files through the archive as they would open
// main.pak's entries: no file is written and no folder is searched for each input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "files/PakFile.h"
#include "files/PakInterface.h"
#include "files/PakWriter.h"

class InputArchive {
public:
    // paths: part name -> the path its text is served under; firstPart takes the text before
    // the first "@NAME" line.
    InputArchive(std::map<std::string, std::string> paths, std::string firstPart)
        : mPaths(std::move(paths)), mFirstPart(std::move(firstPart)) {
        // The archive interface of the process (when linked in) gives way to this one.
        if (PakInterfaceBase* process = GetPakInterface(); process != &mPak) {
            if (process != nullptr) WithdrawPakInterface(process);
            if (!PublishPakInterface(&mPak)) std::abort();
        }
    }

    // Splits the input into its parts and serves them; the parts by name.
    const std::map<std::string, std::string>& Serve(const uint8_t* data, size_t size) {
        mParts.clear();
        for (const auto& [part, path] : mPaths) mParts[part];
        const std::string input(reinterpret_cast<const char*>(data), size);
        std::string current = mFirstPart;
        size_t pos = 0;
        while (pos <= input.size()) {
            size_t end = input.find('\n', pos);
            if (end == std::string::npos) end = input.size();
            const std::string line = input.substr(pos, end - pos);
            if (line.size() >= 2 && line[0] == '@' && mPaths.contains(line.substr(1))) current = line.substr(1);
            else mParts[current] += line + "\n";
            pos = end + 1;
        }
        std::vector<PakWriterEntry> entries;
        for (const auto& [part, path] : mPaths) {
            std::string name = path;
            for (char& c : name)
                if (c == '/') c = '\\';
            entries.push_back({name, mParts[part], {}});
        }
        std::vector<uint8_t> bytes;
        std::string error;
        if (!BuildPakArchive(entries, &bytes, &error)) std::abort();
        mPak.UnmountPakArchives();
        if (!mPak.MountPakArchiveBytes("input.pak", std::move(bytes))) std::abort();
        return mParts;
    }

private:
    std::map<std::string, std::string> mPaths;
    std::string mFirstPart;
    std::map<std::string, std::string> mParts;
    PakInterface mPak;
};
