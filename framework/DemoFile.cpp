/*
 * Converts demos between their file bytes and DemoFileContents. Loading reads the whole file into
 * memory and hands it to the parser, which checks each length before using it. Saving goes in two
 * steps: the head is built from seed, version text and markers, then joined with the final update
 * count and the commands. The parser and the two writing functions must agree on field order and
 * widths, so a layout change has to touch them all.
 */
#include "framework/DemoFile.h"

#include <algorithm>
#include <cstdio>

#include "platform/FileSystem.h"
#include "platform/ReplaceFile.h"

const char* const kDemoNotFoundText = "Demo file not found: ";
const char* const kDemoInvalidText = "Invalid demo file.";
const char* const kDemoWrongVersionText = "This demo file appears to be for '";

namespace {

// A bounded little-endian reader over the file's bytes.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    // Reads check this before moving mPos, so mPos never passes mSize and the subtraction cannot
    // wrap. A failed read leaves the position where it was.
    size_t Left() const { return mSize - mPos; }
    bool U32(uint32_t& value) {
        if (Left() < 4) return false;
        value = 0;
        // Built byte by byte, so neither alignment nor the host's byte order matters: 78 EF BE 42
        // gives 0x42BEEF78.
        for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(mData[mPos + i]) << (8 * i);
        mPos += 4;
        return true;
    }
    bool U16(uint32_t& value) {
        if (Left() < 2) return false;
        value = static_cast<uint32_t>(mData[mPos]) | static_cast<uint32_t>(mData[mPos + 1]) << 8;
        mPos += 2;
        return true;
    }
    bool Bytes(size_t n, const uint8_t*& start) {
        if (Left() < n) return false;
        // Points into the caller's bytes without copying, so it is valid only as long as they are.
        start = mData + mPos;
        mPos += n;
        return true;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// Used for writing and for comparing, so a 300-byte product version still matches the file it
// produced.
std::string VersionTextAsKept(const std::string& text) { return text.substr(0, kDemoMaxVersionText); }

}  // namespace

void AppendDemoU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// `out` is filled as parsing goes on, so after a false return it may hold part of the file and
// must not be used.
bool ParseDemoFile(const uint8_t* data, size_t size, const std::string& productVersion, DemoFileContents& out,
                   std::string& error) {
    ByteReader in(size == 0 ? nullptr : data, size);
    uint32_t magic = 0;
    if (!in.U32(magic) || magic != kDemoMagic) {
        error = kDemoInvalidText;
        return false;
    }
    uint32_t length = 0;
    const uint8_t* bytes = nullptr;
    if (!in.U32(out.version) || !in.U32(out.seed) || !in.U16(length) || !in.Bytes(length, bytes)) {
        error = kDemoInvalidText;
        return false;
    }
    // Only the first 255 bytes of the text count; the rest is passed over so the fields
    // after it stay in place.
    out.productVersion.assign(reinterpret_cast<const char*>(bytes), std::min<size_t>(length, kDemoMaxVersionText));
    if (out.productVersion != VersionTextAsKept(productVersion)) {
        error = std::string(kDemoWrongVersionText) + out.productVersion + "'";
        return false;
    }

    out.markers.clear();
    if (out.version >= 2) {
        // The sum is taken in 64 bits, as a length of 0xFFFFFFFF plus 4 would wrap to 3 in 32. A
        // block of 10 bytes needs at least 15 left: itself, 4 for the update count and 1 command
        // byte.
        uint32_t blockLength = 0;
        // The block, the final update count and at least one command byte must follow.
        if (!in.U32(blockLength) || static_cast<uint64_t>(blockLength) + 4 >= in.Left() ||
            !in.Bytes(blockLength, bytes)) {
            error = kDemoInvalidText;
            return false;
        }
        // Markers are read from a buffer of their own, which keeps them from running into the
        // fields after the block.
        Buffer block;
        block.SetData(bytes, static_cast<int32_t>(blockLength));
        const uint32_t count = static_cast<uint32_t>(block.ReadLong());
        // The count comes from the file, so no memory is reserved from it and the loop also stops
        // at the block's end; too few markers are then refused.
        while (out.markers.size() < count && !block.AtEnd()) {
            DemoMarker marker;
            marker.name = block.ReadString();
            marker.updateCount = block.ReadLong();
            out.markers.push_back(std::move(marker));
        }
        if (out.markers.size() < count) {
            error = kDemoInvalidText;
            return false;
        }
    }

    uint32_t endUpdate = 0;
    if (!in.U32(endUpdate) || in.Left() < 1) {
        error = kDemoInvalidText;
        return false;
    }
    out.endUpdate = static_cast<int32_t>(endUpdate);
    const size_t rest = in.Left();
    // Buffer lengths are int32_t, so a larger rest would turn negative in the cast below.
    if (rest > static_cast<size_t>(INT32_MAX)) {
        error = kDemoInvalidText;
        return false;
    }
    in.Bytes(rest, bytes);
    // `out` may hold an earlier demo, so old commands go first; the reset makes playback start at
    // the first command.
    out.commands.Clear();
    out.commands.WriteBytes(bytes, static_cast<int32_t>(rest));
    out.commands.ResetReadPosition();
    return true;
}

bool LoadDemoFile(const std::string& fileName, const std::string& productVersion, DemoFileContents& out,
                  std::string& error) {
    FILE* file = platform::OpenFile(fileName, "rb");
    if (file == nullptr) {
        error = kDemoNotFoundText + fileName;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // Checked before the insert, so the collected bytes never exceed the limit.
        if (bytes.size() + got > static_cast<size_t>(INT32_MAX)) {
            std::fclose(file);
            error = kDemoInvalidText;
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(file);
    return ParseDemoFile(bytes.data(), bytes.size(), productVersion, out, error);
}

std::vector<uint8_t> BuildDemoFileHead(uint32_t seed, const std::string& productVersion,
                                       const std::vector<DemoMarker>& markers) {
    std::vector<uint8_t> head;
    AppendDemoU32(head, kDemoMagic);
    AppendDemoU32(head, kDemoFormatVersion);
    AppendDemoU32(head, seed);
    // The reader keeps 255 bytes of the text; a longer one is cut so the file plays back.
    const std::string version = VersionTextAsKept(productVersion);
    // Two bytes, low first, as the parser reads a 16-bit length. After the cut the high byte is 0,
    // but it must still be written.
    head.push_back(static_cast<uint8_t>(version.size()));
    head.push_back(static_cast<uint8_t>(version.size() >> 8));
    head.insert(head.end(), version.begin(), version.end());

    // Built apart because its length goes in front of it. With no markers it still carries the
    // count 0.
    Buffer block;
    block.WriteLong(static_cast<int32_t>(markers.size()));
    for (const DemoMarker& marker : markers) {
        block.WriteString(marker.name);
        block.WriteLong(marker.updateCount);
    }
    const int32_t blockLength = block.GetDataLen();
    AppendDemoU32(head, static_cast<uint32_t>(blockLength));
    if (blockLength > 0) head.insert(head.end(), block.GetDataPtr(), block.GetDataPtr() + blockLength);
    return head;
}

bool SaveDemoFile(const std::string& fileName, const std::vector<uint8_t>& head, int32_t endUpdate,
                  const Buffer& commands) {
    // Works on a copy, so the caller can save again with the same head and a later update count. A
    // file without command bytes is written too, but ParseDemoFile refuses it.
    std::vector<uint8_t> bytes = head;
    AppendDemoU32(bytes, static_cast<uint32_t>(endUpdate));
    const size_t length = static_cast<size_t>(commands.GetDataLen());
    if (length > 0) bytes.insert(bytes.end(), commands.GetDataPtr(), commands.GetDataPtr() + length);
    return platform::ReplaceFileContents(fileName, bytes.data(), bytes.size());
}
