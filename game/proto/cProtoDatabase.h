#pragma once
// The prototypes of the running game with the common game data: the cook prototype (the
// database's own first part), the common and the current episode's prototypes, the episode's
// six dishes, the carried-item pictures and marks, the order pictures, the common images and
// three animations. The loading thread creates it at start-up, which makes it the
// process-wide database; the level screen and the shop switch its episode.
// Thread rule: built on the loading thread, then main thread only.
#include <cstdint>
#include <map>
#include <string>

#include "game/anim/cAnimDef.h"
#include "game/proto/cItemProto.h"
#include "game/proto/cProtoMap.h"

class MemoryImage;
class cSaveStream;

inline constexpr int32_t kMiscItemCount = 31;
inline constexpr int32_t kOrderImageCount = 26;
inline constexpr int32_t kMenuDishCount = 6;
// Misc item indices: six markers, then the carried items, then the five map marks.
inline constexpr int32_t kMiscFirstCarried = 6;
inline constexpr int32_t kMiscFirstMapMark = 26;

struct cMiscItem {
    MemoryImage* image = nullptr;
    float x = 0.0f;
    float y = 0.0f;
};

struct cMenuDish {
    std::string name;
    MemoryImage* image = nullptr;
    int32_t index = 0;
};

// The files the database reads, besides the prototypes' own.
inline constexpr const char* kCookProtoFile = "DATA\\OBJECTS\\COOK\\cook.ini";
inline constexpr const char* kCommonProtoList = "DATA\\MAPS\\common.prt";
inline constexpr const char* kMiscItemFile = "DATA\\OBJECTS\\MISC\\misc.ini";
inline constexpr const char* kMoneyAnimFile = "DATA\\FX\\money.ini";
std::string EpisodeProtoListPath(int32_t episode);
std::string EpisodeMenuPath(int32_t episode);
// The picture of an order kind (0 .. kOrderImageCount - 1).
std::string OrderImagePath(int32_t kind);

// The names of the misc items (sections of the misc file) and of the order pictures.
extern const char* const kMiscItemNames[kMiscItemCount];
extern const char* const kOrderImageNames[kOrderImageCount];

class cProtoDatabase : public cCookProto {
public:
    // Becomes the process-wide database.
    cProtoDatabase();
    ~cProtoDatabase() override;

    void LoadCommon(float progressBase, float progressRange);
    void LoadEpisode(int32_t episode, bool force, float progressBase, float progressRange);
    // The episode prototype of that name, else the common one, else null.
    cGenericProto* FindProto(const std::string& name) const;

    static void WriteLinkPointRef(cSaveStream& stream, const cItemSlot* point);
    cGenericProto* ReadProtoRef(cSaveStream& stream) const;
    cItemSlot* ReadLinkPointRef(cSaveStream& stream) const;

    int32_t GetLoadedEpisode() const { return mLoadedEpisode; }
    const cProtoMap& GetCommonProtos() const { return mCommonProtos; }
    const cProtoMap& GetEpisodeProtos() const { return mEpisodeProtos; }
    const cMiscItem& GetMiscItem(int32_t index) const;
    MemoryImage* GetOrderImage(int32_t kind) const;
    const cMenuDish& GetDish(int32_t index) const;
    // A common image by the file name it was loaded from (as listed), or null.
    MemoryImage* GetCommonImage(const std::string& fileName) const;
    const std::map<std::string, MemoryImage*>& GetCommonImages() const { return mCommonImages; }
    const cAnimDef& GetMoneyAnim() const { return mMoneyAnim; }
    const cAnimDef& GetMoneyAnim1() const { return mMoneyAnim1; }
    const cAnimDef& GetRatingStarAnim() const { return mRatingStarAnim; }

private:
    void LoadCommonImages();
    void LoadCommonImage(const std::string& fileName, int32_t cells);
    void ReleaseDishImages();

    cProtoMap mCommonProtos;
    int32_t mLoadedEpisode = -1;
    cProtoMap mEpisodeProtos;
    cMiscItem mMiscItems[kMiscItemCount];
    MemoryImage* mOrderImages[kOrderImageCount] = {};
    cMenuDish mMenu[kMenuDishCount];
    std::map<std::string, MemoryImage*> mCommonImages;
    cAnimDef mMoneyAnim;
    cAnimDef mMoneyAnim1;
    cAnimDef mRatingStarAnim;
};

// The process-wide database, or null before the start-up load made one.
cProtoDatabase* GetProtoDatabase();
// FindProto of the process-wide database; null without one.
cGenericProto* FindProtoByName(const std::string& name);
