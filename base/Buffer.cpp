/*
 * Packs values into a byte vector at a write position counted in bits and unpacks them at a
 * separate read position. Multi-byte values, texts and byte runs all pass through WriteByte and
 * ReadByte, so these two and the bit-wise pair alone deal with unaligned positions. Writers OR
 * their bits in, which gives the exact value only where the target bits are still zero. The two
 * positions move independently, so what was just written can be read without a switch of mode.
 */
#include "base/Buffer.h"

#include <algorithm>

namespace {

// The largest length ReadShort gives back as positive: 32768 would come back as -32768, and
// ReadString would return an empty text.
constexpr size_t kMaxStringBytes = 32767;

}  // namespace

void Buffer::Clear() {
    mData.clear();
    mDataBits = 0;
    mReadPos = 0;
    mWritePos = 0;
}

// Writing appends; the byte under the write position is created (zero) when it is missing.
// SetData may leave the write position anywhere, so this grows to it rather than assuming
// the position sits at the end.
void Buffer::EnsureByte(int64_t index) {
    const size_t needed = static_cast<size_t>(index) + 1;
    if (needed == mData.size() + 1) mData.push_back(0);
    else if (needed > mData.size()) mData.resize(needed, 0);
}

// Splits the byte over two neighbours when the position is unaligned. With mWritePos 3 and b 0xFF,
// byte 0 gains 0xF8 (bits 3 to 7) and byte 1 gains 0x07 (the last three).
void Buffer::WriteByte(uint8_t b) {
    const int64_t index = mWritePos / 8;
    const int r = static_cast<int>(mWritePos % 8);
    EnsureByte(index);
    mData[static_cast<size_t>(index)] |= static_cast<uint8_t>(b << r);
    if (r != 0) {
        EnsureByte(index + 1);
        mData[static_cast<size_t>(index + 1)] |= static_cast<uint8_t>(b >> (8 - r));
    }
    mWritePos += 8;
    GrowDataSize();
}

void Buffer::WriteBits(int32_t value, int32_t count) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int32_t i = 0; i < count; ++i) {
        const int64_t index = mWritePos / 8;
        EnsureByte(index);
        // A shift by 32 or more is undefined, hence the test on i; such bits stay zero, but the
        // position still moves past them.
        if (i < 32 && (bits >> i) & 1u) mData[static_cast<size_t>(index)] |= static_cast<uint8_t>(1u << (mWritePos % 8));
        ++mWritePos;
    }
    GrowDataSize();
}

void Buffer::WriteShort(int32_t v) {
    WriteByte(static_cast<uint8_t>(v));
    WriteByte(static_cast<uint8_t>(v >> 8));
}

void Buffer::WriteLong(int32_t v) {
    WriteByte(static_cast<uint8_t>(v));
    WriteByte(static_cast<uint8_t>(v >> 8));
    WriteByte(static_cast<uint8_t>(v >> 16));
    WriteByte(static_cast<uint8_t>(v >> 24));
}

void Buffer::WriteString(const std::string& s) {
    const size_t length = std::min(s.size(), kMaxStringBytes);
    WriteShort(static_cast<int32_t>(length));
    for (size_t i = 0; i < length; ++i) WriteByte(static_cast<uint8_t>(s[i]));
}

void Buffer::WriteBytes(const uint8_t* data, int32_t count) {
    if (!data) return;
    for (int32_t i = 0; i < count; ++i) WriteByte(data[i]);
}

void Buffer::SetData(const uint8_t* data, int32_t count) {
    if (!data || count <= 0) {
        mData.clear();
        mDataBits = 0;
        return;
    }
    mData.assign(data, data + count);
    mDataBits = static_cast<int64_t>(count) * 8;
}

uint8_t Buffer::ReadByte() {
    const int64_t n = static_cast<int64_t>(mData.size());
    // Rounding up gives the last byte this read touches, so mData[index + 1] exists whenever r is
    // not 0. At position 3 that is byte 1, and a one-byte buffer yields 0.
    if ((mReadPos + 7) / 8 >= n) return 0;
    const size_t index = static_cast<size_t>(mReadPos / 8);
    const int r = static_cast<int>(mReadPos % 8);
    uint8_t result = mData[index];
    if (r != 0) result = static_cast<uint8_t>((mData[index] >> r) | (mData[index + 1] << (8 - r)));
    mReadPos += 8;
    return result;
}

int32_t Buffer::ReadBits(int32_t count, bool signExtend) {
    const int64_t n = static_cast<int64_t>(mData.size());
    uint32_t result = 0;
    bool lastBit = false;
    for (int32_t i = 0; i < count; ++i) {
        if (mReadPos / 8 >= n) break;
        lastBit = (mData[static_cast<size_t>(mReadPos / 8)] >> (mReadPos % 8)) & 1u;
        if (lastBit && i < 32) result |= 1u << i;
        ++mReadPos;
    }
    // Four bits 1111 become 0xF and then -1. The test on count keeps the shift below 32.
    if (signExtend && lastBit && count < 32) result |= ~0u << count;
    return static_cast<int32_t>(result);
}

// Two separate statements fix the order of the reads, which the operands of one expression would
// leave open.
int16_t Buffer::ReadShort() {
    const uint32_t low = ReadByte();
    const uint32_t high = ReadByte();
    return static_cast<int16_t>(low | high << 8);
}

int32_t Buffer::ReadLong() {
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(ReadByte()) << shift;
    return static_cast<int32_t>(value);
}

std::string Buffer::ReadString() {
    const int32_t length = ReadShort();
    std::string s;
    if (length <= 0) return s;
    s.reserve(static_cast<size_t>(length));
    // When the data ends early, the text still gets its full length, filled up with zero
    // characters.
    for (int32_t i = 0; i < length; ++i) s.push_back(static_cast<char>(ReadByte()));
    return s;
}

void Buffer::ReadBytes(int32_t count, uint8_t* out) {
    if (!out) return;
    for (int32_t i = 0; i < count; ++i) out[i] = ReadByte();
}
