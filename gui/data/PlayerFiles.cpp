/*
 * Locates, reads and replaces player files, and keeps a damaged one from being lost to a later
 * save. A read fills a check; UnreadPlayerFile keeps a copy of it while a damaged file is still in
 * place. SavePlayerFile does not look for such a file, so a store must pass its check to Found and
 * call MoveAside before saving.
 */
#include "gui/data/PlayerFiles.h"

#include "base/FileUtils.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/KeptFiles.h"
#include "platform/ReplaceFile.h"
#include "platform/UserFolders.h"

std::string PlayerFolderPath(const std::string& productName) {
    const std::string folder = platform::UserDataFolder(productName);
    if (folder.empty()) return "";
    MakeDirectoryPath(folder);
    // The folder itself is tested, so one that already existed and one just made are treated
    // alike.
    return platform::IsFolder(folder) ? folder : "";
}

std::string PlayerFilePath(const std::string& productName, const std::string& fileName) {
    const std::string folder = PlayerFolderPath(productName);
    return folder.empty() ? "" : folder + "/" + fileName;
}

bool SavePlayerFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (path.empty()) {
        platform::DebugOutput("A player file was not saved: there is no folder for it.\n");
        return false;
    }
    std::string error;
    if (platform::ReplaceFileContents(path, bytes.data(), bytes.size(), &error)) return true;
    platform::DebugOutput("Player file " + path + " not saved: " + error + "\n");
    return false;
}

bool ReadPlayerFile(const std::string& path, std::vector<uint8_t>& bytes, sPlayerFileCheck& check) {
    // A reused check must not carry counts or a kept path over from an earlier read.
    check = sPlayerFileCheck();
    check.path = path;
    bytes.clear();
    if (path.empty()) return false;
    std::string error;
    switch (platform::ReadWholeFile(path, kPlayerFileLimit, bytes, &error)) {
        case platform::WholeFileStatus::Missing: return false;
        case platform::WholeFileStatus::Read: check.outcome = sPlayerFileCheck::Outcome::Whole; return true;
        case platform::WholeFileStatus::TooLarge:
            check.outcome = sPlayerFileCheck::Outcome::Damaged;
            check.problem = error;
            return true;
        case platform::WholeFileStatus::NotAFile:
        case platform::WholeFileStatus::Failed: break;
    }
    check.outcome = sPlayerFileCheck::Outcome::Damaged;
    check.problem = error;
    return false;
}

void UnreadPlayerFile::Found(const sPlayerFileCheck& check) {
    mInPlace = check.IsDamaged();
    mCheck = check;
}

bool UnreadPlayerFile::MoveAside() {
    if (!mInPlace) return true;
    // mInPlace stays set on failure, so the next call tries the move again.
    if (!SetDamagedPlayerFileAside(mCheck)) return false;
    mInPlace = false;
    return true;
}

void UnreadPlayerFile::KeepAside(bool (*save)(), sPlayerFileCheck* check) {
    // mInPlace is tested first because MoveAside also gives true when nothing is in place, and
    // save would then run again. The save comes after the move, and only when there are records to
    // write back.
    if (mInPlace && MoveAside() && mCheck.recordsRead > 0) mCheck.rewritten = save();
    if (check != nullptr) {
        // mCheck is a separate copy, so the caller's check learns the result only here.
        check->keptAs = mCheck.keptAs;
        check->rewritten = mCheck.rewritten;
    }
}

bool SetDamagedPlayerFileAside(sPlayerFileCheck& check) {
    std::string error;
    check.keptAs = platform::SetFileAside(check.path, &error);
    if (!check.keptAs.empty()) {
        platform::DebugOutput("Player file " + check.path + " could not be read whole (" + check.problem +
                              "): kept as " + check.keptAs + "\n");
        return true;
    }
    // Gone meanwhile: nothing is left to replace.
    if (platform::NameIsFree(check.path)) return true;
    platform::DebugOutput("Player file " + check.path + " could not be read whole (" + check.problem +
                          ") and could not be kept aside: " + error + "; it is not written over\n");
    return false;
}
