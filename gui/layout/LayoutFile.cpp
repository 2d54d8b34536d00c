/*
 * Reads the layout container and turns its records into live objects. OpenDataContainer checks the
 * directory and the image table, then keeps them in file-level state; LoadScreen looks a name up
 * there, reads that block from the file again, decodes it into a record tree and builds the
 * objects from it. The objects land in the caller's list as raw pointers, which DestroyObjectList
 * deletes. ResolveAnimationLinks works on a finished list, because an animation may name an object
 * that stands later in it.
 */
#include "gui/layout/LayoutFile.h"

#include <cstdint>
#include <span>

#include "gui/anim/AnimationTemplates.h"
#include "gui/data/GameFile.h"
#include "gui/layout/LayoutRecord.h"
#include "gui/layout/ObjectFactory.h"
#include "gui/objects/sObjMain.h"
#include "gui/tables/ImageTable.h"
#include "platform/DebugOutput.h"

namespace {

std::string gLayoutPath;
std::vector<sLayoutDirEntry> gDirectory;
// Cleared only when OpenDataContainer succeeds; a successful LoadScreen leaves an older text in
// place, so it means something only after a false result.
std::string gLastError;

bool Refuse(const std::string& error) {
    gLastError = error;
    platform::DebugOutput(error + "\n");
    return false;
}

// The range lies inside a file of `fileSize` bytes.
bool InFile(uint64_t offset, uint64_t size, uint64_t fileSize) {
    // The offset is tested first so that the subtraction cannot wrap, and no sum is formed that
    // could overflow. For a file of 100 bytes, offset 90 with size 20 fails because 20 is more
    // than 10.
    return offset <= fileSize && size <= fileSize - offset;
}

// Reads `size` bytes at `offset`; false when the file gives fewer.
bool ReadBlock(GameFileHandle* file, uint32_t offset, uint32_t size, std::vector<uint8_t>& out) {
    // A size of 0 counts as a failure, so an empty layout block or image table is refused. The
    // casts below keep their values because callers have checked the range against a file size
    // that is itself an int32_t.
    out.assign(size, 0);
    if (size == 0) return false;
    return ReadFileBlock(file, static_cast<int32_t>(offset), out.data(), static_cast<int32_t>(size)) ==
           static_cast<int32_t>(size);
}

// The image table: a head whose property count is the properties of each entry and whose
// child count is the number of entries, then the entries' properties. A key an entry lacks
// keeps the value of the entry before.
bool ReadImageTableBlock(std::span<const uint8_t> block, std::vector<sImageRecord>& records,
                         std::string& error) {
    sRecordHead head;
    if (!ReadRecordHead(block, 0, head, error)) return false;
    sImageRecord work;
    size_t pos = kRecordHeadSize;
    for (size_t i = 0; i < head.childCount; ++i) {
        sObj entry;
        std::vector<sProperty> properties;
        size_t used = 0;
        if (!ReadProperties(block, pos, head.propertyCount, properties, used, error)) {
            error = "image table entry " + std::to_string(i) + ": " + error;
            return false;
        }
        for (const sProperty& p : properties) entry.AddProperty(p.key, p.value);
        ReadImageRecord(entry, work);
        records.push_back(work);
        // Entries have no head of their own, so the next one starts right after the properties of
        // this one.
        pos += used;
    }
    return true;
}

// The eight floats are x and y pairs: corner 0 takes values 0 and 1, corner 3 takes 6 and 7. The
// properties are only handed over here; the callers run ApplyProperties afterwards.
void ApplyRecord(sObj* object, const sObjRecord& record) {
    sQuad corners;
    for (int i = 0; i < 4; ++i) corners[i] = {record.head.corners[2 * i], record.head.corners[2 * i + 1]};
    object->SetRestCorners(corners);
    object->UpdateCentre();
    for (const sProperty& p : record.properties) object->AddProperty(p.key, p.value);
}

// Puts a parent into the list before its children, depth first: a root with children A and B,
// where A holds A1, gives root, A, A1, B. Each object is named, linked to its parent and given its
// properties before OnCreated runs. The depth of the recursion is bounded by the limit ReadRecord
// has already applied.
void BuildObjectTree(sObjList& objects, sObj* parent, const sObjRecord& record) {
    sObj* object = CreateObjectOfType(record.head.typeCode);
    object->SetName(record.head.name);
    object->SetParent(parent);
    ApplyRecord(object, record);
    object->ApplyProperties();
    object->OnCreated();
    objects.push_back(object);
    for (const sObjRecord& child : record.children) BuildObjectTree(objects, object, child);
}

}  // namespace

