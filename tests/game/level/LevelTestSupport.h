#pragma once
// Helpers of the level tests: INI files and text tables written by code.
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "gui/tables/TextTable.h"
#include "tests/support/TempDir.h"

namespace level_test {

// A file name not used before in this run (the INI reader caches by path).
inline std::string UniqueName(const std::string& stem, const std::string& extension) {
    static std::atomic<int> counter{0};
    return stem + "-" + std::to_string(counter++) + extension;
}

// Loads a text table made of the (key, text) pairs.
inline void LoadTexts(const testing_support::TempDir& dir,
                      const std::vector<std::pair<std::string, std::u16string>>& entries) {
    std::string bytes = "\xFF\xFE";
    const auto put = [&](char16_t c) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    };
    for (const auto& [key, text] : entries) {
        for (char c : key) put(char16_t(c));
        put(u'\t');
        for (char16_t c : text) put(c);
        put(u'\n');
    }
    ASSERT_TRUE(LoadTextTable(dir.WriteFile(UniqueName("data", ".txt"), bytes)));
}

}  // namespace level_test
