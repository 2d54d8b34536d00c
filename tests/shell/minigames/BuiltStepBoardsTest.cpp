// The built data of the step-by-step making board, the pancake board and the skewer board:
// every file loads playable with all its pictures, spots stand on their step pictures, the
// pieces stay on the screen, and the episode that offers dumplings names them with the path
// the tutorial compares.
#include <gtest/gtest.h>

#include <string>

#include "game/proto/cOrigamiProto.h"
#include "game/proto/cPanProto.h"
#include "game/proto/cShashlikProto.h"
#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniFile.h"
#include "gui/data/IniRead.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/PictureFileServices.h"
#include "tests/support/ScopedWorkingFolder.h"

#ifdef VORN_GAME_DIR

namespace {

// Loads the real data through the same readers the game uses. The INI and picture caches are
// shared by the whole process, so they are emptied around each test; otherwise an entry left by
// another test could answer for a file of the same name.
class BuiltStepBoards : public testing::Test {
protected:
    void SetUp() override {
        // The archive has a relative name and is found through cwd, which is already set because
        // members are constructed before SetUp runs.
        ASSERT_TRUE((*pak).MountPakArchive("main.pak"));
        FreeIniCache();
        cImageCache::Reset();
    }
    void TearDown() override {
        // The pictures are released here, while services and pak still exist; the members are
        // destroyed only after TearDown.
        cImageCache::ReleaseAll();
        FreeIniCache();
    }

    // The order of the members matters: the folder is entered first and left last, so the two
    // below it live entirely inside it.
    testing_support::ScopedWorkingFolder cwd{VORN_GAME_DIR};
    testing_support::OwnPakInterface pak;
    PictureFileServices services;
};

// The right and bottom limits are exclusive: x 1023 is on the screen, x 1024 is not.
bool OnScreen(float x, float y) { return x >= 0.0f && x < 1024.0f && y >= 0.0f && y < 768.0f; }

}  // namespace

TEST_F(BuiltStepBoards, EveryMakingBoardLoadsWithItsSpotsOnItsPictures) {
    const char* paths[] = {"data\\mini\\origami0.ini", "data\\mini\\origami1.ini", "data\\mini\\origami2.ini",
                           "data\\mini\\pelmen0.ini", "data\\mini\\carver0.ini"};
    // A fresh proto for each path keeps the steps of one board from counting for the next. The
    // asserts end the whole test at the first missing picture, and the trace names the board it
    // belongs to.
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        cOrigamiProto proto;
        proto.Load(path, 0.0f, 1.0f);
        EXPECT_TRUE(proto.IsPlayable());
        EXPECT_EQ(proto.Problem(), "");
        ASSERT_GE(proto.steps.size(), 3u);
        ASSERT_NE(proto.pointImage, nullptr);
        ASSERT_NE(proto.selectImage, nullptr);
        ASSERT_NE(proto.wrongImage, nullptr);
        for (const cOrigamiStep& step : proto.steps) {
            // Checked before the spots, whose limits are read from this picture. Spots are
            // measured from the picture's own corner, so they are compared with the cell size and
            // not with the screen.
            ASSERT_NE(step.image, nullptr);
            for (const cOrigamiSpot& spot : step.spots) {
                EXPECT_LT(spot.x, step.image->GetCellWidth());
                EXPECT_LT(spot.y, step.image->GetCellHeight());
            }
        }
        EXPECT_TRUE(proto.steps.back().spots.empty());
    }
}

TEST_F(BuiltStepBoards, TheEpisodeOfferingDumplingsNamesThemForTheTutorial) {
    // The episode uses the section name mini_origami0, which common.prt also has, but gives it
    // another type and path. The path is compared as text, so its case and backslashes count too.
    EXPECT_EQ(IniReadString("data\\maps\\episode2.prt", "mini_origami0", "type"), "mini_pelmen");
    EXPECT_EQ(IniReadString("data\\maps\\episode2.prt", "mini_origami0", "path"), "data\\mini\\pelmen0.ini");
    for (int sheet = 0; sheet < 3; ++sheet) {
        const std::string name = "mini_origami" + std::to_string(sheet);
        EXPECT_EQ(IniReadString("data\\maps\\common.prt", name, "type"), "mini_origami");
        EXPECT_EQ(IniReadString("data\\maps\\common.prt", name, "path"),
                  "data\\mini\\origami" + std::to_string(sheet) + ".ini");
    }
}

TEST_F(BuiltStepBoards, ThePancakeAndSkewerBoardsKeepTheirPiecesOnTheScreen) {
    cPanProto pan;
    pan.Load("data\\mini\\pan.ini", 0.0f, 1.0f);
    EXPECT_TRUE(pan.IsPlayable()) << pan.Problem();
    for (const cPanToppingKind& kind : pan.toppings) {
        EXPECT_NE(kind.image, nullptr);
        EXPECT_NE(kind.small, nullptr);
    }
    ASSERT_NE(pan.pancakeImage, nullptr);
    ASSERT_NE(pan.finalImage, nullptr);
    EXPECT_NE(pan.wrongImage, nullptr);
    // Two opposite corners of a 500 x 100 area around the store: lower left here, upper right on
    // the next line. With both on the screen, the whole area is.
    EXPECT_TRUE(OnScreen(pan.storeX - 250.0f, pan.storeY + 50.0f));
    EXPECT_TRUE(OnScreen(pan.storeX + 250.0f, pan.storeY - 50.0f));
    EXPECT_TRUE(OnScreen(pan.x - pan.radius, pan.y - pan.radius));

    cShashlikProto skewer;
    skewer.Load("data\\mini\\shashlik.ini", 0.0f, 1.0f);
    EXPECT_TRUE(skewer.IsPlayable());
    EXPECT_EQ(skewer.Problem(), "");
    // The source picture is checked at its upper left and lower right corners, which covers all of
    // it.
    for (const cShashlikIngredient& in : skewer.ingredients) {
        ASSERT_NE(in.source, nullptr);
        ASSERT_NE(in.piece, nullptr);
        EXPECT_TRUE(OnScreen(float(in.x), float(in.y)));
        EXPECT_TRUE(OnScreen(float(in.x + in.source->GetCellWidth()), float(in.y + in.source->GetCellHeight())));
        // The whole order fits on the skewer.
        EXPECT_TRUE(OnScreen(skewer.mainX - float(skewer.taskCount) * (float(in.piece->GetCellWidth()) + skewer.step),
                             skewer.mainY));
    }
    // These are expectations and not asserts, so one run reports every picture that is missing.
    for (MemoryImage* image : {skewer.wrongImage, skewer.backImage, skewer.stickImage, skewer.wishImage})
        EXPECT_NE(image, nullptr);
}

#endif
