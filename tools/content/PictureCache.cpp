// The rendered-picture cache: files of bytes followed by their own check sum.
#include "tools/content/PictureCache.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace content {
namespace {

// 64-bit FNV-1a from a chosen start.
uint64_t Fnv(const void* data, size_t size, uint64_t hash) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

// Two starts give two independent runs over the same parts, which PictureKey joins into 128 bits.
// The check sum inside the files uses kStartA alone, so changing it makes the files already stored
// fail in Find.
constexpr uint64_t kStartA = 0xCBF29CE484222325ull;
constexpr uint64_t kStartB = 0x84222325CBF29CE4ull;

// Fills from the last digit backwards, so leading zeros stay: 0x1F gives fourteen zeros and then
// "1f". PictureKey needs this fixed width, since IsKey accepts exactly 32 digits.
std::string Hex(uint64_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) text[size_t(i)] = digits[value & 15];
    return text;
}

bool IsKey(const std::string& name) {
    return name.size() == 32 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

std::string PictureKey(const std::vector<std::string>& parts) {
    uint64_t a = kStartA, b = kStartB;
    for (const std::string& part : parts) {
        // The length goes in first, lowest byte first on any machine: {"ab", "c"} is hashed as
        // 2ab1c and {"a", "bc"} as 1a2bc.
        uint8_t length[8];
        for (int i = 0; i < 8; ++i) length[i] = uint8_t(uint64_t(part.size()) >> (8 * i));
        a = Fnv(part.data(), part.size(), Fnv(length, 8, a));
        b = Fnv(part.data(), part.size(), Fnv(length, 8, b));
    }
    return Hex(a) + Hex(b);
}

bool PictureCache::Find(const std::string& key, std::vector<uint8_t>* bytes) const {
    if (mFolder.empty() || !IsKey(key)) return false;
    // Opened at the end so that tellg gives the length.
    std::ifstream in(fs::path(mFolder) / key, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff length = in.tellg();
    if (length < 8) return false;
    bytes->resize(size_t(length));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes->data()), std::streamsize(length))) return false;
    const size_t size = bytes->size() - 8;
    uint64_t sum = 0;
    for (int i = 0; i < 8; ++i) sum |= uint64_t((*bytes)[size + size_t(i)]) << (8 * i);
    // By now the vector has been overwritten, so its content means something only when true is
    // returned.
    if (sum != Fnv(bytes->data(), size, kStartA)) return false;
    bytes->resize(size);
    return true;
}

void PictureCache::Store(const std::string& key, const std::vector<uint8_t>& bytes) const {
    if (mFolder.empty() || !IsKey(key)) return;
    std::error_code ec;
    fs::create_directories(mFolder, ec);
    const fs::path file = fs::path(mFolder) / key;
    // The picture gets its final name after a successful flush, so a write cut short leaves no
    // partial file under the key.
    const fs::path temporary = fs::path(mFolder) / (key + ".new");
    const uint64_t sum = Fnv(bytes.data(), bytes.size(), kStartA);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        for (int i = 0; i < 8; ++i) out.put(char(uint8_t(sum >> (8 * i))));
        if (!out.flush()) return;
    }
    fs::rename(temporary, file, ec);
}

void PictureCache::KeepOnly(const std::set<std::string>& keys) const {
    if (mFolder.empty()) return;
    std::error_code ec;
    // Gathered first, because removing entries during the walk could disturb the iterator. Whole
    // file names are compared, so a leftover ".new" file goes too.
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(mFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (keys.count(it->path().filename().string()) == 0) stale.push_back(it->path());
    }
    for (const fs::path& file : stale) fs::remove(file, ec);
}

}  // namespace content
