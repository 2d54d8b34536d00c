#pragma once
// Writes small standard MIDI files for the MIDI reader's tests and fuzz seeds: tracks of
// (delta ticks, raw event bytes), with the header and chunk sizes filled in.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace midi_test {

using Track = std::vector<std::pair<uint32_t, std::string>>;

inline std::string Quantity(uint32_t v) {
    std::string out(1, char(v & 0x7F));
    while (v >>= 7) out.insert(out.begin(), char(0x80 | (v & 0x7F)));
    return out;
}

inline std::string Big(uint32_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += char((v >> (8 * i)) & 0xFF);
    return out;
}

inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += char(v);
    return out;
}

inline std::string Tempo(uint32_t microsPerQuarter) { return Bytes({0xFF, 0x51, 3}) + Big(microsPerQuarter, 3); }
inline std::string Metre(int numerator, int denominatorPower) {
    return Bytes({0xFF, 0x58, 4, numerator, denominatorPower, 24, 8});
}
inline std::string EndOfTrack() { return Bytes({0xFF, 0x2F, 0}); }

inline std::string File(const std::vector<Track>& tracks, uint32_t division = 480, uint32_t format = 1) {
    std::string out = "MThd" + Big(6, 4) + Big(format, 2) + Big(uint32_t(tracks.size()), 2) + Big(division, 2);
    for (const Track& track : tracks) {
        std::string body;
        for (const auto& [delta, event] : track) body += Quantity(delta) + event;
        out += "MTrk" + Big(uint32_t(body.size()), 4) + body;
    }
    return out;
}

}  // namespace midi_test
