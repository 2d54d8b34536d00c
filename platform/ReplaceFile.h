#pragma once
// The one way the program writes a file: never in place. The bytes go to a new temporary
// file beside the target, created exclusively and without following a link (so nothing
// planted under its name is written through), synced to the disk, renamed over the target
// in one step, and the folder synced so that the rename lasts. A reader, a crash or a kill
// sees the old file or the new one, never half of one; a failed write leaves the old file.
//
// Temporaries are named "<target>.tmp-<process id>-<number>". One left behind by a process
// that was killed is removed by RemoveStaleTemporaries at the next start.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace platform {

// Writes the file through writeBody, which gets the temporary's descriptor. The path goes
// through ResolvePath. mode is the new file's permission bits (less the umask). False when
// writeBody fails or anything else does; error (when given) then says what.
bool ReplaceFile(const std::string& path, const std::function<bool(int fd)>& writeBody, std::string* error = nullptr,
                 uint32_t mode = 0644);
// The same with a stream, for libraries that write to a FILE*.
bool ReplaceFileStream(const std::string& path, const std::function<bool(std::FILE*)>& writeBody,
                       std::string* error = nullptr, uint32_t mode = 0644);
// The same with the whole contents at hand.
bool ReplaceFileContents(const std::string& path, const void* data, size_t size, std::string* error = nullptr,
                         uint32_t mode = 0644);

// A fresh temporary name for the target (already resolved), for writers that cannot build
// one when they write (the fault handler's): made beforehand, used with SignalSafeCreateFile
// and SignalSafeRename.
std::string TemporaryNameFor(const std::string& resolvedPath);

// Whether a folder entry's name is a temporary of this module, and of which process.
bool ParseTemporaryName(const std::string& name, int64_t& processId);

// Removes the temporaries in the folder whose names begin with namePrefix ("" for all)
// and whose process no longer runs, or that are older than a day. Links and folders are
// never followed. Returns how many went.
int RemoveStaleTemporaries(const std::string& folder, const std::string& namePrefix = std::string());

}  // namespace platform
