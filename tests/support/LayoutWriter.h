/*
 * Test trees are built by chaining calls on LayoutNode, then flattened by helpers that append to
 * one byte vector, integers low byte first. PutRecord writes a node's head, its properties and
 * then its children depth first, so a reader can find the end of a record only by following the
 * counts. WriteLayoutFile builds the blocks and the image table before the header, because the
 * header and directory hold their offsets and sizes. Nothing is checked on the way, so overridden
 * counts may disagree with the data that follows.
 */
#pragma once
// Writes layout files ("data.dtm") for tests: a header, a directory of named layouts, each a
// tree of object records, and the image table. Counts and names can be overridden to make
// broken files.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct LayoutNode {
    std::string name;
    float corners[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    uint32_t typeCode = 1;
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<LayoutNode> children;
    // Written in place of the real counts, when set.
    std::optional<uint16_t> propertyCountOverride;
    std::optional<uint16_t> childCountOverride;
    // All 24 name bytes without a terminator.
    bool unterminatedName = false;

    LayoutNode() = default;
    LayoutNode(std::string objectName, uint32_t type) : name(std::move(objectName)), typeCode(type) {}

    // Corners of the rectangle x, y, width, height.
    LayoutNode& Rect(float x, float y, float w, float h) {
        // The corners go round the rectangle from (x, y), along the width first: Rect(10, 20, 30,
        // 40) stores 10, 20, 40, 20, 40, 60, 10, 60.
        const float c[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
        std::memcpy(corners, c, sizeof c);
        return *this;
    }
    LayoutNode& Prop(std::string key, std::string value) {
        properties.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    // Returns this node, not the child, so later calls in the chain still change the parent;
    // finish the child before passing it.
    LayoutNode& Child(LayoutNode child) {
        children.push_back(std::move(child));
        return *this;
    }
};

using ImageEntry = std::vector<std::pair<std::string, std::string>>;

inline void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Overwrites bytes already written, such as a field located through LayoutFileMap; at + 3 must lie
// inside out, as the index is not checked.
inline void PutU32At(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void PutName(std::vector<uint8_t>& out, const std::string& name, bool unterminated = false) {
    uint8_t field[24] = {};
    if (unterminated) {
        std::memset(field, 'N', sizeof field);
    } else {
        // At most 23 bytes are copied into the zeroed field, so a terminator always remains; a
        // 30-character name loses its last 7.
        std::memcpy(field, name.data(), name.size() < 23 ? name.size() : 23);
    }
    out.insert(out.end(), field, field + 24);
}

inline void PutProperty(std::vector<uint8_t>& out, const std::string& key, const std::string& value) {
    // Both lengths come before both texts. They are cut to 16 bits while the text is written
    // whole, so a 65536-byte value is announced as 0.
    PutU16(out, static_cast<uint16_t>(key.size()));
    PutU16(out, static_cast<uint16_t>(value.size()));
    out.insert(out.end(), key.begin(), key.end());
    out.insert(out.end(), value.begin(), value.end());
}

// A head takes 64 bytes: 24 for the name, 32 for the corners, 4 for the type and 2 for each count.
inline void PutHead(std::vector<uint8_t>& out, const std::string& name, bool unterminated,
                    const float corners[8], uint32_t type, uint16_t props, uint16_t children) {
    PutName(out, name, unterminated);
    for (int i = 0; i < 8; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &corners[i], 4);
        PutU32(out, bits);
    }
    PutU32(out, type);
    PutU16(out, props);
    PutU16(out, children);
}

inline void PutRecord(std::vector<uint8_t>& out, const LayoutNode& node) {
    // An override changes only the number in the head; the loops below still write the real
    // properties and children.
    PutHead(out, node.name, node.unterminatedName, node.corners, node.typeCode,
            node.propertyCountOverride.value_or(static_cast<uint16_t>(node.properties.size())),
            node.childCountOverride.value_or(static_cast<uint16_t>(node.children.size())));
    for (const auto& [k, v] : node.properties) PutProperty(out, k, v);
    for (const LayoutNode& child : node.children) PutRecord(out, child);
}

inline std::vector<uint8_t> RecordBytes(const LayoutNode& node) {
    std::vector<uint8_t> out;
    PutRecord(out, node);
    return out;
}

// A whole layout file: the header (28 bytes), the directory, the layout blocks, the image table.
struct LayoutFileContents {
    std::vector<std::pair<std::string, LayoutNode>> layouts;
    // Every entry must have the same number of properties (the head's property count).
    std::vector<ImageEntry> images;
};

// Where the parts of a written file lie.
struct LayoutFileMap {
    size_t directoryOffset = 0;
    std::vector<size_t> blockOffsets;
    std::vector<size_t> blockSizes;
    size_t imageOffset = 0;
    size_t imageSize = 0;
};

inline std::vector<uint8_t> WriteLayoutFile(const LayoutFileContents& contents, LayoutFileMap* map = nullptr) {
    std::vector<std::vector<uint8_t>> blocks;
    for (const auto& layout : contents.layouts) blocks.push_back(RecordBytes(layout.second));
    std::vector<uint8_t> image;
    const float zero[8] = {};
    const uint16_t perEntry = contents.images.empty() ? 0 : static_cast<uint16_t>(contents.images[0].size());
    // The image table reuses the record head: the property count is that of one entry, and the
    // child count is the number of entries.
    PutHead(image, "ImageTable", false, zero, 0, perEntry, static_cast<uint16_t>(contents.images.size()));
    for (const ImageEntry& entry : contents.images) {
        for (const auto& [k, v] : entry) PutProperty(image, k, v);
    }

    LayoutFileMap m;
    m.directoryOffset = 28;
    // A directory entry takes 32 bytes: the 24-byte name, an offset and a size. With two layouts
    // the first block starts at 28 + 64 = 92.
    size_t pos = 28 + 32 * contents.layouts.size();
    for (const auto& b : blocks) {
        m.blockOffsets.push_back(pos);
        m.blockSizes.push_back(b.size());
        pos += b.size();
    }
    m.imageOffset = pos;
    m.imageSize = image.size();

    std::vector<uint8_t> out;
    out.insert(out.end(), {'D', 'T', 'M', '1'});
    // The four letters and six 32-bit words make up the 28 bytes that directoryOffset counts on.
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(m.directoryOffset));
    PutU32(out, static_cast<uint32_t>(contents.layouts.size()));
    PutU32(out, static_cast<uint32_t>(m.imageOffset));
    PutU32(out, static_cast<uint32_t>(m.imageSize));
    for (size_t i = 0; i < contents.layouts.size(); ++i) {
        PutName(out, contents.layouts[i].first);
        PutU32(out, static_cast<uint32_t>(m.blockOffsets[i]));
        PutU32(out, static_cast<uint32_t>(m.blockSizes[i]));
    }
    // Blocks must go out in the order in which pos was added up, without gaps, or the directory
    // offsets would be wrong.
    for (const auto& b : blocks) out.insert(out.end(), b.begin(), b.end());
    out.insert(out.end(), image.begin(), image.end());
    if (map != nullptr) *map = m;
    return out;
}

}  // namespace testing_support
