#pragma once
// The game's sounds by name, read from "data/sound/sound.ini". A section either stands for the
// named sound "SOUND_<section>" of the resource manifest, with its own volume ("vol"; 0 or
// missing is 1.0) and pan ("pan", in hundredths of the played pan), or groups earlier sections
// as variants ("link0", "link1", ...), one of which is picked with the world's generator
// each time the group plays. "No sound" is kNoSound (-1): sound slot 0 is a real sound.
// Thread rule: built on the loading thread, then main thread only.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "gui/GuiServices.h"

namespace audio {
class SoundInstance;
}

struct sSoundEntry {
    std::string name;
    float pan = 0.0f;
    float volume = 1.0f;
    // The sound of a plain section; kNoSound for a group or a name the manifest lacks.
    int32_t soundId = kNoSound;
    // Entries of earlier sections; null for a link to a later or unknown section.
    std::vector<sSoundEntry*> variants;

    // The entry itself without variants, else a random variant (one step of gRand).
    sSoundEntry* PickVariant();
};

class sSoundTable {
public:
    // Reads every section of the file (names that fit a list of 10000 bytes), names and keys
    // alike from the path given. A missing file gives an empty table.
    void Load(const std::string& path);
    // The first entry of that exact name (case-sensitive), or null.
    sSoundEntry* Find(const std::string& name);
    // Plays a variant of the named entry once, at the variant's volume and pan, released when
    // it ends; the caller never releases it. Null for an empty or unknown name, an empty
    // variant, a variant without a sound or when no instance can be had.
    audio::SoundInstance* Play(const std::string& name);

    const std::list<sSoundEntry>& Entries() const { return mEntries; }

private:
    std::list<sSoundEntry> mEntries;  // file order; addresses stay valid for the variants
};

// The one global table: created and loaded by LoadSoundTable, deleted by FreeSoundTable.
extern sSoundTable* gSoundTable;
void LoadSoundTable(const std::string& path);
void FreeSoundTable();

// A looping sound of a station or cook: a chosen variant and the instance playing it.
struct sSoundChannel {
    sSoundEntry* variant = nullptr;
    audio::SoundInstance* instance = nullptr;

    // Chooses a random variant of the named entry of the global table; none for an empty or
    // unknown name.
    void Select(const std::string& name);
    // With a variant chosen and nothing playing: plays the variant's sound looping.
    void PlayLooped();
    // Releases the playing instance (it stops).
    void Stop();
};
