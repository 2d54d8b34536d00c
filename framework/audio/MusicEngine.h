#pragma once
// The program's own music engine. It implements the BASS entry points the music code calls
// over the program's mixer: streams of Ogg Vorbis (decoded as they play) and WAV. Tracker
// modules are not read (loading one fails). Entry points the music code never calls resolve
// to a stub that answers "not available".
#include <memory>

#include "devices/mixer/AudioMixer.h"
#include "framework/audio/MusicLibrary.h"

namespace audio {

// The engine's built-in table as a library; loading it binds the engine to mixer (a mixer
// that nobody pulls when null: music then runs silent).
std::shared_ptr<MusicLibrary> BuiltInBassLibrary(std::shared_ptr<platform::AudioMixer> mixer);

}  // namespace audio
