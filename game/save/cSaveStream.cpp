/*
 * Values are written and read at one shared position in a byte buffer that is either borrowed or
 * owned. Writes pass through WriteRaw and MakeRoom, which grows the buffer or fails the stream;
 * reads pass through CanRead, which compares with the capacity and not with the bytes written so
 * far. There is no rewind, so written bytes are read back by attaching a second stream to Data()
 * with Position() as the size. After a failure the stream stays unusable until Free or Attach
 * resets it.
 */
#include "game/save/cSaveStream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr int64_t kMaxSize = std::numeric_limits<int32_t>::max();

}  // namespace

cSaveStream::~cSaveStream() { Free(); }

// Free runs first, so the buffer passed in must not be the one this stream owns. A null buffer
// gets capacity 0 whatever size says.
void cSaveStream::Attach(uint8_t* buffer, int32_t size, bool growable) {
    Free();
    mData = buffer;
    mCapacity = buffer ? std::max<int32_t>(size, 0) : 0;
    mPosition = 0;
    mOwns = false;
    mGrowable = growable;
    mFailed = false;
}

bool cSaveStream::Reserve(int32_t n) {
    if (mFailed) return false;
    if (mCapacity >= n) return true;
    uint8_t* bigger = new (std::nothrow) uint8_t[size_t(n)];
    if (!bigger) return Fail();
    // The whole capacity is copied, not just the part before the position, because an attached
    // buffer may hold data further on. A borrowed buffer is left to its owner.
    if (mData && mCapacity > 0) std::memcpy(bigger, mData, size_t(mCapacity));
    if (mOwns) delete[] mData;
    mData = bigger;
    mOwns = true;
    mCapacity = n;
    return true;
}

bool cSaveStream::MakeRoom(int32_t count, int32_t extra) {
    if (mFailed) return false;
    if (count < 0) return Fail();
    // The sums use 64 bits so that a position near the int limit cannot wrap round before the size
    // check.
    const int64_t end = int64_t(mPosition) + count;
    const int64_t needed = end + extra;
    if (needed > kMaxSize) return Fail();
    // Growing already at end == capacity leaves room for a terminator: when end is below the
    // capacity, one more byte fits. A first WriteInt has end 4 and reserves 6 bytes; the second
    // has end 8 and reserves 12.
    if (mGrowable && end >= mCapacity) {
        // Grow by half again; at least far enough for an uncounted terminator.
        const int64_t grown = std::min(std::max(end * 3 / 2, needed), kMaxSize);
        if (!Reserve(int32_t(grown))) return false;
    }
    if (needed > mCapacity) return Fail();
    return true;
}

bool cSaveStream::CanRead(int32_t count) {
    if (mFailed) return false;
    if (count < 0 || int64_t(mPosition) + count > mCapacity) return Fail();
    return true;
}

bool cSaveStream::Fail() {
    mFailed = true;
    return false;
}

bool cSaveStream::WriteByte(uint8_t value) { return WriteRaw(&value, 1); }

bool cSaveStream::WriteInt(int32_t value) {
    const uint32_t bits = uint32_t(value);
    // Shifting fixes the byte order whatever the machine's own is: 258 is stored as 2, 1, 0, 0.
    const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
    return WriteRaw(bytes, 4);
}

bool cSaveStream::WriteRaw(const void* bytes, int32_t count, bool terminate) {
    if (!MakeRoom(count, terminate ? 1 : 0)) return false;
    // An empty write skips the copy, since both pointers may be null then.
    if (count > 0) std::memcpy(mData + mPosition, bytes, size_t(count));
    mPosition += count;
    if (terminate) mData[mPosition] = 0;
    return true;
}

bool cSaveStream::WriteString(const std::string& text) {
    if (text.size() > size_t(kMaxSize)) return Fail();
    return WriteInt(int32_t(text.size())) && WriteRaw(text.data(), int32_t(text.size()));
}

bool cSaveStream::ReadByte(uint8_t& value) { return ReadRaw(&value, 1); }

bool cSaveStream::ReadInt(int32_t& value) {
    uint8_t bytes[4];
    if (!ReadRaw(bytes, 4)) return false;
    // The bytes are widened to unsigned before shifting, so a high top byte does not overflow a
    // signed int. On failure value keeps what it had.
    value = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                    uint32_t(bytes[3]) << 24);
    return true;
}

bool cSaveStream::ReadRaw(void* destination, int32_t count) {
    if (!CanRead(count)) return false;
    if (count > 0) std::memcpy(destination, mData + mPosition, size_t(count));
    mPosition += count;
    return true;
}

bool cSaveStream::ReadString(std::string& text) {
    text.clear();
    int32_t count = 0;
    if (!ReadInt(count)) return false;
    // The count is checked against what is left before anything is allocated.
    if (!CanRead(count)) return false;
    text.assign(reinterpret_cast<const char*>(mData + mPosition), size_t(count));
    mPosition += count;
    return true;
}

bool cSaveStream::ReadTag(const std::string& expected) {
    std::string tag;
    if (!ReadString(tag)) return false;
    if (tag != expected) return Fail();
    return true;
}

void cSaveStream::Free() {
    if (mOwns) delete[] mData;
    mData = nullptr;
    mPosition = 0;
    mCapacity = 0;
    mOwns = true;
    mGrowable = true;
    mFailed = false;
}
