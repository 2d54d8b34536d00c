/*
 * Describes the running system by joining the kernel's uname fields with spaces, and returns the
 * version text built in.
 */
#include "platform/SystemFacts.h"

#include <sys/utsname.h>

namespace platform {

std::string OperatingSystemText() {
    utsname name{};
    if (uname(&name) != 0) return "Unknown";
    return std::string(name.sysname) + " " + name.release + " " + name.version + " " + name.machine;
}

std::string ProgramVersion() { return VORN_VERSION; }

}  // namespace platform
