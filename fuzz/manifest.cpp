// The resource manager on manifest bytes from the fuzzer, served from an archive entry. The
// manifest is parsed, then every group it named is loaded without an application (each load
// fails with its text), and the getters are asked for what was registered.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/PakInterface.h"
#include "files/PakWriter.h"
#include "framework/resources/ResourceManager.h"

namespace {

class FuzzResourceManager : public ResourceManager {
public:
    FuzzResourceManager() : ResourceManager(nullptr) {}

    void Exercise() {
        std::vector<std::string> groups;
        for (const auto& entry : mResGroupMap) groups.push_back(entry.first);
        for (const std::string& group : groups) {
            LoadResources(group);
            CountGroupResources(group, mImageMap);
            GetNumSounds(group);
            DeleteResources(group);
        }
        for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap}) {
            for (const auto& entry : *map) {
                GetImage(entry.first);
                GetSoundId(entry.first);
                GetFont(entry.first);
                try {
                    GetFontOrThrow(entry.first);
                } catch (const ResourceManagerException&) {
                }
            }
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> archive;
    std::string error;
    const std::string file(reinterpret_cast<const char*>(data), size);
    if (!BuildPakArchive({{"data/data.xml", file, {}}}, &archive, &error)) return 0;
    PakInterface pak;  // published for the parser's file functions
    if (!pak.MountPakArchiveBytes("fuzz.pak", std::move(archive))) __builtin_trap();

    FuzzResourceManager manager;
    const bool parsed = manager.ParseResourcesFile("data/data.xml");
    if (parsed == manager.HadError()) __builtin_trap();
    manager.Exercise();
    return 0;
}
