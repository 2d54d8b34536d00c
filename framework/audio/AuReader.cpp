/*
 * Reads a ".snd" sound with one or two channels into PCM. ReadAu checks the big-endian header,
 * seeks to the sound data and loads it whole, then expands mu-law bytes to 16-bit samples through
 * MuLawToSample or turns signed 8-bit samples into unsigned ones. The caller's clip is replaced
 * only when everything succeeded.
 */
#include <cstring>

#include "framework/audio/SoundReaders.h"

namespace audio {
namespace {

bool ReadBigU32(SoundSource& s, uint32_t& v) {
    uint8_t b[4];
    if (s.Read(b, 4) != 4) return false;
    v = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    return true;
}

}  // namespace

// The top bit gives the sign, and the other seven choose one of eight straight segments whose
// steps double from 2 to 256. 0xFF gives 0, 0x80 gives 31616 and 0x00 gives -31616, so the result
// fits 16 bits.
int16_t MuLawToSample(uint8_t v) {
    const int s = v >= 128 ? 1 : -1;
    const int w = v | 0x80;
    int a;
    if (w >= 240) a = 510 - 2 * w;
    else if (w >= 224) a = 988 - 4 * w;
    else if (w >= 208) a = 1880 - 8 * w;
    else if (w >= 192) a = 3536 - 16 * w;
    else if (w >= 176) a = 6592 - 32 * w;
    else if (w >= 160) a = 12192 - 64 * w;
    else if (w >= 144) a = 22368 - 128 * w;
    else a = 40672 - 256 * w;
    return int16_t(s * a * 4);
}

bool ReadAu(SoundSource& source, platform::AudioPcm& out) {
    char magic[4];
    uint32_t offset, size, encoding, rate, channels;
    if (source.Read(magic, 4) != 4 || std::memcmp(magic, ".snd", 4) != 0) return false;
    if (!ReadBigU32(source, offset) || !ReadBigU32(source, size) || !ReadBigU32(source, encoding) ||
        !ReadBigU32(source, rate) || !ReadBigU32(source, channels))
        return false;
    if ((encoding != 1 && encoding != 2) || (channels != 1 && channels != 2)) return false;
    // The header states where the data starts, so anything between the two is skipped.
    if (!source.Seek(int64_t(offset))) return false;
    // A size beyond the file can never be read whole: refused before allocating.
    if (int64_t(size) > source.Left()) return false;
    std::vector<uint8_t> data(size);
    if (source.Read(data.data(), size) != size) return false;

    platform::AudioPcm pcm;
    pcm.channels = int(channels);
    pcm.rate = rate > platform::kAudioMaxFrequency ? 0 : int(rate);
    if (encoding == 1) {
        pcm.bits = 16;
        pcm.bytes.resize(size_t(size) * 2);
        for (size_t i = 0; i < data.size(); ++i) {
            // Made unsigned before being split into bytes, low byte first.
            uint16_t s = uint16_t(MuLawToSample(data[i]));
            pcm.bytes[i * 2] = uint8_t(s & 0xFF);
            pcm.bytes[i * 2 + 1] = uint8_t(s >> 8);
        }
    } else {
        // AU linear bytes are signed; PCM 8-bit is unsigned.
        pcm.bits = 8;
        // Flipping the top bit adds 128 modulo 256: -128 becomes 0 and 0 becomes 128.
        for (uint8_t& b : data) b ^= 0x80;
        pcm.bytes = std::move(data);
    }
    if (!pcm.IsValid()) return false;
    out = std::move(pcm);
    return true;
}

}  // namespace audio
