#pragma once
// Files the program keeps for the user: read whole without trusting what the name points at,
// and moved out of the way, never deleted, when they cannot be read. Every path passes
// through ResolvePath first. Thread rule: any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class WholeFileStatus {
    Read,      // a regular file, read whole
    Missing,   // nothing of that name
    NotAFile,  // a folder, a symbolic link (never followed), a device or a pipe
    TooLarge,  // larger than the limit: bytes hold its first `limit` bytes
    Failed,    // there, but it could not be opened or read
};

// Reads the regular file at path into bytes, at most `limit` of them. A symbolic link is not
// followed, so nothing it points at is read. error (when given) says what went wrong.
WholeFileStatus ReadWholeFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes,
                              std::string* error = nullptr);

// Moves whatever is at path (a file, a link as it stands, a folder) to
// "<path>.damaged-<seconds since 1970>", with "-<n>" added while that name is taken: nothing
// already kept is ever replaced. Returns the new path, "" when it could not be moved (error
// then says why).
std::string SetFileAside(const std::string& path, std::string* error = nullptr);

// True when no entry of any kind (not even a link that points nowhere) has the name.
bool NameIsFree(const std::string& path);

// Whether the folder exists and a new file can be made in it: a probe file is made and
// removed again. error (when given) says why not.
bool CanMakeFilesIn(const std::string& folder, std::string* error = nullptr);

}  // namespace platform
