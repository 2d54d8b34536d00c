/*
 * Looks for a GPU by listing file names only, after the environment variable has had its say; no
 * device is opened.
 */
#include "platform/sdl/GpuPresence.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform::sdl {

bool GpuRenderingAvailable(const std::string& driFolder) {
    if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE"); forced != nullptr && *forced != '\0' &&
                                                                   std::strcmp(forced, "0") != 0)
        return false;
    std::error_code error;
    // A missing or unreadable folder sets the error instead of throwing, which ends the loop and
    // gives false.
    for (std::filesystem::directory_iterator it(driFolder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

}  // namespace platform::sdl
