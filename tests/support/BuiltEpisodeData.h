#pragma once
// A fixture over the built data folder and its main.pak, starting with an empty picture cache;
// the pictures and INI files a test loaded are let go afterwards.
#include <gtest/gtest.h>

#include "game/util/cImageCache.h"
#include "gui/data/IniFile.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"

namespace testing_support {

template <class Base = testing::Test>
class BuiltEpisodeData : public Base {
protected:
    void SetUp() override {
        ASSERT_TRUE((*pak).MountPakArchive("main.pak"));
        cImageCache::Reset();
    }
    void TearDown() override {
        cImageCache::ReleaseAll();
        FreeIniCache();
    }
    ScopedWorkingFolder cwd{VORN_GAME_DIR};
    OwnPakInterface pak;
};

}  // namespace testing_support
