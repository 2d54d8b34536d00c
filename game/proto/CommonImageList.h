#pragma once
// The common images the prototype database loads, in order, with their cell rows; two marker
// entries tell where the money and rating-star animations load. Thread rule: constants.
#include <cstdint>
#include <span>

struct CommonImageFile {
    const char* path;
    int32_t cells;  // 0 for an animation marker
};

inline constexpr const char* kMoneyAnimMarker = "<money animations>";
inline constexpr const char* kRatingStarAnimMarker = "<rating star animation>";

std::span<const CommonImageFile> CommonImageFiles();
