#include "framework/audio/ReplaceFile.h"

#include <atomic>
#include <filesystem>
#include <fstream>

namespace audio {

bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Two writers of the same file (two threads loading one sound) each get their own.
    static std::atomic<unsigned> counter{0};
    const std::string temporary = path + ".tmp" + std::to_string(counter++);
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            written = bool(out.flush());
        }
    }
    std::error_code ec;
    if (written) std::filesystem::rename(temporary, path, ec);
    if (!written || ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace audio
