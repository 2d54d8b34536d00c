// The world: map loading, object creation, update, purge, lookups and camera.
#include "game/world/cWorld.h"

#include <limits>

#include "game/LoadingProgress.h"
#include "game/save/cSaveStream.h"
#include "game/world/WorldObjectFactory.h"
#include "game/world/WorldView.h"
#include "game/world/cObject.h"
#include "gui/data/IniRead.h"

namespace {

// Section names are collected without a size limit: a large layer file loads in full.
constexpr int kUnlimitedNames = std::numeric_limits<int>::max();

}  // namespace

cObject* CreateWorldObject(uint8_t typeCode) { return ConstructWorldObject(typeCode); }

cWorld::cWorld() { Reset(); }

cWorld::~cWorld() { DeleteAllObjects(); }

// Touches no object list: objects already in the layers stay there while ids start again from 1. A
// world that is loaded again therefore needs DeleteAllObjects first, or old and new objects would
// share ids.
void cWorld::Reset() {
    mSortOrigin = Vector2(0.0f, 2100.0f);
    mLoaded = false;
    mDrawHidden = false;
    mNextId = 0;
}

// mLoaded stays false until ResolveAllLinks, so objects spawned during loading go straight into
// the obj layer. Links are resolved only after all four layers exist, because an object may refer
// to one in a later layer. The layer shares follow on from each other: 0.1 + 0.15 = 0.25, then
// 0.55, 0.85 and 0.95 of the span.
void cWorld::LoadMap(const std::string& basePath, float base, float span) {
    Reset();
    const std::string mapFile = basePath + ".map";
    mGrid.LoadFromIni(mapFile);
    mPathFinder.Init(&mGrid, 1500);
    SetLoadingProgress(base + 0.1f * span);
    mBehindWindow = RgbaColor(IniReadInt(mapFile, "behind_window", "r"), IniReadInt(mapFile, "behind_window", "g"),
                              IniReadInt(mapFile, "behind_window", "b"), IniReadInt(mapFile, "behind_window", "a"));
    LoadLayer(kLayerBk0, basePath + ".bk0", 0.1f, 0.15f, base, span);
    LoadLayer(kLayerBk1, basePath + ".bk1", 0.25f, 0.3f, base, span);
    LoadLayer(kLayerObj, basePath + ".obj", 0.55f, 0.3f, base, span);
    LoadLayer(kLayerFrt, basePath + ".frt", 0.85f, 0.1f, base, span);
    ResolveAllLinks();
    SetLoadingProgress(base + span);
}

void cWorld::LoadLayer(WorldLayer layer, const std::string& file, float start, float share, float base,
                       float span) {
    std::vector<std::string> names;
    // A file without sections leaves the layer empty and reports no progress; a first name that is
    // empty counts as no names.
    if (IniReadSectionNames(file, names, kUnlimitedNames) == 0 || names.empty() || names.front().empty()) return;
    const float n = static_cast<float>(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        cObject* object = CreateObjectFromIni(file, names[i]);
        // The object joins its layer only after its own LoadFromIni and Init, so lookups made in
        // there cannot find it, and objects it spawns into the same layer come before it.
        if (object != nullptr) mLayers[layer].push_back(object);
        // Reports i rather than i + 1, so the end of the share is left to the next step. With base
        // 0, span 1 and three sections, the obj layer reports 0.55, 0.65 and 0.75.
        SetLoadingProgress(base + start * span + static_cast<float>(i) * share * span / n);
    }
}

cObject* cWorld::NewObject(uint8_t typeCode) { return CreateWorldObject(typeCode); }

cObject* cWorld::CreateObject(uint8_t typeCode) {
    cObject* object = NewObject(typeCode);
    if (object == nullptr) return nullptr;
    // The increment comes first, so ids start at 1 and 0 stays free to mean no object in saved
    // references. A failed creation uses up no id.
    object->SetId(++mNextId);
    object->SetTypeCode(typeCode);
    object->SetWorld(this);
    return object;
}

// The returned object is in no list yet, so the caller must store it or nothing will update or
// delete it. Init runs last because it may depend on the values just read.
cObject* cWorld::CreateObjectFromIni(const std::string& file, const std::string& section) {
    cObject* object = CreateObject(ObjectTypeFromName(IniReadString(file, section, "type")));
    if (object == nullptr) return nullptr;
    object->LoadFromIni(file, section);
    object->Init();
    return object;
}

// Once the world is loaded, the new object waits in mPending. Until the next Update moves it into
// the obj layer, FindObjectByName and FindObjectById do not see it.
cObject* cWorld::SpawnObject(uint8_t typeCode, const std::string& protoName, const std::string& objectName) {
    cObject* object = CreateObject(typeCode);
    if (object == nullptr) return nullptr;
    object->SetSubType(protoName);
    object->SetName(objectName);
    object->Init();
    (mLoaded ? mPending : mLayers[kLayerObj]).push_back(object);
    return object;
}

