#include "files/PakInterface.h"

namespace {

// The process's one archive interface: built before the program starts (publishing itself
// for the file wrappers) and kept to the end.
PakInterface gProcessPakInterface;

}  // namespace

bool MountPakArchive(const std::string& path) { return gProcessPakInterface.MountPakArchive(path); }

void UnmountPakArchives() { gProcessPakInterface.UnmountPakArchives(); }
