#pragma once
// Saves a file whole: written to a temporary file beside it, then renamed over it, so a
// reader never sees half a file.
#include <cstdint>
#include <string>
#include <vector>

namespace audio {

bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace audio
