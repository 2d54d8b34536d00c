#pragma once
// One fade step of a song's volume, shared by the music interfaces: `song` has volume,
// volumeStep and volumeCap. Returns true when this step faded the song out to silence.
namespace audio {

template <class SongInfo>
bool StepSongFade(SongInfo& song) {
    song.volume += song.volumeStep;
    if (song.volume > song.volumeCap) {
        song.volume = song.volumeCap;
        song.volumeStep = 0;
    } else if (song.volume < 0) {
        song.volume = 0;
        song.volumeStep = 0;
        return true;
    }
    return false;
}

}  // namespace audio
