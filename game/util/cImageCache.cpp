#include "game/util/cImageCache.h"

#include <algorithm>

#include "game/util/GameUtils.h"
#include "graphics/memory/MemoryImage.h"

namespace {

// Paths that name one file: the file lookup ignores letter case and takes either slash, and the
// data names some pictures both in capitals and in small letters (each copy would be decoded
// and held again).
char FoldedPathChar(char c) {
    if (c == '/') return '\\';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SamePicturePath(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldedPathChar(a[i]) != FoldedPathChar(b[i])) return false;
    }
    return true;
}

}  // namespace

cImageCacheEntry::cImageCacheEntry() = default;
cImageCacheEntry::~cImageCacheEntry() = default;

cImageCache::State& cImageCache::Instance() {
    static State state;
    return state;
}

cImageCacheEntry* cImageCache::Get(const std::string& path, bool keep) {
    State& s = Instance();
    std::lock_guard<std::mutex> guard(s.lock);
    cImageCacheEntry* entry = nullptr;
    for (auto& e : s.entries) {
        if (SamePicturePath(e->path, path)) {
            entry = e.get();
            break;
        }
    }
    if (entry == nullptr) {
        auto created = std::make_unique<cImageCacheEntry>();
        created->path = path;
        created->image.reset(LoadImageOrWarn(path));
        entry = created.get();
        s.entries.push_back(std::move(created));
    }
    if (s.keepNew || keep) entry->keep = 1;
    entry->useCount += 1;
    entry->stamp = s.stamp;
    return entry;
}

MemoryImage* cImageCache::GetImage(const std::string& path, bool keep) {
    return Get(path, keep)->image.get();
}

void cImageCache::Release(MemoryImage* image) {
    if (image == nullptr) return;
    State& s = Instance();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = std::find_if(s.entries.begin(), s.entries.end(),
                           [image](const auto& e) { return e->image.get() == image; });
    if (it == s.entries.end()) return;
    if (--(*it)->useCount <= 0) s.entries.erase(it);
}

void cImageCache::ReleaseUnused() {
    State& s = Instance();
    std::lock_guard<std::mutex> guard(s.lock);
    std::erase_if(s.entries, [](const auto& e) { return e->keep == 0 && e->stamp == 0; });
}

void cImageCache::Clear() {
    State& s = Instance();
    std::lock_guard<std::mutex> guard(s.lock);
    s.entries.clear();
}

void cImageCache::ReleaseAll() { Clear(); }

void cImageCache::Reset() {
    State& s = Instance();
    std::lock_guard<std::mutex> guard(s.lock);
    s.keepNew = false;
    s.entries.clear();
    s.entries.reserve(1000);
    s.stamp = 0;
}

void cImageCache::SetKeepNew(bool keepNew) {
    State& s = Instance();
    std::lock_guard<std::mutex> guard(s.lock);
    s.keepNew = keepNew;
}

bool cImageCache::GetKeepNew() {
    State& s = Instance();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.keepNew;
}

size_t cImageCache::EntryCount() {
    State& s = Instance();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.entries.size();
}

const cImageCacheEntry* cImageCache::Find(const std::string& path) {
    State& s = Instance();
    std::lock_guard<std::mutex> guard(s.lock);
    for (auto& e : s.entries) {
        if (SamePicturePath(e->path, path)) return e.get();
    }
    return nullptr;
}
