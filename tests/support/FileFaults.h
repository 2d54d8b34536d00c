#pragma once
// File systems that refuse a save, for the tests of failed saves: an immutable file or folder,
// a folder that takes no new files, a disk that seems full. Each lasts while its object lives.
// Where the system will not play along (immutable marks need root and a file system that has
// them), Active() is false and the test skips that case.
#include <string>

namespace testing_support {

// The immutable mark (no change, no rename, no new entries in a folder, not even for root).
class Immutable {
public:
    explicit Immutable(std::string path);
    ~Immutable();
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool Active() const { return mActive; }

private:
    std::string mPath;
    bool mActive = false;
};

// A folder in which no file can be made or renamed: without write permission, or for root
// (whom permissions do not stop) with the immutable mark.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool Active() const;

private:
    std::string mPath;
    bool mModeChanged = false;
    Immutable* mImmutable = nullptr;
};

// Files this process writes stop growing at `bytes`, as on a full disk (a write past it fails).
class DiskFullAt {
public:
    explicit DiskFullAt(unsigned long bytes);
    ~DiskFullAt();
    DiskFullAt(const DiskFullAt&) = delete;
    DiskFullAt& operator=(const DiskFullAt&) = delete;

private:
    unsigned long mOldSoft = 0;
    bool mSet = false;
};

}  // namespace testing_support
