#pragma once
// A music library as the music back-ends see it: loaded once, every entry point looked up by
// name. The program never loads a library file by name (a planted one would run inside it):
// the libraries are the built-in music engine's tables (MusicEngine.h).
#include <functional>
#include <string>

namespace audio {

using MusicEntryPoint = void (*)();

class MusicLibrary {
public:
    virtual ~MusicLibrary() = default;
    // False: the library is missing.
    virtual bool Load() = 0;
    // Null when the library has no entry point of that name.
    virtual MusicEntryPoint Find(const std::string& name) = 0;
};

// Shows a fatal error box (text, caption) and ends the program. When it returns (tests),
// the back-end that asked runs silent.
using MusicFatalError = std::function<void(const std::string& text, const std::string& caption)>;

}  // namespace audio
