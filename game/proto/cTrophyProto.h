#pragma once
// The trophy list: the hint bubble picture and, per trophy, the place of its thumbnail, its
// three pictures (photo, thumbnail, dimmed thumbnail) and its name. Read from the INI file
// the prototype list names for "trophy": [main] "hint", then sections "0", "1", ... while
// the section has an "x" (at most one per trophy flag of a profile).
// Thread rule: built on the loading thread, then main thread only.
#include <string>
#include <vector>

#include "game/proto/cGenericProto.h"

class MemoryImage;

struct cTrophyEntry {
    float x = 0;  // top-left of the thumbnail
    float y = 0;
    float width = 0;  // cell size of the thumbnail picture
    float height = 0;
    MemoryImage* small = nullptr;
    MemoryImage* photo = nullptr;
    MemoryImage* dimmed = nullptr;
    std::u16string text;
};

// The pictures of trophy `index`, in the order Load fetches them: photo, thumbnail, dimmed.
std::vector<std::string> TrophyPicturePaths(int index);

class cTrophyProto : public cGenericProto {
public:
    ~cTrophyProto() override;
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    // Gives the pictures back to the image cache.
    void Unload() override;

    MemoryImage* GetHintImage() const { return mHintImage; }
    const std::vector<cTrophyEntry>& GetEntries() const { return mEntries; }

private:
    MemoryImage* mHintImage = nullptr;
    std::vector<cTrophyEntry> mEntries;
};
