#pragma once
// A test's own archive interface, published in place of the process's one (which every
// program that links the application object has) while it lives.
#include <memory>

#include "files/PakFile.h"
#include "files/PakInterface.h"

namespace testing_support {

class OwnPakInterface {
public:
    OwnPakInterface() : mProcess(GetPakInterface()) {
        if (mProcess != nullptr) WithdrawPakInterface(mProcess);
        mPak = std::make_unique<PakInterface>();
    }
    ~OwnPakInterface() {
        mPak.reset();
        if (mProcess != nullptr) PublishPakInterface(mProcess);
    }
    OwnPakInterface(const OwnPakInterface&) = delete;
    OwnPakInterface& operator=(const OwnPakInterface&) = delete;
    PakInterface& operator*() { return *mPak; }

private:
    PakInterfaceBase* mProcess;
    std::unique_ptr<PakInterface> mPak;
};

}  // namespace testing_support
