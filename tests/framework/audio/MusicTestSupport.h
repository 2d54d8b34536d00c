#pragma once
// What the tests of both music back-ends share: the built-in libraries with names hidden or
// replaced, a fatal-error hook that records its texts, the songs they play, pulling from the
// mixer, and fading from two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "devices/mixer/AudioMixer.h"
#include "framework/audio/MusicLibrary.h"

namespace music_test {

class EditedLibrary : public audio::MusicLibrary {
public:
    EditedLibrary(std::shared_ptr<audio::MusicLibrary> inner, std::set<std::string> hidden,
                  std::map<std::string, audio::MusicEntryPoint> replaced = {}, bool loads = true)
        : mInner(std::move(inner)), mHidden(std::move(hidden)), mReplaced(std::move(replaced)), mLoads(loads) {}
    bool Load() override {
        ++loads;
        return mLoads && mInner->Load();
    }
    audio::MusicEntryPoint Find(const std::string& name) override {
        if (mHidden.count(name)) return nullptr;
        if (auto it = mReplaced.find(name); it != mReplaced.end()) return it->second;
        return mInner->Find(name);
    }
    int loads = 0;

private:
    std::shared_ptr<audio::MusicLibrary> mInner;
    std::set<std::string> mHidden;
    std::map<std::string, audio::MusicEntryPoint> mReplaced;
    bool mLoads;
};

template <typename F>
audio::MusicEntryPoint Entry(F f) {
    return reinterpret_cast<audio::MusicEntryPoint>(f);
}

struct Fatal {
    std::vector<std::string> texts;
    audio::MusicFatalError Hook() {
        return [this](const std::string& text, const std::string& caption) {
            EXPECT_EQ(caption, "Error");
            texts.push_back(text);
        };
    }
};

// Mono 44100 Hz songs: a ramp (sample n is n) and a constant level.
inline std::vector<int16_t> RampSamples() {
    std::vector<int16_t> ramp;
    for (int i = 0; i < 20000; ++i) ramp.push_back(int16_t(i));
    return ramp;
}
inline std::vector<int16_t> LevelSamples() { return std::vector<int16_t>(20000, 10000); }

// Frames of interleaved stereo from the mixer.
inline std::vector<int16_t> Pull(platform::AudioMixer& mixer, size_t frames) {
    std::vector<int16_t> out(frames * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

// Songs 1 and 2 are faded in and out from a second thread while a third pulls from the mixer
// and this one runs the updates; setVolume(music) sets song 1's volume the back-end's way.
template <class Music, class SetVolume>
void FadeFromTwoThreads(Music& music, platform::AudioMixer& mixer, SetVolume setVolume) {
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < 300; ++i) {
            music.FadeIn(1 + i % 2, -1, 0.01, false);
            music.FadeOut(2 - i % 2, true, 0.02);
            setVolume(music);
        }
        done = true;
    });
    std::thread puller([&] {
        while (!done) Pull(mixer, 64);
    });
    while (!done) music.Update();
    loader.join();
    puller.join();
}

}  // namespace music_test
