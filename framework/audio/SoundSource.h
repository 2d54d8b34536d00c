#pragma once
// Byte sources the sound and music readers read from. Every file goes through SoundFileSource,
// the one place that opens sound files; memory sources serve the cache check and the tests.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct PakFileHandle;

namespace audio {

class SoundSource {
public:
    virtual ~SoundSource() = default;
    // Reads up to size bytes; returns how many were read.
    virtual size_t Read(void* buffer, size_t size) = 0;
    // Absolute position; false (position unchanged) outside 0..Size().
    virtual bool Seek(int64_t position) = 0;
    virtual int64_t Tell() const = 0;
    virtual int64_t Size() const = 0;
    int64_t Left() const { return Size() - Tell(); }
};

class SoundMemorySource final : public SoundSource {
public:
    explicit SoundMemorySource(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
    SoundMemorySource(const uint8_t* data, size_t size) : mBytes(data, data + size) {}
    size_t Read(void* buffer, size_t size) override;
    bool Seek(int64_t position) override;
    int64_t Tell() const override { return mPosition; }
    int64_t Size() const override { return int64_t(mBytes.size()); }

private:
    std::vector<uint8_t> mBytes;
    int64_t mPosition = 0;
};

class SoundFileSource final : public SoundSource {
public:
    ~SoundFileSource() override;
    // Opens a file for reading through the archive layer (the mounted archive first, then
    // the disk); null when it cannot be opened.
    static std::unique_ptr<SoundFileSource> Open(const std::string& path);
    size_t Read(void* buffer, size_t size) override;
    bool Seek(int64_t position) override;
    int64_t Tell() const override;
    int64_t Size() const override { return mSize; }

private:
    explicit SoundFileSource(PakFileHandle* file, int64_t size) : mFile(file), mSize(size) {}
    PakFileHandle* mFile;
    int64_t mSize;
};

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeSoundFile(const std::string& path, std::vector<uint8_t>& bytes);

// Last write time of a file on disk as 100 ns units since 1601 (a Windows FILETIME, the form
// the cache files keep); 0 when the file cannot be found.
uint64_t GetFileWriteTime(const std::string& path);

}  // namespace audio
