#pragma once
// Shared pieces of the archive tests: archives built by the project's writer and a scoped
// change of the working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/PakWriter.h"

namespace pak_test {

inline std::vector<uint8_t> BuildArchive(const std::vector<PakWriterEntry>& entries) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(BuildPakArchive(entries, &bytes, &error)) << error;
    return bytes;
}

// Unscrambles, edits and re-scrambles archive bytes, for hand-made damage.
inline void PokeByte(std::vector<uint8_t>& bytes, size_t at, uint8_t plain) {
    bytes.at(at) = plain ^ kPakScrambleByte;
}
inline void Poke32(std::vector<uint8_t>& bytes, size_t at, uint32_t plain) {
    for (int i = 0; i < 4; ++i) PokeByte(bytes, at + i, static_cast<uint8_t>(plain >> (8 * i)));
}

class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::filesystem::path& folder) : mPrevious(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingFolder() { std::filesystem::current_path(mPrevious); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    std::filesystem::path mPrevious;
};

}  // namespace pak_test
