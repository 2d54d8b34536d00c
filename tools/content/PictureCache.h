#pragma once
// Rendered pictures kept between builds, one file a picture named by the hash of everything
// its bytes come from (the prepared source, the files it draws from, size, format, renderer),
// so only pictures whose sources changed are drawn again.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace content {

// 32 hex digits over the parts, each counted with its length so that no two lists run together.
std::string PictureKey(const std::vector<std::string>& parts);

class PictureCache {
public:
    // An empty folder keeps nothing.
    explicit PictureCache(std::string folder) : mFolder(std::move(folder)) {}

    // The bytes stored under the key; false when there are none or they are damaged.
    bool Find(const std::string& key, std::vector<uint8_t>* bytes) const;
    // Stores the bytes (written under another name and renamed); a failure only costs time.
    void Store(const std::string& key, const std::vector<uint8_t>& bytes) const;
    // Removes every stored picture whose key is not among those given.
    void KeepOnly(const std::set<std::string>& keys) const;

private:
    std::string mFolder;
};

}  // namespace content
