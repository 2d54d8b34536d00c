/*
 * Keeps a table of image records with their decoded images, guarded by one mutex. GetImageByKey
 * decodes on first use and counts a holder; FreeImageByKey takes one off and deletes an image
 * without holders unless its record is a preload one. PreloadImages decodes ahead on several
 * threads and marks a record as loading, so that a getter waits instead of decoding it again.
 * Replacing or clearing the table deletes the images and raises a generation number, by which a
 * late worker sees that its record is gone.
 */
#include "gui/tables/ImageTable.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "gui/layout/PropertyValues.h"
#include "gui/objects/sObj.h"
#include "platform/Thread.h"

namespace {

// The entry owns its image. Preloading adds no holder, so a loaded image can have a count of 0.
struct ImageEntry {
    sImageRecord record;
    MemoryImage* image = nullptr;
    int32_t holders = 0;
    bool loading = false;  // a preload worker decodes it outside the lock
};

std::mutex gImageMutex;
std::condition_variable gImageLoaded;  // a worker stored a record's image (or gave up on it)
std::vector<ImageEntry> gImages;
uint32_t gTableGeneration = 0;  // changes whenever the records are replaced
std::function<void(float)> gPreloadProgress;

// The caller holds gImageMutex, and the pointer is good only until the lock is released. Of
// duplicate keys the first wins.
ImageEntry* FindEntry(const std::string& key) {
    for (ImageEntry& e : gImages) {
        if (e.record.key == key) return &e;
    }
    return nullptr;
}

// The file path without its extension (cut at the last '.').
std::string LoadPath(const std::string& path) {
    // "gui/back.01.png" becomes "gui/back.01".
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// Loads the record's image with its cel grid; null when the file is missing.
MemoryImage* LoadRecordImage(const sImageRecord& record) {
    MemoryImage* image = Services().LoadImage(LoadPath(record.path));
    if (image == nullptr) return nullptr;
    // A count of 0 or less leaves the image's own value in place.
    if (record.rows > 0) image->mNumRows = record.rows;
    if (record.columns > 0) image->mNumCols = record.columns;
    image->ConvertToPalette();
    return image;
}

// Deletes held images too, so pointers from GetImageByKey must not be used after the table is
// replaced or cleared.
void DeleteImages() {
    for (ImageEntry& e : gImages) {
        delete e.image;
        e.image = nullptr;
        e.holders = 0;
    }
}

}  // namespace

void ReadImageRecord(const sObj& object, sImageRecord& record) {
    for (const sProperty& p : object.GetProperties()) {
        if (p.key == "key") {
            record.key = p.value;
        } else if (p.key == "path") {
            record.path = p.value;
        } else if (p.key == "preload") {
            // Any value but "0" turns preloading on, even an empty one.
            record.preload = p.value != "0";
        } else if (p.key == "column") {
            record.columns = PropertyInt(p.value);
        } else if (p.key == "row") {
            record.rows = PropertyInt(p.value);
        }
    }
}

void SetImageTable(const std::vector<sImageRecord>& records) {
    std::lock_guard<std::mutex> lock(gImageMutex);
    DeleteImages();
    gImages.clear();
    ++gTableGeneration;
    for (const sImageRecord& r : records) gImages.push_back({r, nullptr, 0});
}

void ClearImageTable() {
    std::lock_guard<std::mutex> lock(gImageMutex);
    DeleteImages();
    gImages.clear();
    ++gTableGeneration;
}

std::vector<sImageRecord> GetImageRecords() {
    std::lock_guard<std::mutex> lock(gImageMutex);
    std::vector<sImageRecord> records;
    for (const ImageEntry& e : gImages) records.push_back(e.record);
    return records;
}

MemoryImage* GetImageByKey(const std::string& key) {
    std::string missingPath;
    {
        std::unique_lock<std::mutex> lock(gImageMutex);
        ImageEntry* e = FindEntry(key);
        while (e != nullptr && e->loading) {  // a preload worker is decoding it
            // A worker wakes the waiters whichever record it finished, so the loop checks this one
            // again.
            gImageLoaded.wait(lock);
            e = FindEntry(key);  // the table may have been replaced meanwhile
        }
        if (e == nullptr) return nullptr;
        // Decoding under the lock keeps two callers from loading the same image, but holds up
        // other table calls. A record whose preload failed gets another try here.
        if (e->image == nullptr) e->image = LoadRecordImage(e->record);
        if (e->image != nullptr) {
            ++e->holders;
            return e->image;
        }
        missingPath = e->record.path;
    }
    // Reported with the lock released, as gImageMutex is not recursive and the report could lead
    // back into the table.
    Services().ReportUnreadableFile(missingPath, "Not Found Item!", missingPath);
    return nullptr;
}

void FreeImageByKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(gImageMutex);
    ImageEntry* e = FindEntry(key);
    if (e == nullptr || e->image == nullptr) return;
    // With two holders the first call leaves 1 and keeps the image; the second reaches 0 and
    // deletes it.
    if (e->holders > 0) --e->holders;
    if (e->record.preload || e->holders > 0) return;
    delete e->image;
    e->image = nullptr;
}

