/*
 * Turns the bytes of profile.dat into gProfiles and back, and keeps one element of that list
 * current. A load decodes the header and records, points gCurrentProfile at the profile the header
 * names and tells gUnreadFile what was found. A save lets gUnreadFile clear the way first, then
 * encodes the header and the list into one buffer. gCurrentProfile points into the list, so the
 * functions here that erase or clear elements reset it too. LoadProfiles must run before a save,
 * because it sets the path that is written.
 */
#include "gui/data/ProfileStore.h"

#include <algorithm>
#include <vector>


uint8_t gOptFullscreen = 1;
uint8_t gOptCustomCursors = 1;
uint8_t gOpt3D = 1;

std::list<sProfile> gProfiles;
sProfile* gCurrentProfile = nullptr;
sProfileFileHeader gProfileHeader;
std::function<void(sProfile&)> gInitProfileUpgrades;

namespace {

// Set by LoadProfiles and kept through SaveAndFreeProfiles; ResetProfileStore empties it.
std::string gProfilePath;
UnreadPlayerFile gUnreadFile;

}  // namespace

bool LoadProfiles(const std::string& path, sPlayerFileCheck* check) {
    gProfilePath = path;
    sPlayerFileCheck local;
    // gUnreadFile needs the result below even when the caller passes no check, so a local one
    // takes it then.
    sPlayerFileCheck& found = check != nullptr ? *check : local;
    std::vector<uint8_t> bytes;
    const bool there = ReadPlayerFile(path, bytes, found);
    // An empty file is one cut before its header ends.
    static const uint8_t kNoBytes[1] = {};
    // An empty vector may give a null data(), which would read as a missing file. kNoBytes keeps
    // the pointer non-null while the size stays 0, so the header test reports the damage.
    const bool any = LoadProfilesFromBytes(there ? (bytes.empty() ? kNoBytes : bytes.data()) : nullptr, bytes.size(),
                                           there ? &found : nullptr);
    gUnreadFile.Found(found);
    return any;
}

void KeepUnreadProfilesAside(sPlayerFileCheck* check) { gUnreadFile.KeepAside(&SaveProfiles, check); }

bool LoadProfilesFromBytes(const uint8_t* bytes, size_t size, sPlayerFileCheck* check) {
    gProfiles.clear();
    gCurrentProfile = nullptr;
    gProfileHeader = sProfileFileHeader();
    gProfileHeader.count = 0;
    // A problem text that is already there is kept; the outcome is overwritten either way.
    auto damaged = [check](const char* why) {
        if (check == nullptr) return;
        check->outcome = sPlayerFileCheck::Outcome::Damaged;
        if (check->problem.empty()) check->problem = why;
    };
    if (!bytes) return false;
    if (size < kProfileHeaderSize) {
        damaged("cut inside its header");
        return false;
    }
    const sProfileFileHeader header = DecodeProfileHeader(bytes);
    // Taken before the record size is tested, so a file refused for that size still leaves its
    // current name in the header.
    gProfileHeader.currentName = header.currentName;
    if (header.recordSize != kProfileRecordSize) {
        damaged("records of another size");
        return false;
    }
    // Only the records the file holds whole.
    const size_t held = (size - kProfileHeaderSize) / kProfileRecordSize;
    const bool cutRecord = (size - kProfileHeaderSize) % kProfileRecordSize != 0;
    // With 1452 bytes and a header count of 3, 1404 bytes follow the header: 2 whole records and
    // 100 bytes over. Then 2 are read, 1 is lost and the file counts as cut inside a record.
    const size_t count = std::min<size_t>(header.count, held);
    for (size_t k = 0; k < count; ++k)
        gProfiles.push_back(DecodeProfile(bytes + kProfileHeaderSize + k * kProfileRecordSize));
    gProfileHeader.count = uint32_t(gProfiles.size());
    if (check != nullptr) {
        check->recordsRead = count;
        check->recordsLost = header.count > held ? header.count - held : 0;
    }
    if (header.count > held) {
        damaged(cutRecord ? "cut inside a record" : "cut short");
    } else if (held > header.count || cutRecord) {
        damaged("longer than its records");
    }
    if (gProfiles.empty()) return false;
    gCurrentProfile = FindProfile(NameOf(gProfileHeader.currentName));
    // A header naming no record (an edited or damaged file) still leaves a current profile.
    if (gCurrentProfile == nullptr) {
        gCurrentProfile = &gProfiles.front();
        // The header follows the fallback, so the next save names a profile that exists.
        gProfileHeader.currentName = gCurrentProfile->name;
    }
    return true;
}

