#pragma once
// The demo file: a header (magic, format version, random seed, product version text), the
// marker block, the final update count and the command stream, little-endian throughout and
// written field by field.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Buffer.h"

constexpr uint32_t kDemoMagic = 0x42BEEF78;
constexpr uint32_t kDemoFormatVersion = 2;
// The product version text is read back up to this length.
constexpr size_t kDemoMaxVersionText = 255;

// A named update count, listed by the marker dialog.
struct DemoMarker {
    std::string name;
    int32_t updateCount = 0;
};

// What a demo file holds.
struct DemoFileContents {
    uint32_t version = 0;
    uint32_t seed = 0;
    std::string productVersion;
    std::vector<DemoMarker> markers;
    int32_t endUpdate = 0;
    Buffer commands;  // read position 0
};

// Error texts of the reader.
extern const char* const kDemoNotFoundText;        // followed by the file name
extern const char* const kDemoInvalidText;
extern const char* const kDemoWrongVersionText;    // followed by the file's text and "'"

// Reads a demo from its bytes. The product version must equal `productVersion` (cut to the
// length the file keeps). False with the error text for a foreign or damaged file.
bool ParseDemoFile(const uint8_t* data, size_t size, const std::string& productVersion,
                   DemoFileContents& out, std::string& error);
// Reads the named file (through the path resolver) and parses it.
bool LoadDemoFile(const std::string& fileName, const std::string& productVersion,
                  DemoFileContents& out, std::string& error);

// Everything before the final update count: magic, version 2, seed, version text and the
// marker block.
std::vector<uint8_t> BuildDemoFileHead(uint32_t seed, const std::string& productVersion,
                                       const std::vector<DemoMarker>& markers);
// Appends a u32 little-endian.
void AppendDemoU32(std::vector<uint8_t>& out, uint32_t value);

// Writes head, final update count and command bytes to a temporary file beside the named
// one, then renames it over the name. False (and nothing replaced) when that fails.
bool SaveDemoFile(const std::string& fileName, const std::vector<uint8_t>& head, int32_t endUpdate,
                  const Buffer& commands);
