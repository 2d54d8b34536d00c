// The running level copies its kept floor layer in only where drawing it would give the same
// bytes: frames of a real level drawn with the kept layer and drawn whole are compared while
// customers come in, the camera moves and the floor's pictures are marked changed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devices/d3d/Direct3DProfile.h"
#include "game/level/cGame.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "graphics/context/Graphics.h"
#include "graphics/d3d/D3DInterface.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/app/GameGlobals.h"
#include "tests/shell/app/GameAppTestSupport.h"

using testing_support::GameHarness;

namespace {

GameHarness::Options FirstLevelPlayer() {
    sProfile p = game_test::Profile(u"Anna");
    p.episodeUnlockCount = 1;
    p.levelStartFlag = 0;
    GameHarness::Options options;
    options.playerFiles = {{"profile.dat", game_test::ProfileFile({p}, u"Anna")}};
    return options;
}

void SetKeepScreenLayers(bool on) {
    platform::Direct3DProfile profile = platform::GetDirect3DProfile();
    profile.keepScreenLayers = on;
    platform::SetDirect3DProfile(profile);
}

// The level drawn onto the screen, as the screen's bytes.
std::vector<uint8_t> DrawnLevel(DDInterface& display, cGame& level) {
    {
        Graphics g(display.GetScreenImage());
        level.Draw(&g);
    }
    display.mD3DInterface->Flush();
    platform::DDSurfaceDesc desc;
    std::vector<uint8_t> bytes;
    if (platform::Failed(display.mDrawSurface->Lock(nullptr, &desc, platform::DDLOCK_READONLY))) return bytes;
    const auto* first = static_cast<const uint8_t*>(desc.surface);
    bytes.assign(first, first + static_cast<size_t>(desc.pitch) * desc.height);
    display.mDrawSurface->Unlock(nullptr);
    return bytes;
}

TEST(LevelFloorLayer, FramesWithTheKeptFloorAreTheFramesDrawnWhole) {
    GameHarness game(FirstLevelPlayer());
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    game.app->OpenLoadingDialog(SCREEN_GAME, SCREEN_MAIN_MENU);
    ASSERT_TRUE(game.StepUntil([&] { return game.app->IsLevelLoading(); }, 100));
    ASSERT_TRUE(game.WaitForLoadingThread());
    ASSERT_TRUE(game.StepUntil([&] { return game.app->GetRunningLevel() != nullptr; }, 200));
    ASSERT_TRUE(game.FinishFade());
    auto* level = dynamic_cast<cGame*>(game.app->GetRunningLevel());
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->world, nullptr);
    DDInterface* display = game.app->mDDInterface;
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->mIs3D);
    cWorld& world = *level->world;
    const Vector2 centre = world.GetViewCentre(), size = world.GetViewSize();
    const float scale = world.GetViewScale();
    MemoryImage* floorPicture = nullptr;
    for (cObject* o : world.GetLayer(kLayerBk0))
        if (floorPicture == nullptr && o->GetSprite().GetDef() != nullptr) floorPicture = o->GetSprite().GetDef()->image;
    ASSERT_NE(floorPicture, nullptr);

    for (int frame = 0; frame < 24; ++frame) {
        SCOPED_TRACE(frame);
        game.Step(25);
        // What changes the floor: the camera half a pixel over and back, and a floor picture's
        // textures made again.
        if (frame == 8) world.SetCamera(Vector2(centre.x + 0.5f, centre.y), size, scale);
        if (frame == 12) world.SetCamera(centre, size, scale);
        if (frame == 16) floorPicture->MarkPixelsChanged();
        const int64_t draws = level->floorLayer.Draws();
        SetKeepScreenLayers(true);
        const std::vector<uint8_t> kept = DrawnLevel(*display, *level);
        SetKeepScreenLayers(false);
        const std::vector<uint8_t> whole = DrawnLevel(*display, *level);
        ASSERT_FALSE(whole.empty());
        EXPECT_TRUE(kept == whole);
        if (frame == 0 || frame == 8 || frame == 12 || frame == 16) {
            EXPECT_GT(level->floorLayer.Draws(), draws);
        }
    }
    SetKeepScreenLayers(true);
    EXPECT_GE(level->floorLayer.Copies(), 16);
}

}  // namespace
