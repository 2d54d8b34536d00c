#pragma once
// The byte stream world objects write their state to and read it back from: little-endian,
// no header, no padding. A byte is 1 byte, an int 4 bytes (two's complement, least significant
// first), a raw block its bytes, a string an int count and that many bytes without a
// terminator; section tags are strings.
//
// Every read and write is checked against the buffer: a read that would pass the end of the
// data, a write that does not fit a buffer that may not grow, a count that is negative or too
// large, or a tag that differs from the one expected does not take place and sets a sticky
// failure that every later operation keeps (each then returns false). Thread rule: one
// thread per stream.
#include <cstdint>
#include <string>

class cSaveStream {
public:
    // An empty stream that owns and grows its buffer.
    cSaveStream() = default;
    ~cSaveStream();
    cSaveStream(const cSaveStream&) = delete;
    cSaveStream& operator=(const cSaveStream&) = delete;

    // Reads or writes in place over someone else's buffer (never freed by the stream):
    // position 0, capacity size. With growable, a write that does not fit moves the data to
    // a buffer of the stream's own.
    void Attach(uint8_t* buffer, int32_t size, bool growable);
    // Makes the capacity at least n; false (and a failed stream) when n cannot be had.
    bool Reserve(int32_t n);

    bool WriteByte(uint8_t value);
    bool WriteInt(int32_t value);
    // With terminate, a 0 byte is stored after the bytes without being counted (the next
    // write overwrites it); the buffer must have room for it too.
    bool WriteRaw(const void* bytes, int32_t count, bool terminate = false);
    bool WriteString(const std::string& text);
    bool WriteTag(const std::string& tag) { return WriteString(tag); }

    bool ReadByte(uint8_t& value);
    bool ReadInt(int32_t& value);
    bool ReadRaw(void* destination, int32_t count);
    bool ReadString(std::string& text);
    // Reads a string and fails the stream unless it equals the expected tag.
    bool ReadTag(const std::string& expected);

    // Releases the buffer when the stream owns it; the stream is empty afterwards.
    void Free();

    bool Failed() const { return mFailed; }
    const uint8_t* Data() const { return mData; }
    int32_t Position() const { return mPosition; }
    int32_t Capacity() const { return mCapacity; }
    bool Owns() const { return mOwns; }
    bool Growable() const { return mGrowable; }

private:
    // Room for count bytes at the position (plus extra bytes that are not counted).
    bool MakeRoom(int32_t count, int32_t extra);
    // Whether count more bytes can be read.
    bool CanRead(int32_t count);
    bool Fail();

    uint8_t* mData = nullptr;
    int32_t mPosition = 0;
    int32_t mCapacity = 0;
    bool mOwns = true;
    bool mGrowable = true;
    bool mFailed = false;
};
