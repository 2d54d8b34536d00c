/*
 * Sends debug text to the installed hook, or to stderr when there is none, with one mutex guarding
 * both the hook and the output.
 */
#include "platform/DebugOutput.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

DebugOutputHook& Hook() {
    static DebugOutputHook hook;
    return hook;
}

}  // namespace

void DebugOutput(const std::string& text) {
    std::lock_guard<std::mutex> lock(HookMutex());
    if (Hook()) {
        // Runs with the mutex held, so a hook must not call DebugOutput or SetDebugOutputHook.
        Hook()(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

DebugOutputHook SetDebugOutputHook(DebugOutputHook hook) {
    std::lock_guard<std::mutex> lock(HookMutex());
    DebugOutputHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

}  // namespace platform
