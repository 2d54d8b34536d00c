/*
 * Turns files into archive bytes held in memory and puts them on disk. CollectPakFolder reads a
 * folder tree into entries, and WritePakArchive has BuildPakArchive lay them out before the
 * platform code replaces the target file. The layout is magic, version, one directory record per
 * entry, an end byte, then the file contents in the same order. Every byte is XORed with
 * kPakScrambleByte as it is appended. Failures come back as false with an optional text.
 */
#include "files/PakWriter.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "files/PakFileTime.h"
#include "platform/FileSystem.h"
#include "platform/ReplaceFile.h"

namespace fs = std::filesystem;

namespace {

void PutByte(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value ^ kPakScrambleByte); }

// Low byte first: 0x01020304 goes out as 04 03 02 01, before the XOR in PutByte.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) PutByte(out, static_cast<uint8_t>(value >> shift));
}

// Gives back false so that callers can return its result directly; a null error drops the text.
bool SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

bool BuildPakArchive(const std::vector<PakWriterEntry>& entries, std::vector<uint8_t>* out, std::string* error) {
    // Magic, version and the end byte take 4 + 4 + 1. Each record adds 14: a zero byte, the name
    // length, 4 for the size and 8 for the time. One 5-byte name with 3 bytes of data makes 9 + 14
    // + 5 + 3 = 31.
    uint64_t total = 9;
    for (const PakWriterEntry& entry : entries) {
        if (entry.name.empty() || entry.name.size() > static_cast<size_t>(kPakMaxNameLength)) {
            return SetError(error, "entry name must be 1 to 255 bytes: " + entry.name);
        }
        total += 14 + entry.name.size() + entry.data.size();
    }
    if (total > static_cast<uint64_t>(INT32_MAX)) return SetError(error, "archive would exceed 2 GiB");

    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(total));
    Put32(bytes, kPakMagic);
    Put32(bytes, kPakVersion);
    for (const PakWriterEntry& entry : entries) {
        PutByte(bytes, 0);
        PutByte(bytes, static_cast<uint8_t>(entry.name.size()));
        for (char c : entry.name) PutByte(bytes, static_cast<uint8_t>(c));
        Put32(bytes, static_cast<uint32_t>(entry.data.size()));
        Put32(bytes, entry.time.low);
        Put32(bytes, entry.time.high);
    }
    PutByte(bytes, kPakEndOfDirectory);
    // No offsets are stored: data is located by adding up the sizes of the entries before it, so
    // this order must match the directory.
    for (const PakWriterEntry& entry : entries) {
        for (char c : entry.data) PutByte(bytes, static_cast<uint8_t>(c));
    }
    *out = std::move(bytes);
    return true;
}

bool CollectPakFolder(const std::string& folder, std::vector<PakWriterEntry>* entries, std::string* error) {
    const fs::path root = platform::ResolvePath(folder);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return SetError(error, "not a folder: " + folder);
    // Filled apart from *entries, which stays unchanged on failure.
    std::vector<PakWriterEntry> found;
    fs::recursive_directory_iterator it(root, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = fs::relative(it->path(), root, ec).generic_string();
        if (ec) break;
        std::replace(name.begin(), name.end(), '/', '\\');
        std::ifstream in(it->path(), std::ios::binary);
        if (!in) return SetError(error, "cannot read " + it->path().string());
        PakWriterEntry entry;
        entry.name = std::move(name);
        entry.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const auto written = it->last_write_time(ec);
        if (ec) break;
        entry.time = PakFileTimeFromFileClock(written);
        found.push_back(std::move(entry));
    }
    if (ec) return SetError(error, "cannot list " + folder + ": " + ec.message());
    // Directory iteration has no fixed order.
    std::sort(found.begin(), found.end(), [](const PakWriterEntry& a, const PakWriterEntry& b) { return a.name < b.name; });
    *entries = std::move(found);
    return true;
}

bool WritePakArchive(const std::string& path, const std::vector<PakWriterEntry>& entries, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!BuildPakArchive(entries, &bytes, error)) return false;
    std::string problem;
    if (!platform::ReplaceFileContents(path, bytes.data(), bytes.size(), &problem)) return SetError(error, problem);
    return true;
}
