/*
 * Checks the pieces a fault report is made of: numbers turned into text in a caller's buffer, a
 * text builder over fixed storage, and calls that create, write, close and rename a file. The
 * formatters return the length without the NUL, and 0 when the result does not fit. The builder
 * chains its appends and remembers whether something had to be left out. The last test joins them:
 * text is built in a local array, written to a temporary file and renamed over the old report.
 */
#include "platform/FaultTrapOutput.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(FaultTrapOutput, FormatsNumbers) {
    char out[32];
    struct Decimal {
        int64_t value;
        const char* text;
    };
    // INT64_MIN is the hard case, because its magnitude does not fit in int64_t and plain negation
    // would overflow.
    for (const Decimal& c : {Decimal{0, "0"}, Decimal{-1, "-1"}, Decimal{1234567890, "1234567890"},
                             Decimal{INT64_MAX, "9223372036854775807"},
                             Decimal{INT64_MIN, "-9223372036854775808"}}) {
        EXPECT_EQ(platform::FormatDecimal(c.value, out, sizeof out), std::strlen(c.text));
        EXPECT_STREQ(out, c.text);
    }
    EXPECT_EQ(platform::FormatUnsigned(UINT64_MAX, out, sizeof out), 20u);
    EXPECT_STREQ(out, "18446744073709551615");

    struct Hex {
        uint64_t value;
        // A minimum pads with zeros but never cuts: 0x12345 with 4 still gives five digits. It is
        // capped at the 16 digits of a 64-bit value, so asking for 40 gives 16, and zero still
        // prints one digit with a minimum of 0.
        int minDigits;
        bool upper;
        const char* text;
    };
    for (const Hex& c : {Hex{0, 8, true, "00000000"}, Hex{0, 0, true, "0"}, Hex{0xE06D7363, 1, false, "e06d7363"},
                         Hex{0xBEEF, 8, true, "0000BEEF"}, Hex{0x12345, 4, true, "12345"},
                         Hex{UINT64_MAX, 1, true, "FFFFFFFFFFFFFFFF"}, Hex{1, 40, true, "0000000000000001"}}) {
        EXPECT_EQ(platform::FormatHex(c.value, c.minDigits, c.upper, out, sizeof out), std::strlen(c.text));
        EXPECT_STREQ(out, c.text);
    }
}

TEST(FaultTrapOutput, NumberThatDoesNotFitLeavesAnEmptyText) {
    // Filled with x so that an empty text can only come from a NUL the call itself wrote.
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(platform::FormatDecimal(-123, out, sizeof out), 0u);  // needs 5 with the NUL
    EXPECT_STREQ(out, "");
    EXPECT_EQ(platform::FormatDecimal(123, out, sizeof out), 3u);  // exactly fits
    EXPECT_STREQ(out, "123");
    // The padding counts towards the size: 0ABC and its NUL need 5 bytes, although ABC alone would
    // fit in 4.
    EXPECT_EQ(platform::FormatHex(0xABC, 4, true, out, sizeof out), 0u);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(platform::FormatUnsigned(5, out, 0), 0u);
    EXPECT_EQ(platform::FormatUnsigned(5, nullptr, 10), 0u);
}

TEST(FaultTrapOutput, TextBuildsLinesAndStopsAtItsEnd) {
    char storage[64];
    platform::SignalSafeText text(storage, sizeof storage);
    text.Append("EIP:").AppendHex(0x401000, 8).Append(" ESP:").AppendHex(0x12FF80, 8).Append("\r\n");
    // Appending a null pointer adds nothing and does not count as truncation.
    text.Append("Thread ").AppendUnsigned(42).AppendChar(' ').AppendDecimal(-7).Append(nullptr);
    EXPECT_STREQ(text.Text(), "EIP:00401000 ESP:0012FF80\r\nThread 42 -7");
    EXPECT_EQ(text.Length(), std::strlen(text.Text()));
    EXPECT_FALSE(text.Truncated());

    // "Access " takes 7 bytes and its NUL the eighth, so nothing of the second word fits.
    char small[8];
    platform::SignalSafeText tight(small, sizeof small);
    tight.Append("Access ").Append("Violation");
    EXPECT_STREQ(tight.Text(), "Access ");
    EXPECT_TRUE(tight.Truncated());
    tight.Clear();
    EXPECT_STREQ(tight.Text(), "");
    EXPECT_FALSE(tight.Truncated());
    tight.AppendHex(0xFFFFFFFF, 8);  // the whole number or nothing, never a cut number
    EXPECT_STREQ(tight.Text(), "");
    EXPECT_TRUE(tight.Truncated());
}

TEST(FaultTrapOutput, WritesAFileUnderATemporaryNameAndRenamesIt) {
    testing_support::TempDir dir;
    const std::string temporary = dir.Str() + "/crash.txt.tmp";
    const std::string final = dir.Str() + "/crash.txt";
    // The old text is longer than the new one, so bytes left over from it would show up in the
    // comparison after the rename.
    dir.WriteFile("crash.txt", "an older report that is much longer than the new one");

    platform::SignalSafeFile file = platform::SignalSafeCreateFile(temporary.c_str());
    ASSERT_NE(file, platform::kNoSignalSafeFile);
    char storage[64];
    platform::SignalSafeText text(storage, sizeof storage);
    text.Append("Exception: code 0x").AppendHex(0xC0000005, 1, false).Append("\r\n");
    EXPECT_TRUE(platform::SignalSafeWrite(file, text));
    EXPECT_TRUE(platform::SignalSafeWrite(file, "\r\n", 2));
    EXPECT_TRUE(platform::SignalSafeClose(file));
    EXPECT_TRUE(platform::SignalSafeRename(temporary.c_str(), final.c_str()));
    EXPECT_EQ(ReadWholeFile(final), "Exception: code 0xc0000005\r\n\r\n");

    EXPECT_EQ(platform::SignalSafeCreateFile((dir.Str() + "/missing/folder/crash.txt").c_str()),
              platform::kNoSignalSafeFile);
    // The value that stands for a failed create can be passed on; write and close then just report
    // failure.
    EXPECT_FALSE(platform::SignalSafeWrite(platform::kNoSignalSafeFile, "x", 1));
    EXPECT_FALSE(platform::SignalSafeClose(platform::kNoSignalSafeFile));
}
