#pragma once
// Readers of sound-effect files into decoded PCM. Each survives hostile input: sizes are
// checked against the bytes left, formats are limited to 1 or 2 channels of 8 or 16 bits at
// 100..100000 Hz, and a failed read leaves out untouched.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/mixer/AudioMixer.h"
#include "framework/audio/SoundSource.h"

namespace audio {

// Answers the last write time of a cache file's source (0 when it cannot be found).
using WriteTimeLookup = std::function<uint64_t(const std::string& name)>;

// A RIFF WAVE file of PCM, or a decoded-sound cache file: a cache file whose "dep " time
// differs from writeTimeOf(source name) is stale and refused; its data is unscrambled with
// the key byte of its "xor " chunk.
bool ReadWav(SoundSource& source, platform::AudioPcm& out, const WriteTimeLookup& writeTimeOf);

// A Sun/NeXT AU file: 8-bit mu-law (decoded to 16 bits) or 8-bit linear.
bool ReadAu(SoundSource& source, platform::AudioPcm& out);

// Mu-law byte to a 16-bit sample.
int16_t MuLawToSample(uint8_t value);

// An Ogg Vorbis file, decoded whole.
bool ReadOgg(std::unique_ptr<SoundSource> source, platform::AudioPcm& out);

// An MPEG audio file (MP3), decoded whole to 16 bits.
bool ReadMp3(std::unique_ptr<SoundSource> source, platform::AudioPcm& out);

// The decoded-sound cache file of pcm, its data scrambled with key.
std::vector<uint8_t> MakeSoundCacheFile(const platform::AudioPcm& pcm, const std::string& sourceName,
                                        uint64_t sourceWriteTime, uint8_t key);

}  // namespace audio
