// Effect sources: fields read into the records the game reads back, errors with their lines.
#include <gtest/gtest.h>

#include "gui/particles/CEmmiterRecord.h"
#include "tests/support/TempDir.h"
#include "tools/content/Effects.h"

using testing_support::TempDir;

namespace {

TEST(EffectSources, FieldsBecomeTheRecordsAndMistakesNameTheirLine) {
    TempDir dir;
    // The first emitter sets many fields and the second only its velocity, so one file shows both
    // the values read and the defaults kept.
    dir.WriteFile("effects/burst.effect",
                  "# two emitters\nemitter\n  flags rotate from_centre\n  rate 40\n  particle_life 0.5\n"
                  "  position ring 1 2 0 0 0 0 0 0 8 8\n  middle_state 2 0 10 20 30 40\n"
                  "  image data\\images\\effect\\spark.png\nemitter\n  velocity box -1 -1 1 1\n");
    content::BuiltSet files;
    content::SourceError error;
    ASSERT_TRUE(content::BuildEffects(dir.Str(), &files, &error)) << error.Text();
    ASSERT_EQ(files.count("data/effect/burst.eff"), 1u);
    const std::vector<uint8_t>& bytes = files["data/effect/burst.eff"].bytes;
    std::vector<CEmmiterRecord> records;
    // The bytes are judged through the game's reader, so the builder and the game must agree on
    // the record format for the checks below to pass.
    ASSERT_TRUE(ParseEffectFile(bytes.data(), bytes.size(), &records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].flags, kParticleRotate | kParticleFromCentre);
    EXPECT_EQ(records[0].rate, 40);
    // Exact comparison works because 0.5 has an exact float form.
    EXPECT_EQ(records[0].particleLife, 0.5f);
    EXPECT_EQ(records[0].positionShape.kind, kShapeEllipseRing);
    EXPECT_EQ(records[0].positionShape.p36, 8.0f);
    // The last of the six numbers of middle_state.
    EXPECT_EQ(records[0].middle.alpha, 40.0f);
    EXPECT_EQ(records[0].imageName, "data\\images\\effect\\spark.png");
    EXPECT_EQ(records[1].velocityShape.p16, 1.0f);
    EXPECT_EQ(records[1].particleLife, 5.0f);  // untouched fields keep their defaults

    const struct {
        const char* text;
        int line;
    } mistakes[] = {{"rate 4\n", 1},           {"emitter\n  flags glowing\n", 2}, {"emitter\n  rate 1.5\n", 2},
                    {"emitter\n  drag\n", 2},  {"emitter\n  position star 0 0\n", 2},
                    {"emitter\n  start 1 2 3\n", 2}, {"emitter\n  colour 1\n", 2}};
    for (const auto& m : mistakes) {
        // A fresh folder for each case leaves the bad file as the only effect source, so the
        // failure can come from nothing else.
        TempDir bad;
        bad.WriteFile("effects/bad.effect", m.text);
        content::BuiltSet out;
        EXPECT_FALSE(content::BuildEffects(bad.Str(), &out, &error)) << m.text;
        EXPECT_EQ(error.line, m.line) << m.text;
    }
}

}  // namespace
