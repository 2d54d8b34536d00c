/*
 * Finds the user's folders from the XDG variables, with fallbacks, and turns free text into safe
 * file names. Variables count only when they hold an absolute path. The runtime folder must also
 * pass IsPrivateFolder, and an empty result means that none is usable.
 */
#include "platform/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

// Counted after escaping. It stays below the usual 255-byte limit for names, which leaves room for
// suffixes.
constexpr size_t kMaxFileNameLength = 200;

// Tries HOME, then the password database, then "/tmp", so the result is never empty.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && result->pw_dir[0] == '/')
        return result->pw_dir;
    return "/tmp";
}

// An absolute folder from the environment, or the fallback below the home folder.
std::string XdgFolder(const char* variable, const char* fallbackBelowHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    return HomeFolder() + "/" + fallbackBelowHome;
}

// A real folder (not a link) owned by us that only we may enter.
bool IsPrivateFolder(const std::string& path) {
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0) return false;
    // Any permission bit for group or others fails: 0700 & 077 is 0, but 0750 & 077 is 050.
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

std::string ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string UserDataFolder(const std::string& product) {
    std::string name = SafeFileName(product);
    if (name.empty()) return "";
    return XdgFolder("XDG_DATA_HOME", ".local/share") + "/" + name;
}

std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) return runtime;
    std::string fallback = "/tmp/vorn-" + std::to_string(geteuid());
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return "";
    // Someone else may have made it first: only a folder of ours, closed to others, will do.
    return IsPrivateFolder(fallback) ? fallback : "";
}

// ".a/b" becomes "%2Ea%2Fb". Escaping a leading dot rules out "." and "..", and escaping "%"
// itself keeps different texts apart. An overlong name gives "" rather than a cut one, which could
// clash with another.
std::string SafeFileName(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == ' ' || c == '_' || c == '-' || (c == '.' && i > 0);
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (out.size() > kMaxFileNameLength) return "";
    return out;
}

}  // namespace platform
