/*
 * Keeps the state that sound calls leave behind in public fields, without any audio. Time plays no
 * part: a sound counts as playing from Play until Stop or Release, even when it does not loop.
 */
#pragma once
// A sound instance that only records what is asked of it.
#include <cstdint>

#include "framework/audio/SoundManager.h"

class FakeSoundInstance : public audio::SoundInstance {
public:
    explicit FakeSoundInstance(int32_t id) : soundId(id) {}

    void Release() override {
        // Only marks the object, which stays readable for the test afterwards.
        released = true;
        playing = false;
    }
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void AdjustPitch(double) override {}
    void SetVolume(double value) override { volume = value; }
    void SetPan(int value) override { pan = value; }
    bool Play(bool loop, bool release) override {
        // Counts repeated calls, while the flags below keep only the last call's arguments.
        ++plays;
        playing = true;
        looping = loop;
        autoRelease = release;
        return true;
    }
    void Stop() override { playing = false; }
    bool IsPlaying() override { return playing; }
    bool IsReleased() override { return released; }
    double GetVolume() override { return volume; }

    int32_t soundId;
    double volume = 1.0;
    int pan = 0;
    int plays = 0;
    bool playing = false;
    bool looping = false;
    bool autoRelease = false;
    bool released = false;
};
