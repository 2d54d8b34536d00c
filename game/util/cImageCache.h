#pragma once
// The images the game's data loaders read by file path (prototypes, animations, dish and order
// pictures, minigame art), shared between their holders. One cache exists for the run: the
// game application resets it at start-up and releases it all at exit.
//
// Paths that differ only in letter case or slash ('/' or '\') name one entry: they name one file.
// Every Get counts one holder of the entry; Release gives one back and frees the image when
// no holder is left, so a picture shared by two prototypes survives the first one's release.
// A path that failed to load stays cached with a null image (the warning shows once).
// Thread rule: any thread. Pictures are decoded outside the cache's lock, so threads decode
// different paths at once; a path another thread is decoding is waited for, never decoded
// twice. Prefetch lets helper threads decode ahead of the loader that will ask for them.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MemoryImage;

struct cImageCacheEntry {
    std::string path;            // as first requested; compared without regard to letter case or slash
    int32_t useCount = 0;        // holders: Get calls not yet given back by Release
    std::unique_ptr<MemoryImage> image;  // null when loading failed
    uint8_t keep = 0;            // non-zero: ReleaseUnused leaves the entry alone
    int32_t stamp = 0;           // the cache's stamp when last fetched
    // Kept by the cache itself: which entry a decode in progress belongs to (paths may be
    // cleared and asked for again meanwhile), whether it is still being decoded, and whether
    // only Prefetch has asked for it yet (no holder, and a failure not yet shown).
    uint64_t serial = 0;
    bool loading = false;
    bool prefetched = false;

    cImageCacheEntry();
    ~cImageCacheEntry();
};

class cImageCache {
public:
    // The entry of the path, loading its image on the first request (LoadImageOrWarn); one
    // more holder. The entry stays valid until its last holder releases it or the cache is
    // cleared.
    static cImageCacheEntry* Get(const std::string& path, bool keep = false);
    // Decodes the path into an entry nobody holds yet, unless it has one already; the next Get
    // takes it as if it had loaded it (a failure then warns). Quiet: a path never asked for
    // again warns nothing. For threads that decode ahead of a loader.
    static void Prefetch(const std::string& path);
    // Deletes the entries made by Prefetch that no Get has taken (call once the prefetching
    // threads have ended; a prefetch still decoding is left alone).
    static void DropUnclaimedPrefetches();
    // While set, a Get of the calling thread that finds its path being decoded by another
    // thread first calls the helper (which decodes some other picture, say) as long as it
    // returns true, and waits only then. Empty to unset.
    static void SetThreadWaitHelper(std::function<bool()> helper);
    // Wall milliseconds the calling thread has spent in Get waiting for pictures other
    // threads were decoding, since it started.
    static double ThreadWaitMilliseconds();
    // Get(path, keep)'s image, or null.
    static MemoryImage* GetImage(const std::string& path, bool keep = false);
    // One holder of the entry holding the image is done with it; at no holder left the entry
    // and its image are deleted. Nothing for an image the cache does not hold (or null).
    static void Release(MemoryImage* image);
    // Deletes every entry not marked keep whose stamp is 0, holders or not: it runs when the
    // prototype database switches episodes, when nothing of the old episode is drawn.
    // Prefetched entries no Get has taken yet are not of the old episode and stay.
    static void ReleaseUnused();
    // Deletes every entry.
    static void Clear();
    static void ReleaseAll();
    // keepNew off, every entry deleted, stamp 0.
    static void Reset();
    // While set, every fetched entry is marked keep (the prototype database sets it while it
    // loads the common data and an episode).
    static void SetKeepNew(bool keepNew);
    static bool GetKeepNew();

    // For tests and diagnostics (entries being decoded, or only prefetched, count too).
    static size_t EntryCount();
    // The entry of the path without fetching it (no holder added), or null.
    static const cImageCacheEntry* Find(const std::string& path);

private:
    struct State {
        std::mutex lock;
        std::condition_variable decoded;  // an entry's decode ended, or entries were deleted
        uint64_t lastSerial = 0;
        std::vector<std::unique_ptr<cImageCacheEntry>> entries;
        int32_t stamp = 0;
        bool keepNew = false;
    };
    static State& Instance();
    static cImageCacheEntry* FindLocked(State& s, const std::string& path);
    // A new entry marked loading, with the next serial.
    static cImageCacheEntry* AddLocked(State& s, const std::string& path, bool prefetched);
    // Hands a finished decode to its entry; null when the entry was deleted meanwhile (the
    // image then stays with the caller).
    static cImageCacheEntry* PublishLocked(State& s, uint64_t serial, std::unique_ptr<MemoryImage>& image);
    static void WaitForDecodeLocked(State& s, std::unique_lock<std::mutex>& lock, uint64_t serial);
};
