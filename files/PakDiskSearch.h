#pragma once
// Wildcard search of one disk folder, with the matching rules of the data's home system:
// '*' and '?' in the last path component, letter case ignored, "*.*" matching every name
// (the platform folder listing). Private to the archive layer.
#include <memory>
#include <string>
#include <vector>

#include "files/PakInterface.h"

class PakDiskSearch {
public:
    // Null when nothing matches the pattern (or its folder cannot be listed).
    static std::unique_ptr<PakDiskSearch> Start(const std::string& pattern, PakFindData* findData);
    // The next match; false when none is left.
    bool Next(PakFindData* findData);

private:
    std::vector<PakFindData> mMatches;
    size_t mNext = 0;
};
