/*
 * Turns a prototype list into loaded objects, owned by a map from name to prototype. LoadList adds
 * to what is already there and the first entry of a name stays, so a caller that wants fresh data
 * calls Clear first, as cProtoDatabase does. Pointers from Find end with Clear.
 */
#include "game/proto/cProtoMap.h"

#include <cstdio>
#include <limits>
#include <vector>

#include "gui/data/IniRead.h"

namespace {

constexpr size_t kMaxProtoPath = 259;

}  // namespace

void cProtoMap::LoadList(const std::string& file, float base, float range) {
    std::vector<std::string> names;
    if (IniReadSectionNames(file, names, std::numeric_limits<int>::max()) == 0 || names.empty()) return;
    const float n = static_cast<float>(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const std::string type = IniReadString(file, name, "type");
        std::unique_ptr<cGenericProto> proto(CreateProto(type));
        if (proto == nullptr) {
            std::fprintf(stderr, "%s: prototype \"%s\" has the unknown type \"%s\"; skipped\n", file.c_str(),
                         name.c_str(), type.c_str());
            continue;
        }
        const std::string path = IniReadString(file, name, "path");
        if (path.size() > kMaxProtoPath) {
            std::fprintf(stderr, "%s: prototype \"%s\" has a path over %zu characters; skipped\n", file.c_str(),
                         name.c_str(), kMaxProtoPath);
            continue;
        }
        // Skipped sections count in n too. With base 0, range 0.94 and four names, the third
        // starts at 0.47 and covers 0.235.
        const float share = range / n;
        // Set before Load, which may need it: cTeaProto prints mName in its message.
        proto->SetName(name);
        proto->Load(path, base + range * static_cast<float>(i) / n, share);
        // The first section of a name wins, as every other lookup in the file does.
        mProtos.emplace(name, std::move(proto));
    }
}

cGenericProto* cProtoMap::Find(const std::string& name) const {
    auto it = mProtos.find(name);
    return it != mProtos.end() ? it->second.get() : nullptr;
}

void cProtoMap::Clear() {
    // Destructors such as cPanProto's call Unload again; the pointers are null by then, so no
    // image is given back twice.
    for (auto& entry : mProtos) entry.second->Unload();
    mProtos.clear();
}
