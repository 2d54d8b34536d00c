/*
 * Builds a list of named sounds from an ini file and plays them in two ways. A name leads to an
 * entry, the entry to itself or a random variant, and that variant's id to a sound instance.
 * One-shot plays leave the instance to end by itself, while a channel keeps its instance until
 * Stop. Channels also keep pointers into the global table, so after a reload they must Select
 * again before playing.
 */
#include "gui/tables/sSoundTable.h"

#include <cmath>

#include "framework/audio/SoundManager.h"
#include "gui/GuiServices.h"
#include "gui/data/IniFile.h"
#include "gui/data/IniRead.h"
#include "gui/math/GameRandom.h"

namespace {

// Room for the section names of the file, each with its NUL.
constexpr int kSectionListSize = 10000;

audio::SoundInstance* InstanceFor(int32_t soundId) {
    if (soundId == kNoSound || !HasGuiServices()) return nullptr;
    return Services().GetSoundInstance(soundId);
}

}  // namespace

sSoundTable* gSoundTable = nullptr;

sSoundEntry* sSoundEntry::PickVariant() {
    if (variants.empty()) return this;
    return variants[size_t(gRand.Next(int(variants.size())))];
}

void sSoundTable::Load(const std::string& path) {
    mEntries.clear();
    std::vector<std::string> names;
    IniGetSectionNames(path, names, kSectionListSize);  // only the names that fit
    for (const std::string& section : names) {
        sSoundEntry entry;
        // Links must be numbered from 0 without gaps: with link0 and link2, only link0 is read.
        for (int link = 0;; ++link) {
            const std::string target = IniReadString(path, section, "link" + std::to_string(link));
            if (target.empty()) break;
            // A null result is kept and can be picked, in which case Play returns null.
            entry.variants.push_back(Find(target));  // earlier sections only
        }
        entry.name = section;
        entry.pan = IniReadFloat(path, section, "pan");
        const float volume = IniReadFloat(path, section, "vol");
        entry.volume = volume == 0.0f ? 1.0f : volume;
        // The id is looked up only now, so the services must exist before loading or the entry
        // stays silent.
        if (entry.variants.empty() && HasGuiServices()) entry.soundId = Services().GetSoundId("SOUND_" + section);
        mEntries.push_back(std::move(entry));
    }
}

sSoundEntry* sSoundTable::Find(const std::string& name) {
    for (sSoundEntry& entry : mEntries)
        if (entry.name == name) return &entry;
    return nullptr;
}

audio::SoundInstance* sSoundTable::Play(const std::string& name) {
    if (name.empty()) return nullptr;
    sSoundEntry* entry = Find(name);
    if (!entry) return nullptr;
    sSoundEntry* variant = entry->PickVariant();
    if (!variant) return nullptr;
    audio::SoundInstance* instance = InstanceFor(variant->soundId);
    if (!instance) return nullptr;
    instance->SetVolume(variant->volume);
    // The instance takes whole hundredths: a pan of 0.25 becomes 25.
    instance->SetPan(int(std::lround(variant->pan * 100.0f)));
    instance->Play(false, true);
    return instance;
}

void LoadSoundTable(const std::string& path) {
    FreeSoundTable();
    gSoundTable = new sSoundTable();
    gSoundTable->Load(path);
}

void FreeSoundTable() {
    delete gSoundTable;
    gSoundTable = nullptr;
}

// A playing instance is left alone; the new choice is heard only after Stop and PlayLooped.
void sSoundChannel::Select(const std::string& name) {
    variant = nullptr;
    if (name.empty() || !gSoundTable) return;
    if (sSoundEntry* entry = gSoundTable->Find(name)) variant = entry->PickVariant();
}

void sSoundChannel::PlayLooped() {
    // Repeated calls don't restart the loop, and a failed start is tried again on the next call.
    if (!variant || instance) return;
    instance = InstanceFor(variant->soundId);
    if (instance) instance->Play(true, false);
}

void sSoundChannel::Stop() {
    if (instance) instance->Release();
    instance = nullptr;
}
