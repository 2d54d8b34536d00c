#pragma once
// The sound files the game loads: 16-bit PCM WAV and Ogg Vorbis, one or two channels.
#include <cstdint>
#include <string>
#include <vector>

namespace sound {

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels, int rate);

// False with a message when the encoder refuses the rate or channel count.
bool EncodeOgg(const std::vector<int16_t>& samples, int channels, int rate, std::vector<uint8_t>* bytes,
               std::string* error);

// The file form a path asks for by its extension (.wav or .ogg).
bool EncodeForPath(const std::string& path, const std::vector<int16_t>& samples, int channels, int rate,
                   std::vector<uint8_t>* bytes, std::string* error);

}  // namespace sound
