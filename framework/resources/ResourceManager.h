#pragma once
// The application's store of named images, sounds and fonts, declared in an XML resource
// manifest. Parsing a manifest registers every resource under its id and in the list of its
// group; loading a group then loads its resources one at a time (a loading thread drives
// its progress bar that way). The manager has no lock: parse on one thread, load on one
// thread, and read resources once loading has finished. Failures are kept as one text: the
// first failure wins until the next group load clears it.
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "framework/resources/ResourceManagerException.h"
#include "framework/resources/ResourceManagerHost.h"
#include "framework/resources/ResourceManagerRecords.h"

class XMLParser;
struct XMLElement;

// Byte-wise ordering of narrow strings, blind to ASCII case.
struct StringLessNoCase {
    bool operator()(const std::string& a, const std::string& b) const;
};

class ResourceManager {
public:
    using ResMap = std::map<std::string, std::unique_ptr<BaseRes>>;
    using ResList = std::list<BaseRes*>;

    explicit ResourceManager(ResourceManagerHost* host);
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Reads a manifest and registers what it declares (adding to what is there); false with
    // the reason in GetErrorText.
    bool ParseResourcesFile(const std::string& fileName);

    bool HadError() const { return mHasFailed; }
    std::string GetErrorText() const { return mError; }
    // Records text unless a failure is already recorded; always false.
    bool Fail(const std::string& text);

    // Loading a group step by step: BeginGroupLoad, then LoadNextInGroup until it returns
    // false, then HadError.
    virtual void BeginGroupLoad(const std::string& group);
    virtual bool LoadNextInGroup();
    // Loads a whole group; true when every resource of it loaded.
    virtual bool LoadResources(const std::string& group);
    // Unloads the resources of a group (every resource for ""); they stay registered.
    virtual void DeleteResources(const std::string& group);

    // Registered resources of a group that the manager loads (every entry of the map for "").
    int CountGroupResources(const std::string& group, const ResMap& map) const;
    int GetNumSounds(const std::string& group) const { return CountGroupResources(group, mSoundMap); }

    // Empty handle, -1 or null for an id that is not registered (or not loaded).
    SharedImageHandle GetImage(const std::string& id);
    int GetSoundId(const std::string& id);
    Font* GetFont(const std::string& id);
    // The loaded resource, or ResourceManagerException with the manager's error text.
    virtual SharedImageHandle GetImageOrThrow(const std::string& id);
    virtual int GetSoundOrThrow(const std::string& id);
    virtual Font* GetFontOrThrow(const std::string& id);

protected:
    virtual bool ParseCommonAttributes(const XMLElement& element, std::unique_ptr<BaseRes> res, ResMap& map);
    virtual bool ParseSoundResource(const XMLElement& element);
    virtual bool ParseImageResource(const XMLElement& element);
    virtual bool ParseFontResource(const XMLElement& element);
    virtual bool ParseDefaults(const XMLElement& element);
    virtual bool ParseResourcesSection();
    virtual void DeleteResourcesInMap(ResMap& map, const std::string& group);
    virtual bool LoadImageResource(ImageRes* res);
    virtual bool LoadFontResource(FontRes* res);
    virtual bool LoadSoundResource(SoundRes* res);
    // Called after each resource that loaded.
    virtual void OnResourceLoaded(BaseRes* res);

    bool ParseManifest();
    bool ApplyAlphaImage(MemoryImage* image, ImageRes* res);
    bool ApplyAlphaGrid(MemoryImage* image, ImageRes* res);
    void DeleteMap(ResMap& map);
    // Makes a group's list (created empty when new) the current one.
    void SelectGroup(const std::string& group);

    std::set<std::string, StringLessNoCase> mLoadedGroups;
    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    std::unique_ptr<XMLParser> mXMLParser;  // only while a manifest is parsed
    std::string mError;
    bool mHasFailed = false;
    ResourceManagerHost* mHost;
    std::string mCurResGroup;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    std::map<std::string, ResList, StringLessNoCase> mResGroupMap;
    ResList* mCurResGroupList = nullptr;
    ResList::iterator mCurResGroupListItr;
};
