/*
 * Keeps one product's settings in a single file that is read whole, changed in memory and written
 * whole again. Outside a batch, each read, write or erase loads the file afresh, finds the value
 * by normalized key and name, and passes the full list to SaveValues if it changed. Between
 * BeginBatch and EndBatch, changes collect in the list held by mBatch, and the outermost EndBatch
 * writes it once. The public calls hold StoreMutex from load to save, so the helpers they use must
 * not lock it again.
 */
#include "platform/SettingsStore.h"

#include "platform/DebugOutput.h"
#include "platform/KeptFiles.h"
#include "platform/ReplaceFile.h"
#include "platform/SettingsFile.h"
#include "platform/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace platform {
namespace {

// One writer at a time within the process, so two threads cannot lose each other's values.
std::mutex& StoreMutex() {
    // One mutex serves every store in the process, whatever its file. As a function-local static
    // it is built on first use, so it is ready even for a store used during static initialization.
    static std::mutex mutex;
    return mutex;
}

// Missing is kept apart from Failed because callers go on with an empty list for a missing file,
// but stop at Failed before anything is overwritten.
enum class LoadResult { Ok, Missing, Failed };

// Moves a damaged file out of the way, so that the next write cannot replace what may still
// be saved.
void SetDamagedFileAside(const std::string& path, const char* why) {
    std::string error;
    const std::string aside = SetFileAside(path, &error);
    if (!aside.empty())
        DebugOutput("Settings file " + path + " " + why + ": kept as " + aside + ", starting empty\n");
    else
        DebugOutput("Settings file " + path + " " + why + " and could not be kept aside: " + error + "\n");
}

// Reads the file into values. A damaged file, or one past the size limit, is set aside and
// reported; it then reads as no values.
LoadResult LoadValues(const std::string& path, size_t limit, std::vector<SettingValue>& values) {
    values.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only ENOENT means that there is no file yet. Any other error, such as a refused permission,
    // must stay a failure, or the next write would replace values nobody has read.
    if (fd < 0) return errno == ENOENT ? LoadResult::Missing : LoadResult::Failed;
    std::string text;
    char buffer[65536];
    bool tooLarge = false;
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return LoadResult::Failed;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
        // Checked after each append, so at most one buffer (65536 bytes) is held beyond the limit.
        // A file of exactly the limit is accepted.
        if (text.size() > limit) {
            tooLarge = true;
            break;
        }
    }
    close(fd);
    if (tooLarge) {
        SetDamagedFileAside(path, "is larger than the limit");
        return LoadResult::Ok;
    }
    if (!ParseSettingsFile(text, values)) SetDamagedFileAside(path, "is damaged");
    return LoadResult::Ok;
}

