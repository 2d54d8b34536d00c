#pragma once
// Fake GUI services that also know resource images by name and record the resource groups
// asked for, for the story scene tests. Publishes itself while it lives.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/context/Image.h"
#include "tests/support/FakeGuiServices.h"

class FakeSceneServices : public FakeGuiServices {
public:
    Image* GetResourceImage(const std::string& resourceName) override {
        auto it = resourceImages.find(resourceName);
        return it == resourceImages.end() ? nullptr : it->second;
    }
    bool LoadResourceGroup(const std::string& group) override {
        loadedGroups.push_back(group);
        return knownGroups.count(group) != 0;
    }

    std::map<std::string, Image*> resourceImages;  // not owned
    std::map<std::string, bool> knownGroups;
    std::vector<std::string> loadedGroups;
};
