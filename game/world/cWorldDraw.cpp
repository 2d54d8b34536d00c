// The world: the draw list, layered drawing and picking.
#include "game/world/WorldView.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "graphics/context/Graphics.h"

void cWorld::BuildDrawList() {
    mDrawList.clear();
    for (cObject* object : mLayers[kLayerObj]) {
        if (!object->IsAlive()) continue;
        // An object with an owner is listed separately only if it carries kFlagNoOwnerDraw.
        if (object->GetOwner() != nullptr && !object->HasFlag(kFlagNoOwnerDraw)) continue;
        if (object->IsHidden()) continue;
        object->UpdateSortKey();
        // Insertion sort with the largest key first; equal keys keep their layer order. Keys 5, 9,
        // 5 give 9, the first 5, the second 5.
        auto at = mDrawList.begin();
        while (at != mDrawList.end() && (*at)->GetSortKey() >= object->GetSortKey()) ++at;
        mDrawList.insert(at, object);
    }
}

void cWorld::Draw(Graphics* g) {
    DrawFloor(g);
    DrawAboveFloor(g);
}

void cWorld::DrawFloor(Graphics* g) {
    PublishView();
    RgbaColor white[4];
    for (RgbaColor& c : white) c = RgbaColor(255, 255, 255, 255);
    for (cObject* object : mLayers[kLayerBk0]) object->DrawTree(g, white, 0);
}

void cWorld::DrawAboveFloor(Graphics* g) {
    RgbaColor white[4], behind[4];
    for (int i = 0; i < 4; ++i) {
        white[i] = RgbaColor(255, 255, 255, 255);
        behind[i] = mBehindWindow;
    }
    // Drawn before the bk1 layer, so that bk1 images cover these parts. The list is not built yet,
    // so this pass runs over the whole obj layer, unsorted.
    for (cObject* object : mLayers[kLayerObj]) object->DrawBehindWindowTree(g, behind, 4);
    for (cObject* object : mLayers[kLayerBk1]) object->DrawTree(g, white, 0);
    BuildDrawList();
    for (cObject* object : mDrawList) object->DrawTree(g, white, 0);
    for (cObject* object : mLayers[kLayerFrt]) object->DrawTree(g, white, 0);
    if (g != nullptr) {
        g->SetDrawMode(0);
        g->SetTintImages(false);
    }
}

cObject* cWorld::PickObject(const Vector2& screenPoint, const Vector2& probeSize) const {
    const WorldView& view = PublishedWorldView();
    if (view.scale == 0.0f) return nullptr;
    // Turns the screen point back into world coordinates. With scale 2, half width 400, centre 100
    // and offset 0, screen x 600 gives (600 - 400) / 2 + 100 = 200. A scale of 0 was refused above
    // because of this division.
    const Vector2 worldPoint((screenPoint.x - view.offset.x - view.halfSize.x) / view.scale + view.centre.x,
                             (screenPoint.y - view.offset.y - view.halfSize.y) / view.scale + view.centre.y);
    int32_t best = -1;
    cObject* result = nullptr;
    for (const auto& layer : mLayers) {
        for (cObject* object : layer) {
            if (object->IsHidden()) continue;
            // The level must be strictly higher than the best so far, so among equals the first
            // one found wins, and negative levels are never picked.
            if (!object->HitTest(worldPoint, 16, probeSize) || object->GetSelectLevel() <= best) continue;
            cObject* reached = object;
            if (!object->HasFlag(kFlagNoOwnerFind)) {
                // Climbs to the owner while its level is at least that of the object hit. A part
                // of level 1 with an owner of level 3 yields the owner, and a later object then
                // needs level 4 to replace it.
                while (reached->GetOwner() != nullptr &&
                       reached->GetOwner()->GetSelectLevel() >= object->GetSelectLevel()) {
                    reached = reached->GetOwner();
                }
            }
            result = reached;
            best = reached->GetSelectLevel();
        }
    }
    return result;
}
