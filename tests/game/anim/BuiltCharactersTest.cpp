// The waiter's and the cook's animation files of the built data set: every action and
// direction the game looks up has a strip whose height is a whole number of cells.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "files/PakInterface.h"
#include "game/anim/cAnimDef.h"
#include "game/util/cImageCache.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniRead.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/PictureFileServices.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"

#ifdef VORN_GAME_DIR

namespace {

using PictureFiles = PictureFileServices;

class BuiltCharacters : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE((*pak).MountPakArchive("main.pak"));
        cImageCache::Reset();
    }
    void TearDown() override { cImageCache::ReleaseAll(); }
    // Loads a section and checks its strip; one frame count for every use of a file.
    void CheckStrip(const std::string& file, const std::string& section) {
        SCOPED_TRACE(file + " [" + section + "]");
        cAnimDef def;
        def.LoadFromIni(file, section);
        ASSERT_NE(def.image, nullptr);
        EXPECT_GE(def.frames, 2);
        EXPECT_GT(def.duration, 0);
        EXPECT_EQ(def.image->GetHeight() % def.frames, 0);
        EXPECT_EQ(def.image->GetCellHeight(), 80);
        EXPECT_EQ(def.image->GetCellWidth(), 48);
        const std::string name = IniReadString(file, section, "name");
        auto [it, added] = framesOfFile.emplace(name, def.frames);
        EXPECT_EQ(it->second, def.frames) << name << " is cut in two ways";
        def.ReleaseImage();
    }
    testing_support::ScopedWorkingFolder cwd{VORN_GAME_DIR};
    // The archive is mounted for this test only: later tests read their own files.
    testing_support::OwnPakInterface pak;
    PictureFiles services;
    std::map<std::string, int> framesOfFile;
};

TEST_F(BuiltCharacters, WaiterHasEveryDirectionActionHandAndSingle) {
    const std::string file = "DATA\\OBJECTS\\WAITER\\waiter.ini";
    for (const char* action : {"move", "idle0"}) {
        for (const char* direction : {"back", "left_back", "left", "left_front", "front"}) {
            const std::string set = std::string(action) + "_" + direction;
            EXPECT_EQ(IniReadInt(file, set, "enable"), 1) << set;
            CheckStrip(file, std::string(action) + "_body_" + direction);
            EXPECT_EQ(IniReadInt(file, std::string(action) + "_hand_" + direction, "enable"), 1) << set;
            CheckStrip(file, std::string(action) + "_free_rhand_" + direction);
            CheckStrip(file, std::string(action) + "_busy_rhand_" + direction);
        }
    }
    for (const char* single : {"get", "put", "idle1_in", "idle1", "idle2", "idle3", "idle4_in", "idle4", "idle5"}) {
        CheckStrip(file, single);
    }
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(BuiltCharacters, CookHasItsFiveAnimationsAndPlateStep) {
    const std::string file = "DATA\\OBJECTS\\COOK\\cook.ini";
    for (const char* section : {"idle0", "idle1_in", "idle1", "action0", "action1"}) CheckStrip(file, section);
    EXPECT_GT(IniReadInt(file, "param", "prod_time"), 0);
    EXPECT_NE(IniReadInt(file, "plate", "dy"), 0);
    EXPECT_TRUE(services.messages.empty());
}

}  // namespace

#endif  // VORN_GAME_DIR
