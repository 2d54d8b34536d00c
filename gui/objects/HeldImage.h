#pragma once
// One hold on an image of the image table: the key it was taken with and the image. Taking a
// new key gives the old hold back first, so an object gives back exactly what it took even
// when its layout names the key twice. Thread rule: main thread only.
#include <string>

class MemoryImage;

class HeldImage {
public:
    HeldImage() = default;
    HeldImage(const HeldImage&) = delete;
    HeldImage& operator=(const HeldImage&) = delete;
    // Holds are given back by ReleaseImages before destruction, never by the destructor.
    ~HeldImage() = default;

    // GetImageByKey(key); the image (null for an unknown key or a missing file).
    MemoryImage* Take(const std::string& key);
    // FreeImageByKey of the held key; the image becomes null.
    void Release();

    MemoryImage* Get() const { return mImage; }
    const std::string& Key() const { return mKey; }

private:
    std::string mKey;
    MemoryImage* mImage = nullptr;
};
