#include "framework/AppAudioBackends.h"

#include "framework/audio/MusicInterface.h"

audio::SoundManager* CreateAppSoundManager(bool) { return nullptr; }

audio::MusicInterface* CreateAppMusicInterface(bool, bool) { return new audio::MusicInterface(); }