bool SaveProfiles() {
    // A file that could not be read is never written over: it must be out of the way first.
    if (!gUnreadFile.MoveAside()) return false;
    // gProfiles is open to other files, so the count comes from the list itself at the moment of
    // writing.
    gProfileHeader.count = uint32_t(gProfiles.size());
    gProfileHeader.recordSize = kProfileRecordSize;
    std::vector<uint8_t> bytes(kProfileHeaderSize + gProfiles.size() * kProfileRecordSize);
    EncodeProfileHeader(gProfileHeader, bytes.data());
    size_t offset = kProfileHeaderSize;
    for (const sProfile& profile : gProfiles) {
        EncodeProfile(profile, bytes.data() + offset);
        offset += kProfileRecordSize;
    }
    return SavePlayerFile(gProfilePath, bytes);
}

bool CreateProfile(const std::u16string& name) {
    // Cut before the lookup, so two names that differ only after the cut count as the same
    // profile.
    const std::u16string cut = CutName(name, kMaxNameLength);
    if (FindProfile(cut)) return false;
    sProfile profile;
    SetName(profile.name, cut, kMaxNameLength);
    profile.fullScreen = gOptFullscreen;
    profile.customCursors = gOptCustomCursors;
    profile.musicVolume = 0.5f;
    profile.effectsVolume = 0.7f;
    profile.episodeUnlockCount = 1;
    profile.levelStartFlag = 1;
    profile.tips = 1;
    gProfiles.push_back(profile);
    gProfileHeader.count = uint32_t(gProfiles.size());
    SetName(gProfileHeader.currentName, cut, kMaxNameLength);
    gCurrentProfile = &gProfiles.back();
    // Runs last, so that the hook changes the element in the list and not the local copy.
    if (gInitProfileUpgrades) gInitProfileUpgrades(*gCurrentProfile);
    return true;
}

void DeleteProfile(const std::u16string& name) {
    auto found = std::find_if(gProfiles.begin(), gProfiles.end(),
                              [&](const sProfile& profile) { return NameOf(profile.name) == name; });
    if (found == gProfiles.end()) return;
    // The neighbour is picked before the erase, which invalidates found. From A, B, C, removing B
    // makes A current and removing A makes B current, whichever profile was current before.
    sProfile* next = nullptr;
    if (found == gProfiles.begin()) {
        if (std::next(found) != gProfiles.end()) next = &*std::next(found);
    } else {
        next = &*std::prev(found);
    }
    gCurrentProfile = next;
    if (next) gProfileHeader.currentName = next->name;
    gProfiles.erase(found);
    gProfileHeader.count = uint32_t(gProfiles.size());
}

void SelectProfile(const std::u16string& name) {
    if (sProfile* profile = FindProfile(name)) gCurrentProfile = profile;
    SetName(gProfileHeader.currentName, name, kMaxNameLength);
}

sProfile* FindProfile(const std::u16string& name) {
    for (sProfile& profile : gProfiles)
        if (NameOf(profile.name) == name) return &profile;
    return nullptr;
}

bool SaveAndFreeProfiles() {
    // The save has to come before the clear, or the file would be written with no records.
    const bool saved = SaveProfiles();
    gProfiles.clear();
    gCurrentProfile = nullptr;
    gProfileHeader.count = 0;
    return saved;
}

const std::string& ProfilePath() { return gProfilePath; }

void ResetProfileStore() {
    gProfiles.clear();
    gCurrentProfile = nullptr;
    gProfileHeader = sProfileFileHeader();
    gProfileHeader.count = 0;
    gProfilePath.clear();
    gUnreadFile.Forget();
    gOptFullscreen = 1;
    gOptCustomCursors = 1;
    gOpt3D = 1;
    gInitProfileUpgrades = nullptr;
}
