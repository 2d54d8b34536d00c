#pragma once
// Which sound-effect manager and music back-end the application makes: both play through
// one process-wide mixer on the default sound device (silent when none opens).
#include <string>

namespace audio {
class MusicInterface;
class SoundManager;
}  // namespace audio

// A new effects manager caching decoded sounds under the product's cache folder; silent (no
// device opened, every load reported done) when noSound.
audio::SoundManager* CreateAppSoundManager(const std::string& productName, bool noSound = false);
// A new music back-end: silent when noSound, else the FMOD-style or the BASS-style engine.
// fatal shows a box and ends the program (a missing engine entry point).
audio::MusicInterface* CreateAppMusicInterface(bool noSound, bool useFmod, const std::string& productName,
                                               void (*fatal)(const std::string& text, const std::string& caption));
