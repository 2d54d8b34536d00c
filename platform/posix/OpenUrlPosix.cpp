/*
 * Hands a web address to the desktop's opener as a separate process. The address is first checked
 * for an http or https scheme and turned into an argument list, so no shell ever parses it. The
 * child is started with its standard streams on /dev/null, and a detached thread waits for its
 * exit. Success means that the opener was started, not that a page was shown.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "platform/OpenUrl.h"

extern char** environ;

namespace platform {

namespace {

// Only text is folded, so prefix must be given in lower case.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != 0; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsWebUrl(const std::string& url) {
    if (StartsWithNoCase(url, "http://")) return url.size() > 7;
    if (StartsWithNoCase(url, "https://")) return url.size() > 8;
    return false;
}

std::vector<std::string> UrlOpenCommand(const std::string& url) {
    if (!IsWebUrl(url)) return {};
    return {"xdg-open", url};
}

bool OpenUrl(const std::string& url) {
    std::vector<std::string> command = UrlOpenCommand(url);
    if (command.empty()) return false;
    std::vector<char*> argv;
    // These pointers reach into the strings of command, which must stay alive and unchanged until
    // the spawn.
    for (std::string& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    bool ok = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
              posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
              posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0 &&
              // The browser must not keep the program's files, sockets or locks open.
              posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
    pid_t pid = -1;
    if (ok) ok = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!ok) return false;
    // Reaped in the background so that no zombie is left and nobody waits for the browser.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace platform
