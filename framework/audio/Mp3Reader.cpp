// MP3 through libmpg123, read from a SoundSource so that files come through the archive layer.
#include <mpg123.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "framework/audio/SoundReaders.h"

namespace audio {
namespace {

// A decoded sound has to fit the signed 32-bit data sizes of the sound slots.
constexpr uint64_t kMaxDecodedBytes = INT32_MAX;

mpg123_ssize_t Mp3Read(void* handle, void* buffer, size_t size) {
    return mpg123_ssize_t(static_cast<SoundSource*>(handle)->Read(buffer, size));
}

off_t Mp3Seek(void* handle, off_t offset, int whence) {
    auto* source = static_cast<SoundSource*>(handle);
    const int64_t base = whence == SEEK_CUR ? source->Tell() : whence == SEEK_END ? source->Size() : 0;
    if (!source->Seek(base + int64_t(offset))) return off_t(-1);
    return off_t(source->Tell());
}

class Mp3Decoder {
public:
    explicit Mp3Decoder(SoundSource& source) {
        static std::once_flag initialised;
        std::call_once(initialised, [] { mpg123_init(); });
        mHandle = mpg123_new(nullptr, nullptr);
        if (!mHandle) return;
        mpg123_param(mHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Only 16-bit output, at whatever rate and channel count the stream has.
        mpg123_format_none(mHandle);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(mHandle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        mOpen = mpg123_replace_reader_handle(mHandle, Mp3Read, Mp3Seek, nullptr) == MPG123_OK &&
                mpg123_open_handle(mHandle, &source) == MPG123_OK;
    }
    ~Mp3Decoder() {
        if (!mHandle) return;
        if (mOpen) mpg123_close(mHandle);
        mpg123_delete(mHandle);
    }
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    bool Decode(platform::AudioPcm& out) {
        if (!mOpen) return false;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(mHandle, &rate, &channels, &encoding) != MPG123_OK) return false;
        if ((channels != 1 && channels != 2) || encoding != MPG123_ENC_SIGNED_16) return false;
        platform::AudioPcm pcm;
        pcm.channels = channels;
        pcm.rate = int(rate);
        pcm.bits = 16;
        uint8_t block[16384];
        for (;;) {
            size_t done = 0;
            const int result = mpg123_read(mHandle, block, sizeof block, &done);
            if (pcm.bytes.size() + done > kMaxDecodedBytes) return false;
            pcm.bytes.insert(pcm.bytes.end(), block, block + done);
            if (result == MPG123_DONE) break;
            // Damage, or a change of format half way: the sound ends with what came before.
            if (result != MPG123_OK) break;
        }
        // A trailing partial frame is not played.
        pcm.bytes.resize(pcm.Frames() * size_t(pcm.BlockAlign()));
        if (!pcm.IsValid()) return false;
        out = std::move(pcm);
        return true;
    }

private:
    mpg123_handle* mHandle = nullptr;
    bool mOpen = false;
};

}  // namespace

bool ReadMp3(std::unique_ptr<SoundSource> source, platform::AudioPcm& out) {
    if (!source) return false;
    Mp3Decoder decoder(*source);
    return decoder.Decode(out);
}

}  // namespace audio
