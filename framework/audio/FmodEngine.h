#pragma once
// The program's own FMOD engine: the FSOUND sample entry points over the program's mixer.
// Samples are decoded whole from WAV, Ogg Vorbis or MP3 files read through the archive layer
// (the file's first bytes tell which); channel volumes are percentages 0..100 and pans 0..255
// with 128 the middle. Streams and tracker modules are not read: opening or loading one fails,
// and the module calls answer false.
#include <memory>

#include "devices/mixer/AudioMixer.h"
#include "framework/audio/MusicLibrary.h"

namespace audio {

// The engine's built-in table as a library, entry points under their decorated names;
// loading it binds the engine to mixer (a mixer nobody pulls when null: it runs silent).
std::shared_ptr<MusicLibrary> BuiltInFmodLibrary(std::shared_ptr<platform::AudioMixer> mixer);

}  // namespace audio
