#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away. Tests use it for files they write.
#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::string Str() const { return mPath.string(); }
    // Writes a file (creating parent folders) and returns its full path.
    std::string WriteFile(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path mPath;
};

// Folder of generated test data in the build tree (empty when not set).
std::string TestDataDir();

}  // namespace testing_support
