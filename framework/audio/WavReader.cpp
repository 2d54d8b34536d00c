/*
 * Reads RIFF WAVE files, including the decoded-sound cache variant, and builds such cache files.
 * ReadWav walks the chunks in file order, gathering format and key until the "data" chunk
 * completes the sound, so whatever affects the samples must come before it. MakeSoundCacheFile
 * writes its chunks in an order that suits this: format, source name and time, key, then data.
 */
#include <cstring>

#include "framework/audio/SoundReaders.h"

namespace audio {
namespace {

// Values are assembled byte by byte in little-endian order, whatever the host's own order: bytes
// 22 56 (hex) give 0x5622, which is 22050.
bool ReadU16(SoundSource& s, uint32_t& v) {
    uint8_t b[2];
    if (s.Read(b, 2) != 2) return false;
    v = uint32_t(b[0] | (b[1] << 8));
    return true;
}

bool ReadU32(SoundSource& s, uint32_t& v) {
    uint8_t b[4];
    if (s.Read(b, 4) != 4) return false;
    v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

bool ReadTag(SoundSource& s, char tag[4]) { return s.Read(tag, 4) == 4; }

}  // namespace

bool ReadWav(SoundSource& source, platform::AudioPcm& out, const WriteTimeLookup& writeTimeOf) {
    char tag[4];
    uint32_t riffSize = 0;
    if (!ReadTag(source, tag) || std::memcmp(tag, "RIFF", 4) != 0) return false;
    // riffSize is read only to step over it; the bounds checks below use the source's real size.
    if (!ReadU32(source, riffSize) || !ReadTag(source, tag) || std::memcmp(tag, "WAVE", 4) != 0) return false;

    platform::AudioPcm pcm;
    // These values hold when "data" arrives without a "fmt " chunk before it.
    pcm.channels = 1;
    pcm.rate = 22050;
    pcm.bits = 16;
    uint8_t key = 0;
    // Leaves only by return: true after a good "data" chunk, false on a bad chunk or when the file
    // ends without one.
    for (;;) {
        uint32_t size = 0;
        if (!ReadTag(source, tag) || !ReadU32(source, size)) return false;
        const int64_t start = source.Tell();
        // Computed in 64 bits, so a chunk size near 4 GiB cannot wrap round to a small position.
        const int64_t end = start + int64_t(size);
        if (std::memcmp(tag, "fmt ", 4) == 0) {
            uint32_t formatTag, channels, rate, average, blockAlign, bits;
            if (size < 16 || end > source.Size()) return false;
            if (!ReadU16(source, formatTag) || !ReadU16(source, channels) || !ReadU32(source, rate) ||
                !ReadU32(source, average) || !ReadU16(source, blockAlign) || !ReadU16(source, bits))
                return false;
            // Format tag 1 is plain PCM; compressed WAVE data is refused.
            if (formatTag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return false;
            pcm.channels = int(channels);
            // A rate above the limit becomes 0, so that a value such as 4000000000 is never
            // converted to a negative int.
            pcm.rate = rate > uint32_t(platform::kAudioMaxFrequency) ? 0 : int(rate);
            pcm.bits = int(bits);
        } else if (std::memcmp(tag, "dep ", 4) == 0) {
            uint32_t length = 0;
            if (end > source.Size() || !ReadU16(source, length)) return false;
            if (length > 255) length = 255;
            std::string name(length, '\0');
            uint32_t low = 0, high = 0;
            if (source.Read(name.data(), length) != length || !ReadU32(source, low) || !ReadU32(source, high))
                return false;
            const uint64_t stored = (uint64_t(high) << 32) | low;
            // Without a lookup function the time cannot be checked, so a file with this chunk is
            // refused.
            if (!writeTimeOf || writeTimeOf(name) != stored) return false;
        } else if (std::memcmp(tag, "xor ", 4) == 0) {
            // The key is only stored here and is applied once the data is read.
            if (size < 1 || source.Read(&key, 1) != 1) return false;
        } else if (std::memcmp(tag, "data", 4) == 0) {
            // A size beyond the file can never be read whole: refused before allocating.
            if (int64_t(size) > source.Left()) return false;
            pcm.bytes.resize(size);
            if (source.Read(pcm.bytes.data(), size) != size) return false;
            // XOR with the same key undoes itself: 0x41 ^ 0x55 = 0x14, and 0x14 ^ 0x55 = 0x41. Key
            // 0 would change nothing, so the pass is skipped.
            if (key != 0)
                for (uint8_t& b : pcm.bytes) b ^= key;
            if (!pcm.IsValid()) return false;
            out = std::move(pcm);
            return true;
        }
        // Chunks are back to back with no pad byte; a chunk running past the end ends the file.
        if (end > source.Size() || !source.Seek(end)) return false;
    }
}

std::vector<uint8_t> MakeSoundCacheFile(const platform::AudioPcm& pcm, const std::string& sourceName,
                                        uint64_t sourceWriteTime, uint8_t key) {
    std::vector<uint8_t> f;
    auto tag = [&](const char* t) { f.insert(f.end(), t, t + 4); };
    auto u16 = [&](uint32_t v) {
        f.push_back(uint8_t(v));
        f.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const uint32_t n = uint32_t(sourceName.size()) & 0xFFFF;
    const uint32_t blockAlign = uint32_t(pcm.BlockAlign());
    tag("RIFF");
    u32(0);  // filled below
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(uint32_t(pcm.channels));
    u32(uint32_t(pcm.rate));
    // Average bytes per second: 22050 Hz in mono 16-bit has a block of 2 bytes, giving 44100.
    u32(uint32_t(pcm.rate) * blockAlign);
    u16(blockAlign);
    u16(uint32_t(pcm.bits));
    tag("dep ");
    // The 10 extra bytes are the 2-byte name length and the 8-byte write time; a 5-character name
    // gives 15.
    u32(n + 10);
    u16(n);
    f.insert(f.end(), sourceName.begin(), sourceName.begin() + n);
    u32(uint32_t(sourceWriteTime));
    u32(uint32_t(sourceWriteTime >> 32));
    tag("xor ");
    u32(1);
    f.push_back(key);
    tag("data");
    u32(uint32_t(pcm.bytes.size()));
    const size_t dataStart = f.size();
    f.insert(f.end(), pcm.bytes.begin(), pcm.bytes.end());
    // Only the samples are scrambled; the chunk headers stay readable, so ReadWav can find the key
    // first.
    for (size_t i = dataStart; i < f.size(); ++i) f[i] ^= key;
    // The RIFF size leaves out the tag and the size field itself. A 5-character name and 100 data
    // bytes make 176 bytes in all, so 168 is stored over the placeholder at offsets 4 to 7.
    const uint32_t riff = uint32_t(f.size() - 8);
    for (int i = 0; i < 4; ++i) f[4 + i] = uint8_t(riff >> (8 * i));
    return f;
}

}  // namespace audio
