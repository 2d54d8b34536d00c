/*
 * Shows one episode's world in a window and reports screen points together with the picture colour
 * at each. The constructor sets up the window values and the GUI services; PostInit loads the
 * prototypes, then the map, and lays a widget over the whole window. From then on the widget's
 * Update steps the world and its Draw paints it. The widget only borrows the world, so the
 * destructor takes things down in the opposite order.
 */
#include "tools/vorn_world_view/WorldViewApp.h"

#include <cstdio>

#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/proto/cProtoDatabase.h"
#include "game/util/cImageCache.h"
#include "game/world/WorldView.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "platform/FileSystem.h"

// Fills the window and draws the world; the world steps once per update.
class WorldViewWidget : public Widget {
public:
    explicit WorldViewWidget(cWorld& world) : mWorld(world) {}

    void Update() override {
        Widget::Update();
        // Dead objects are purged after the step, so those that died in it are gone before the
        // next draw.
        mWorld.Update();
        mWorld.PurgeDeadObjects();
        MarkDirty();
    }
    void Draw(Graphics* g) override {
        g->SetColor(RgbaColor(0, 0, 0));
        g->FillRect(0, 0, mWidth, mHeight);
        mWorld.Draw(g);
    }

private:
    // Not owned: the world has to outlive this widget.
    cWorld& mWorld;
};

namespace {

// Objects probed, each at a point of its picture (from the picture's centre) where the
// picture is one flat colour in every episode, away from the quad's diagonal.
struct ProbeObject {
    const char* name;
    int32_t dx, dy;
};
const ProbeObject kProbeObjects[] = {{"table0", 6, -6}, {"table1", 6, -6}, {"kitchen", 6, -6},
                                     {"shelf0", 6, -6}, {"fruit0", 6, -6},  {"wall", -20, -5}};

}  // namespace

WorldViewApp::WorldViewApp(std::string dataFolder, int episode, WorldViewReport report)
    : mDataFolder(std::move(dataFolder)), mEpisode(episode), mReport(std::move(report)), mServices(*this) {
    mServices.UpdateTransforms();
    mProductName = "VornWorldView";
    mRegistryKey = "VornWorldView";
    mTitle = u"Vorn Restaurant";
    mWidth = 1024;
    mHeight = 768;
    mAutoStartLoadingThread = false;
    mAuto3D = true;
    SetGuiServices(&mServices);
}

// The explicit resets are needed because members would otherwise be destroyed after this body,
// later than the image cache release and the clearing of the services pointer. The null check
// covers an application that ends before PostInit made the widget.
WorldViewApp::~WorldViewApp() {
    if (mWidget != nullptr) mWidgetManager->RemoveWidget(mWidget.get());
    mWidget.reset();
    mWorld.reset();
    mDatabase.reset();
    cImageCache::ReleaseAll();
    SetGuiServices(nullptr);
}

void WorldViewApp::ApplyCommandLineOption(const std::string& name, const std::string& value) {
    if (name != "-nosound") VornAppBase::ApplyCommandLineOption(name, value);
}

// The requested folder is ignored in favour of mDataFolder. The result is true even when the
// change fails; the failure shows only as a reported line.
bool WorldViewApp::OverrideChangeDirectory(const std::string&) {
    if (!platform::SetWorkingFolder(mDataFolder)) mReport("error: no data folder " + mDataFolder);
    return true;
}

void WorldViewApp::PostInit() {
    // Repeated here because the constructor's call ran before mWidth and mHeight were set.
    mServices.UpdateTransforms();
    cImageCache::Reset();
    mDatabase = std::make_unique<cProtoDatabase>();
    mDatabase->LoadCommon(0.0f, 0.5f);
    mDatabase->LoadEpisode(mEpisode, true, 0.5f, 0.2f);
    mWorld = std::make_unique<cWorld>();
    char base[64];
    // Episode 2 gives "data\maps\episode2". The longest int needs 11 characters after the 17 fixed
    // ones, so 64 is ample.
    std::snprintf(base, sizeof base, "data\\maps\\episode%d", mEpisode);
    mWorld->LoadMap(base, 0.7f, 0.3f);
    mWorld->RebuildPathGrid();
    mWorld->SetCamera(Vector2(0.0f, 384.0f), Vector2(float(mWidth), float(mHeight)), 1.0f);
    size_t objects = 0;
    for (int layer = 0; layer < kLayerCount; ++layer) objects += mWorld->GetLayer(WorldLayer(layer)).size();
    mReport("objects " + std::to_string(objects));
    mWidget = std::make_unique<WorldViewWidget>(*mWorld);
    mWidget->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mWidget.get());
    ReportProbes();
    mReport("ready");
}

void WorldViewApp::ReportProbes() {
    for (const ProbeObject& probe : kProbeObjects) {
        const char* name = probe.name;
        cObject* object = mWorld->FindObjectByName(name);
        // An object that is absent, hidden or without a picture gives no line, so there may be
        // fewer probe lines than table entries.
        if (object == nullptr || object->IsHidden()) continue;
        const cSprite& sprite = object->GetSprite();
        const cAnimDef* def = sprite.GetDef();
        if (def == nullptr || def->image == nullptr) continue;
        MemoryImage* image = def->image;
        // The point in the image and on the screen.
        const int32_t px = image->GetCellWidth() / 2 + probe.dx, py = image->GetCellHeight() / 2 + probe.dy;
        const Vector2 at = object->GetPosition();
        // For a 100 by 80 cell and probe (6, -6), px is 56 and py is 34. An object at (200, 100)
        // with picture offset (-50, -40) then gives the world point (206, 94).
        const Vector2 world(at.x + sprite.GetPictureOffset().x + float(px), at.y + sprite.GetPictureOffset().y + float(py));
        const Vector2 screen = PublishedWorldView().ToScreen(world);
        // Rows are as long as the whole image, not one cell, so the point is read from the image's
        // first cell.
        const uint32_t pixel = image->GetBits()[size_t(py) * size_t(image->GetWidth()) + size_t(px)];
        char line[128];
        // The mask drops the top byte and the padding keeps six digits: 0xFF00000A is printed as
        // 00000a.
        std::snprintf(line, sizeof line, "probe %s %d %d %06x", name, int(screen.x), int(screen.y), pixel & 0xFFFFFFu);
        mReport(line);
    }
}