bool IsImageLoaded(const std::string& key) {
    std::lock_guard<std::mutex> lock(gImageMutex);
    const ImageEntry* e = FindEntry(key);
    return e != nullptr && e->image != nullptr;
}

namespace {

// Loads record i when it is a preload record not loaded yet, the lock not held while it
// decodes; the path and a message when its file is missing.
void PreloadRecord(size_t i, std::string& missingPath, std::string& message) {
    sImageRecord record;
    uint32_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(gImageMutex);
        if (i >= gImages.size()) return;
        ImageEntry& e = gImages[i];
        if (e.image != nullptr || e.loading || !e.record.preload || e.record.path.empty()) return;
        e.loading = true;
        // A copy, because the table may be replaced while the image is decoded.
        record = e.record;
        generation = gTableGeneration;
    }
    std::unique_ptr<MemoryImage> image(LoadRecordImage(record));
    // Noted now, since release() below empties the pointer even on success.
    const bool found = image != nullptr;
    {
        std::lock_guard<std::mutex> lock(gImageMutex);
        // With another generation, i may name a different record or none; the unique_ptr then
        // deletes the image.
        if (generation == gTableGeneration) {
            ImageEntry& e = gImages[i];
            e.loading = false;
            if (e.image == nullptr) e.image = image.release();
        }
    }
    // Needed after a failure or a replaced table as well: SetImageTable and ClearImageTable wake
    // nobody, and a getter would wait on.
    gImageLoaded.notify_all();
    if (found) return;
    missingPath = record.path;
    message = record.key + " - resource\n " + record.path + " - not found";
}

}  // namespace

void PreloadImages(float from, float to, int32_t workers) {
    size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(gImageMutex);
        count = gImages.size();
    }
    if (count == 0) return;
    // Skipped records count too: 4 records from 0.5 to 1 report 0.625, 0.75, 0.875 and 1.
    const float step = 1.0f / static_cast<float>(count);
    std::atomic<size_t> next{0};
    std::mutex reportLock;  // one report at a time, in the order records finish
    float done = 0.0f;
    auto work = [&] {
        for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            std::string missingPath, message;
            PreloadRecord(i, missingPath, message);
            std::function<void(float)> progress;
            {
                std::lock_guard<std::mutex> lock(gImageMutex);
                // Copied so that the receiver runs without gImageMutex held and may call into the
                // table.
                progress = gPreloadProgress;
            }
            std::lock_guard<std::mutex> report(reportLock);
            if (!message.empty()) Services().ReportUnreadableFile(missingPath, message, "Error");
            done += step;
            if (progress) progress(from + (to - from) * done);
        }
    };
    std::vector<std::unique_ptr<platform::Thread>> helpers;
    // Counts from 1 because the calling thread works too: 4 workers mean 3 helpers. If one fails
    // to start, the others take its share.
    for (int32_t w = 1; w < workers; ++w) {
        auto helper = std::make_unique<platform::Thread>();
        if (helper->Start(work)) helpers.push_back(std::move(helper));
    }
    work();
    // The helpers use this function's locals by reference, so they must end before it returns.
    for (auto& helper : helpers) helper->Join();
}

void SetPreloadProgress(std::function<void(float)> receiver) {
    std::lock_guard<std::mutex> lock(gImageMutex);
    // An empty receiver turns the reports off; a running preload sees the change at its next
    // record.
    gPreloadProgress = std::move(receiver);
}
