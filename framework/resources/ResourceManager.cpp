/*
 * Keeps the registered resources, loads them group by group and looks them up by id. The three
 * maps own the records, while the group lists hold plain pointers to them, so a record must stay
 * in its map as long as a list names it. BeginGroupLoad sets a cursor on one list and each
 * LoadNextInGroup call moves it on to the next resource that needs loading. Errors from loading
 * and from the OrThrow lookups meet in Fail.
 */
#include "framework/resources/ResourceManager.h"

#include <algorithm>
#include <cctype>

#include "files/XMLParser.h"
#include "framework/audio/SoundManager.h"

// Names that differ only in case compare as equal, so "Menu" and "menu" share one entry in a
// container ordered by this.
bool StringLessNoCase::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

void SoundRes::DeleteResource() {
    if (mSoundId != -1) {
        // The host or its sound manager may be absent; the id is then simply forgotten.
        audio::SoundManager* sounds = mHost != nullptr ? mHost->GetSoundManager() : nullptr;
        if (sounds != nullptr) sounds->ReleaseSound(mSoundId);
    }
    mSoundId = -1;
}

ResourceManager::ResourceManager(ResourceManagerHost* host) : mHost(host) {}

ResourceManager::~ResourceManager() {
    DeleteMap(mImageMap);
    DeleteMap(mSoundMap);
    DeleteMap(mFontMap);
    mResGroupMap.clear();
    mCurResGroupList = nullptr;
    mLoadedGroups.clear();
}

void ResourceManager::DeleteMap(ResMap& map) {
    // Each record unloads what it holds before the map destroys it.
    for (auto& entry : map) entry.second->DeleteResource();
    map.clear();
}

bool ResourceManager::Fail(const std::string& text) {
    // A later failure is usually a consequence of the first, so it must not replace the first
    // text.
    if (mHasFailed) return false;
    mHasFailed = true;
    mError = text;
    if (mXMLParser) {
        const int line = mXMLParser->GetLineNumber();
        if (line > 0) mError += " on Line " + std::to_string(line);
        const std::string file = mXMLParser->GetFileName();
        if (!file.empty()) mError += " in File '" + file + "'";
    }
    return false;
}

void ResourceManager::SelectGroup(const std::string& group) {
    // An unknown group gets an empty list, so loading it succeeds with nothing to do. The pointer
    // stays valid when more groups are added, because std::map does not move its elements.
    mCurResGroupList = &mResGroupMap[group];
    mCurResGroupListItr = mCurResGroupList->begin();
}

void ResourceManager::BeginGroupLoad(const std::string& group) {
    mError.clear();
    mHasFailed = false;
    mCurResGroup = group;
    SelectGroup(group);
}

bool ResourceManager::LoadNextInGroup() {
    if (mHasFailed || mCurResGroupList == nullptr) return false;
    while (mCurResGroupListItr != mCurResGroupList->end()) {
        // The cursor moves before the load, so the next call starts with the following resource
        // whatever happens to this one.
        BaseRes* res = *mCurResGroupListItr++;
        // Skipping loaded entries lets a group be loaded again after only some of its resources
        // were unloaded.
        if (res->mFromProgram || res->IsLoaded()) continue;
        switch (res->mType) {
            case BaseRes::kImage: return LoadImageResource(static_cast<ImageRes*>(res));
            case BaseRes::kSound: return LoadSoundResource(static_cast<SoundRes*>(res));
            case BaseRes::kFont: return LoadFontResource(static_cast<FontRes*>(res));
            // Inside the switch, continue acts on the while loop and goes on to the next resource.
            default: continue;
        }
    }
    // False also marks the normal end of the list, so callers need mHasFailed to tell the two
    // apart.
    return false;
}

bool ResourceManager::LoadResources(const std::string& group) {
    mError.clear();
    mHasFailed = false;
    BeginGroupLoad(group);
    while (LoadNextInGroup()) {
    }
    if (mHasFailed) return false;
    // Reached only when the list ran out without a failure, so a partly loaded group is not
    // recorded.
    mLoadedGroups.insert(group);
    return true;
}

void ResourceManager::DeleteResources(const std::string& group) {
    DeleteResourcesInMap(mImageMap, group);
    DeleteResourcesInMap(mSoundMap, group);
    DeleteResourcesInMap(mFontMap, group);
    mLoadedGroups.erase(group);
}

void ResourceManager::DeleteResourcesInMap(ResMap& map, const std::string& group) {
    for (auto& entry : map) {
        // Only the content is released; the record stays in the map and can be loaded again.
        if (group.empty() || entry.second->mResGroup == group) entry.second->DeleteResource();
    }
}

int ResourceManager::CountGroupResources(const std::string& group, const ResMap& map) const {
    if (group.empty()) return static_cast<int>(map.size());
    int count = 0;
    for (const auto& entry : map) {
        if (entry.second->mResGroup == group && !entry.second->mFromProgram) ++count;
    }
    return count;
}

void ResourceManager::OnResourceLoaded(BaseRes*) {}

SharedImageHandle ResourceManager::GetImage(const std::string& id) {
    auto it = mImageMap.find(id);
    if (it == mImageMap.end()) return {};
    return static_cast<ImageRes*>(it->second.get())->mImage;
}

int ResourceManager::GetSoundId(const std::string& id) {
    auto it = mSoundMap.find(id);
    if (it == mSoundMap.end()) return -1;
    return static_cast<SoundRes*>(it->second.get())->mSoundId;
}

Font* ResourceManager::GetFont(const std::string& id) {
    auto it = mFontMap.find(id);
    if (it == mFontMap.end()) return nullptr;
    // The record keeps ownership of the font, so callers must not delete the pointer.
    return static_cast<FontRes*>(it->second.get())->mFont.get();
}

SharedImageHandle ResourceManager::GetImageOrThrow(const std::string& id) {
    SharedImageHandle image = GetImage(id);
    // An unregistered id and an image that is not loaded both give an empty handle, so both end in
    // the exception.
    if (image.GetSharedImage() != nullptr) return image;
    Fail("Image resource not found: " + id);
    // Fail keeps an earlier error, so the text thrown may describe that one and not this id.
    throw ResourceManagerException(GetErrorText());
}

int ResourceManager::GetSoundOrThrow(const std::string& id) {
    const int soundId = GetSoundId(id);
    if (soundId != -1) return soundId;
    Fail("Sound resource not found: " + id);
    throw ResourceManagerException(GetErrorText());
}

Font* ResourceManager::GetFontOrThrow(const std::string& id) {
    Font* font = GetFont(id);
    if (font != nullptr) return font;
    Fail("Font resource not found: " + id);
    throw ResourceManagerException(GetErrorText());
}
