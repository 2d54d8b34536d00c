#pragma once
// The loaded effects of the layouts' effect objects, shared by name: the first object that
// asks for a name loads "data\effect\NAME.eff", later ones share it while any holder lives.
// The last holder's release deletes the effect (which stops its emitters and frees its
// particles first) and its cache entry.
// Thread rule: the cache is locked inside (layouts may be built on the loading thread); an
// effect itself is started, run and let go on the main thread only.
#include <memory>
#include <string>

class CEmmiterEffect;

struct sEffectCacheEntry {
    std::string name;
    std::shared_ptr<CEmmiterEffect> effect;
};

// The entry of the name, loaded on first use; `borrowed` tells whether it was in the cache.
std::shared_ptr<sEffectCacheEntry> AcquireEffect(const std::string& name, bool* borrowed);
// Number of live entries.
size_t EffectCacheSize();
// Forgets every entry (exit, tests); holders keep theirs alive.
void ClearEffectCache();
