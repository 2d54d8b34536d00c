#include "gui/particles/EffectCache.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "gui/particles/CEmmiterEffect.h"

namespace {
// Weak references: an entry lives only as long as an effect object holds it.
std::vector<std::weak_ptr<sEffectCacheEntry>> gEffectCache;
// Layouts may be built on the loading thread while the main thread lets effects go.
std::mutex gEffectCacheMutex;

void DropExpired() {
    std::erase_if(gEffectCache, [](const std::weak_ptr<sEffectCacheEntry>& e) { return e.expired(); });
}
}  // namespace

std::shared_ptr<sEffectCacheEntry> AcquireEffect(const std::string& name, bool* borrowed) {
    std::lock_guard<std::mutex> lock(gEffectCacheMutex);
    DropExpired();
    for (const auto& weak : gEffectCache) {
        std::shared_ptr<sEffectCacheEntry> entry = weak.lock();
        if (entry != nullptr && entry->name == name) {
            if (borrowed != nullptr) *borrowed = true;
            return entry;
        }
    }
    auto entry = std::make_shared<sEffectCacheEntry>();
    entry->name = name;
    entry->effect = std::make_shared<CEmmiterEffect>();
    entry->effect->LoadEffectFile("data\\effect\\" + name + ".eff");
    gEffectCache.push_back(entry);
    if (borrowed != nullptr) *borrowed = false;
    return entry;
}

size_t EffectCacheSize() {
    std::lock_guard<std::mutex> lock(gEffectCacheMutex);
    DropExpired();
    return gEffectCache.size();
}

void ClearEffectCache() {
    std::lock_guard<std::mutex> lock(gEffectCacheMutex);
    gEffectCache.clear();
}
