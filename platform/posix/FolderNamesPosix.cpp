#include "platform/posix/FolderNamesPosix.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <mutex>
#include <string_view>
#include <unordered_map>

namespace platform::posix {
namespace {

// A listing is trusted only when the folder had last changed at least this long before it was
// read: a change made within the same tick of the file system's clock leaves the time stamp
// as it was.
constexpr long kSettledSeconds = 2;
// Folders kept at most; past this the whole store is dropped and refilled as needed.
constexpr size_t kMaxFolders = 512;

std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const Identity& o) const {
        return device == o.device && inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

bool IdentityOf(const std::string& folder, Identity& out) {
    struct stat info{};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    out.device = info.st_dev;
    out.inode = info.st_ino;
    out.modified = info.st_mtim;
    out.changed = info.st_ctim;
    return true;
}

struct Listing {
    Identity identity;
    bool settled = false;  // may be used again while the identity holds
    std::unordered_map<std::string, std::string> byFoldedName;  // folded -> smallest entry
};

// Reads the folder's entries; false when it cannot be opened.
bool ReadListing(const std::string& folder, Listing& listing) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    listing.byFoldedName.clear();
    while (dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        auto [it, added] = listing.byFoldedName.try_emplace(FoldCase(name), name);
        if (!added && name < it->second) it->second = name;
    }
    closedir(dir);
    return true;
}

bool SettledAt(const Identity& identity) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Adding, removing or renaming an entry moves the modification time.
    return now.tv_sec - identity.modified.tv_sec >= kSettledSeconds;
}

struct Store {
    std::mutex lock;
    std::unordered_map<std::string, Listing> folders;
};

Store& TheStore() {
    static Store store;
    return store;
}

}  // namespace

std::string FindFolderEntryNoCase(const std::string& folder, const std::string& name) {
    Identity identity;
    if (!IdentityOf(folder, identity)) return "";
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.lock);
    auto it = store.folders.find(folder);
    if (it == store.folders.end() || !it->second.settled || !(it->second.identity == identity)) {
        if (it == store.folders.end()) {
            if (store.folders.size() >= kMaxFolders) store.folders.clear();
            it = store.folders.try_emplace(folder).first;
        }
        Listing& listing = it->second;
        // The time stamps are taken before the entries: a change made while they are read
        // shows as a different identity at the next lookup.
        listing.identity = identity;
        listing.settled = SettledAt(identity);
        if (!ReadListing(folder, listing)) {
            store.folders.erase(it);
            return "";
        }
    }
    const auto found = it->second.byFoldedName.find(FoldCase(name));
    return found != it->second.byFoldedName.end() ? found->second : "";
}

}  // namespace platform::posix
