/*
 * Loads and owns the game's shared prototypes and pictures, and finds them by name or index.
 * LoadCommon fills what does not depend on the episode, while LoadEpisode replaces the episode
 * prototypes and the dishes. Constructing a database sets gProtoDatabase, through which
 * FindProtoByName reaches it. Images handed out by the getters stay owned here, and a prototype
 * found by name is gone once its map is cleared. Saved references are names, so WriteLinkPointRef
 * and ReadLinkPointRef must agree on the strings they exchange.
 */
#include "game/proto/cProtoDatabase.h"

#include <cstdio>
#include <string_view>

#include "game/LoadingProgress.h"
#include "game/proto/CommonImageList.h"
#include "game/save/cSaveStream.h"
#include "game/util/GameUtils.h"
#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniRead.h"

// The position is the misc item index and the text is the ini section, so neither order nor
// spelling can change alone: entry 6, "order", is kMiscFirstCarried and entry 26, "map_empty", is
// kMiscFirstMapMark.
const char* const kMiscItemNames[kMiscItemCount] = {
    "marker0",   "marker1",  "marker2",  "marker3",    "marker4",   "marker5",    "order",    "food",
    "book",      "notebook", "teapot",   "fish",       "bento",     "pancake",    "fruits1",  "fruits2",
    "coctail",   "cookies",  "curver",   "flower",     "icecreem",  "newspaper",  "pelmen",   "phone",
    "shashlik",  "origami",  "map_empty", "map_fail",  "map_normal", "map_master", "map_expert"};

// Indexed by order kind and used as the file name: kind 4 gives DATA\ORDERS\tea.tga.
const char* const kOrderImageNames[kOrderImageCount] = {
    "table", "food",     "book",     "notebook", "tea",   "fishtank", "origami", "karaoke", "bill",
    "charge", "food_back", "clean",  "flowers",  "pelmen", "carver",  "fruits",  "magazine", "phone",
    "cruasan", "coconut", "icecreem", "pan",     "blender", "shashlik", "cookies", "bento"};

namespace {

cProtoDatabase* gProtoDatabase = nullptr;

// Takes the pointer by reference so that the holder is nulled with the release; releasing the same
// holder again then does nothing.
void ReleaseCached(MemoryImage*& image) {
    if (image != nullptr) cImageCache::Release(image);
    image = nullptr;
}

}  // namespace

std::string EpisodeProtoListPath(int32_t episode) { return "data\\maps\\episode" + std::to_string(episode) + ".prt"; }

std::string EpisodeMenuPath(int32_t episode) { return "data\\maps\\episode" + std::to_string(episode) + ".mel"; }

std::string OrderImagePath(int32_t kind) { return std::string("DATA\\ORDERS\\") + kOrderImageNames[kind] + ".tga"; }

cProtoDatabase* GetProtoDatabase() { return gProtoDatabase; }

cGenericProto* FindProtoByName(const std::string& name) {
    return gProtoDatabase != nullptr ? gProtoDatabase->FindProto(name) : nullptr;
}

cProtoDatabase::cProtoDatabase() { gProtoDatabase = this; }

cProtoDatabase::~cProtoDatabase() {
    // A database made later has taken over the pointer by now, and destroying this one must not
    // unset it.
    if (gProtoDatabase == this) gProtoDatabase = nullptr;
    ReleaseDishImages();
    mEpisodeProtos.Clear();
    mCommonProtos.Clear();
    for (cMiscItem& item : mMiscItems) ReleaseCached(item.image);
    for (MemoryImage*& image : mOrderImages) ReleaseCached(image);
    for (auto& entry : mCommonImages) ReleaseCached(entry.second);
    mCommonImages.clear();
    mMoneyAnim.ReleaseImage();
    mMoneyAnim1.ReleaseImage();
    mRatingStarAnim.ReleaseImage();
    cCookProto::Unload();
}

void cProtoDatabase::LoadCommon(float b, float r) {
    cImageCache::SetKeepNew(true);
    mCommonProtos.Clear();
    mCommonProtos.LoadList(kCommonProtoList, b, 0.94f * r);
    cCookProto::Load(kCookProtoFile, b + 0.94f * r, 0.01f * r);
    SetLoadingProgress(b + 0.96f * r);
    for (int32_t i = 0; i < kMiscItemCount; ++i) {
        if (i == kMiscFirstCarried) SetLoadingProgress(b + 0.97f * r);
        cMiscItem& item = mMiscItems[i];
        // Gives up the picture of an earlier load; an item without an image entry then stays null.
        ReleaseCached(item.image);
        const std::string image = IniReadString(kMiscItemFile, kMiscItemNames[i], "image");
        if (!image.empty()) item.image = cImageCache::GetImage(image);
        item.x = IniReadFloat(kMiscItemFile, kMiscItemNames[i], "x");
        item.y = IniReadFloat(kMiscItemFile, kMiscItemNames[i], "y");
    }
    SetLoadingProgress(b + 0.98f * r);
    for (int32_t i = 0; i < kOrderImageCount; ++i) {
        ReleaseCached(mOrderImages[i]);
        mOrderImages[i] = cImageCache::GetImage(OrderImagePath(i));
    }
    SetLoadingProgress(b + 0.99f * r);
    LoadCommonImages();
    cImageCache::SetKeepNew(false);
    SetLoadingProgress(b + r);
}

