#pragma once
// Stand-in until the resource manager lands: what the application object calls of it.
#include <string>

class VornAppBase;

class ResourceManager {
public:
    explicit ResourceManager(VornAppBase* app) : mApp(app) {}
    virtual ~ResourceManager() = default;

    // Reads the resource manifest; false with the reason in GetErrorText.
    virtual bool ParseResourcesFile(const std::string& fileName) {
        mError = "Resource manifest not supported yet: " + fileName;
        return false;
    }
    const std::string& GetErrorText() const { return mError; }

    VornAppBase* mApp;
    std::string mError;
};
