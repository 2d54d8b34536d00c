// Prototype lists and the files they name, fuzzed: the input is split at lines "@prt",
// "@a", "@b" into a list and two prototype files that the list's paths may name ("a.ini",
// "b.ini" in the working folder; a customer kind at base path "a" reads "a" as each of its
// three files). Hostile types, paths, slot lists, way points and numbers must load without a
// crash, and every prototype found by name is the one the map holds. The pictures listed from
// the same files for decoding ahead are decoded and dropped.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/proto/cCustomerProto.h"
#include "game/proto/cItemProto.h"
#include "game/proto/StartupPictures.h"
#include "game/proto/cProtoMap.h"
#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "tests/support/QuietGuiServices.h"
#include "gui/data/IniFile.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string path = std::string(base) + "/vorn-fuzz-proto-XXXXXX";
        if (!mkdtemp(path.data())) std::abort();
        if (chdir(path.c_str()) != 0) std::abort();
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietGuiServices services(64, 64, 4, 8);
    SetGuiServices(&services);
    const std::string& folder = Folder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> files = {{"prt", ""}, {"a", ""}, {"b", ""}};
    std::string current = "prt";
    size_t pos = 0;
    while (pos <= input.size()) {
        size_t end = input.find('\n', pos);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(pos, end - pos);
        if (line.size() >= 2 && line[0] == '@' && files.contains(line.substr(1))) {
            current = line.substr(1);
        } else {
            files[current] += line + "\n";
        }
        pos = end + 1;
    }
    std::ofstream(folder + "/list.prt", std::ios::trunc) << files["prt"];
    std::ofstream(folder + "/a.ini", std::ios::trunc) << files["a"];
    std::ofstream(folder + "/b.ini", std::ios::trunc) << files["b"];
    // A customer kind at base path "a" reads its three files; each holds the same text.
    for (const char* part : {"_stay.ini", "_body.ini", "_foot.ini"})
        std::ofstream(folder + "/a" + part, std::ios::trunc) << files["a"];
    FreeIniCache();
    {
        cProtoMap map;
        map.LoadList(folder + "/list.prt", 0.0f, 1.0f);
        for (const auto& [name, proto] : map.Entries()) {
            if (proto == nullptr || map.Find(name) != proto.get() || proto->GetName() != name) __builtin_trap();
            if (auto* kind = dynamic_cast<cCustomerProto*>(proto.get())) {
                if (kind->idleCount < 0 || kind->idleCount > kCustomerMaxIdles || !(kind->timeScale != 0.0f))
                    __builtin_trap();
                for (int dish = -1; dish <= kCustomerDishes; ++dish) (void)kind->GetDishRating(dish);
                (void)kind->SharesFavouriteDish(9, *kind);
            }
            if (auto* item = dynamic_cast<cItemProto*>(proto.get())) {
                for (const cItemSlot& slot : item->GetSlots()) {
                    if (item->FindSlot(slot.name) == nullptr || slot.owner != item) __builtin_trap();
                }
            }
        }
        map.Clear();
    }
    // The same files listed for decoding ahead: every listed path names a picture, and what
    // is decoded ahead but never fetched is dropped.
    std::vector<std::string> pictures;
    CollectProtoListPictures(folder + "/list.prt", pictures);
    for (const std::string& picture : pictures) {
        if (picture.empty() || picture.size() > 511 || picture.find('.') == std::string::npos) __builtin_trap();
        cImageCache::Prefetch(picture);
    }
    cImageCache::DropUnclaimedPrefetches();
    cImageCache::Clear();
    return 0;
}
