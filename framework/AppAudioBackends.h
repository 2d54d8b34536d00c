#pragma once
// Which sound-effect manager and music back-end the application makes. Stand-in until the
// sound manager and the music back-ends land: no effects manager, and silent music.
namespace audio {
class MusicInterface;
class SoundManager;
}  // namespace audio

// A new effects manager, or null when there is none (the application then plays nothing).
audio::SoundManager* CreateAppSoundManager(bool useFmod);
// A new music back-end: silent when noSound.
audio::MusicInterface* CreateAppMusicInterface(bool noSound, bool useFmod);
