// The story slides in the running game on the built data: each scene's pictures are loaded
// from its resource group and drawn, as the scene viewer plays them.
#include <gtest/gtest.h>

#include "gui/scene/AnimationWidget.h"
#include "gui/scene/SceneSprite.h"
#include "platform/DisplayPresenter.h"
#include "shell/app/GameGlobals.h"
#include "shell/screens/CSlide.h"
#include "tests/shell/app/GameAppTestSupport.h"

using testing_support::GameHarness;

namespace {

// The sprites of the scene tree that have no picture, by id; `sprites` counts them all.
void MissingPictures(const SceneObject& node, int& sprites, std::string& missing) {
    if (const auto* sprite = dynamic_cast<const SceneSprite*>(&node)) {
        ++sprites;
        if (sprite->GetImage() == nullptr) missing += " " + node.GetId();
    }
    for (const auto& child : node.GetChildren()) MissingPictures(*child, sprites, missing);
}

CSlide* ShowSlide(GameHarness& game, int slide) {
    gStorySlide = slide;
    game.app->RequestScreen(SCREEN_SLIDE, game.CurrentScreenSlot());
    EXPECT_TRUE(game.FinishFade());
    return dynamic_cast<CSlide*>(game.app->GetScreen(SCREEN_SLIDE));
}

}  // namespace

TEST(SlideScenesInGame, EverySpriteOfEverySlideHasItsPicture) {
    GameHarness game(game_test::WithPlayer());
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    for (int slide = 0; slide <= CSlide::kFinalSlide; ++slide) {
        SCOPED_TRACE("slide " + std::to_string(slide));
        CSlide* screen = ShowSlide(game, slide);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->GetPlayer(), nullptr);
        int sprites = 0;
        std::string missing;
        MissingPictures(*screen->GetPlayer()->GetRoot(), sprites, missing);
        EXPECT_GT(sprites, 0);
        EXPECT_EQ(missing, "");
        game.app->RequestScreen(SCREEN_MAIN_MENU, SCREEN_SLIDE);
        ASSERT_TRUE(game.FinishFade());
    }
}

TEST(SlideScenesInGame, TheFirstSlideDrawsTheDinerOverItsSky) {
    GameHarness game(game_test::WithPlayer());
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    ASSERT_NE(ShowSlide(game, 0), nullptr);
    game.Step(400);  // the diner has grown into full view
    ASSERT_TRUE(game.DrawFrame());
    auto* presenter = dynamic_cast<platform::HeadlessPresenter*>(game.app->GetPresenter());
    ASSERT_NE(presenter, nullptr);
    // The diner's picture stands at (300, 240), 420 x 300; the sky is one colour everywhere.
    const uint32_t sky = presenter->FramePixel(20, 20);
    int differing = 0;
    for (int y = 260; y < 520; y += 20)
        for (int x = 320; x < 700; x += 20) differing += presenter->FramePixel(x, y) != sky ? 1 : 0;
    EXPECT_GT(differing, 100) << "the diner is not drawn";
}
