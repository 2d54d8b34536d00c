#pragma once
// One restaurant scene: loads a map (grid description and four layer files), owns every world
// object, updates them each 10 ms tick, draws them in layer order with a depth-sorted middle
// layer, picks the object under the mouse, finds objects by name or id, owns the walkable grid
// and the route finder, and deletes objects whose Alive flag was cleared.
// Thread rule: built on the loading thread (LoadMap), then main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "base/RgbaColor.h"
#include "game/world/cPathFinder.h"
#include "game/world/cTileMap.h"
#include "gui/math/Vector2.h"

class Graphics;
class cObject;
class cSaveStream;

enum WorldLayer : int32_t { kLayerBk0 = 0, kLayerBk1 = 1, kLayerObj = 2, kLayerFrt = 3, kLayerCount = 4 };

// A new object of the type code's class (unknown codes give a plain cObject).
cObject* CreateWorldObject(uint8_t typeCode);

class cWorld {
public:
    cWorld();
    virtual ~cWorld();
    cWorld(const cWorld&) = delete;
    cWorld& operator=(const cWorld&) = delete;

    void Reset();
    // Loads P.map and the layer files P.bk0, P.bk1, P.obj, P.frt, reporting loading progress
    // from base to base + span.
    void LoadMap(const std::string& basePath, float progressBase, float progressSpan);
    cObject* CreateObjectFromIni(const std::string& file, const std::string& section);
    cObject* SpawnObject(uint8_t typeCode, const std::string& protoName, const std::string& objectName);
    void Update();
    void TickWishTimers();
    void PurgeDeadObjects();
    void DeleteAllObjects();
    void ResolveAllLinks();
    void RebuildPathGrid();
    // Also publishes the view, so that picking works before the first draw.
    void SetCamera(const Vector2& centre, const Vector2& size, float scale);
    void SetSoundsActive(bool on);
    cObject* FindObjectByName(const std::string& name) const;
    cObject* FindObjectById(int32_t id) const;
    static void WriteObjectRef(cSaveStream& stream, const cObject* object);
    cObject* ReadObjectRef(cSaveStream& stream) const;
    cObject* PickObject(const Vector2& screenPoint, const Vector2& probeSize) const;
    void BuildDrawList();
    void Draw(Graphics* g);
    // Draw in two parts: the floor layer (it publishes the view first), then everything on it.
    void DrawFloor(Graphics* g);
    void DrawAboveFloor(Graphics* g);
    void PublishView() const;

    const std::vector<cObject*>& GetLayer(WorldLayer layer) const { return mLayers[layer]; }
    const std::vector<cObject*>& GetPending() const { return mPending; }
    const std::vector<cObject*>& GetDrawList() const { return mDrawList; }
    cTileMap& GetTileMap() { return mGrid; }
    cPathFinder& GetPathFinder() { return mPathFinder; }
    const Vector2& GetSortOrigin() const { return mSortOrigin; }
    bool IsLoaded() const { return mLoaded; }
    bool GetDrawHidden() const { return mDrawHidden; }
    void SetDrawHidden(bool on) { mDrawHidden = on; }
    const RgbaColor& GetBehindWindow() const { return mBehindWindow; }
    int32_t GetNextId() const { return mNextId; }
    const Vector2& GetViewCentre() const { return mViewCentre; }
    const Vector2& GetViewSize() const { return mViewSize; }
    const Vector2& GetViewTopLeft() const { return mViewTopLeft; }
    float GetViewScale() const { return mViewScale; }

protected:
    // The object of a type code (CreateWorldObject); tests put recording objects here.
    virtual cObject* NewObject(uint8_t typeCode);

private:
    void LoadLayer(WorldLayer layer, const std::string& file, float start, float share, float base, float span);
    cObject* CreateObject(uint8_t typeCode);

    std::vector<cObject*> mPending;
    std::vector<cObject*> mLayers[kLayerCount];
    std::vector<cObject*> mDrawList;
    Vector2 mViewTopLeft;
    Vector2 mViewSize;
    Vector2 mViewHalfSize;
    Vector2 mViewCentre;
    float mViewScale = 0.0f;
    Vector2 mSortOrigin{0.0f, 2100.0f};
    cTileMap mGrid;
    cPathFinder mPathFinder;
    bool mLoaded = false;
    RgbaColor mBehindWindow{0, 0, 0, 0};
    bool mDrawHidden = false;
    int32_t mNextId = 0;
};

// FindStringIndex: the index of the first text equal to the given one; 0 when none matches.
int32_t FindStringIndex(const char* const* texts, int32_t count, const std::string& text);