// Makes the folder and any missing parents, new ones private to the user.
bool MakeFolders(const std::string& folder) {
    // For "/home/u/.config" this makes "/home", "/home/u" and then the whole path. The search
    // starts at 1 so that the leading slash does not give an empty prefix, and npos in substr
    // takes the full folder in the last round.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        // EEXIST also comes back when the name belongs to something other than a folder, so the
        // stat at the end decides. It follows links, so a link to a folder will do.
        if (!prefix.empty() && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info{};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Replaces the file in one step: a reader or a crash sees the old file or the new one.
bool SaveValues(const std::string& folder, const std::string& path, size_t limit,
                const std::vector<SettingValue>& values) {
    const std::string text = FormatSettingsFile(values);
    // The same limit that LoadValues applies: a larger file would be set aside on the next load
    // instead of read.
    if (text.size() > limit) {
        DebugOutput("Settings file " + path + " not written: it would be larger than the limit of " +
                    std::to_string(limit) + " bytes\n");
        return false;
    }
    if (!MakeFolders(folder)) {
        DebugOutput("Settings folder " + folder + " cannot be made: " + std::strerror(errno) + "\n");
        return false;
    }
    std::string error;
    if (!ReplaceFileContents(path, text.data(), text.size(), &error, 0600)) {
        DebugOutput("Settings file not written: " + error + "\n");
        return false;
    }
    return true;
}

// The first store of a file in this process removes what killed writers left behind.
void RemoveStaleTemporariesOnce(const std::string& folder, const std::string& fileName) {
    // A lock of its own, as the constructor calls this without holding StoreMutex.
    static std::mutex lock;
    static std::set<std::string> done;
    std::lock_guard<std::mutex> guard(lock);
    // second is true only for a path not seen before, so later stores of the same file skip the
    // removal.
    if (done.insert(folder + "/" + fileName).second) RemoveStaleTemporaries(folder, fileName + ".");
}

// Keys that differ only in the case of ASCII letters share one file, even where the file system
// tells case apart. SafeFileName escapes the rest, so a normalized key "a\b" gives
// "a%5Cb.settings". An empty or overlong key gives an empty name.
std::string StoreFileName(const std::string& productKey) {
    std::string key = NormalizeSettingsKey(productKey);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::string name = SafeFileName(key);
    return name.empty() ? "" : name + ".settings";
}

// The pointer leads into the vector and is valid only until values are added or removed.
SettingValue* FindValue(std::vector<SettingValue>& values, const std::string& key, const std::string& name) {
    for (auto& value : values)
        if (SettingNamesEqual(value.key, key) && SettingNamesEqual(value.name, name)) return &value;
    return nullptr;
}

bool NamesFit(const std::string& key, const std::string& name) {
    return key.size() <= kMaxSettingNameSize && name.size() <= kMaxSettingNameSize;
}

}  // namespace

// A limit of 0 means the maximum, and a larger one is cut down to it. Trailing slashes go, except
// in "/" itself, so that spellings such as "/a" and "/a/" lead to the same path. Without a folder
// or file name mPath stays empty.
SettingsStore::SettingsStore(const std::string& productKey, const std::string& folder, size_t fileSizeLimit)
    : mFolder(folder.empty() ? ConfigFolder() : folder), mFileSizeLimit(fileSizeLimit == 0 ? kMaxSettingsFileSize : std::min(fileSizeLimit, kMaxSettingsFileSize)) {
    while (mFolder.size() > 1 && mFolder.back() == '/') mFolder.pop_back();
    const std::string fileName = StoreFileName(productKey);
    if (!fileName.empty() && !mFolder.empty()) {
        mPath = mFolder + "/" + fileName;
        RemoveStaleTemporariesOnce(mFolder, fileName);
    }
}

// size holds the buffer's capacity on entry and the value's size on return. Null data only asks
// for type and size. For a 12-byte value and a capacity of 8, size becomes 12, type is set,
// nothing is copied and the result is BufferTooSmall. On NotFound both are left as they were.
SettingsResult SettingsStore::Read(const std::string& key, const std::string& name, uint32_t& type, void* data,
                                   uint32_t& size) const {
    if (!IsUsable()) return SettingsResult::Failed;
    std::lock_guard<std::mutex> lock(StoreMutex());
    std::vector<SettingValue> values;
    // A loaded batch answers from memory, so its own unsaved changes are visible. Before the
    // batch's first change the file is read, without loading the batch.
    if (mBatch && mBatch->loaded) {
        values = mBatch->values;
    } else if (LoadValues(mPath, mFileSizeLimit, values) == LoadResult::Failed) {
        return SettingsResult::Failed;
    }
    const SettingValue* value = FindValue(values, NormalizeSettingsKey(key), name);
    if (!value) return SettingsResult::NotFound;
    const auto needed = static_cast<uint32_t>(value->data.size());
    const uint32_t capacity = size;
    type = value->type;
    size = needed;
    if (!data) return SettingsResult::Ok;
    if (capacity < needed) return SettingsResult::BufferTooSmall;
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (needed > 0) std::memcpy(data, value->data.data(), needed);
    return SettingsResult::Ok;
}

bool SettingsStore::Write(const std::string& key, const std::string& name, uint32_t type, const void* data,
                          uint32_t size) {
    const std::string normalKey = NormalizeSettingsKey(key);
    if (!IsUsable() || (size > 0 && !data)) return false;
    if (!NamesFit(normalKey, name) || size > kMaxSettingDataSize) {
        // The name is cut to 64 bytes here because it may itself be what is too long.
        DebugOutput("Setting " + normalKey + "\\" + name.substr(0, 64) + " not written: over the size limits\n");
        return false;
    }
    std::lock_guard<std::mutex> lock(StoreMutex());
    std::vector<SettingValue> ownValues;
    std::vector<SettingValue>* batch = mBatch ? BatchValues() : nullptr;
    if (mBatch && batch == nullptr) return false;
    // A file that exists but cannot be read is left alone rather than overwritten.
    if (!batch && LoadValues(mPath, mFileSizeLimit, ownValues) == LoadResult::Failed) return false;
    std::vector<SettingValue>& values = batch ? *batch : ownValues;
    SettingValue* value = FindValue(values, normalKey, name);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The same value already on the disk: nothing to replace (the settings written at exit are
    // mostly unchanged, and each replacement syncs the file and its folder).
    if (value && value->type == type && value->data.size() == size &&
        (size == 0 || std::equal(bytes, bytes + size, value->data.begin())))
        return true;
    if (!value) {
        // push_back may move the elements, so the pointer is taken only afterwards.
        values.push_back(SettingValue{normalKey, name, 0, {}});
        value = &values.back();
    }
    value->type = type;
    // With size 0, bytes may be null; the range is then empty and the value's data is cleared.
    value->data.assign(bytes, bytes + size);
    if (batch) {
        // True means only that the change is in memory; whether it reached the disk is known from
        // EndBatch.
        mBatch->changed = true;
        return true;
    }
    return SaveValues(mFolder, mPath, mFileSizeLimit, values);
}

SettingsResult SettingsStore::Erase(const std::string& key, const std::string& name) {
    if (!IsUsable()) return SettingsResult::Failed;
    std::lock_guard<std::mutex> lock(StoreMutex());
    std::vector<SettingValue> ownValues;
    std::vector<SettingValue>* batch = mBatch ? BatchValues() : nullptr;
    if (mBatch && batch == nullptr) return SettingsResult::Failed;
    if (!batch && LoadValues(mPath, mFileSizeLimit, ownValues) == LoadResult::Failed) return SettingsResult::Failed;
    std::vector<SettingValue>& values = batch ? *batch : ownValues;
    const std::string normalKey = NormalizeSettingsKey(key);
    const auto before = values.size();
    // Removes every match, so duplicates in the file go together. An unchanged count then means
    // NotFound, and nothing is written.
    std::erase_if(values, [&](const SettingValue& value) {
        return SettingNamesEqual(value.key, normalKey) && SettingNamesEqual(value.name, name);
    });
    if (values.size() == before) return SettingsResult::NotFound;
    if (batch) {
        mBatch->changed = true;
        return SettingsResult::Ok;
    }
    return SaveValues(mFolder, mPath, mFileSizeLimit, values) ? SettingsResult::Ok : SettingsResult::Failed;
}

// Loads the batch at its first change rather than in BeginBatch, so a batch without changes does
// not load the file here. A missing file counts as loaded and empty. After a failed load the next
// call tries again, but failed stays set and EndBatch will not save.
std::vector<SettingValue>* SettingsStore::BatchValues() {
    if (!mBatch->loaded) {
        // A file that exists but cannot be read is left alone: the batch writes nothing.
        if (LoadValues(mPath, mFileSizeLimit, mBatch->values) == LoadResult::Failed) {
            mBatch->failed = true;
            return nullptr;
        }
        mBatch->loaded = true;
    }
    return &mBatch->values;
}

void SettingsStore::BeginBatch() {
    std::lock_guard<std::mutex> lock(StoreMutex());
    if (!mBatch) mBatch = std::make_unique<Batch>();
    ++mBatch->depth;
}

// Batches nest: after two BeginBatch calls the first EndBatch lowers depth to 1 and reports only
// whether loading has failed so far, and the second one writes.
bool SettingsStore::EndBatch() {
    std::lock_guard<std::mutex> lock(StoreMutex());
    if (!mBatch) return false;
    if (--mBatch->depth > 0) return !mBatch->failed;
    // Taken out of mBatch first, so the store is back to direct writes whatever the outcome below.
    const std::unique_ptr<Batch> batch = std::move(mBatch);
    if (batch->failed) return false;
    if (!batch->changed || !IsUsable()) return IsUsable();
    return SaveValues(mFolder, mPath, mFileSizeLimit, batch->values);
}

}  // namespace platform
