/*
 * Exercises a bit-packed byte buffer: values written at some bit offset must read back unchanged,
 * and reads that run out of data must give zeros. Writing and reading keep separate positions, so
 * a test can write a series of values and then read them from the start of the same object.
 * ResetReadPosition rewinds reading, while SetData replaces the bytes and leaves the read position
 * where it was. The byte layout itself is checked through a small helper that copies the contents
 * out.
 */
#include "base/Buffer.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// A buffer without data gives a null pointer, which becomes an empty vector here.
std::vector<uint8_t> Bytes(const Buffer& b) {
    const uint8_t* p = b.GetDataPtr();
    return p ? std::vector<uint8_t>(p, p + b.GetDataLen()) : std::vector<uint8_t>();
}

TEST(Buffer, BitsThenByteLayout) {
    Buffer b;
    b.WriteBits(5, 3);
    b.WriteByte(0xFF);
    // Bits fill a byte from its lowest end: 5 takes bits 0 to 2 and 0xFF is shifted up by three,
    // so 0x7F8 | 5 = 0x7FD, stored low byte first.
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0xFD, 0x07}));
    EXPECT_EQ(b.GetDataLen(), 2);

    // The top bit of the three is set, so a signed read gives 5 - 8 = -3.
    EXPECT_EQ(b.ReadBits(3, true), -3);
    b.ResetReadPosition();
    EXPECT_EQ(b.ReadBits(3, false), 5);
    EXPECT_EQ(b.ReadByte(), 0xFF);
    // Eleven bits were written; the five unused bits of the second byte do not count as data.
    EXPECT_TRUE(b.AtEnd());
}

TEST(Buffer, RoundTripAtEveryBitOffset) {
    for (int offset = 0; offset < 8; ++offset) {
        Buffer b;
        // Shifts everything written after it by 0 to 7 bits, so values also straddle byte borders.
        // Only the low bits of 0x55 are kept: at offset 3 that is 0x55 & 7 = 5.
        b.WriteBits(0x55, offset);
        b.WriteByte(0xA7);
        b.WriteBoolean(true);
        b.WriteShort(-2);
        b.WriteLong(0x12345678);
        b.WriteLong(INT32_MIN);
        b.WriteString("hello");
        const uint8_t raw[] = {0, 1, 0xFE, 0xFF};
        b.WriteBytes(raw, 4);
        b.WriteBits(-1, 32);
        b.WriteBits(0x1FF, 9);

        EXPECT_EQ(b.ReadBits(offset, false), 0x55 & ((1 << offset) - 1)) << offset;
        EXPECT_EQ(b.ReadByte(), 0xA7) << offset;
        EXPECT_TRUE(b.ReadBoolean()) << offset;
        EXPECT_EQ(b.ReadShort(), -2) << offset;
        EXPECT_EQ(b.ReadLong(), 0x12345678) << offset;
        EXPECT_EQ(b.ReadLong(), INT32_MIN) << offset;
        EXPECT_EQ(b.ReadString(), "hello") << offset;
        uint8_t back[4] = {};
        b.ReadBytes(4, back);
        EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(raw, raw + 4)) << offset;
        EXPECT_EQ(b.ReadBits(32, false), -1) << offset;
        // The nine ones of 0x1FF have their top bit set, so the signed read gives -1.
        EXPECT_EQ(b.ReadBits(9, true), -1) << offset;
        EXPECT_TRUE(b.AtEnd()) << offset;
    }
}

TEST(Buffer, MultiByteValuesAreLittleEndian) {
    Buffer b;
    b.WriteShort(0x1234);
    b.WriteLong(0x0A0B0C0D);
    b.WriteString("ab");
    // A string is stored as a two-byte length, low byte first, then its characters without a
    // closing zero.
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x34, 0x12, 0x0D, 0x0C, 0x0B, 0x0A, 2, 0, 'a', 'b'}));
}

TEST(Buffer, ReadByteNearTheEndGivesZeroAndStays) {
    Buffer b;
    const uint8_t one = 0xFF;
    b.SetData(&one, 1);
    EXPECT_EQ(b.ReadBits(3, false), 7);
    // A byte is read whole or not at all: the position does not move, so the five ones are still
    // there for the next read.
    EXPECT_EQ(b.ReadByte(), 0);  // only 5 bits left
    EXPECT_FALSE(b.AtEnd());
    EXPECT_EQ(b.ReadBits(5, false), 31);
    EXPECT_TRUE(b.AtEnd());
    EXPECT_EQ(b.ReadByte(), 0);
    EXPECT_EQ(b.ReadLong(), 0);
}

