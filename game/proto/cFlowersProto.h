#pragma once
// The flowers board's data ("mini_flowers"): the arrangement picture and the flowers, each
// with its picture, its close-up shown at the customer and a place in the arrangement.
// Thread rule: built on the loading thread, then main thread only.
#include <cstdint>
#include <vector>

#include "game/proto/cGenericProto.h"

class MemoryImage;

struct cFlowerRecord {
    int32_t x = 0, y = 0;  // the place: centre x, top y
    MemoryImage* image = nullptr;
    MemoryImage* close = nullptr;
};

class cFlowersProto : public cGenericProto {
public:
    // More flowers than this do not fit an arrangement; the rest are left out.
    static constexpr int32_t kMaxFlowers = 32;

    ~cFlowersProto() override;
    // [main] x, y, image; sections "0", "1", ... while "image" names a picture: "image",
    // "image_x", "image_y" (from the main corner), "close". A flower whose picture cannot be
    // loaded could not be clicked and is left out.
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    void Unload() override;
    // At least one flower can be picked.
    bool IsPlayable() const { return !flowers.empty(); }

    std::vector<cFlowerRecord> flowers;
    int32_t mainX = 0, mainY = 0;
    MemoryImage* mainImage = nullptr;
};
