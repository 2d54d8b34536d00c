#pragma once
// The first object of the layout "Main": the game's start-up settings (name, version, window
// size). It reads only its own keys and is never drawn. Thread rule: main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "gui/objects/sObj.h"

class sObjMain : public sObj {
public:
    void ApplyProperties() override;

    const std::string& GetGameName() const { return mGameName; }
    const std::string& GetCompany() const { return mCompany; }
    const std::string& GetVersion() const { return mVersion; }
    const std::string& GetDataPath() const { return mDataPath; }
    // The window size, when the layout gives it.
    std::optional<int32_t> GetXRes() const { return mXRes; }
    std::optional<int32_t> GetYRes() const { return mYRes; }
    int32_t GetCodePage() const { return mCodePage; }

private:
    std::string mGameName;
    std::string mCompany;
    std::string mVersion;
    std::string mDataPath;
    std::optional<int32_t> mXRes;
    std::optional<int32_t> mYRes;
    int32_t mCodePage = 1251;
};
