#pragma once
// Lines for a developer watching the program (statistics, display set-up): they go to
// stderr unless a hook takes them, which tests use to capture them.
#include <functional>
#include <string>

namespace platform {

// Writes the text as it is (callers put their own line ends). Safe from any thread.
void DebugOutput(const std::string& text);

using DebugOutputHook = std::function<void(const std::string&)>;
// Sends every later text to the hook instead of stderr; an empty hook restores stderr.
// Returns the hook that was set before.
DebugOutputHook SetDebugOutputHook(DebugOutputHook hook);

}  // namespace platform
