#pragma once
// The program's settings in place of the registry: the values under one product's key
// (HKCU\SOFTWARE\<key>) and its sub-keys, kept in one file per product in the user's
// configuration folder.
//
// Values are typed with the registry's type numbers and keep their exact byte length. Key
// paths and value names match without regard to ASCII letter case and keep the case they
// were first written with. A key exists while it holds a value; there is nothing to create.
// Every write reaches the disk before it returns (ReplaceFile.h), so a value written just
// before a crash is there at the next start; temporaries left by a killed writer are removed
// by the first store of the file. A damaged file, or one past the size limit, is renamed
// aside ("<file>.damaged-<time>") and reported on the debug output, then reads as empty:
// no later write replaces it. A write that would pass a limit fails and says so.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/SettingsFile.h"

namespace platform {

// Type numbers as the registry numbers them.
constexpr uint32_t kSettingString = 1;    // REG_SZ
constexpr uint32_t kSettingBinary = 3;    // REG_BINARY
constexpr uint32_t kSettingNumber32 = 4;  // REG_DWORD, little-endian

enum class SettingsResult {
    Ok,
    NotFound,
    BufferTooSmall,  // the value is larger than the buffer; the needed size is reported
    Failed,          // no usable store, or the file could not be read or written
};

class SettingsStore {
public:
    // The store of one product key (e.g. the product name; case does not matter) in the
    // folder, by default ConfigFolder(). The key becomes a safe file name there, so no key
    // leads outside the folder. An empty key gives a store on which every call fails.
    // A fileSizeLimit under the real one (0 keeps it) is for tests that cannot afford files of
    // the real limit's size.
    explicit SettingsStore(const std::string& productKey, const std::string& folder = std::string(),
                           size_t fileSizeLimit = 0);

    bool IsUsable() const { return !mPath.empty(); }
    // The file holding the values ("" when not usable).
    const std::string& FilePath() const { return mPath; }

    // Reads a value of the key path (sub-keys separated by '\'; "" for the product's key).
    // On entry size is the buffer's capacity; on Ok and on BufferTooSmall it becomes the
    // value's size and type its type. With a null buffer only type and size are reported (Ok).
    // The buffer is not touched unless the whole value fits.
    SettingsResult Read(const std::string& key, const std::string& name, uint32_t& type, void* data,
                        uint32_t& size) const;

    // Creates or replaces a value. False when the store is unusable, a name or the value is
    // over the limits, or the file could not be written.
    bool Write(const std::string& key, const std::string& name, uint32_t type, const void* data, uint32_t size);

    // Deletes a value. NotFound when it was not there.
    SettingsResult Erase(const std::string& key, const std::string& name);

    // Writes and erases between BeginBatch and EndBatch change the values in memory (reads see
    // them); EndBatch then replaces the file once, when anything changed: one replacement and
    // one sync for many values. Until then the file on disk is the one from before the batch.
    // Batches nest; the outermost EndBatch writes. False when a value could not be taken or the
    // file could not be written.
    void BeginBatch();
    bool EndBatch();

private:
    struct Batch {
        int depth = 0;
        bool loaded = false, changed = false, failed = false;
        std::vector<SettingValue> values;
    };
    // The values a write changes: the batch's, read from the file at its first use; null when
    // the file cannot be read.
    std::vector<SettingValue>* BatchValues();
    std::string mFolder;
    std::string mPath;
    size_t mFileSizeLimit;
    std::unique_ptr<Batch> mBatch;
};

}  // namespace platform
