#pragma once
// Decoding the records of the layout file: little-endian fields, every head, property and
// child checked against its block. Used by the layout reader and its fuzz target.
// Thread rule: any thread (no shared state).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gui/objects/sObj.h"

inline constexpr size_t kLayoutHeaderSize = 28;
inline constexpr size_t kLayoutDirEntrySize = 32;
inline constexpr size_t kRecordHeadSize = 64;
inline constexpr size_t kRecordNameSize = 24;
// Deeper nesting than any screen needs; it bounds the reader's recursion on hostile files.
inline constexpr int kMaxRecordDepth = 64;

uint16_t ReadU16LE(const uint8_t* p);
uint32_t ReadU32LE(const uint8_t* p);
float ReadF32LE(const uint8_t* p);

// The 64-byte head of an object record.
struct sRecordHead {
    std::string name;
    float corners[8] = {};
    uint32_t typeCode = 0;
    uint16_t propertyCount = 0;
    uint16_t childCount = 0;
};

// One decoded record with its subtree.
struct sObjRecord {
    sRecordHead head;
    std::vector<sProperty> properties;
    std::vector<sObjRecord> children;
};

// A NUL-terminated name within its field of `size` bytes; false when there is no NUL.
bool ReadFixedName(const uint8_t* p, size_t size, std::string& name);

// Decodes the head at `offset`; false (with `error` set) when it does not fit or its name has
// no terminator.
bool ReadRecordHead(std::span<const uint8_t> block, size_t offset, sRecordHead& head,
                    std::string& error);
// Decodes `count` properties from `offset`; `used` gets their bytes.
bool ReadProperties(std::span<const uint8_t> block, size_t offset, size_t count,
                    std::vector<sProperty>& properties, size_t& used, std::string& error);
// Decodes a record and (with `withChildren`) its whole subtree at `offset`; `used` gets the
// bytes after the head.
bool ReadRecord(std::span<const uint8_t> block, size_t offset, bool withChildren, int depth,
                sObjRecord& record, size_t& used, std::string& error);
