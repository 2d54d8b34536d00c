#pragma once
// A scene node that plays a sound: a key with command 1 (re)starts it, command 2 stops it;
// every tick gives it the blended volume and pan of the keys. The sound ends with the node's
// keys, its player's stop, or the node.
// Thread rule: main thread only.
#include <string>

#include "gui/scene/SceneObject.h"

namespace audio {
class SoundInstance;
}

class SceneSoundKey : public SceneObjectKey {
public:
    enum Command : int32_t { kNone = 0, kStart = 1, kStop = 2 };

    void Reset() override;
    bool Assign(const SceneObjectKey* other) override;
    bool Interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) override;
    // "sound_start"/"sound_cmd" (whole number), "sound_volume", "sound_pan" (reals).
    bool SetAttribute(const std::string& name, const std::string& value) override;

    int32_t command = kNone;
    float volume = 1.0f;
    float pan = 0;
};

class SceneSound : public SceneObject {
public:
    ~SceneSound() override;
    void OnPlayerEvent(SceneObjectPlayer* player, int32_t event) override;
    std::unique_ptr<SceneObjectKey> CreateKey() override;
    void ApplyKey(const SceneObjectKey& key) override;
    void Reset() override;
    // "sound": a sound resource name.
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void LoadResources() override;

    int32_t GetSoundId() const { return mSoundId; }
    audio::SoundInstance* GetHeldInstance() const { return mInstance; }

    int32_t command = SceneSoundKey::kNone;
    float volume = 1.0f;
    float pan = 0;

private:
    void ReleaseInstance();

    std::string mSoundName;
    int32_t mSoundId = -1;
    audio::SoundInstance* mInstance = nullptr;  // held: released by this node
};