void cWorld::Update() {
    // By index: an update may spawn objects, which go to pending while loaded.
    for (auto& layer : mLayers) {
        for (size_t i = 0; i < layer.size(); ++i) layer[i]->Update();
    }
    // Merged after the update loop, so an object spawned in this tick gets its first Update in the
    // next one.
    mLayers[kLayerObj].insert(mLayers[kLayerObj].end(), mPending.begin(), mPending.end());
    mPending.clear();
    // A separate pass, so that every update of this tick has finished and the objects just merged
    // are covered too.
    for (auto& layer : mLayers) {
        for (size_t i = 0; i < layer.size(); ++i) layer[i]->PruneDeadLinks();
    }
}

void cWorld::TickWishTimers() {
    auto& layer = mLayers[kLayerObj];
    for (size_t i = 0; i < layer.size(); ++i) layer[i]->TickWishTimer();
}

// Looks at the layers only; a dead object still in mPending is collected after Update has moved
// it.
void cWorld::PurgeDeadObjects() {
    // Detach every dead object first, so that no survivor keeps a pointer to a deleted one.
    std::vector<cObject*> dead;
    for (auto& layer : mLayers) {
        // Compacts the layer in place and keeps its order: A, dead B, C becomes A, C with kept =
        // 2.
        size_t kept = 0;
        for (cObject* object : layer) {
            if (object->IsAlive()) {
                layer[kept++] = object;
            } else {
                dead.push_back(object);
            }
        }
        layer.resize(kept);
    }
    if (dead.empty()) return;
    for (cObject* object : dead) object->Detach();
    // The draw list holds bare pointers into the obj layer, so it is emptied before the deletes
    // and stays empty until the next BuildDrawList.
    mDrawList.clear();
    for (cObject* object : dead) delete object;
}

void cWorld::DeleteAllObjects() {
    mDrawList.clear();
    std::vector<cObject*> all;
    for (auto& layer : mLayers) {
        all.insert(all.end(), layer.begin(), layer.end());
        layer.clear();
    }
    all.insert(all.end(), mPending.begin(), mPending.end());
    mPending.clear();
    // Two loops, so that each Detach runs while all the other objects still exist.
    for (cObject* object : all) object->Detach();
    for (cObject* object : all) delete object;
}

void cWorld::ResolveAllLinks() {
    for (auto& layer : mLayers) {
        // By index, since an object spawned here while mLoaded is false is appended to the obj
        // layer and may move its storage.
        for (size_t i = 0; i < layer.size(); ++i) layer[i]->ResolveLinks();
    }
    mLoaded = true;
}

void cWorld::RebuildPathGrid() {
    mGrid.ResetSearch();
    for (auto& layer : mLayers) {
        for (cObject* object : layer) object->BlockPathGrid();
    }
}

void cWorld::SetCamera(const Vector2& centre, const Vector2& size, float scale) {
    mViewSize = size;
    mViewScale = scale;
    mViewCentre = centre;
    mViewHalfSize = Vector2(size.x * 0.5f, size.y * 0.5f);
    mViewTopLeft = Vector2(centre.x - size.x * 0.5f * scale, centre.y - size.y * 0.5f * scale);
    PublishView();
}

// PickObject reads this published view and not the members, so a changed camera reaches picking
// only through this call.
void cWorld::PublishView() const {
    WorldView& view = PublishedWorldView();
    view.scale = mViewScale;
    view.centre = mViewCentre;
    view.offset = Vector2();
    view.halfSize = mViewHalfSize;
    view.size = mViewSize;
}

void cWorld::SetSoundsActive(bool on) {
    for (auto& layer : mLayers) {
        for (cObject* object : layer) object->SetSoundsActive(on);
    }
    // Objects in the draw list are in the obj layer as well and get the same call twice.
    for (cObject* object : mDrawList) object->SetSoundsActive(on);
    for (cObject* object : mPending) object->SetSoundsActive(on);
}

// With duplicate names the first match in layer order wins: bk0, bk1, obj, frt. Dead objects are
// found until they are purged.
cObject* cWorld::FindObjectByName(const std::string& name) const {
    for (const auto& layer : mLayers) {
        for (cObject* object : layer) {
            if (object->GetName() == name) return object;
        }
    }
    return nullptr;
}

cObject* cWorld::FindObjectById(int32_t id) const {
    for (const auto& layer : mLayers) {
        for (cObject* object : layer) {
            if (object->GetId() == id) return object;
        }
    }
    return nullptr;
}

void cWorld::WriteObjectRef(cSaveStream& stream, const cObject* object) {
    stream.WriteInt(object != nullptr ? object->GetId() : 0);
}

// A failed read, a stored 0 and an id not present in the layers all give null. The objects must
// therefore be in their layers, with the saved ids, before references are read.
cObject* cWorld::ReadObjectRef(cSaveStream& stream) const {
    int32_t id = 0;
    if (!stream.ReadInt(id) || id == 0) return nullptr;
    return FindObjectById(id);
}

// A result of 0 can also mean that the first entry matched. For the texts "a" and "b", "b" gives
// 1, while both "a" and "x" give 0. Null entries are skipped.
int32_t FindStringIndex(const char* const* texts, int32_t count, const std::string& text) {
    for (int32_t i = 0; i < count; ++i) {
        if (texts[i] != nullptr && text == texts[i]) return i;
    }
    return 0;
}
