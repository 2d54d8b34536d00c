#pragma once
// A loaded effect file: its emitter records and the image of each (from the image table).
// Starting it at a point starts one idle emitter of the pool per record. When an effect goes
// away it first stops its emitters and frees its particles, since they point into its
// records and images, then gives its images back.
// Thread rule: main thread only.
#include <string>
#include <vector>

#include "gui/math/Vector2.h"
#include "gui/particles/CEmmiterRecord.h"

class CEmmiterPool;
class MemoryImage;

class CEmmiterEffect {
public:
    // Effects run in the global pool unless a test gives another.
    explicit CEmmiterEffect(CEmmiterPool* pool = nullptr);
    CEmmiterEffect(const CEmmiterEffect&) = delete;
    CEmmiterEffect& operator=(const CEmmiterEffect&) = delete;
    ~CEmmiterEffect();

    // Reads the file (through the archive and the path resolver); false, with no records,
    // when it is missing or malformed.
    bool LoadEffectFile(const std::string& path);
    // The same from bytes in memory.
    bool LoadEffectData(const uint8_t* data, size_t size);
    // Starts one idle emitter per record in order; records beyond the idle emitters are skipped.
    void Start(const Vector2& point);

    // The image key of an image path: the part after the last backslash less its four-letter
    // extension; empty when nothing is left.
    static std::string TrimImageName(const std::string& name);

    const std::vector<CEmmiterRecord>& GetRecords() const { return mRecords; }
    const std::vector<MemoryImage*>& GetImages() const { return mImages; }

private:
    void FreeImages();

    CEmmiterPool* mPool;
    std::vector<CEmmiterRecord> mRecords;
    std::vector<MemoryImage*> mImages;
    std::vector<std::string> mImageKeys;
};
