#pragma once
// Ogg Vorbis through Tremor, read from a SoundSource: as a stream decoded while it plays
// (music) or decoded whole (ReadOgg in SoundReaders.h).
#include <memory>

#include "devices/mixer/AudioMixer.h"
#include "framework/audio/SoundSource.h"

namespace audio {

// Null when the source is not Ogg Vorbis of 1 or 2 channels at 100..100000 Hz.
std::shared_ptr<platform::AudioStreamSource> OpenOggStream(std::unique_ptr<SoundSource> source);

}  // namespace audio
