// The typed code words: matching at the end of the typed text, the bounded buffer, and what
// each shared word does to the current profile and the music.
#include <gtest/gtest.h>

#include "gui/data/ProfileStore.h"
#include "shell/app/GameGlobals.h"
#include "shell/app/TypedKeys.h"

namespace {

// Feeds the text one UTF-16 unit at a time, so the buffer's limit applies after each key. Nothing
// is matched here: a test must call TypedKeysEndWith or CheckCheatWords afterwards.
void TypeText(const std::u16string& text) {
    for (char16_t c : text) AppendTypedKey(c);
}

// The typed text, the current profile and the forced track are globals shared by the tests, so
// they are reset on both sides of each one. A test that needs a profile has to create it itself.
class TypedKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameGlobals();
        ResetProfileStore();
    }
    void TearDown() override {
        ResetGameGlobals();
        ResetProfileStore();
    }
};

TEST_F(TypedKeysTest, WordsMatchAtTheEndOfTheTypedText) {
    struct Case {
        const char16_t* typed;
        const char16_t* word;
        bool matches;
        const char16_t* left;  // the buffer afterwards
    };
    // A match empties the whole buffer, noise included, while a failed match leaves it untouched.
    const Case cases[] = {
        {u"quomfix", u"quomfix", true, u""},
        {u"xxquomfix", u"quomfix", true, u""},      // noise before the word
        {u"quomfixx", u"quomfix", false, u"quomfixx"},
        {u"QUOMFIX", u"quomfix", false, u"QUOMFIX"},  // case-sensitive
        {u"omfix", u"quomfix", false, u"omfix"},      // word longer than the buffer
        {u"", u"a", false, u""},
    };
    for (const Case& c : cases) {
        // Failed rows leave their text behind: without this, "quomfixx" would still stand before
        // the next row's letters and spoil its comparison of the buffer.
        ClearTypedKeys();
        TypeText(c.typed);
        EXPECT_EQ(TypedKeysEndWith(c.word), c.matches) << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
        EXPECT_EQ(TypedKeys(), std::u16string(c.left));
    }
}

TEST_F(TypedKeysTest, TheBufferKeepsOnlyItsLastCharacters) {
    std::u16string longText;
    // The letters cycle through the alphabet and end at index 999, an "l" (999 % 26 = 11), so
    // keeping the wrong end of the text would show.
    for (int i = 0; i < 1000; ++i) longText.push_back(static_cast<char16_t>(u'a' + i % 26));
    TypeText(longText);
    EXPECT_EQ(TypedKeys().size(), kTypedKeysKept);
    EXPECT_EQ(TypedKeys(), longText.substr(longText.size() - kTypedKeysKept));
    // A word typed after a long session is still recognised.
    TypeText(u"bluft");
    EXPECT_TRUE(TypedKeysEndWith(u"bluft"));
}

TEST_F(TypedKeysTest, MoneyWordAppliesOnceEachTimeItIsTyped) {
    ASSERT_TRUE(CreateProfile(u"Ann"));
    gCurrentProfile->money = 5;
    gCurrentProfile->totalScore = 7;
    TypeText(u"bluft");
    EXPECT_TRUE(CheckCheatWords());
    EXPECT_EQ(TypedKeys(), u"");
    TypeText(u"bluft");
    EXPECT_TRUE(CheckCheatWords());
    // Two words add 200000 together: 5 becomes 200005, and the score goes from 7 to 200007.
    EXPECT_EQ(gCurrentProfile->money, 200005);
    EXPECT_EQ(gCurrentProfile->totalScore, 200007u);
    EXPECT_FALSE(CheckCheatWords());  // nothing typed since
}

TEST_F(TypedKeysTest, MoneyStopsAtTheLargestAmount) {
    ASSERT_TRUE(CreateProfile(u"Ann"));
    // Both amounts start 10 below their type's maximum, so a plain addition would overflow the
    // signed money and wrap the unsigned score to a small number.
    gCurrentProfile->money = INT32_MAX - 10;
    gCurrentProfile->totalScore = UINT32_MAX - 10;
    TypeText(u"bluft");
    EXPECT_TRUE(CheckCheatWords());
    EXPECT_EQ(gCurrentProfile->money, INT32_MAX);
    EXPECT_EQ(gCurrentProfile->totalScore, UINT32_MAX);
}

TEST_F(TypedKeysTest, UnlockWordRatesEveryLevel) {
    ASSERT_TRUE(CreateProfile(u"Ann"));
    // The first two letters are noise before "zipvexi", which still matches at the end.
    TypeText(u"zzzipvexi");
    EXPECT_TRUE(CheckCheatWords());
    for (int e = 0; e < kEpisodeCount; ++e)
        for (int l = 0; l < kLevelsPerEpisode; ++l) EXPECT_EQ(gCurrentProfile->GetLevelRating(e, l), 2);
    EXPECT_EQ(gCurrentProfile->furthestEpisode, 4u);
    EXPECT_EQ(gCurrentProfile->furthestLevel, 10u);
}

TEST_F(TypedKeysTest, WordsWithoutAProfileChangeNothingAndDoNotCrash) {
    TypeText(u"bluft");
    // True means the word was recognised, even though there is no profile to change.
    EXPECT_TRUE(CheckCheatWords());
    TypeText(u"zipvexi");
    EXPECT_TRUE(CheckCheatWords());
    EXPECT_EQ(gCurrentProfile, nullptr);
}

TEST_F(TypedKeysTest, MusicWordsForceTheirTrack) {
    const struct {
        const char16_t* word;
        int32_t track;
    } cases[] = {{u"glimq1", 0}, {u"glimq2", 1}, {u"glimq3", 2}, {u"glimq4", 3}};
    // Words count from 1 and tracks from 0, so "glimq3" gives 2. The track isn't reset between
    // rows, so each word must replace the one before.
    for (const auto& c : cases) {
        TypeText(c.word);
        EXPECT_TRUE(CheckCheatWords());
        EXPECT_EQ(gForcedMusicTrack, c.track);
    }
}

}  // namespace
