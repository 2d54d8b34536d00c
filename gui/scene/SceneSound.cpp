/*
 * Plays a sound in step with a scene node's keys. The player applies a key, which sets command,
 * volume and pan on the node, and then reports kKeyReached, at which OnPlayerEvent carries out the
 * command. Ticks between keys pass the blended volume and pan on to the running instance. The node
 * holds at most one instance and gives it up on a stop command, a stopped player, a reset or its
 * destruction.
 */
#include "gui/scene/SceneSound.h"

#include <cmath>

#include "framework/audio/SoundManager.h"
#include "gui/GuiServices.h"
#include "gui/scene/SceneValues.h"

namespace {

int32_t FindSound(const std::string& name) {
    return HasGuiServices() && !name.empty() ? Services().GetSoundId(name) : kNoSound;
}

// The pan as the sound instance takes it: ±10000 at the sides.
int32_t InstancePan(float pan) {
    const double value = static_cast<double>(pan) * 10000;
    // The negated test also catches NaN, which ends as 0. A pan of 0.5 gives 5000, and -2 is held
    // at -10000.
    if (!(std::fabs(value) <= 10000)) return value > 0 ? 10000 : (value < 0 ? -10000 : 0);
    return static_cast<int32_t>(value);
}

}  // namespace

void SceneSoundKey::Reset() {
    SceneObjectKey::Reset();
    command = kNone;
    volume = 1.0f;
    pan = 0;
}

bool SceneSoundKey::Assign(const SceneObjectKey* other) {
    if (!SceneObjectKey::Assign(other)) return false;
    if (const auto* sound = dynamic_cast<const SceneSoundKey*>(other)) {
        command = sound->command;
        volume = sound->volume;
        pan = sound->pan;
    }
    return true;
}

bool SceneSoundKey::Interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) {
    SceneObjectKey::Interpolate(a, b, t);
    const auto* sa = dynamic_cast<const SceneSoundKey*>(&a);
    const auto* sb = dynamic_cast<const SceneSoundKey*>(&b);
    if (sa == nullptr || sb == nullptr) return true;
    // A command cannot be blended. The first key's command stays set during the segment, but ticks
    // do not carry it out again.
    command = sa->command;
    volume = SceneLerp(sa->volume, sb->volume, t);
    pan = SceneLerp(sa->pan, sb->pan, t);
    return true;
}

bool SceneSoundKey::SetAttribute(const std::string& name, const std::string& value) {
    if (SceneObjectKey::SetAttribute(name, value)) return true;
    if (name == "sound_start" || name == "sound_cmd") {
        command = SceneInt(value);
    } else if (name == "sound_volume") {
        SceneFloat(value, volume);
    } else if (name == "sound_pan") {
        SceneFloat(value, pan);
    } else {
        return false;
    }
    return true;
}

SceneSound::~SceneSound() { ReleaseInstance(); }

void SceneSound::ReleaseInstance() {
    if (mInstance == nullptr) return;
    audio::SoundInstance* instance = mInstance;
    // The member is cleared before the call, so a nested call would find nothing to release twice.
    mInstance = nullptr;
    instance->Release();
}

void SceneSound::OnPlayerEvent(SceneObjectPlayer* player, int32_t event) {
    // The base runs first to keep the particle state right even for a node without a sound.
    SceneObject::OnPlayerEvent(player, event);
    if (mSoundId < 0) return;
    if (event == SceneObjectPlayer::kStopped) {
        ReleaseInstance();
        return;
    }
    if (event == SceneObjectPlayer::kKeyReached) {
        if (command == SceneSoundKey::kStart) {
            // A start command replaces the instance from an earlier key, so sounds of one node do
            // not overlap through lost instances.
            ReleaseInstance();
            mInstance = HasGuiServices() ? Services().GetSoundInstance(mSoundId) : nullptr;
            if (mInstance != nullptr) mInstance->Play(false, false);
        } else if (command == SceneSoundKey::kStop) {
            ReleaseInstance();
        }
    }
    // An instance started just above gets its pan and volume in this same event, without waiting
    // for a tick.
    if ((event == SceneObjectPlayer::kKeyReached || event == SceneObjectPlayer::kTick) && mInstance != nullptr) {
        mInstance->SetPan(InstancePan(pan));
        mInstance->SetVolume(volume);
    }
}

std::unique_ptr<SceneObjectKey> SceneSound::CreateKey() { return std::make_unique<SceneSoundKey>(); }

void SceneSound::ApplyKey(const SceneObjectKey& key) {
    SceneObject::ApplyKey(key);
    if (const auto* sound = dynamic_cast<const SceneSoundKey*>(&key)) {
        command = sound->command;
        volume = sound->volume;
        pan = sound->pan;
    }
}

void SceneSound::Reset() {
    SceneObject::Reset();
    // The instance goes before the id is cleared, since OnPlayerEvent does nothing without an id.
    ReleaseInstance();
    mSoundName.clear();
    mSoundId = -1;
    command = SceneSoundKey::kNone;
    volume = 1.0f;
    pan = 0;
}

bool SceneSound::SetAttribute(const std::string& name, const std::string& value) {
    if (name == "sound") {
        mSoundName = SceneValue(value);
        mSoundId = FindSound(mSoundName);
        // The dirty mark is not needed, as a sound changes neither transform nor colour.
        return true;
    }
    return SceneObject::SetAttribute(name, value);
}

void SceneSound::LoadResources() {
    // The name is looked up again, since the services may not have been there when the attribute
    // was read. While an instance is held, its id is kept.
    if (mInstance == nullptr) mSoundId = FindSound(mSoundName);
    SceneObject::LoadResources();
}
