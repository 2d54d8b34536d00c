#pragma once
// The binary layout file data.dtm: a 28-byte header (12 bytes of our own mark, the
// directory's offset and entry count, the image-table block's offset and size), a directory
// of 32-byte entries (name in 24 bytes, block offset, block size), one block per layout (its
// root record with the whole subtree) and the image-table block. A record is a 64-byte head
// (name in 24 bytes, eight float corners, type code, u16 property count, u16 child count),
// its properties (u16 key length, u16 value length, key, value) and its children. All
// numbers little-endian.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/LayoutModel.h"

namespace content {

// The file's bytes: layouts in the set's order, each block exactly as long as its records.
// False with a message when a name, key, value or count does not fit the format.
bool WriteLayoutFile(const LayoutSet& set, std::vector<uint8_t>* bytes, std::string* error);

// Reads a layout file written in this format (every offset, length and count checked). The
// image table must have the builder's form: entries of the keys key, path, preload, column
// and row in that order, preload "0" or "1", cell counts in plain decimal.
bool ReadLayoutFile(const uint8_t* data, size_t size, LayoutSet* set, std::string* error);

}  // namespace content
