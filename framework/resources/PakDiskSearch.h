#pragma once
// Wildcard search of one disk folder, with the matching rules of the data's home system:
// '*' and '?' in the last path component, letter case ignored, "*.*" matching every name.
// Private to the archive layer; moves onto the platform folder listing once that exists.
#include <memory>
#include <string>
#include <vector>

#include "framework/resources/PakInterface.h"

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

// The wildcard test of one name, without regard to case.
bool PakWildcardMatch(const std::string& pattern, const std::string& name);
