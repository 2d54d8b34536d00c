#include "devices/d3d/WidenedTextureCache.h"

namespace platform::d3d {
namespace {

void Forget(WidenedTexture& w) {
    w.ready = w.planesReady = w.tintedReady = false;
    w.wants = 0;
    w.bounds.ready = false;
}

// Forgets the entry and gives its memory back.
void Release(WidenedTexture& w) {
    std::vector<uint32_t>().swap(w.texels);
    std::vector<uint64_t>().swap(w.bounds.cells);
    Forget(w);
}

bool SameSurface(const std::weak_ptr<DisplaySurface>& a, const std::shared_ptr<DisplaySurface>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

WidenedTexture* WidenedTextureCache::For(const WidenedTextureKey& key, const std::shared_ptr<DisplaySurface>& texture) {
    ++mClock;
    if (mLast != nullptr && mLast->key == key && key.surface != 0) {
        mLast->lastUse = mClock;
        return &mLast->widened;
    }
    if (mEntries.empty()) mEntries.resize(kEntries);
    Entry* found = nullptr;
    Entry* oldest = &mEntries.front();
    for (Entry& e : mEntries) {
        if (key.surface != 0 && e.key == key) {
            found = &e;
            break;
        }
        if (e.lastUse < oldest->lastUse) oldest = &e;
    }
    if (found == nullptr) {
        // A draw without a texture, or a texture not seen lately: its forms are made afresh.
        if (key.surface != 0) {
            if (Entry* rewritten = ReleaseOutdated(key, texture)) {
                oldest = rewritten;
            } else {
                for (Entry& e : mEntries)
                    if (e.lastUse < oldest->lastUse) oldest = &e;
            }
        }
        found = oldest;
        found->key = key;
        found->texture = texture;
        found->tracked = texture != nullptr;
        Forget(found->widened);
        Trim(found);
    }
    found->lastUse = mClock;
    mLast = found;
    return &found->widened;
}

int64_t WidenedTextureCache::KeptTexels() const {
    int64_t n = 0;
    for (const Entry& e : mEntries) n += static_cast<int64_t>(e.widened.texels.capacity());
    return n;
}

// Gives back the entries no draw can find again: their texture is gone, or it is the texture of
// `key` with other texels than those it has now (a contents stamp never comes back). Released
// entries count as used longest ago, so they are taken first. One entry of the texture's old
// texels is kept and returned instead: its buffers serve the new texels (a texture written
// every frame then allocates nothing).
WidenedTextureCache::Entry* WidenedTextureCache::ReleaseOutdated(const WidenedTextureKey& key,
                                                                 const std::shared_ptr<DisplaySurface>& texture) {
    Entry* rewritten = nullptr;
    for (Entry& e : mEntries) {
        if (!e.tracked) continue;
        const bool oldTexels = texture != nullptr && e.key.surface != key.surface && SameSurface(e.texture, texture);
        if (!oldTexels && !e.texture.expired()) continue;
        if (oldTexels && rewritten == nullptr) {
            rewritten = &e;
            continue;
        }
        Release(e.widened);
        e.key = WidenedTextureKey();
        e.texture.reset();
        e.tracked = false;
        e.lastUse = 0;
        if (mLast == &e) mLast = nullptr;
    }
    return rewritten;
}

// Gives back the texels of the entries used least lately until the others fit the budget.
void WidenedTextureCache::Trim(const Entry* keep) {
    int64_t kept = KeptTexels() - static_cast<int64_t>(keep->widened.texels.capacity());
    while (kept > kMostKeptTexels) {
        Entry* oldest = nullptr;
        for (Entry& e : mEntries)
            if (&e != keep && e.widened.texels.capacity() > 0 && (oldest == nullptr || e.lastUse < oldest->lastUse))
                oldest = &e;
        if (oldest == nullptr) break;
        kept -= static_cast<int64_t>(oldest->widened.texels.capacity());
        std::vector<uint32_t>().swap(oldest->widened.texels);
        Forget(oldest->widened);
        oldest->key = WidenedTextureKey();
    }
}

}  // namespace platform::d3d
