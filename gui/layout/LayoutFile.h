#pragma once
// The layout file "data\data.dtm": a directory of named layouts (trees of object records) and
// the image table. OpenDataContainer reads the directory and the image table once; LoadScreen
// reads one layout anew and builds its objects. A file or layout that does not hold together
// is refused whole, with an error naming it (LastLayoutError).
// Thread rule: OpenDataContainer and FreeLayoutData on the main thread at start-up and exit;
// LoadScreen on the loading or main thread, one at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/objects/sObj.h"

inline constexpr const char* kLayoutFilePath = "data\\data.dtm";

// One directory entry.
struct sLayoutDirEntry {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// Reads the header, the directory and the image table and loads the animation templates.
// False (and nothing kept) for a missing or malformed file.
bool OpenDataContainer(const std::string& path = kLayoutFilePath);
// Builds the named layout into the list (appending). False, with the list as it was, when the
// name is unknown or the layout is malformed.
bool LoadScreen(const std::string& name, sObjList& objects);
// Frees the directory and the image table with its loaded images.
void FreeLayoutData();
// What the last refusal of OpenDataContainer or LoadScreen was, naming the file or layout.
const std::string& LastLayoutError();
// The directory read by OpenDataContainer.
const std::vector<sLayoutDirEntry>& LayoutDirectory();

// ReleaseImages and delete for every object; the list is empty afterwards.
void DestroyObjectList(sObjList& objects);
// The first object with exactly that name, or null.
sObj* FindObjectByName(const sObjList& objects, const std::string& name);
// The value of the object's first property with exactly that key, or an empty string.
const std::string& GetObjectProperty(const sObj* object, const std::string& key);
// Fills in the objects that the list's animations name, and starts the followed effect of an
// animation that already runs.
void ResolveAnimationLinks(sObjList& objects);
