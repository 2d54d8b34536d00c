#include "platform/SettingsFile.h"

#include <gtest/gtest.h>

namespace {

using platform::SettingValue;

std::vector<SettingValue> SampleValues() {
    return {
        {"", "MusicVolume", 4, {85, 0, 0, 0}},
        {"Test3D", "DisplayGUID", 3, std::vector<uint8_t>(16, 0xAB)},
        {"Test3D", "Failure\tReason\n100%", 1, {'x', 0}},
        {"A\\B", "", 1, {}},
        {"", "odd type", 0xFFFFFFFFu, {0, 255}},
    };
}

TEST(SettingsFileTest, FormatThenParseGivesTheSameValues) {
    const auto values = SampleValues();
    const std::string text = platform::FormatSettingsFile(values);
    std::vector<SettingValue> parsed;
    ASSERT_TRUE(platform::ParseSettingsFile(text, parsed)) << text;
    ASSERT_EQ(parsed.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(parsed[i].key, values[i].key);
        EXPECT_EQ(parsed[i].name, values[i].name);
        EXPECT_EQ(parsed[i].type, values[i].type);
        EXPECT_EQ(parsed[i].data, values[i].data);
    }
    EXPECT_EQ(platform::FormatSettingsFile({}), "vorn-settings 1\nend 0\n");
}

TEST(SettingsFileTest, DamagedFilesParseAsNothing) {
    const std::string good = platform::FormatSettingsFile(SampleValues());
    const std::string line = "4\t\tName\t01000000\n";
    const std::string damaged[] = {
        "",
        good.substr(0, good.size() - 1),                      // last line end cut off
        good.substr(0, good.find("end")),                     // no end line
        good + "4\t\tMore\t00\n",                             // a value after the end line
        "vorn-settings 2\nend 0\n",                           // unknown version
        "vorn-settings 1\n" + line + "end 2\n",               // wrong count
        "vorn-settings 1\n" + line + "end 01\n",              // count with a leading zero
        "vorn-settings 1\n4\t\tName\t0100000\nend 1\n",       // odd number of hex digits
        "vorn-settings 1\n4\t\tName\t01zz0000\nend 1\n",      // not hex
        "vorn-settings 1\n4\t\tName\nend 1\n",                // a field missing
        "vorn-settings 1\n4\t\tNa\tme\t00\nend 1\n",          // a field too many
        "vorn-settings 1\n4294967296\t\tName\t00\nend 1\n",   // type over 32 bits
        "vorn-settings 1\n-4\t\tName\t00\nend 1\n",           // signed type
        "vorn-settings 1\n4\t\tNa%2\t00\nend 1\n",            // cut escape
        "vorn-settings 1\n4\t\tNa%g0\t00\nend 1\n",           // bad escape
        "vorn-settings 1\n4\t\\Test3D\tName\t00\nend 1\n",    // key not in canonical form
        "vorn-settings 1\n4\tA//B\tName\t00\nend 1\n",        // key not in canonical form
        "vorn-settings 1\n4\t\tName\t00\n1\t\tNAME\t00\nend 2\n",  // the same value twice
        "vorn-settings 1\r\n" + line + "end 1\r\n",            // foreign line ends
    };
    for (const auto& text : damaged) {
        std::vector<SettingValue> values{SettingValue{}};
        EXPECT_FALSE(platform::ParseSettingsFile(text, values)) << text;
        EXPECT_TRUE(values.empty());
    }
    std::vector<SettingValue> values;
    EXPECT_TRUE(platform::ParseSettingsFile("vorn-settings 1\n" + line + "end 1\n", values));
}

TEST(SettingsFileTest, KeysNormaliseAndNamesCompareWithoutCase) {
    EXPECT_EQ(platform::NormalizeSettingsKey("\\Test3D\\"), "Test3D");
    EXPECT_EQ(platform::NormalizeSettingsKey("a//b\\\\c/"), "a\\b\\c");
    EXPECT_EQ(platform::NormalizeSettingsKey("\\/"), "");
    EXPECT_TRUE(platform::SettingNamesEqual("InProgress", "INPROGRESS"));
    EXPECT_FALSE(platform::SettingNamesEqual("InProgress", "InProgres"));
    EXPECT_FALSE(platform::SettingNamesEqual("a\xC3\xA9", "a\xC3\x89"));  // ASCII folding only
}

}  // namespace
