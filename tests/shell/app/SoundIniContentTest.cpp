// The sound table's source file: every name the game plays is there, each plain section is a
// named sound of the manifest, and each link names an earlier section.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gui/data/IniFile.h"
#include "gui/data/IniRead.h"
#include "shell/app/NamedResources.h"

namespace {

// Reads sound.ini from the source tree, found by going three folders up from this source file, and
// checks its sections in file order. A section without link0 must name a sound resource, while one
// with links must point only to sections already read. The names listed in the test are then
// looked up among the collected sections.
std::string SoundIniSource() {
    return (std::filesystem::path(__FILE__).parent_path() / "../../../content/data/sound/sound.ini").string();
}

TEST(SoundIniContentTest, EveryPlayedNameMapsToANamedSound) {
    const std::string path = SoundIniSource();
    std::vector<std::string> sections;
    ASSERT_EQ(IniGetSectionNames(path, sections, 10000), 1) << path;

    std::set<std::string> seen;
    for (const std::string& section : sections) {
        // Inserted before its links are checked, so `seen` holds this section and the earlier
        // ones; a repeated name fails here.
        EXPECT_TRUE(seen.insert(section).second) << "twice: " << section;
        const std::string firstLink = IniReadString(path, section, "link0");
        if (firstLink.empty()) {
            EXPECT_NE(GetResourceIdByName("SOUND_" + section), RESOURCE_ID_NONE) << section;
            continue;
        }
        // Links are numbered from 0 without gaps: the first empty value ends the list, so a link3
        // after a missing link2 would not be read.
        for (int link = 0;; ++link) {
            const std::string target = IniReadString(path, section, "link" + std::to_string(link));
            if (target.empty()) break;
            // The section is already in `seen`, so a link to itself needs its own test.
            EXPECT_TRUE(seen.count(target) && target != section) << section << " links " << target;
        }
    }

    const char* played[] = {"WISH_START",       "WISH_COMPLETE",   "RECHARGE_START",    "RECHARGE_PROCESS",
                            "RECHARGE_FINISH",  "MINIGAME_ACTION", "MINIGAME_PHASE",    "MINIGAME_COMPLETE",
                            "MINIGAME_FAIL",    "COOK_WORK",       "FOOD_COMPLETE",     "ITEM_PUT",
                            "PUT_ITEM"};
    for (const char* name : played) EXPECT_TRUE(seen.count(name)) << name;
    // Each kind needs both moods, such as CAT_HAPPY and CAT_ANGRY.
    for (const char* kind : {"BEAVER", "BUNNY", "CAT", "DOG", "PANDA", "SHEEP", "SQUIRREL", "TURTLE", "FOX"}) {
        EXPECT_TRUE(seen.count(std::string(kind) + "_HAPPY")) << kind;
        EXPECT_TRUE(seen.count(std::string(kind) + "_ANGRY")) << kind;
    }
    FreeIniCache();
}

}  // namespace
