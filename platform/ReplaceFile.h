#pragma once
// Replaces a file's contents whole: the bytes go to a new temporary file beside it (created
// exclusively, so no planted file or link is followed), are flushed and synced, and the
// temporary is renamed over the file; the folder is synced so the rename lasts too. A reader
// sees the old contents or the new ones, never a mix, even if the writer is killed.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The path goes through ResolvePath. False when anything fails: the old file is then left as
// it was and no temporary file remains.
bool ReplaceFileContents(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace platform
