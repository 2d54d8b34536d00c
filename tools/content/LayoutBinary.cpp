// Writing and reading data.dtm.
#include "tools/content/LayoutBinary.h"

#include <charconv>
#include <cstring>

namespace content {
namespace {

// Turns a LayoutSet into the bytes of data.dtm and back. Writing appends to one growing vector:
// header and directory go in first with zeros where offsets and sizes belong, then each object
// tree is added depth first, and the zeros are patched once a block's extent is known. Reading
// follows the offsets from the header to the directory and on to each block, passing a position
// and a block limit down through the record functions. Both directions depend on the same field
// offsets and the same order of properties before children, so a change to one side needs the
// matching change in the other.
constexpr size_t kHeaderSize = 28;
constexpr size_t kDirEntrySize = 32;
constexpr size_t kHeadSize = 64;
constexpr size_t kNameField = 24;
// Nesting deeper than this is refused when reading, so a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 256;

// Keeps only the low 16 bits, so callers must have checked lengths and counts first. 0x1234 is
// stored as 34 12.
void PutU16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Overwrites four bytes that must already exist in the vector; it fills the placeholders pushed
// earlier and never grows the output.
void SetU32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Copies the bit pattern rather than converting the number, so a negative zero corner keeps its
// sign in the file.
void PutFloat(std::vector<uint8_t>* out, float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}

// Pads with zeros to the full 24 bytes. The closing NUL that Reader::Name insists on exists only
// because CheckName held the name to 23 bytes beforehand.
void PutName(std::vector<uint8_t>* out, const std::string& name) {
    for (size_t i = 0; i < kNameField; ++i) out->push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

bool CheckName(const std::string& name, const std::string& what, std::string* error) {
    // An embedded NUL is refused because reading stops at the first one and would return a
    // shortened name.
    if (name.size() > kMaxNameLength || name.find('\0') != std::string::npos) {
        *error = what + " \"" + name + "\" does not fit 23 bytes without NUL";
        return false;
    }
    return true;
}

// Each property takes 4 bytes plus its two texts, without terminators: "key" with the value "btn3"
// becomes 03 00 04 00 and seven characters, 11 bytes in all.
bool PutProperties(std::vector<uint8_t>* out, const std::vector<Property>& properties, const std::string& owner,
                   std::string* error) {
    for (const Property& p : properties) {
        if (p.first.size() > kMaxPropertyLength || p.second.size() > kMaxPropertyLength) {
            *error = "property \"" + p.first + "\" of \"" + owner + "\" is longer than 127 bytes";
            return false;
        }
        PutU16(out, static_cast<uint32_t>(p.first.size()));
        PutU16(out, static_cast<uint32_t>(p.second.size()));
        out->insert(out->end(), p.first.begin(), p.first.end());
        out->insert(out->end(), p.second.begin(), p.second.end());
    }
    return true;
}

// The fields add up to 24 + 32 + 4 + 2 + 2 = 64 bytes, which must stay equal to kHeadSize because
// ReadHead reads them at fixed offsets.
void PutHead(std::vector<uint8_t>* out, const std::string& name, const std::array<float, 8>& corners, uint32_t type,
             size_t propertyCount, size_t childCount) {
    PutName(out, name);
    for (const float c : corners) PutFloat(out, c);
    PutU32(out, type);
    PutU16(out, static_cast<uint32_t>(propertyCount));
    PutU16(out, static_cast<uint32_t>(childCount));
}

bool PutRecord(std::vector<uint8_t>* out, const LayoutObject& object, std::string* error) {
    if (!CheckName(object.name, "object name", error)) return false;
    // Checked before the head is written, since PutU16 would silently drop the high bits: 65536
    // children would be stored as 0.
    if (object.properties.size() > kMaxCount || object.children.size() > kMaxCount) {
        *error = "object \"" + object.name + "\" has more than 65535 properties or children";
        return false;
    }
    PutHead(out, object.name, object.corners, object.type, object.properties.size(), object.children.size());
    if (!PutProperties(out, object.properties, object.name, error)) return false;
    // Children follow their parent directly, each with its whole subtree, so no record needs an
    // offset; a reader finds the next one by consuming the previous one.
    for (const LayoutObject& child : object.children) {
        if (!PutRecord(out, child, error)) return false;
    }
    return true;
}

// The order is part of the format: ReadImageTable compares the keys by position, not by lookup.
std::vector<Property> ImageProperties(const ImageEntry& e) {
    return {{"key", e.key},
            {"path", e.path},
            {"preload", e.preload ? "1" : "0"},
            {"column", std::to_string(e.columns)},
            {"row", std::to_string(e.rows)}};
}

// Bounds-checked reading over the file's bytes.
class Reader {
public:
    // Keeps only the pointer, so the bytes must outlive the reader.
    Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool U16(size_t at, uint32_t* v) const {
        // The position is compared first so that the subtraction cannot wrap. With 10 bytes,
        // position 8 passes and position 9 fails because one byte is left. On failure *v is left
        // as it was.
        if (at > mSize || mSize - at < 2) return false;
        *v = mData[at] | (uint32_t(mData[at + 1]) << 8);
        return true;
    }
    bool U32(size_t at, uint32_t* v) const {
        if (at > mSize || mSize - at < 4) return false;
        *v = mData[at] | (uint32_t(mData[at + 1]) << 8) | (uint32_t(mData[at + 2]) << 16) | (uint32_t(mData[at + 3]) << 24);
        return true;
    }
    bool Bytes(size_t at, size_t count, std::string* out) const {
        if (at > mSize || mSize - at < count) return false;
        out->assign(reinterpret_cast<const char*>(mData) + at, count);
        return true;
    }
    // A name field: up to its NUL, which must lie inside the field.
    bool Name(size_t at, std::string* out) const {
        std::string field;
        if (!Bytes(at, kNameField, &field)) return false;
        const size_t nul = field.find('\0');
        // A field of 24 bytes without a NUL is an error, so an accepted name has at most 23 bytes.
        // Whatever follows the first NUL is ignored.
        if (nul == std::string::npos) return false;
        *out = field.substr(0, nul);
        return true;
    }

private:
    const uint8_t* mData;
    size_t mSize;
};

struct Head {
    std::string name;
    std::array<float, 8> corners{};
    uint32_t type = 0;
    uint32_t propertyCount = 0;
    uint32_t childCount = 0;
};

// Reads a head at `at` whose record must end by `limit`.
bool ReadHead(const Reader& r, size_t at, size_t limit, Head* head, std::string* error) {
    // The callers have already checked that `limit` lies inside the file. Once 64 bytes fit before
    // it, the number reads below cannot fail, which is why their results are not tested.
    if (at > limit || limit - at < kHeadSize) {
        *error = "a record head runs past the end of its block";
        return false;
    }
    if (!r.Name(at, &head->name)) {
        *error = "a record name has no NUL inside its 24 bytes";
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        uint32_t bits = 0;
        r.U32(at + 24 + 4 * i, &bits);
        std::memcpy(&head->corners[i], &bits, 4);
    }
    r.U32(at + 56, &head->type);
    r.U16(at + 60, &head->propertyCount);
    r.U16(at + 62, &head->childCount);
    return true;
}

// Moves *at past each property it accepts, so on success it points at the first child or the next
// entry.
bool ReadProperties(const Reader& r, size_t* at, size_t limit, uint32_t count, std::vector<Property>* out,
                    std::string* error) {
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t keyLength = 0;
        uint32_t valueLength = 0;
        // The order of the tests matters: at least 4 bytes must remain before the lengths are read
        // and before 4 is subtracted. With 10 bytes left, a key of 3 and a value of 4 need 11 and
        // are refused.
        if (*at > limit || limit - *at < 4 || !r.U16(*at, &keyLength) || !r.U16(*at + 2, &valueLength) ||
            limit - *at - 4 < size_t{keyLength} + valueLength) {
            *error = "a property runs past the end of its block";
            return false;
        }
        Property p;
        r.Bytes(*at + 4, keyLength, &p.first);
        r.Bytes(*at + 4 + keyLength, valueLength, &p.second);
        out->push_back(std::move(p));
        *at += 4 + size_t{keyLength} + valueLength;
    }
    return true;
}

// All levels share one position and one limit. Each call leaves *at just behind its own subtree,
// where the next sibling starts.
bool ReadRecord(const Reader& r, size_t* at, size_t limit, int depth, LayoutObject* object, std::string* error) {
    // The root is depth 0, so an object at depth 256 is still read and one at 257 is refused.
    if (depth > kMaxDepth) {
        *error = "objects nested deeper than 256 levels";
        return false;
    }
    Head head;
    if (!ReadHead(r, *at, limit, &head, error)) return false;
    object->name = head.name;
    object->corners = head.corners;
    object->type = head.type;
    *at += kHeadSize;
    if (!ReadProperties(r, at, limit, head.propertyCount, &object->properties, error)) return false;
    for (uint32_t i = 0; i < head.childCount; ++i) {
        // The child is added first and filled in place. The reference stays valid during the
        // recursion because deeper calls grow only the child's own vectors.
        object->children.emplace_back();
        if (!ReadRecord(r, at, limit, depth + 1, &object->children.back(), error)) return false;
    }
    return true;
}

bool ReadInt(const std::string& text, int32_t* value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
    // Converting the number back and comparing refuses spellings that would not be written again:
    // "03" parses as 3, but 3 prints as "3".
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::to_string(*value) == text;
}

bool ReadImageTable(const Reader& r, size_t offset, size_t size, size_t fileSize, std::vector<ImageEntry>* images,
                    std::string* error) {
    if (offset > fileSize || fileSize - offset < size) {
        *error = "the image table lies outside the file";
        return false;
    }
    const size_t limit = offset + size;
    Head head;
    if (!ReadHead(r, offset, limit, &head, error)) return false;
    // In this table the head's property count is that of every entry, and no properties follow the
    // head itself. An empty table is written with a count of 0, so the five are demanded only when
    // there are entries.
    if (head.childCount > 0 && head.propertyCount != 5) {
        *error = "image-table entries must have the five keys key, path, preload, column, row";
        return false;
    }
    size_t at = offset + kHeadSize;
    static const char* const kKeys[] = {"key", "path", "preload", "column", "row"};
    for (uint32_t i = 0; i < head.childCount; ++i) {
        std::vector<Property> props;
        if (!ReadProperties(r, &at, limit, head.propertyCount, &props, error)) return false;
        // Indexing up to 4 is valid because ReadProperties returned true for a count of five.
        for (size_t k = 0; k < 5; ++k) {
            if (props[k].first != kKeys[k]) {
                *error = "image-table entry " + std::to_string(i + 1) + " does not have the keys in the builder's order";
                return false;
            }
        }
        ImageEntry e;
        e.key = props[0].second;
        e.path = props[1].second;
        if ((props[2].second != "0" && props[2].second != "1") || !ReadInt(props[3].second, &e.columns) ||
            !ReadInt(props[4].second, &e.rows) || e.columns < 1 || e.rows < 1) {
            *error = "image-table entry \"" + e.key + "\" has a preload flag or cell count the text form cannot hold";
            return false;
        }
        e.preload = props[2].second == "1";
        images->push_back(std::move(e));
    }
    return true;
}

}  // namespace

// On failure the vector may hold a partly written file, so its content counts only when this
// returns true.
bool WriteLayoutFile(const LayoutSet& set, std::vector<uint8_t>* bytes, std::string* error) {
    std::vector<uint8_t>& out = *bytes;
    out.clear();
    if (set.layouts.size() > 0xFFFFFF || set.images.size() > kMaxCount) {
        *error = "too many layouts or images";
        return false;
    }
    // Our own mark in the 12 bytes nobody reads: "VDTM", format 1, 0.
    out.insert(out.end(), {'V', 'D', 'T', 'M'});
    PutU32(&out, 1);
    PutU32(&out, 0);
    PutU32(&out, kHeaderSize);
    PutU32(&out, static_cast<uint32_t>(set.layouts.size()));
    PutU32(&out, 0);  // image table offset and size, set below
    PutU32(&out, 0);
    // The directory starts at byte 28 and has its full length before any block is written, so
    // block offsets never shift afterwards.
    const size_t dirStart = out.size();
    for (const Layout& layout : set.layouts) {
        if (!CheckName(layout.name, "layout name", error)) return false;
        if (layout.name.empty()) {
            *error = "a layout has an empty name";
            return false;
        }
        PutName(&out, layout.name);
        PutU32(&out, 0);
        PutU32(&out, 0);
    }
    for (size_t i = 0; i < set.layouts.size(); ++i) {
        const size_t start = out.size();
        if (!PutRecord(&out, set.layouts[i].root, error)) {
            *error = "layout \"" + set.layouts[i].name + "\": " + *error;
            return false;
        }
        // For the second layout, i = 1, the offset goes to byte 28 + 32 + 24 = 84 and the size to
        // byte 88.
        SetU32(&out, dirStart + i * kDirEntrySize + 24, static_cast<uint32_t>(start));
        SetU32(&out, dirStart + i * kDirEntrySize + 28, static_cast<uint32_t>(out.size() - start));
    }
    const size_t tableStart = out.size();
    PutHead(&out, "ImageTable", {}, 0, set.images.empty() ? 0 : 5, set.images.size());
    for (const ImageEntry& e : set.images) {
        if (!PutProperties(&out, ImageProperties(e), "image " + e.key, error)) return false;
    }
    SetU32(&out, 20, static_cast<uint32_t>(tableStart));
    SetU32(&out, 24, static_cast<uint32_t>(out.size() - tableStart));
    // Offsets above were cut to 32 bits without a check; any that overflowed imply a total this
    // test refuses.
    if (out.size() > 0xFFFFFFFFu) {
        *error = "the layout file would exceed 4 GiB";
        return false;
    }
    return true;
}

// The set is emptied first and filled as blocks are read, so after a failure it may hold the
// layouts read before the fault.
bool ReadLayoutFile(const uint8_t* data, size_t size, LayoutSet* set, std::string* error) {
    *set = LayoutSet{};
    const Reader r(data, size);
    uint32_t dirOffset = 0, dirCount = 0, tableOffset = 0, tableSize = 0;
    if (size < kHeaderSize) {
        *error = "the file is shorter than its 28-byte header";
        return false;
    }
    r.U32(12, &dirOffset);
    r.U32(16, &dirCount);
    r.U32(20, &tableOffset);
    r.U32(24, &tableSize);
    // Dividing the remaining space avoids a product that could overflow. With 100 bytes and the
    // directory at 28, 72 / 32 leaves room for 2 entries.
    if (dirOffset > size || (size - dirOffset) / kDirEntrySize < dirCount) {
        *error = "the directory lies outside the file";
        return false;
    }
    for (uint32_t i = 0; i < dirCount; ++i) {
        const size_t entry = dirOffset + size_t{i} * kDirEntrySize;
        Layout layout;
        uint32_t blockOffset = 0, blockSize = 0;
        if (!r.Name(entry, &layout.name)) {
            *error = "directory entry " + std::to_string(i + 1) + " has no NUL inside its name";
            return false;
        }
        r.U32(entry + 24, &blockOffset);
        r.U32(entry + 28, &blockSize);
        // This keeps the block's end within the file, the condition ReadHead relies on for its
        // unchecked reads.
        if (blockOffset > size || size - blockOffset < blockSize) {
            *error = "layout \"" + layout.name + "\": its block lies outside the file";
            return false;
        }
        size_t at = blockOffset;
        if (!ReadRecord(r, &at, size_t{blockOffset} + blockSize, 0, &layout.root, error)) {
            *error = "layout \"" + layout.name + "\": " + *error;
            return false;
        }
        set->layouts.push_back(std::move(layout));
    }
    if (!ReadImageTable(r, tableOffset, tableSize, size, &set->images, error)) {
        *error = "image table: " + *error;
        return false;
    }
    return true;
}

}  // namespace content
