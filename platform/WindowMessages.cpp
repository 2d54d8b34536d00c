/*
 * Hands out message numbers for names from one process-wide table under a lock, counting up from
 * 0xC000.
 */
#include "platform/WindowMessages.h"

#include <map>
#include <mutex>

namespace platform {

namespace {

std::string LowerAscii(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

uint32_t RegisterWindowMessage(const std::string& name) {
    static std::mutex lock;
    static std::map<std::string, uint32_t> registered;
    static uint32_t next = 0xC000;
    std::lock_guard<std::mutex> guard(lock);
    const std::string key = LowerAscii(name);
    auto found = registered.find(key);
    if (found != registered.end()) return found->second;
    // Tested after the lookup, so names registered earlier still get their number once 0xFFFF has
    // been given out.
    if (next > 0xFFFF) return 0;
    registered.emplace(key, next);
    return next++;
}

}  // namespace platform
