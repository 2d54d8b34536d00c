/*
 * Pairs each successful lookup with one release under the same key; a failed lookup leaves nothing
 * to give back.
 */
#include "gui/objects/HeldImage.h"

#include "gui/tables/ImageTable.h"

MemoryImage* HeldImage::Take(const std::string& key) {
    Release();
    mImage = GetImageByKey(key);
    if (mImage != nullptr) mKey = key;
    return mImage;
}

void HeldImage::Release() {
    if (mImage != nullptr) FreeImageByKey(mKey);
    mImage = nullptr;
    mKey.clear();
}
