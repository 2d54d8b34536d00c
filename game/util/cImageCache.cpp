/*
 * Keeps one process-wide list of images by path behind a single mutex, which is let go while a
 * picture is decoded. A request first adds an entry marked loading, so other threads see that the
 * path is taken, and the finished decode finds its entry again by serial. Waiting threads are
 * woken when a decode is published or entries are cleared, and then look the path up afresh. The
 * methods ending in Locked expect the caller to hold the mutex.
 */
#include "game/util/cImageCache.h"

#include <algorithm>
#include <chrono>

#include "base/StringUtils.h"
#include "game/util/GameUtils.h"
#include "graphics/memory/MemoryImage.h"

namespace {

// Time this thread waited for other threads' decodes (for the start-up report).
thread_local double tWaitMilliseconds = 0;
// One per thread, so a helper set by a loader is run only by that loader's own Get calls.
thread_local std::function<bool()> tWaitHelper;

}  // namespace

cImageCacheEntry::cImageCacheEntry() = default;
cImageCacheEntry::~cImageCacheEntry() = default;

cImageCache::State& cImageCache::Instance() {
    static State state;
    return state;
}

cImageCacheEntry* cImageCache::Get(const std::string& path, bool keep) {
    State& s = Instance();
    std::unique_lock<std::mutex> lock(s.lock);
    cImageCacheEntry* entry = nullptr;
    bool warn = false;
    bool decodedHere = false;
    std::unique_ptr<MemoryImage> decoded;
    // The lock may be dropped in each pass, so the lookup starts over until it ends with an entry
    // whose decode is finished.
    while (entry == nullptr) {
        entry = FindLocked(s, path);
        if (entry == nullptr && decodedHere) {
            // The cache was cleared while this thread decoded: the picture is still good.
            entry = AddLocked(s, path, false);
            entry->image = std::move(decoded);
            entry->loading = false;
            warn = entry->image == nullptr;
        } else if (entry == nullptr) {
            // Only the serial is carried across the unlocked decode: the entry may be deleted
            // meanwhile, which would leave a pointer dangling.
            const uint64_t serial = AddLocked(s, path, false)->serial;
            lock.unlock();
            decoded.reset(LoadGameImage(path));
            decodedHere = true;
            lock.lock();
            // Null when the entry was deleted during the decode. The image then stays in
            // `decoded`, and the next pass puts it into a new entry or, if another thread has
            // added the path again, uses that thread's entry.
            entry = PublishLocked(s, serial, decoded);
            if (entry != nullptr) warn = entry->image == nullptr;
        } else if (entry->loading) {
            // Rather than idle, decode something the helper knows will be wanted.
            bool helped = false;
            if (tWaitHelper) {
                // The helper must run unlocked, since it may call Prefetch, which takes this same
                // mutex.
                lock.unlock();
                helped = tWaitHelper();
                lock.lock();
            }
            if (!helped) WaitForDecodeLocked(s, lock, entry->serial);
            entry = nullptr;  // look again: it may have been deleted meanwhile
        } else if (entry->prefetched) {
            // The first Get claims the entry: DropUnclaimedPrefetches no longer deletes it, and a
            // failed load is reported now, once.
            entry->prefetched = false;
            warn = entry->image == nullptr;
        }
    }
    // The mark is only added here; a later Get without `keep` does not take it away.
    if (s.keepNew || keep) entry->keep = 1;
    entry->useCount += 1;
    entry->stamp = s.stamp;
    lock.unlock();
    // Shown without the lock: a message box waits for the player, other loaders need not.
    if (warn) WarnImageNotFound(path);
    return entry;
}

