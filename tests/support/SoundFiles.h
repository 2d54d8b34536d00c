/*
 * Each builder returns the bytes of a sound file in a std::string, which can hold zero bytes;
 * Bytes turns that into a vector. WAV numbers are written low byte first and AU numbers high byte
 * first. Samples16 makes sample data in the WAV order, to be passed to Wav.
 */
#pragma once
// Builders of small sound files for the audio tests.
#include <cstdint>
#include <string>
#include <vector>

namespace sound_files {

inline void Put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
inline void PutBig32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s += char((v >> (8 * i)) & 0xFF);
}

struct WavLayout {
    uint32_t formatTag = 1;
    uint32_t channels = 1;
    uint32_t rate = 22050;
    uint32_t bits = 16;
    uint32_t fmtSize = 16;
    std::string extraChunk;  // inserted before "data"
    // A negative value means the real data size; the 64-bit type leaves every 32-bit size free to
    // be forced, 0 included.
    int64_t dataSizeOverride = -1;
};

inline std::string Wav(const std::string& data, const WavLayout& layout = {}) {
    std::string s = "RIFF";
    Put32(s, 0);
    s += "WAVE";
    s += "fmt ";
    Put32(s, layout.fmtSize);
    Put16(s, layout.formatTag);
    Put16(s, layout.channels);
    Put32(s, layout.rate);
    // Bytes per second, then bytes per sample frame: the defaults give 22050 * 1 * 16 / 8 = 44100
    // and 2.
    Put32(s, layout.rate * layout.channels * layout.bits / 8);
    Put16(s, layout.channels * layout.bits / 8);
    Put16(s, layout.bits);
    // A larger fmtSize is filled up with zeros; a smaller one changes only the stated size, as the
    // 16 bytes above are written regardless.
    for (uint32_t i = 16; i < layout.fmtSize; ++i) s += char(0);
    s += layout.extraChunk;
    s += "data";
    Put32(s, layout.dataSizeOverride >= 0 ? uint32_t(layout.dataSizeOverride) : uint32_t(data.size()));
    s += data;
    return s;
}

inline std::string Samples16(const std::vector<int16_t>& samples) {
    std::string s;
    for (int16_t v : samples) Put16(s, uint16_t(v));
    return s;
}

inline std::string Au(const std::string& data, uint32_t encoding, uint32_t rate = 8000, uint32_t channels = 1,
                      int64_t sizeOverride = -1) {
    std::string s = ".snd";
    // The data starts at byte 28, after six 4-byte fields and the 4-byte annotation.
    PutBig32(s, 28);
    PutBig32(s, sizeOverride >= 0 ? uint32_t(sizeOverride) : uint32_t(data.size()));
    PutBig32(s, encoding);
    PutBig32(s, rate);
    PutBig32(s, channels);
    s += std::string(4, '\0');  // annotation
    return s + data;
}

// Silent MPEG-1 layer III frames (32 kbit/s, 44100 Hz, no CRC): a header and 100 zero bytes
// of side information and main data, which decode to zeros.
inline std::string SilentMp3(int frames, bool stereo = false) {
    std::string s;
    for (int i = 0; i < frames; ++i) {
        // 144 * 32000 / 44100 rounds down to 104 bytes, the length of an unpadded frame.
        std::string frame(104, '\0');
        frame[0] = char(0xFF);
        frame[1] = char(0xFB);
        frame[2] = char(0x10);
        frame[3] = char(stereo ? 0x00 : 0xC0);
        s += frame;
    }
    return s;
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace sound_files
