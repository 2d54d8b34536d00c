#pragma once
// Makes a folder the working folder for a test's life; the data paths ("data\...") of the game
// readers are relative to it.
#include <string>

#include "platform/FileSystem.h"

namespace testing_support {

class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::string& folder) : mOld(platform::GetWorkingFolder()) {
        platform::SetWorkingFolder(folder);
    }
    ~ScopedWorkingFolder() { platform::SetWorkingFolder(mOld); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    std::string mOld;
};

}  // namespace testing_support