void cImageCache::Prefetch(const std::string& path) {
    if (path.empty()) return;
    State& s = Instance();
    std::unique_lock<std::mutex> lock(s.lock);
    // An entry in any state is enough to stop here, even one still being decoded or one that
    // failed.
    if (FindLocked(s, path) != nullptr) return;
    const uint64_t serial = AddLocked(s, path, true)->serial;
    lock.unlock();
    std::unique_ptr<MemoryImage> decoded(LoadGameImage(path));
    lock.lock();
    PublishLocked(s, serial, decoded);  // dropped when the cache was cleared meanwhile
}

void cImageCache::DropUnclaimedPrefetches() {
    State& s = Instance();
    std::lock_guard<std::mutex> guard(s.lock);
    std::erase_if(s.entries, [](const auto& e) { return e->prefetched && !e->loading; });
}

void cImageCache::SetThreadWaitHelper(std::function<bool()> helper) { tWaitHelper = std::move(helper); }

double cImageCache::ThreadWaitMilliseconds() { return tWaitMilliseconds; }

cImageCacheEntry* cImageCache::FindLocked(State& s, const std::string& path) {
    for (auto& e : s.entries) {
        // The data names some pictures both in capitals and in small letters: one entry, not
        // a second decoded copy.
        if (SamePathNoCase(e->path, path)) return e.get();
    }
    return nullptr;
}

cImageCacheEntry* cImageCache::AddLocked(State& s, const std::string& path, bool prefetched) {
    auto created = std::make_unique<cImageCacheEntry>();
    created->path = path;
    created->serial = ++s.lastSerial;
    created->loading = true;
    created->prefetched = prefetched;
    // The vector holds pointers, so its growth does not move the entries and addresses already
    // handed out stay good.
    s.entries.push_back(std::move(created));
    return s.entries.back().get();
}

cImageCacheEntry* cImageCache::PublishLocked(State& s, uint64_t serial, std::unique_ptr<MemoryImage>& image) {
    // Notifying before the change works because the caller holds the lock: a woken thread cannot
    // check again until the entry is up to date.
    s.decoded.notify_all();
    for (auto& e : s.entries) {
        // Matched by serial and not by path: if entry 7 is cleared and its path asked for again as
        // entry 8, the late decode of 7 must not fill 8.
        if (e->serial == serial) {
            e->image = std::move(image);
            e->loading = false;
            return e.get();
        }
    }
    return nullptr;
}

void cImageCache::WaitForDecodeLocked(State& s, std::unique_lock<std::mutex>& lock, uint64_t serial) {
    const auto start = std::chrono::steady_clock::now();
    // A deleted entry ends the wait too, otherwise its waiter could sleep for good. The caller has
    // to look the path up again afterwards.
    s.decoded.wait(lock, [&] {
        for (auto& e : s.entries) {
            if (e->serial == serial) return !e->loading;
        }
        return true;  // deleted
    });
    tWaitMilliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

MemoryImage* cImageCache::GetImage(const std::string& path, bool keep) {
    return Get(path, keep)->image.get();
}

void cImageCache::Release(MemoryImage* image) {
    // Failed and unfinished entries hold a null image, so without this test a null argument would
    // match one of them and take away a holder.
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
    std::erase_if(s.entries, [](const auto& e) { return e->keep == 0 && e->stamp == 0 && !e->prefetched; });
    // An entry that a Get is still decoding can be among those deleted, so its waiters are woken
    // to look again.
    s.decoded.notify_all();
}

void cImageCache::Clear() {
    State& s = Instance();
    std::lock_guard<std::mutex> guard(s.lock);
    s.entries.clear();
    s.decoded.notify_all();
}

void cImageCache::ReleaseAll() { Clear(); }

void cImageCache::Reset() {
    State& s = Instance();
    std::lock_guard<std::mutex> guard(s.lock);
    s.keepNew = false;
    s.entries.clear();
    // Room for 1000 pointers up front spares regrowth while the data loads; it is no limit.
    s.entries.reserve(1000);
    s.stamp = 0;
    s.decoded.notify_all();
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
    // The lock covers only the lookup, so the pointer is good until the entry is released or
    // cleared.
    return FindLocked(s, path);
}
