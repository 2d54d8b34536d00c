#pragma once
// A growable byte array addressed bit by bit, with one write and one read position in bits.
// Stream bit k is bit k % 8 of byte k / 8; values go least significant bit first and
// multi-byte values little-endian, so a value written at an unaligned position simply
// continues into the next byte. Bits of a byte beyond the data size are zero.
//
// Reading past the end never fails: ReadByte yields 0, ReadBits the bits that were there,
// and the composite reads are built from these. AtEnd is the only end test.
#include <cstdint>
#include <string>
#include <vector>

class Buffer {
public:
    Buffer() = default;
    virtual ~Buffer() = default;

    // Empties the bytes; size, read and write positions 0.
    void Clear();
    void ResetReadPosition() { mReadPos = 0; }

    void WriteByte(uint8_t b);
    // The low count bits of value; bits above the 32 of value are zero.
    void WriteBits(int32_t value, int32_t count);
    void WriteBoolean(bool b) { WriteByte(b ? 1 : 0); }
    void WriteShort(int32_t v);
    void WriteLong(int32_t v);
    // A 16-bit length, then the bytes. The reader takes the length as signed, so a text
    // longer than 32767 bytes is cut to its first 32767.
    void WriteString(const std::string& s);
    void WriteBytes(const uint8_t* data, int32_t count);
    // Replaces the bytes with a copy; data size 8 x count; read and write positions stay.
    void SetData(const uint8_t* data, int32_t count);

    // The 8 bits at the read position; 0 (and the position stays) when fewer than 8 bits
    // are left in whole bytes.
    uint8_t ReadByte();
    // The next count bits, first bit lowest. With signExtend and a last bit of 1, the bits
    // from count up are set too. A read that runs into the end keeps the bits read so far.
    int32_t ReadBits(int32_t count, bool signExtend);
    bool ReadBoolean() { return ReadByte() != 0; }
    int16_t ReadShort();
    int32_t ReadLong();
    // A signed 16-bit length and that many bytes; empty for a length of 0 or less.
    std::string ReadString();
    void ReadBytes(int32_t count, uint8_t* out);

    // The first byte, or null when there are no bytes.
    const uint8_t* GetDataPtr() const { return mData.empty() ? nullptr : mData.data(); }
    // The length in bytes: the data size in bits, rounded up.
    int32_t GetDataLen() const { return static_cast<int32_t>((mDataBits + 7) / 8); }
    bool AtEnd() const { return mReadPos >= mDataBits; }

private:
    void EnsureByte(int64_t index);
    void GrowDataSize() {
        if (mWritePos > mDataBits) mDataBits = mWritePos;
    }

    std::vector<uint8_t> mData;
    // Positions in bits; 64-bit so that 8 x a byte count cannot overflow.
    int64_t mDataBits = 0;
    int64_t mReadPos = 0;
    int64_t mWritePos = 0;
};
