#pragma once
// The classes of world objects by type code, an explicit table. Codes missing from the table
// give a plain cObject. Thread rule: any thread.
#include <cstdint>

class cObject;

cObject* ConstructWorldObject(uint8_t typeCode);
