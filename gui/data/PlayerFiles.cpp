#include "gui/data/PlayerFiles.h"

#include "base/FileUtils.h"
#include "platform/FileSystem.h"
#include "platform/ReplaceFile.h"
#include "platform/UserFolders.h"

std::string PlayerFilePath(const std::string& productName, const std::string& fileName) {
    const std::string folder = platform::UserDataFolder(productName);
    if (folder.empty()) return "";
    MakeDirectoryPath(folder);
    if (!platform::IsFolder(folder)) return "";
    return folder + "/" + fileName;
}

bool SavePlayerFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (path.empty()) return false;
    return platform::ReplaceFileContents(path, bytes.data(), bytes.size());
}
