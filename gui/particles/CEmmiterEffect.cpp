/*
 * Loads particle records with their images and hands them to pool emitters, which keep pointers to
 * both. Records, images and keys are parallel arrays under one index. Any reload or destruction
 * must therefore release the effect in the pool before these arrays change.
 */
#include "gui/particles/CEmmiterEffect.h"

#include "gui/data/GameFile.h"
#include "gui/particles/CEmmiterPool.h"
#include "gui/tables/ImageTable.h"

CEmmiterEffect::CEmmiterEffect(CEmmiterPool* pool) : mPool(pool != nullptr ? pool : &gEmmiterPool) {}

CEmmiterEffect::~CEmmiterEffect() {
    mPool->ReleaseEffect(this);
    FreeImages();
}

void CEmmiterEffect::FreeImages() {
    // A null entry got no image from the table, so there is nothing to give back for its key.
    for (size_t i = 0; i < mImages.size(); ++i)
        if (mImages[i] != nullptr) FreeImageByKey(mImageKeys[i]);
    mImages.clear();
    mImageKeys.clear();
}

std::string CEmmiterEffect::TrimImageName(const std::string& name) {
    const size_t slash = name.rfind('\\');
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    // A path ending in \leaf.png gives leaf; a bare .png has only the four characters to cut and
    // gives an empty key.
    if (file.size() <= 4) return {};
    return file.substr(0, file.size() - 4);
}

bool CEmmiterEffect::LoadEffectFile(const std::string& path) {
    sFileBuffer buffer;
    buffer.path = path;
    if (!LoadFileBuffer(buffer)) {
        // Passing no data also drops the effect loaded before.
        LoadEffectData(nullptr, 0);
        return false;
    }
    const bool loaded = LoadEffectData(buffer.data.data(), buffer.data.size());
    FreeFileBuffer(buffer);
    return loaded;
}

bool CEmmiterEffect::LoadEffectData(const uint8_t* data, size_t size) {
    // Must come before parsing, which writes into the records that running emitters and particles
    // point to.
    mPool->ReleaseEffect(this);
    FreeImages();
    if (!ParseEffectFile(data, size, &mRecords)) return false;
    mImages.assign(mRecords.size(), nullptr);
    mImageKeys.assign(mRecords.size(), std::string());
    for (size_t i = 0; i < mRecords.size(); ++i) {
        mImageKeys[i] = TrimImageName(mRecords[i].imageName);
        if (!mImageKeys[i].empty()) mImages[i] = GetImageByKey(mImageKeys[i]);
    }
    return true;
}

void CEmmiterEffect::Start(const Vector2& point) {
    for (size_t i = 0; i < mRecords.size(); ++i) {
        CEmmiter* emitter = mPool->FindIdleEmitter();
        if (emitter == nullptr) return;
        emitter->Init(point, mImages[i], mRecords[i], this);
    }
}