TEST(Buffer, ReadBitsRunningIntoTheEnd) {
    Buffer b;
    const uint8_t low = 0x20;
    b.SetData(&low, 1);
    b.ReadBits(5, false);
    // Three bits 1,0,0 are there; the last bit read is 0, so no sign extension.
    EXPECT_EQ(b.ReadBits(8, true), 1);

    const uint8_t high = 0x80;
    b.SetData(&high, 1);
    // Needed because SetData keeps the read position, which the reads above left at the end.
    b.ResetReadPosition();
    b.ReadBits(7, false);
    // One bit 1 read, then the end: bits from 8 up are set, the missing ones stay 0.
    EXPECT_EQ(b.ReadBits(8, true), static_cast<int32_t>(0xFFFFFF01u));
    // Nothing is left to read, so there is no last bit to extend the sign from.
    EXPECT_EQ(b.ReadBits(4, true), 0);
}

TEST(Buffer, ReadStringLengths) {
    for (int32_t length : {0, -1, -32768}) {
        Buffer b;
        b.WriteShort(length);
        b.WriteByte('x');
        EXPECT_EQ(b.ReadString(), "") << length;
        EXPECT_EQ(b.ReadByte(), 'x') << length;  // only the two length bytes were read
    }
    Buffer b;
    b.WriteShort(10);
    b.WriteByte('a');
    EXPECT_EQ(b.ReadString(), std::string("a") + std::string(9, '\0'));  // zeros past the end
}

TEST(Buffer, LongStringsAreCutTo32767Bytes) {
    Buffer b;
    const std::string text(40000, 'k');
    b.WriteString(text);
    b.WriteByte(0x5A);
    // The length is a signed 16-bit number, so 32767 is its largest value. The stored length and
    // the bytes written must both be cut, or the byte after the string would be read from the
    // wrong place.
    EXPECT_EQ(b.ReadString(), text.substr(0, 32767));
    EXPECT_EQ(b.ReadByte(), 0x5A);
}

TEST(Buffer, SetDataAndClear) {
    Buffer b;
    EXPECT_EQ(b.GetDataPtr(), nullptr);
    EXPECT_EQ(b.GetDataLen(), 0);
    EXPECT_TRUE(b.AtEnd());
    EXPECT_EQ(b.ReadByte(), 0);
    EXPECT_EQ(b.ReadBits(32, true), 0);

    const uint8_t data[] = {1, 2, 3};
    b.WriteByte(9);
    b.ReadByte();
    b.SetData(data, 3);
    EXPECT_EQ(b.GetDataLen(), 3);
    EXPECT_FALSE(b.AtEnd());  // the read position stayed at 8 bits
    EXPECT_EQ(b.ReadByte(), 2);

    b.Clear();
    EXPECT_EQ(b.GetDataPtr(), nullptr);
    EXPECT_EQ(b.GetDataLen(), 0);
    // After Clear, writing starts again at the first byte.
    b.WriteBytes(data, 3);
    EXPECT_EQ(Bytes(b), std::vector<uint8_t>(data, data + 3));
}

TEST(Buffer, WritingAfterSetDataStaysInsideTheBytes) {
    // The write position may lie beyond the data SetData left: writes grow the bytes to it.
    Buffer b;
    b.WriteLong(1);
    b.WriteBits(1, 3);
    const uint8_t one = 0;
    b.SetData(&one, 1);
    b.WriteBits(3, 2);
    b.WriteByte(0xFF);
    // The write position is 32 + 3 = 35 bits; two more bits and a byte make 45, which need six
    // bytes.
    EXPECT_EQ(b.GetDataLen(), 6);
    b.ResetReadPosition();
    EXPECT_EQ(b.ReadLong(), 0);
    // The 1 written here before SetData is gone: the gap up to the write position reads as zeros.
    EXPECT_EQ(b.ReadBits(3, false), 0);
    EXPECT_EQ(b.ReadBits(2, false), 3);
    EXPECT_EQ(b.ReadByte(), 0xFF);
}

}  // namespace
