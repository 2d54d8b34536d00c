/*
 * Decodes little-endian layout records from a block in memory, testing each length against the
 * block before reading. ReadRecord reads a head, then its properties, then its children by calling
 * itself, and each level reports how far it got so that the caller finds the next record. A false
 * result comes with an error text, and the output may then be partly filled.
 */
#include "gui/layout/LayoutRecord.h"

#include <bit>
#include <cstring>

uint16_t ReadU16LE(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Each byte is widened before its shift; as an int, a top byte of 0x80 or more would be shifted
// into the sign bit.
uint32_t ReadU32LE(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The bits are taken as they are: the bytes 00 00 80 3F give 0x3F800000, which is 1.0.
float ReadF32LE(const uint8_t* p) { return std::bit_cast<float>(ReadU32LE(p)); }

// A field without a NUL is refused, not read on; bytes after the first NUL are ignored.
bool ReadFixedName(const uint8_t* p, size_t size, std::string& name) {
    const void* nul = std::memchr(p, 0, size);
    if (nul == nullptr) return false;
    name.assign(reinterpret_cast<const char*>(p), static_cast<const uint8_t*>(nul) - p);
    return true;
}

namespace {

std::string At(size_t offset) { return " at byte " + std::to_string(offset); }

}  // namespace

bool ReadRecordHead(std::span<const uint8_t> block, size_t offset, sRecordHead& head,
                    std::string& error) {
    if (offset > block.size() || block.size() - offset < kRecordHeadSize) {
        error = "record head" + At(offset) + " reaches past the end of its block";
        return false;
    }
    const uint8_t* p = block.data() + offset;
    if (!ReadFixedName(p, kRecordNameSize, head.name)) {
        error = "record name" + At(offset) + " is not terminated";
        return false;
    }
    // The corners fill bytes 24 to 55, the last one starting at 24 + 28 = 52, just before the type
    // code at 56.
    for (int i = 0; i < 8; ++i) head.corners[i] = ReadF32LE(p + 24 + 4 * i);
    head.typeCode = ReadU32LE(p + 56);
    head.propertyCount = ReadU16LE(p + 60);
    head.childCount = ReadU16LE(p + 62);
    return true;
}

bool ReadProperties(std::span<const uint8_t> block, size_t offset, size_t count,
                    std::vector<sProperty>& properties, size_t& used, std::string& error) {
    size_t pos = offset;
    for (size_t i = 0; i < count; ++i) {
        if (pos > block.size() || block.size() - pos < 4) {
            error = "property lengths" + At(pos) + " reach past the end of the block";
            return false;
        }
        const size_t keyLength = ReadU16LE(block.data() + pos);
        const size_t valueLength = ReadU16LE(block.data() + pos + 2);
        // With 20 bytes left, 16 remain after the two lengths, so a key of 5 and a value of 12 are
        // refused.
        if (block.size() - pos - 4 < keyLength + valueLength) {
            error = "property" + At(pos) + " reaches past the end of the block";
            return false;
        }
        const char* text = reinterpret_cast<const char*>(block.data() + pos + 4);
        properties.push_back({std::string(text, keyLength), std::string(text + keyLength, valueLength)});
        pos += 4 + keyLength + valueLength;
    }
    used = pos - offset;
    return true;
}

bool ReadRecord(std::span<const uint8_t> block, size_t offset, bool withChildren, int depth,
                sObjRecord& record, size_t& used, std::string& error) {
    // Limits the recursion, so a deeply nested block cannot exhaust the stack.
    if (depth > kMaxRecordDepth) {
        error = "records" + At(offset) + " are nested too deeply";
        return false;
    }
    if (!ReadRecordHead(block, offset, record.head, error)) return false;
    const size_t properties = offset + kRecordHeadSize;
    size_t n = 0;
    if (!ReadProperties(block, properties, record.head.propertyCount, record.properties, n, error)) {
        return false;
    }
    if (withChildren) {
        for (size_t k = 0; k < record.head.childCount; ++k) {
            const size_t childOffset = properties + n;
            // The properties and earlier children were checked to end inside the block, so this
            // subtraction cannot wrap.
            if (block.size() - childOffset < kRecordHeadSize) {
                error = "record \"" + record.head.name + "\" has " +
                        std::to_string(record.head.childCount) + " children but the block ends after " +
                        std::to_string(k);
                return false;
            }
            record.children.emplace_back();
            size_t childUsed = 0;
            if (!ReadRecord(block, childOffset, true, depth + 1, record.children.back(), childUsed,
                            error)) {
                return false;
            }
            n += kRecordHeadSize + childUsed;
        }
    }
    // The record's own head is not counted in used, which is why the parent adds kRecordHeadSize
    // for each child.
    used = n;
    return true;
}
