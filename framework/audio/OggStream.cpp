/*
 * Connects the Tremor decoder to a SoundSource and offers the result in two ways. OggFile owns
 * both the source and the decoder state, and four C callbacks carry the decoder's reads and seeks
 * back to that source. OpenOggStream wraps an OggFile so that samples are decoded as the caller
 * asks for them, while ReadOgg decodes the full length into one buffer. Both check Usable() first,
 * because the decoding calls need a file that opened.
 */
#include "framework/audio/OggStream.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "framework/audio/SoundReaders.h"

namespace audio {
namespace {

// Follows fread: the result counts whole items, not bytes, so 10 bytes read with a size of 4 give
// 2. A size of 0 would divide by zero.
size_t OggRead(void* buffer, size_t size, size_t count, void* data) {
    if (size == 0) return 0;
    return static_cast<SoundSource*>(data)->Read(buffer, size * count) / size;
}

// Turns an fseek-style request into an absolute position: SEEK_END with offset -10 on a 1000-byte
// source seeks to 990.
int OggSeek(void* data, ogg_int64_t offset, int whence) {
    auto* source = static_cast<SoundSource*>(data);
    int64_t base = whence == SEEK_CUR ? source->Tell() : whence == SEEK_END ? source->Size() : 0;
    return source->Seek(base + offset) ? 0 : -1;
}

// ov_clear calls this, but the source belongs to OggFile::mSource, so there is nothing to close
// here.
int OggClose(void*) { return 0; }

long OggTell(void* data) { return long(static_cast<SoundSource*>(data)->Tell()); }

// One open Vorbis file over its source.
class OggFile {
public:
    explicit OggFile(std::unique_ptr<SoundSource> source) : mSource(std::move(source)) {
        ov_callbacks callbacks{OggRead, OggSeek, OggClose, OggTell};
        mOpen = ov_open_callbacks(mSource.get(), &mFile, nullptr, 0, callbacks) >= 0;
        if (mOpen) {
            // Link -1 asks for the current logical stream. Without an info record both fields stay
            // 0 and Usable() refuses the file.
            vorbis_info* info = ov_info(&mFile, -1);
            if (info) {
                mChannels = info->channels;
                mRate = info->rate;
            }
        }
    }
    ~OggFile() {
        // Runs before mSource is destroyed, so the decoder never outlives the source it points to.
        if (mOpen) ov_clear(&mFile);
    }
    OggFile(const OggFile&) = delete;
    OggFile& operator=(const OggFile&) = delete;

    bool Usable() const {
        return mOpen && (mChannels == 1 || mChannels == 2) && mRate >= long(platform::kAudioMinFrequency) &&
               mRate <= long(platform::kAudioMaxFrequency);
    }
    int Channels() const { return mChannels; }
    int Rate() const { return int(mRate); }
    int64_t TotalFrames() { return ov_pcm_total(&mFile, -1); }
    // Bytes of 16-bit samples; 0 at the end, negative on a decoding error.
    long Decode(void* buffer, int bytes) {
        int section = 0;
        // Tremor may deliver fewer bytes than asked for, so callers loop. The logical stream index
        // it stores in section is not used.
        return ov_read(&mFile, static_cast<char*>(buffer), bytes, &section);
    }
    bool SeekFrame(uint64_t frame) { return ov_pcm_seek(&mFile, ogg_int64_t(frame)) == 0; }

private:
    std::unique_ptr<SoundSource> mSource;
    OggVorbis_File mFile{};
    bool mOpen = false;
    int mChannels = 0;
    long mRate = 0;
};

class OggStreamSource final : public platform::AudioStreamSource {
public:
    explicit OggStreamSource(std::unique_ptr<OggFile> file) : mFile(std::move(file)) {}
    int Channels() const override { return mFile->Channels(); }
    int Rate() const override { return mFile->Rate(); }
    size_t Read(int16_t* out, size_t frames) override {
        // A frame is one 16-bit sample per channel: 2 bytes in mono, 4 in stereo.
        const size_t frameBytes = size_t(mFile->Channels()) * 2;
        size_t done = 0;
        while (done < frames * frameBytes) {
            // Decode takes an int, so larger requests are split.
            size_t want = std::min(frames * frameBytes - done, size_t(INT_MAX));
            long got = mFile->Decode(reinterpret_cast<char*>(out) + done, int(want));
            // The end and a decoding error both stop here; the caller sees a short frame count.
            if (got <= 0) break;
            done += size_t(got);
        }
        return done / frameBytes;
    }
    bool Seek(uint64_t frame) override { return mFile->SeekFrame(frame); }

private:
    std::unique_ptr<OggFile> mFile;
};

}  // namespace

std::shared_ptr<platform::AudioStreamSource> OpenOggStream(std::unique_ptr<SoundSource> source) {
    if (!source) return nullptr;
    auto file = std::make_unique<OggFile>(std::move(source));
    if (!file->Usable()) return nullptr;
    return std::make_shared<OggStreamSource>(std::move(file));
}

bool ReadOgg(std::unique_ptr<SoundSource> source, platform::AudioPcm& out) {
    if (!source) return false;
    OggFile file(std::move(source));
    if (!file.Usable()) return false;
    const int64_t frames = file.TotalFrames();
    if (frames <= 0) return false;
    const uint64_t size = uint64_t(frames) * uint64_t(file.Channels()) * 2;
    if (size > UINT32_MAX) return false;
    // Filled locally and moved to out at the very end, so a failure leaves out as it was.
    platform::AudioPcm pcm;
    pcm.channels = file.Channels();
    pcm.rate = file.Rate();
    pcm.bits = 16;
    // The stated length may be hostile: grow with what really decodes.
    pcm.bytes.reserve(std::min<uint64_t>(size, 1u << 24));
    uint8_t block[8192];
    while (pcm.bytes.size() < size) {
        // Asking for no more than the remainder keeps the buffer from growing past size, which the
        // exact comparison below relies on.
        int want = int(std::min<uint64_t>(sizeof block, size - pcm.bytes.size()));
        long got = file.Decode(block, want);
        if (got <= 0) break;
        pcm.bytes.insert(pcm.bytes.end(), block, block + got);
    }
    // A file that decodes to less than its stated length is refused, not returned shortened.
    if (pcm.bytes.size() != size || !pcm.IsValid()) return false;
    out = std::move(pcm);
    return true;
}

}  // namespace audio
