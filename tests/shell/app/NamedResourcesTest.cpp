/*
 * Checks how resource names, ids and global font and sound variables map to one another, and how
 * binding fills those variables from a resource manager. A fake manager stands in for the real
 * one: it logs each requested name, then returns a made-up handle or throws for names it was told
 * to miss. The bind calls turn that throw into a false result, with the text left in the manager.
 * The bound variables are global, so the fixture resets them around each test.
 */
#include "shell/app/NamedResources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/resources/ResourceManager.h"

namespace {

// A manager that has every font and sound except the names it is told to miss, and records
// the order of the lookups.
class FakeResourceManager : public ResourceManager {
public:
    explicit FakeResourceManager(std::set<std::string> missing)
        : ResourceManager(nullptr), mMissing(std::move(missing)) {}

    Font* GetFontOrThrow(const std::string& id) override {
        mAsked.push_back(id);
        if (mMissing.count(id)) Throw("Font resource not found: " + id);
        // The log has just grown, so eight fonts get indices 1 to 7 and then 0: eight distinct,
        // non-null addresses. They serve only as identities and must not be dereferenced as fonts.
        return reinterpret_cast<Font*>(&mFontStorage[mAsked.size() % 8]);
    }
    int GetSoundOrThrow(const std::string& id) override {
        mAsked.push_back(id);
        if (mMissing.count(id)) Throw("Sound resource not found: " + id);
        return int(mAsked.size()) - 1;  // the first sound bound gets slot 0, a real sound
    }

    std::vector<std::string> mAsked;

private:
    [[noreturn]] void Throw(const std::string& text) {
        // Recorded before the throw, because the exception takes its text from GetErrorText() and
        // the tests read it there after binding has returned false.
        Fail(text);
        throw ResourceManagerException(GetErrorText());
    }

    std::set<std::string> mMissing;
    char mFontStorage[8] = {};
};

class NamedResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetResourceBindings(); }
    // Also reset afterwards, since bound fonts point into a fake manager that dies with its test.
    void TearDown() override { ResetResourceBindings(); }
};

TEST_F(NamedResourcesTest, NamesAndIds) {
    EXPECT_EQ(GetResourceIdByName("FONT_GENERAL"), 0);
    EXPECT_EQ(GetResourceIdByName("FONT_NUMBERS"), 7);
    EXPECT_EQ(GetResourceIdByName("SOUND_BTN_CLK"), 8);
    EXPECT_EQ(GetResourceIdByName("SOUND_FOX_ANGRY"), 26);
    EXPECT_EQ(GetResourceIdByName("SOUND_LOOSE"), 37);
    // Sounds run from 8 to 44, which gives the 37 lookups expected when binding; 45 is the first
    // id without a name.
    EXPECT_EQ(GetResourceIdByName("SOUND_MINIGAME_ACTION"), 44);
    EXPECT_EQ(GetResourceIdByName("font_general"), RESOURCE_ID_NONE);
    EXPECT_EQ(GetResourceIdByName(""), RESOURCE_ID_NONE);
    EXPECT_EQ(GetResourceIdName(45), "");
    EXPECT_EQ(GetResourceIdName(-1), "");
    for (int id = 0; id < kResourceIdCount; ++id) EXPECT_EQ(GetResourceIdByName(GetResourceIdName(id)), id);
}

TEST_F(NamedResourcesTest, UnboundSoundsAreNoSoundNotSlotZero) {
    EXPECT_EQ(SOUND_BTN_CLK, kNoSound);
    // An unbound font reads as 0, a null pointer, but 0 is a valid sound slot, so an unbound sound
    // must read as -1.
    EXPECT_EQ(GetResourceById(SOUND_BTN_CLK_ID), intptr_t(-1));
    EXPECT_EQ(GetResourceById(FONT_TEXT_ID), intptr_t(0));
}

TEST_F(NamedResourcesTest, BindingFillsTheVariablesInAlphabeticalOrder) {
    FakeResourceManager manager({});
    ASSERT_TRUE(BindFontResources(manager));
    // Lookup order differs from id order: FONT_GENERAL has id 0 but is asked for third.
    EXPECT_EQ(manager.mAsked,
              (std::vector<std::string>{"FONT_BLUE_BOLD", "FONT_COMBO_SM", "FONT_GENERAL", "FONT_MENU_ACTIVE",
                                        "FONT_MENU_PRESSED", "FONT_NUMBERS", "FONT_STAGE", "FONT_TEXT"}));
    EXPECT_NE(FONT_TEXT, nullptr);
    EXPECT_EQ(GetResourceById(FONT_TEXT_ID), reinterpret_cast<intptr_t>(FONT_TEXT));
    EXPECT_EQ(GetFontResourceById(FONT_TEXT_ID), FONT_TEXT);
    EXPECT_EQ(GetFontResourceById(SOUND_BTN_CLK_ID), nullptr);

    // The fake derives slots from the log's length; without clearing, the eight font lookups would
    // make the first sound slot 8 instead of 0.
    manager.mAsked.clear();
    ASSERT_TRUE(BindSoundResources(manager));
    ASSERT_EQ(manager.mAsked.size(), 37u);
    EXPECT_EQ(manager.mAsked.front(), "SOUND_BEAVER_ANGRY");
    EXPECT_EQ(manager.mAsked[2], "SOUND_BTN_CLK");
    EXPECT_EQ(manager.mAsked.back(), "SOUND_WISH_START");
    EXPECT_EQ(SOUND_BEAVER_ANGRY, 0);  // slot 0 is bound and playable
    EXPECT_EQ(GetSoundResourceById(SOUND_BEAVER_ANGRY_ID), 0);
    EXPECT_EQ(GetSoundResourceById(FONT_TEXT_ID), kNoSound);
}

TEST_F(NamedResourcesTest, BindingStopsAtTheAlphabeticallyFirstMissingName) {
    FakeResourceManager fonts({"FONT_TEXT", "FONT_BLUE_BOLD"});
    EXPECT_FALSE(BindFontResources(fonts));
    EXPECT_EQ(fonts.GetErrorText(), "Font resource not found: FONT_BLUE_BOLD");
    EXPECT_EQ(fonts.mAsked.size(), 1u);

    // SOUND_LOOSE sorts before SOUND_WISH_FAIL, so it is the one reported, whatever order the
    // names are given in.
    FakeResourceManager sounds({"SOUND_WISH_FAIL", "SOUND_LOOSE"});
    EXPECT_FALSE(BindSoundResources(sounds));
    EXPECT_EQ(sounds.GetErrorText(), "Sound resource not found: SOUND_LOOSE");
    EXPECT_NE(SOUND_BEAVER_ANGRY, kNoSound);  // bound before the failure: kept
    EXPECT_EQ(SOUND_WISH_START, kNoSound);    // after it: untouched
}

}  // namespace
