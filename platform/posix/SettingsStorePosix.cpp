#include "platform/SettingsStore.h"

#include "platform/SettingsFile.h"
#include "platform/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// One writer at a time within the process, so two threads cannot lose each other's values.
std::mutex& StoreMutex() {
    static std::mutex mutex;
    return mutex;
}

enum class LoadResult { Ok, Missing, Failed };

// Reads the file into values; a damaged file gives no values but still Ok.
LoadResult LoadValues(const std::string& path, std::vector<SettingValue>& values) {
    values.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? LoadResult::Missing : LoadResult::Failed;
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return LoadResult::Failed;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() > kMaxSettingsFileSize) break;  // the parser refuses it
    }
    close(fd);
    ParseSettingsFile(text, values);
    return LoadResult::Ok;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Makes the folder and any missing parents, new ones private to the user.
bool MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (!prefix.empty() && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info{};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Replaces the file in one step: a reader or a crash sees the old file or the new one.
bool SaveValues(const std::string& folder, const std::string& path, const std::vector<SettingValue>& values) {
    if (!MakeFolders(folder)) return false;
    std::string temporary = path + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, FormatSettingsFile(values)) && fsync(fd) == 0;
    if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

std::string StoreFileName(const std::string& productKey) {
    std::string key = NormalizeSettingsKey(productKey);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::string name = SafeFileName(key);
    return name.empty() ? "" : name + ".settings";
}

SettingValue* FindValue(std::vector<SettingValue>& values, const std::string& key, const std::string& name) {
    for (auto& value : values)
        if (SettingNamesEqual(value.key, key) && SettingNamesEqual(value.name, name)) return &value;
    return nullptr;
}

bool NamesFit(const std::string& key, const std::string& name) {
    return key.size() <= kMaxSettingNameSize && name.size() <= kMaxSettingNameSize;
}

}  // namespace

SettingsStore::SettingsStore(const std::string& productKey, const std::string& folder)
    : mFolder(folder.empty() ? ConfigFolder() : folder) {
    while (mFolder.size() > 1 && mFolder.back() == '/') mFolder.pop_back();
    const std::string fileName = StoreFileName(productKey);
    if (!fileName.empty() && !mFolder.empty()) mPath = mFolder + "/" + fileName;
}

SettingsResult SettingsStore::Read(const std::string& key, const std::string& name, uint32_t& type, void* data,
                                   uint32_t& size) const {
    if (!IsUsable()) return SettingsResult::Failed;
    std::lock_guard<std::mutex> lock(StoreMutex());
    std::vector<SettingValue> values;
    const LoadResult loaded = LoadValues(mPath, values);
    if (loaded == LoadResult::Failed) return SettingsResult::Failed;
    const SettingValue* value = FindValue(values, NormalizeSettingsKey(key), name);
    if (!value) return SettingsResult::NotFound;
    const auto needed = static_cast<uint32_t>(value->data.size());
    const uint32_t capacity = size;
    type = value->type;
    size = needed;
    if (!data) return SettingsResult::Ok;
    if (capacity < needed) return SettingsResult::BufferTooSmall;
    if (needed > 0) std::memcpy(data, value->data.data(), needed);
    return SettingsResult::Ok;
}

bool SettingsStore::Write(const std::string& key, const std::string& name, uint32_t type, const void* data,
                          uint32_t size) {
    const std::string normalKey = NormalizeSettingsKey(key);
    if (!IsUsable() || !NamesFit(normalKey, name) || size > kMaxSettingDataSize || (size > 0 && !data))
        return false;
    std::lock_guard<std::mutex> lock(StoreMutex());
    std::vector<SettingValue> values;
    // A file that exists but cannot be read is left alone rather than overwritten.
    if (LoadValues(mPath, values) == LoadResult::Failed) return false;
    SettingValue* value = FindValue(values, normalKey, name);
    if (!value) {
        values.push_back(SettingValue{normalKey, name, 0, {}});
        value = &values.back();
    }
    value->type = type;
    const auto* bytes = static_cast<const uint8_t*>(data);
    value->data.assign(bytes, bytes + size);
    return SaveValues(mFolder, mPath, values);
}

SettingsResult SettingsStore::Erase(const std::string& key, const std::string& name) {
    if (!IsUsable()) return SettingsResult::Failed;
    std::lock_guard<std::mutex> lock(StoreMutex());
    std::vector<SettingValue> values;
    if (LoadValues(mPath, values) == LoadResult::Failed) return SettingsResult::Failed;
    const std::string normalKey = NormalizeSettingsKey(key);
    const auto before = values.size();
    std::erase_if(values, [&](const SettingValue& value) {
        return SettingNamesEqual(value.key, normalKey) && SettingNamesEqual(value.name, name);
    });
    if (values.size() == before) return SettingsResult::NotFound;
    return SaveValues(mFolder, mPath, values) ? SettingsResult::Ok : SettingsResult::Failed;
}

}  // namespace platform
