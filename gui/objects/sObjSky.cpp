/*
 * Fetches four pictures from the image table by fixed keys, draws the sky and hands out the others
 * through getters. The constructor takes the images and ReleaseImages returns them by key, so
 * pointers from the getters must not be used after that.
 */
#include "gui/objects/sObjSky.h"

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/tables/ImageTable.h"

namespace {

const char* const kSkyKey = "map_sky";
const char* const kSunKey = "map_sun";
const char* const kMoonKey = "map_moon";
const char* const kStarKey = "map_star";

}  // namespace

sObjSky::sObjSky() {
    mSky = GetImageByKey(kSkyKey);
    mSun = GetImageByKey(kSunKey);
    mMoon = GetImageByKey(kMoonKey);
    mStar = GetImageByKey(kStarKey);
}

sObjSky::~sObjSky() { sObjSky::ReleaseImages(); }

void sObjSky::ApplyProperties() { UpdateCentre(); }

void sObjSky::ResetSize() {
    if (mSky == nullptr) return;
    const float w = static_cast<float>(mSky->GetWidth());
    const float h = static_cast<float>(mSky->GetHeight());
    const sPoint o = mRestCorners[0];
    mRestCorners = {sPoint{o.x, o.y}, sPoint{o.x + w, o.y}, sPoint{o.x + w, o.y + h}, sPoint{o.x, o.y + h}};
}

void sObjSky::ReleaseImages() {
    if (mSky != nullptr) FreeImageByKey(kSkyKey);
    if (mSun != nullptr) FreeImageByKey(kSunKey);
    if (mMoon != nullptr) FreeImageByKey(kMoonKey);
    if (mStar != nullptr) FreeImageByKey(kStarKey);
    // Clearing the pointers keeps the destructor from freeing the same keys again after an earlier
    // release.
    mSky = mSun = mMoon = mStar = nullptr;
}

void sObjSky::Draw(Graphics* g) {
    if (!mVisible || mSky == nullptr) return;
    g->DrawImage(mSky, 0, 0);
}
