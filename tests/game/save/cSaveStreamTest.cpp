/*
 * Checks the byte layout, growth and failure rules of cSaveStream, which writes and reads binary
 * records through one moving position. A stream either allocates its own buffer or works on one
 * given to Attach, whose last argument says whether it may grow. After a failed access the later
 * ones fail too, until a new Attach, so the tests look at the failure flag as well as at the bytes
 * left untouched.
 */
#include "game/save/cSaveStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Position, not Capacity, marks the end, so spare room and a terminator are left out.
std::vector<uint8_t> Bytes(const cSaveStream& stream) {
    return {stream.Data(), stream.Data() + stream.Position()};
}

TEST(cSaveStreamTest, StringIsCountThenBytes) {
    cSaveStream stream;
    ASSERT_TRUE(stream.WriteString("abc"));
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63}));
    ASSERT_TRUE(stream.WriteInt(-2));
    ASSERT_TRUE(stream.WriteByte(0x7f));
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c', 0xfe, 0xff, 0xff, 0xff, 0x7f}));
}

TEST(cSaveStreamTest, GrowsByHalfBeforeAWriteThatReachesTheCapacity) {
    cSaveStream stream;
    ASSERT_TRUE(stream.Reserve(8));
    ASSERT_TRUE(stream.WriteRaw("123456", 6));
    EXPECT_EQ(stream.Capacity(), 8);
    ASSERT_TRUE(stream.WriteInt(1));
    // 6 + 4 = 10 bytes do not fit in 8. The new size is those 10 plus half, 15, and not the old 8
    // plus half, 12.
    EXPECT_EQ(stream.Capacity(), 15);
    EXPECT_EQ(stream.Position(), 10);
}

TEST(cSaveStreamTest, TerminatorAlwaysHasRoom) {
    // An empty growable stream: one byte with its terminator needs two.
    cSaveStream grown;
    ASSERT_TRUE(grown.WriteRaw("x", 1, true));
    EXPECT_GE(grown.Capacity(), 2);
    EXPECT_EQ(grown.Position(), 1);
    EXPECT_EQ(grown.Data()[1], 0);
    ASSERT_TRUE(grown.WriteRaw("y", 1));  // overwrites the terminator
    EXPECT_EQ(Bytes(grown), (std::vector<uint8_t>{'x', 'y'}));

    // A fixed buffer with an exact fit for the bytes has no room for the terminator.
    uint8_t buffer[5] = {9, 9, 9, 9, 9};
    cSaveStream fixed;
    // The stream is told of 4 of the 5 bytes, so buffer[4] would show a write past the end.
    fixed.Attach(buffer, 4, false);
    EXPECT_FALSE(fixed.WriteRaw("abcd", 4, true));
    EXPECT_TRUE(fixed.Failed());
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(buffer[4], 9);
    fixed.Attach(buffer, 4, false);
    EXPECT_TRUE(fixed.WriteRaw("abc", 3, true));
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(buffer[4], 9);
}

TEST(cSaveStreamTest, FixedBufferRefusesWritesThatDoNotFit) {
    uint8_t buffer[6] = {};
    cSaveStream stream;
    stream.Attach(buffer, 6, false);
    EXPECT_TRUE(stream.WriteInt(0x01020304));
    EXPECT_FALSE(stream.WriteInt(5));
    // One byte would fit in the two that are left; it is refused because the int before it failed.
    EXPECT_FALSE(stream.WriteByte(1));  // sticky
    EXPECT_EQ(stream.Position(), 4);
    EXPECT_EQ(buffer[4], 0);
}

TEST(cSaveStreamTest, AttachedBufferGrowsIntoItsOwnWithoutFreeingTheCaller) {
    std::vector<uint8_t> caller{1, 2};
    cSaveStream stream;
    stream.Attach(caller.data(), 2, true);
    EXPECT_FALSE(stream.Owns());
    ASSERT_TRUE(stream.WriteInt(7));
    EXPECT_TRUE(stream.Owns());
    EXPECT_NE(stream.Data(), caller.data());
    stream.Free();
    EXPECT_EQ(caller, (std::vector<uint8_t>{1, 2}));
}

TEST(cSaveStreamTest, RoundTripOfARecord) {
    cSaveStream out;
    const float speed = 1.25f;
    uint32_t speedBits = 0;
    std::memcpy(&speedBits, &speed, 4);
    ASSERT_TRUE(out.WriteTag("char_beg") && out.WriteInt(42) && out.WriteInt(int32_t(speedBits)) &&
                out.WriteByte(3) && out.WriteString("") && out.WriteString("cat") && out.WriteRaw("\x01\x02", 2) &&
                out.WriteTag("char_end"));
    std::vector<uint8_t> file = Bytes(out);

    cSaveStream in;
    in.Attach(file.data(), int32_t(file.size()), false);
    int32_t id = 0, bits = 0;
    uint8_t state = 0;
    // Starts as "x" to show that reading a count of zero clears the string.
    std::string empty = "x", kind;
    uint8_t raw[2] = {};
    ASSERT_TRUE(in.ReadTag("char_beg"));
    // The fields carry no names or types, so the order must match the writing. Raw bytes have no
    // count either, so the reader has to know that there are 2.
    ASSERT_TRUE(in.ReadInt(id) && in.ReadInt(bits) && in.ReadByte(state) && in.ReadString(empty) &&
                in.ReadString(kind) && in.ReadRaw(raw, 2));
    ASSERT_TRUE(in.ReadTag("char_end"));
    EXPECT_EQ(id, 42);
    EXPECT_EQ(uint32_t(bits), speedBits);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(kind, "cat");
    EXPECT_EQ(raw[1], 2);
    EXPECT_EQ(in.Position(), int32_t(file.size()));
    uint8_t more = 0;
    EXPECT_FALSE(in.ReadByte(more));
}

TEST(cSaveStreamTest, DamagedDataFailsTheLoad) {
    auto readInt = [](cSaveStream& in) {
        int32_t value = 0;
        return in.ReadInt(value);
    };
    auto readString = [](cSaveStream& in) {
        std::string text = "stale";
        const bool ok = in.ReadString(text);
        // True if the read succeeded or left the old text behind, so the one EXPECT_FALSE below
        // demands both a failure and an emptied string.
        return ok || !text.empty();
    };
    auto readTag = [](cSaveStream& in) { return in.ReadTag("char_beg"); };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<bool(cSaveStream&)> read;
    };
    // The huge count is 0x7fffffff: added to the position 4 it would overflow an int32_t, so a
    // check made by that sum could let it through. The wrong tag is as long as char_beg, 8
    // characters, so its text and not its length must fail it.
    const Case cases[] = {
        {"short int", {1, 2, 3}, readInt},
        {"string count past the end", {5, 0, 0, 0, 'a', 'b'}, readString},
        {"negative string count", {0xff, 0xff, 0xff, 0xff, 'a'}, readString},
        {"huge string count", {0xff, 0xff, 0xff, 0x7f}, readString},
        {"tag mismatch", {8, 0, 0, 0, 'o', 'b', 'j', '_', 'b', 'e', 'g', '!'}, readTag},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.bytes;
        cSaveStream in;
        in.Attach(bytes.data(), int32_t(bytes.size()), false);
        EXPECT_FALSE(c.read(in)) << c.what;
        EXPECT_TRUE(in.Failed()) << c.what;
        uint8_t byte = 0;
        EXPECT_FALSE(in.ReadByte(byte)) << c.what;  // the failure is sticky
    }
}

}  // namespace
