/*
 * Creates a randomly named folder, writes test files beneath it and deletes the whole tree with
 * the object, so paths from WriteFile are good only while the TempDir lives.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    // create_directory returns false for a folder that already exists, so another name is tried
    // and an existing folder is not taken over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("vorn-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            mPath = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // With an error_code, remove_all reports failure without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(mPath, ec);
}

std::string TempDir::WriteFile(const std::string& relative, const std::string& bytes) const {
    auto full = mPath / relative;
    std::filesystem::create_directories(full.parent_path());
    // Binary mode keeps line ends byte for byte on Windows.
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

std::string TestDataDir() {
    const char* dir = std::getenv("VORN_TEST_DATA");
    return dir ? dir : "";
}

}  // namespace testing_support
