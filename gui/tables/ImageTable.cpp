#include "gui/tables/ImageTable.h"

#include <cstdlib>
#include <mutex>

#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "gui/layout/PropertyValues.h"
#include "gui/objects/sObj.h"

namespace {

struct ImageEntry {
    sImageRecord record;
    MemoryImage* image = nullptr;
    int32_t holders = 0;
};

std::mutex gImageMutex;
std::vector<ImageEntry> gImages;
std::function<void(float)> gPreloadProgress;

ImageEntry* FindEntry(const std::string& key) {
    for (ImageEntry& e : gImages) {
        if (e.record.key == key) return &e;
    }
    return nullptr;
}

// The file path without its extension (cut at the last '.').
std::string LoadPath(const std::string& path) {
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// Loads the record's image with its cel grid; null when the file is missing.
MemoryImage* LoadRecordImage(const sImageRecord& record) {
    MemoryImage* image = Services().LoadImage(LoadPath(record.path));
    if (image == nullptr) return nullptr;
    if (record.rows > 0) image->mNumRows = record.rows;
    if (record.columns > 0) image->mNumCols = record.columns;
    image->ConvertToPalette();
    return image;
}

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
    for (const sImageRecord& r : records) gImages.push_back({r, nullptr, 0});
}

void ClearImageTable() {
    std::lock_guard<std::mutex> lock(gImageMutex);
    DeleteImages();
    gImages.clear();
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
        std::lock_guard<std::mutex> lock(gImageMutex);
        ImageEntry* e = FindEntry(key);
        if (e == nullptr) return nullptr;
        if (e->image == nullptr) e->image = LoadRecordImage(e->record);
        if (e->image != nullptr) {
            ++e->holders;
            return e->image;
        }
        missingPath = e->record.path;
    }
    Services().ShowMessageBox("Not Found Item!", missingPath);
    return nullptr;
}

void FreeImageByKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(gImageMutex);
    ImageEntry* e = FindEntry(key);
    if (e == nullptr || e->image == nullptr) return;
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

void PreloadImages(float from, float to) {
    size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(gImageMutex);
        count = gImages.size();
    }
    if (count == 0) return;
    const float step = 1.0f / static_cast<float>(count);
    float done = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        std::string message;
        std::function<void(float)> progress;
        {
            std::lock_guard<std::mutex> lock(gImageMutex);
            if (i >= gImages.size()) break;
            ImageEntry& e = gImages[i];
            if (e.image == nullptr && e.record.preload && !e.record.path.empty()) {
                e.image = LoadRecordImage(e.record);
                if (e.image == nullptr) {
                    message = e.record.key + " - resource\n " + e.record.path + " - not found";
                }
            }
            progress = gPreloadProgress;
        }
        if (!message.empty()) Services().ShowMessageBox(message, "Error");
        done += step;
        if (progress) progress(from + (to - from) * done);
    }
}

void SetPreloadProgress(std::function<void(float)> receiver) {
    std::lock_guard<std::mutex> lock(gImageMutex);
    gPreloadProgress = std::move(receiver);
}