void cProtoDatabase::LoadCommonImages() {
    for (const CommonImageFile& file : CommonImageFiles()) {
        // A marker in the list stands for animations instead of a picture file, and its place in
        // the list decides when they are loaded.
        if (std::string_view(file.path) == kMoneyAnimMarker) {
            mMoneyAnim.ReleaseImage();
            mMoneyAnim1.ReleaseImage();
            mMoneyAnim.LoadFromIni(kMoneyAnimFile, "money0");
            mMoneyAnim1.LoadFromIni(kMoneyAnimFile, "money1");
        } else if (std::string_view(file.path) == kRatingStarAnimMarker) {
            mRatingStarAnim.ReleaseImage();
            mRatingStarAnim.LoadFromIni(kMiscItemFile, "rating_star");
        } else {
            LoadCommonImage(file.path, file.cells);
        }
    }
}

void cProtoDatabase::LoadCommonImage(const std::string& fileName, int32_t cells) {
    if (mCommonImages.contains(fileName)) return;  // listed twice: one hold is enough
    MemoryImage* image = cImageCache::GetImage(fileName);
    if (image != nullptr && cells > 1) SetImageCellCount(image, cells);
    // A null result is stored too, so a repeated listing does not try again, and GetCommonImage
    // answers null for it just as for an unlisted name.
    mCommonImages[fileName] = image;
}

void cProtoDatabase::ReleaseDishImages() {
    for (cMenuDish& dish : mMenu) ReleaseCached(dish.image);
}

void cProtoDatabase::LoadEpisode(int32_t episode, bool force, float base, float range) {
    if (episode == mLoadedEpisode && !force) return;
    // The old prototypes and dishes let go of their images before ReleaseUnused runs; in the other
    // order those images would still be held and would outlast the episode switch.
    mEpisodeProtos.Clear();
    ReleaseDishImages();
    cImageCache::ReleaseUnused();
    mLoadedEpisode = episode;
    cImageCache::SetKeepNew(true);
    const std::string menu = EpisodeMenuPath(episode);
    mEpisodeProtos.LoadList(EpisodeProtoListPath(episode), base, range);
    for (int32_t i = 0; i < kMenuDishCount; ++i) {
        const std::string section = "food" + std::to_string(i);
        cMenuDish& dish = mMenu[i];
        dish.name = IniReadString(menu, section, "name");
        const std::string image = IniReadString(menu, section, "image");
        // Overwriting the pointer loses nothing, because ReleaseDishImages has already nulled it.
        dish.image = image.empty() ? nullptr : cImageCache::GetImage(image);
        dish.index = i;
    }
    cImageCache::SetKeepNew(false);
}

// An episode prototype hides a common one of the same name. The result belongs to its map, so a
// pointer to an episode prototype must not be kept across an episode switch.
cGenericProto* cProtoDatabase::FindProto(const std::string& name) const {
    if (cGenericProto* proto = mEpisodeProtos.Find(name)) return proto;
    return mCommonProtos.Find(name);
}

const cMiscItem& cProtoDatabase::GetMiscItem(int32_t index) const {
    // A static fallback lets a bad index return a valid reference too, to an item with a null
    // image at 0, 0.
    static const cMiscItem kNone;
    return index >= 0 && index < kMiscItemCount ? mMiscItems[index] : kNone;
}

MemoryImage* cProtoDatabase::GetOrderImage(int32_t kind) const {
    return kind >= 0 && kind < kOrderImageCount ? mOrderImages[kind] : nullptr;
}

const cMenuDish& cProtoDatabase::GetDish(int32_t index) const {
    static const cMenuDish kNone;
    return index >= 0 && index < kMenuDishCount ? mMenu[index] : kNone;
}

MemoryImage* cProtoDatabase::GetCommonImage(const std::string& fileName) const {
    auto it = mCommonImages.find(fileName);
    return it != mCommonImages.end() ? it->second : nullptr;
}

void cProtoDatabase::WriteLinkPointRef(cSaveStream& stream, const cItemSlot* point) {
    const cGenericProto* owner = point != nullptr ? point->owner : nullptr;
    // No slot, or a slot without an owner, is written as one empty string with no slot name after
    // it; ReadLinkPointRef stops after that same string.
    if (owner == nullptr) {
        stream.WriteString("");
        return;
    }
    stream.WriteString(owner->GetName());
    stream.WriteString(point->name);
}

cGenericProto* cProtoDatabase::ReadProtoRef(cSaveStream& stream) const {
    std::string name;
    if (!stream.ReadString(name) || name.empty()) return nullptr;
    return FindProto(name);
}

cItemSlot* cProtoDatabase::ReadLinkPointRef(cSaveStream& stream) const {
    std::string protoName, pointName;
    if (!stream.ReadString(protoName) || protoName.empty()) return nullptr;
    // Both strings are consumed before the lookup, so the stream stands behind the reference even
    // when the prototype is unknown.
    if (!stream.ReadString(pointName)) return nullptr;
    // The name may belong to a prototype that is not a cItemProto and so cannot be searched for a
    // slot; the cast then gives null.
    auto* proto = dynamic_cast<cItemProto*>(FindProto(protoName));
    return proto != nullptr ? proto->FindSlot(pointName) : nullptr;
}
