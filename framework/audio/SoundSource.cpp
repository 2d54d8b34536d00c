/*
 * Implements the byte sources over memory and over the archive layer, plus two helpers for whole
 * files and write times. Both sources accept only positions from 0 to their size. The file source
 * measures that size once, on opening, and closes its handle when destroyed.
 */
#include "framework/audio/SoundSource.h"

#include <chrono>
#include <cstring>
#include <filesystem>

#include "files/PakFile.h"
#include "platform/FileSystem.h"

namespace audio {

size_t SoundMemorySource::Read(void* buffer, size_t size) {
    // Read and Seek keep mPosition within the buffer, so this subtraction cannot wrap; at the end
    // it gives 0.
    size_t n = std::min(size, mBytes.size() - size_t(mPosition));
    if (n > 0) std::memcpy(buffer, mBytes.data() + mPosition, n);
    mPosition += int64_t(n);
    return n;
}

bool SoundMemorySource::Seek(int64_t position) {
    if (position < 0 || position > Size()) return false;
    mPosition = position;
    return true;
}

SoundFileSource::~SoundFileSource() { PakFileClose(mFile); }

std::unique_ptr<SoundFileSource> SoundFileSource::Open(const std::string& path) {
    PakFileHandle* file = PakFileOpen(path, "rb");
    if (!file) return nullptr;
    int64_t size = -1;
    // The size is found by seeking to the end; the second seek rewinds, so reading starts at byte
    // 0.
    if (PakFileSeek(file, 0, SEEK_END) == 0) size = PakFileTell(file);
    if (size < 0 || PakFileSeek(file, 0, SEEK_SET) != 0) {
        PakFileClose(file);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<SoundFileSource>(new SoundFileSource(file, size));
}

size_t SoundFileSource::Read(void* buffer, size_t size) { return PakFileRead(buffer, 1, size, mFile); }

bool SoundFileSource::Seek(int64_t position) {
    if (position < 0 || position > mSize) return false;
    return PakFileSeek(mFile, int32_t(position), SEEK_SET) == 0;
}

int64_t SoundFileSource::Tell() const { return PakFileTell(mFile); }

bool ReadWholeSoundFile(const std::string& path, std::vector<uint8_t>& bytes) {
    auto file = SoundFileSource::Open(path);
    if (!file) return false;
    bytes.resize(size_t(file->Size()));
    // On a short read the vector keeps its full size, so its contents count only when this returns
    // true.
    return file->Read(bytes.data(), bytes.size()) == bytes.size();
}

uint64_t GetFileWriteTime(const std::string& path) {
    std::error_code ec;
    auto time = std::filesystem::last_write_time(platform::ResolvePath(path), ec);
    if (ec) return 0;
    // The file clock's epoch depends on the platform, so the time goes through the system clock,
    // which counts from 1970.
    auto since = std::chrono::file_clock::to_sys(time).time_since_epoch();
    auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    // 1601-01-01 to 1970-01-01 in 100 ns units.
    return uint64_t(ticks + 116444736000000000LL);
}

}  // namespace audio
