// Effect descriptions: every kind of layer read as written, note and instrument names, and
// errors that name the file and line.
#include <gtest/gtest.h>

#include "tools/sound/EffectScript.h"
#include "tools/sound/GeneralMidiNames.h"

namespace sound {
namespace {

// The first effect uses every layer word once, with the optional words spread among them. Notes
// and drums are gathered in notes, while tone, noise and voice go to synth, each list in the order
// written.
TEST(EffectScript, EveryLayerIsReadAsWritten) {
    std::vector<Effect> effects;
    content::SourceError error;
    ASSERT_TRUE(ParseEffects("# a comment\n"
                             "sound data/sound/a.wav gain -3 loop 1.5\n"
                             "  note vibraphone C4 at 0.1 for 0.5 velocity 90 bend -2\n"
                             "  notes 8:21 at 0 step 0.25 for 0.1 : C5 - Eb5\n"
                             "  drum hand-clap at 0.3\n"
                             "  tone A4>880>C#5 at 0 for 1 volume 0.3 decay 0.5 partials 1:1,2.76:0.4 vibrato 5:0.2\n"
                             "  noise at 0.2 for 0.1 band 0:4000>8000 tremolo 20:0.5\n"
                             "  voice i>a>u 300 at 0 for 0.4 attack 0 release 0.1\n"
                             "sound data/sound/b.wav\n"
                             "  drum open-triangle at 0\n",
                             "f.sounds", &effects, &error))
        << error.Text();
    ASSERT_EQ(effects.size(), 2u);
    const Effect& a = effects[0];
    EXPECT_EQ(a.path, "data/sound/a.wav");
    EXPECT_FLOAT_EQ(a.gainDb, -3);
    EXPECT_FLOAT_EQ(a.loopSeconds, 1.5f);
    EXPECT_EQ(a.sourceLine, 2);
    ASSERT_EQ(a.notes.size(), 4u);  // the rest makes no note
    // Programs count from 0, so the vibraphone is 11, where lists that count from 1 have 12.
    EXPECT_EQ(a.notes[0].program, 11);
    EXPECT_EQ(a.notes[0].key, 60);
    EXPECT_EQ(a.notes[0].velocity, 90);
    EXPECT_FLOAT_EQ(a.notes[0].bend, -2);
    // 8:21 stands for bank and program, in place of an instrument name.
    EXPECT_EQ(a.notes[1].bank, 8);
    EXPECT_EQ(a.notes[1].program, 21);
    EXPECT_FLOAT_EQ(a.notes[1].length, 0.1f);
    // Eb5 lies three semitones above C5, which is 72.
    EXPECT_EQ(a.notes[2].key, 75);
    // The rest makes no note but takes its step: C5 starts at 0, the rest at 0.25 and Eb5 at 0.5.
    EXPECT_FLOAT_EQ(a.notes[2].start, 0.5f);
    // Drums share the note list and are told apart by bank 128; the key then picks the drum, not a
    // pitch.
    EXPECT_EQ(a.notes[3].bank, 128);
    EXPECT_EQ(a.notes[3].key, 39);
    ASSERT_EQ(a.synth.size(), 3u);
    ASSERT_EQ(a.synth[0].pitch.size(), 3u);
    EXPECT_FLOAT_EQ(a.synth[0].pitch[0], 440);
    EXPECT_FLOAT_EQ(a.synth[0].pitch[1], 880);
    // A pitch path may mix names and plain hertz. C#5 is four semitones above A4, so 440 times 2
    // to the power 4/12 gives about 554.365.
    EXPECT_NEAR(a.synth[0].pitch[2], 554.365f, 0.01f);
    EXPECT_EQ(a.synth[0].partials.size(), 2u);
    EXPECT_FLOAT_EQ(a.synth[0].decay, 0.5f);
    EXPECT_FLOAT_EQ(a.synth[0].vibratoDepth, 0.2f);
    EXPECT_EQ(a.synth[1].kind, SynthLayer::kNoise);
    // Each side of a band is a path of its own: the low edge stays at 0 while the high one moves
    // from 4000 to 8000.
    EXPECT_EQ(a.synth[1].low, std::vector<float>{0});
    EXPECT_EQ(a.synth[1].high, (std::vector<float>{4000, 8000}));
    EXPECT_EQ(a.synth[2].vowels, "iau");
    // An attack written as 0 must stay 0 and not be taken for one left out.
    EXPECT_FLOAT_EQ(a.synth[2].attack, 0);
    // The tone ends last, at 0 + 1 second; the notes end at 0.6. The loop length of 1.5 does not
    // count.
    EXPECT_FLOAT_EQ(EffectLength(a), 1.0f);
}

TEST(EffectScript, NamesOfNotesInstrumentsAndDrums) {
    // The key is 12 times the octave plus one, plus the semitone: Bb3 is 48 + 10 = 58. G9 is 120 +
    // 7 = 127, the highest key, so G#9 is refused, and Cb-1 would fall below 0.
    const std::pair<const char*, int> notes[] = {{"C4", 60}, {"A4", 69}, {"Bb3", 58}, {"F#5", 78}, {"C-1", 0},
                                                 {"G9", 127}, {"G#9", -1}, {"Cb-1", -1}, {"H4", -1}, {"C", -1},
                                                 {"C4x", -1}};
    for (const auto& [name, key] : notes) EXPECT_EQ(NoteKey(name), key) << name;
    EXPECT_EQ(InstrumentByName("acoustic-grand-piano"), 0);
    EXPECT_EQ(InstrumentByName("accordion"), 21);
    EXPECT_EQ(InstrumentByName("gunshot"), 127);
    // Names must match in case as well.
    EXPECT_EQ(InstrumentByName("Accordion"), -1);
    EXPECT_EQ(DrumByName("acoustic-bass-drum"), 35);
    EXPECT_EQ(DrumByName("ride-cymbal"), 51);
    EXPECT_EQ(DrumByName("open-triangle"), 81);
    EXPECT_EQ(DrumByName("kazoo"), -1);
}

TEST(EffectScript, ErrorsNameTheLine) {
    struct Case {
        std::string text;
        int line;
        const char* message;
    };
    // An effect without layers is reported at its sound line, since no later line is at fault. In
    // the notes case at 59.95 the first note still starts in time, but the second would start at
    // 60.05, past the limit of 60 seconds. Bank 129 is one above the drum bank, the highest used
    // here.
    const Case cases[] = {
        {"  tone A4 at 0 for 1\n", 1, "must follow"},
        {"sound a.wav\n", 1, "no layers"},
        {"sound a.wav rate 8000\n  drum snare at 0\n", 1, "gain DB"},
        {"sound a.wav loop 0\n  drum snare at 0\n", 1, "loop SECONDS"},
        {"sound a.wav\n  hum at 0\n", 2, "a layer is"},
        {"sound a.wav\n  tone H4 at 0 for 1\n", 2, "a pitch is"},
        {"sound a.wav\n  tone A4 at 0\n", 2, "for LENGTH"},
        {"sound a.wav\n  tone A4 for 1\n", 2, "at START"},
        {"sound a.wav\n  tone A4 at 0 for 61\n", 2, "0 to 60"},
        {"sound a.wav\n  tone A4 at 0 for 1 volume 2\n", 2, "volume is 0 to 1"},
        {"sound a.wav\n  tone A4 at 0 for 1 partials 1:1,0:1\n", 2, "RATIO:AMPLITUDE"},
        {"sound a.wav\n  tone A4 at 0 for 1 band 1:2\n", 2, "unknown word"},
        {"sound a.wav\n  noise at 0 for 1 band 100\n", 2, "LOW:HIGH"},
        {"sound a.wav\n  noise at 0 for 1 tremolo 20:2\n", 2, "tremolo"},
        {"sound a.wav\n  voice x 300 at 0 for 1\n", 2, "vowels"},
        {"sound a.wav\n  note kazoo C4 at 0 for 1\n", 2, "General MIDI"},
        {"sound a.wav\n  note 129:0 C4 at 0 for 1\n", 2, "General MIDI"},
        {"sound a.wav\n  note flute C4 at 0 for 1 velocity 0\n", 2, "velocity"},
        {"sound a.wav\n  note flute C4 at 0 for 1 bend 13\n", 2, "bend"},
        {"sound a.wav\n  notes flute at 0 : C4\n", 2, "step STEP"},
        {"sound a.wav\n  notes flute at 0 step 0.1 : C4 Q4\n", 2, "not a note"},
        {"sound a.wav\n  notes flute at 59.95 step 0.1 : C4 D4\n", 2, "past 60 seconds"},
        {"sound a.wav\n  drum kazoo at 0\n", 2, "standard kit"},
        {"sound a.wav\n\tdrum snare at 0\n", 2, "tab"},
    };
    for (const Case& c : cases) {
        std::vector<Effect> effects;
        content::SourceError error;
        EXPECT_FALSE(ParseEffects(c.text, "f.sounds", &effects, &error)) << c.text;
        // The line is checked apart from the message, so an error with the right words at the
        // wrong place still fails.
        EXPECT_EQ(error.line, c.line) << c.text << " -> " << error.Text();
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << " -> " << error.Text();
    }
}

}  // namespace
}  // namespace sound
