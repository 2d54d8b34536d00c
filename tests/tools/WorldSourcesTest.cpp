// World sources: the compiler's expansions and refusals, and the data set's four restaurants
// with every object the game looks up by name.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tools/content/ContentBuilder.h"
#include "tools/content/WorldMaps.h"

namespace content {
namespace {

// Positions are shifted on the way out: 700 is added to x while y stays, so at=-200,420.5 becomes
// x=500 and y=420.5.
TEST(WorldSourcesTest, ObjectsTilesAndAnimsExpandToSections) {
    const std::string source =
        "file map\n"
        "[map]\n"
        "sx=640\n"
        "anim box name=DATA\\X.tga frames=1 sprx=-5\n"
        "file bk0\n"
        "tiles floor box -700 0 350 100 2 1\n"
        "file obj\n"
        "object table0 at=-200,420.5 anim=box type=table place_bound=1\n";
    std::map<std::string, std::string> out;
    SourceError error;
    ASSERT_TRUE(CompileWorldSource(source, "t.world", &out, &error)) << error.message;
    EXPECT_EQ(out["map"], "[map]\nsx=640\n");
    // The box starts at -700, which becomes 0, and goes on in steps of 350 by 100 for 2 columns
    // and 1 row. The section names end in column and row, and the anim's lines are copied into
    // each tile.
    EXPECT_EQ(out["bk0"],
              "[floor_0_0]\ntype=base\nx=0\ny=0\nname=DATA\\X.tga\nframes=1\nsprx=-5\n"
              "[floor_1_0]\ntype=base\nx=350\ny=0\nname=DATA\\X.tga\nframes=1\nsprx=-5\n");
    // anim=box is replaced by the lines of the anim, while the object's other keys follow in the
    // order written.
    EXPECT_EQ(out["obj"], "[table0]\nx=500\ny=420.5\nname=DATA\\X.tga\nframes=1\nsprx=-5\ntype=table\nplace_bound=1\n");
}

TEST(WorldSourcesTest, RefusesWhatWouldLoadWrongly) {
    struct Case {
        const char* source;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"file map\nfile obj\n[default]\nname=x\n", 3, "[default]"},
        {"file map\nfile obj\nobject a\nobject a\n", 4, "twice"},
        {"file map\nfile obj\nobject a x=12345678901\n", 3, "10 characters"},
        {"file map\nfile obj\nobject a anim=none\n", 3, "no anim"},
        {"file map\nfile obj\nobject a at=5\n", 3, "X,Y"},
        {"file map\nfile tmp\n", 2, "unknown file kind"},
        {"[map]\n", 1, "before the first"},
        {"file obj\nobject a\n", 0, "no \"file map\""},
        {"file map\nfile obj\nobject a name=[x]\n", 3, "'['"},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> out;
        SourceError error;
        EXPECT_FALSE(CompileWorldSource(c.source, "t.world", &out, &error)) << c.source;
        EXPECT_EQ(error.line, c.line) << c.source;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
    }
}

// This builds the real data set, so renaming one of these objects in a world source fails here and
// not first in the game.
TEST(WorldSourcesTest, EveryEpisodeHasTheObjectsTheGameNames) {
    BuiltSet files;
    SourceError error;
    ASSERT_TRUE(BuildWorldMaps(VORN_CONTENT_DIR, &files, &error)) << error.file << ":" << error.line << " " << error.message;
    for (int episode = 0; episode < 4; ++episode) {
        const std::string base = "data/maps/episode" + std::to_string(episode);
        for (const char* ext : {".map", ".bk0", ".bk1", ".obj", ".frt"})
            ASSERT_TRUE(files.contains(base + ext)) << base << ext;
        // The bytes are copied into a string so that find can search them. The check above has
        // stopped the test if a file is missing, so the [] here adds no empty entry.
        const std::string obj(files[base + ".obj"].bytes.begin(), files[base + ".obj"].bytes.end());
        for (const char* name : {"[hero0]", "[cook0]", "[kitchen]", "[entrance0]", "[table0]", "[shelf0]", "[item0_0]"})
            EXPECT_NE(obj.find(name), std::string::npos) << base << " lacks " << name;
        const std::string bk1(files[base + ".bk1"].bytes.begin(), files[base + ".bk1"].bytes.end());
        EXPECT_NE(bk1.find("[door_l]"), std::string::npos);
        // The object file refers to the door by its section name in the .bk1 file, so the two
        // names must change together.
        EXPECT_NE(obj.find("door_left=door_l"), std::string::npos);
        EXPECT_NE(obj.find("group=kitchen"), std::string::npos);  // the cook belongs to the kitchen
    }
}

}  // namespace
}  // namespace content
