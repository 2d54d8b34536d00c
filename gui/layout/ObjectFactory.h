#pragma once
// Creates GUI objects by the type code of their layout record: an explicit table (type code ->
// constructor) in ObjectTypeTable.cpp. Codes not in the table give a plain sObj.
// Thread rule: any thread; the table is constant.
#include <cstddef>
#include <cstdint>
#include <span>

class sObj;

using ObjectConstructor = sObj* (*)();

struct ObjectTypeEntry {
    uint32_t typeCode;
    ObjectConstructor create;
};

// The table of every object class a layout can name (ObjectTypeTable.cpp).
std::span<const ObjectTypeEntry> ObjectTypeTable();

// A new object of the class of the type code (owned by the caller). The type code is set.
sObj* CreateObjectOfType(uint32_t typeCode);

// The constructor of a table entry.
template <typename T>
sObj* ConstructObject() {
    return new T();
}
