#pragma once
// The image table of the layout file: key -> image file with its cel grid, loaded on first
// use or by the start-up preload. Every GetImageByKey is a hold on the image that one
// FreeImageByKey gives back; an image is deleted only when nobody holds it (preload images
// stay until ClearImageTable).
// Thread rule: PreloadImages runs on a loading thread; the table is locked inside, and a record
// being loaded by one thread is waited for, not loaded again, by another.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MemoryImage;
class sObj;

struct sImageRecord {
    std::string key;
    std::string path;
    bool preload = false;
    int32_t columns = 0;
    int32_t rows = 0;
};

// Fills the record from the object's properties in order ("key", "path", "preload",
// "column", "row").
void ReadImageRecord(const sObj& object, sImageRecord& record);

// Replaces the table's records (deleting every loaded image).
void SetImageTable(const std::vector<sImageRecord>& records);
// Deletes every loaded image and empties the table.
void ClearImageTable();
std::vector<sImageRecord> GetImageRecords();

// The image of the first record with the key, loaded on first use; null for an unknown key
// or a missing file (which shows "Not Found Item!"). Each non-null result is one hold.
MemoryImage* GetImageByKey(const std::string& key);
// Gives one hold back; the image of a record that is not preloaded is deleted when no hold
// is left.
void FreeImageByKey(const std::string& key);
// True when the record's image is loaded now.
bool IsImageLoaded(const std::string& key);

// Loads every preload image not loaded yet, reporting from + (to - from) x done after each
// record to the progress receiver. With more than one worker, that many threads (the caller
// and workers - 1 more) decode records at once, taking them in table order; progress and
// messages for missing files are reported one at a time, progress always rising.
void PreloadImages(float from, float to, int32_t workers = 1);
// The receiver of PreloadImages' progress (the loading screen's bar); empty for none.
void SetPreloadProgress(std::function<void(float)> receiver);