bool OpenDataContainer(const std::string& path) {
    // The earlier directory and image table go first, so they are lost even when the new file is
    // refused.
    FreeLayoutData();
    const std::string where = "layout file " + path;
    GameFileHandle* file = OpenFileByMode(path, kFileRead);
    if (file == nullptr) return Refuse(where + ": cannot be opened");
    // Closes the file on every return below, the refusals included.
    struct Closer {
        GameFileHandle* file;
        ~Closer() { CloseFile(file); }
    } closer{file};

    const int32_t fileSize = GetFileSize(file);
    uint8_t header[kLayoutHeaderSize];
    // The size is signed, so a negative one is caught here as well, before it is widened to
    // uint64_t.
    if (fileSize < static_cast<int32_t>(kLayoutHeaderSize) ||
        ReadFileBlock(file, 0, header, kLayoutHeaderSize) != static_cast<int32_t>(kLayoutHeaderSize)) {
        return Refuse(where + ": shorter than its header");
    }
    const uint32_t dirOffset = ReadU32LE(header + 12);
    const uint32_t dirCount = ReadU32LE(header + 16);
    const uint32_t imageOffset = ReadU32LE(header + 20);
    const uint32_t imageSize = ReadU32LE(header + 24);
    const uint64_t size = static_cast<uint64_t>(fileSize);
    if (dirCount == 0) return Refuse(where + ": holds no layouts");
    // The product is formed in 64 bits so that a huge count cannot wrap to a small size. Once it
    // fits the file, the 32-bit product in the read below is exact too.
    if (!InFile(dirOffset, uint64_t{dirCount} * kLayoutDirEntrySize, size)) {
        return Refuse(where + ": the directory lies outside the file");
    }
    std::vector<uint8_t> bytes;
    if (!ReadBlock(file, dirOffset, dirCount * kLayoutDirEntrySize, bytes)) {
        return Refuse(where + ": the directory cannot be read");
    }
    std::vector<sLayoutDirEntry> directory(dirCount);
    for (uint32_t i = 0; i < dirCount; ++i) {
        const uint8_t* p = bytes.data() + size_t{i} * kLayoutDirEntrySize;
        sLayoutDirEntry& entry = directory[i];
        if (!ReadFixedName(p, kRecordNameSize, entry.name)) {
            return Refuse(where + ": directory entry " + std::to_string(i) + " has an unterminated name");
        }
        entry.offset = ReadU32LE(p + 24);
        entry.size = ReadU32LE(p + 28);
        if (!InFile(entry.offset, entry.size, size)) {
            return Refuse(where + ": layout \"" + entry.name + "\" lies outside the file");
        }
    }

    // The buffer is used again here; the directory entries have been decoded out of it by now.
    if (!InFile(imageOffset, imageSize, size) || !ReadBlock(file, imageOffset, imageSize, bytes)) {
        return Refuse(where + ": the image table lies outside the file");
    }
    std::vector<sImageRecord> images;
    std::string error;
    if (!ReadImageTableBlock(bytes, images, error)) return Refuse(where + ": image table: " + error);

    // The path, directory and image table are set only after the last check, so a refused file
    // leaves them empty.
    gLayoutPath = path;
    gDirectory = std::move(directory);
    SetImageTable(images);
    gLastError.clear();
    LoadAnimationTemplates();
    return true;
}

bool LoadScreen(const std::string& name, sObjList& objects) {
    const std::string where = "layout \"" + name + "\" in " + gLayoutPath;
    const sLayoutDirEntry* entry = nullptr;
    for (const sLayoutDirEntry& e : gDirectory) {
        // When two entries share a name, the first one in the directory is used.
        if (e.name == name) {
            entry = &e;
            break;
        }
    }
    if (entry == nullptr) return Refuse(where + ": no such layout");

    GameFileHandle* file = OpenFileByMode(gLayoutPath, kFileRead);
    if (file == nullptr) return Refuse(where + ": the file cannot be opened");
    std::vector<uint8_t> block;
    const bool read = ReadBlock(file, entry->offset, entry->size, block);
    CloseFile(file);
    if (!read) return Refuse(where + ": its block cannot be read whole");

    // The whole layout is decoded and checked before any object is made.
    sObjRecord root;
    size_t used = 0;
    std::string error;
    // The head is read ahead for its type code, which decides whether children are decoded;
    // ReadRecord then reads the same head again.
    if (!ReadRecordHead(block, 0, root.head, error)) return Refuse(where + ": " + error);
    const bool isMain = root.head.typeCode == 0;
    if (!ReadRecord(block, 0, !isMain, 0, root, used, error)) return Refuse(where + ": " + error);

    if (isMain) {
        // The start-up settings: one object, unnamed, its children not read.
        sObj* object = CreateObjectOfType(0);
        ApplyRecord(object, root);
        object->ApplyProperties();
        objects.push_back(object);
    } else {
        BuildObjectTree(objects, nullptr, root);
    }
    return true;
}

void FreeLayoutData() {
    gDirectory.clear();
    gLayoutPath.clear();
    ClearImageTable();
}

const std::string& LastLayoutError() { return gLastError; }

const std::vector<sLayoutDirEntry>& LayoutDirectory() { return gDirectory; }

void DestroyObjectList(sObjList& objects) {
    // Taken by reference, so the slot itself is nulled and the list holds no dangling pointer
    // while later objects are released.
    for (sObj*& object : objects) {
        if (object == nullptr) continue;
        object->ReleaseImages();
        delete object;
        object = nullptr;
    }
    objects.clear();
}

sObj* FindObjectByName(const sObjList& objects, const std::string& name) {
    for (sObj* object : objects) {
        if (object != nullptr && object->GetName() == name) return object;
    }
    return nullptr;
}

const std::string& GetObjectProperty(const sObj* object, const std::string& key) {
    // The function returns a reference, so the empty string has to outlive the call.
    static const std::string kEmpty;
    return object != nullptr ? object->GetProperty(key) : kEmpty;
}

void ResolveAnimationLinks(sObjList& objects) {
    for (sObj* object : objects) {
        if (object == nullptr) continue;
        for (sAnimation& a : object->Animations()) {
            for (sAnimLink* link : {&a.effBegin, &a.effPlayed, &a.effEnd, &a.soundBegin, &a.soundEnd}) {
                // A name that matches nothing sets the link to null; a link without a name is not
                // touched.
                if (!link->name.empty()) link->object = FindObjectByName(objects, link->name);
            }
        }
        // Comes after the loop because it needs the effect object filled in there; with a null one
        // nothing is started.
        const sAnimation* running = object->GetCurrentAnimation();
        if (running != nullptr && running->effPlayed.object != nullptr) {
            running->effPlayed.object->StartEffectFollowing(object);
        }
    }
}
