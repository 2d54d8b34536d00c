#pragma once

#include <atomic>
#include <cstdint>

class DDImage;
class MemoryImage;

// One image shared by name and variant: the application owns the records and deletes those no
// handle counts in; handles only count.
class SharedImage {
public:
    DDImage* mImage = nullptr;  // owned by the record, deleted by the application's clean-up
    // Changed by handles on the loading thread and on the main thread.
    std::atomic<int32_t> mRefCount{0};

    SharedImage() = default;
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;
};

// One reference to a shared image, or a holder of an image that is not shared at all.
class SharedImageHandle {
public:
    SharedImage* mSharedImage = nullptr;
    MemoryImage* mUnsharedImage = nullptr;
    bool mOwnsUnshared = false;  // set by no operation of the handle

    SharedImageHandle() = default;
    SharedImageHandle(const SharedImageHandle& other);
    ~SharedImageHandle();
    SharedImageHandle& operator=(const SharedImageHandle& other);

    void Release();
    void Assign(const SharedImageHandle& other);
    void AssignShared(SharedImage* shared);
    void AssignUnshared(MemoryImage* image);
    MemoryImage* GetImage() const;
    MemoryImage* Get() const { return GetImage(); }
    DDImage* GetSharedImage() const;
};
