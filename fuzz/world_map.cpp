// A restaurant map from fuzzed files: the input is split at lines "@map", "@bk0", "@bk1",
// "@obj", "@frt" into the map file and the four layer files (hostile sizes, types, groups,
// flags, animation keys). The world loads, updates, draws, picks, blocks its grid and purges;
// every object it made stays reachable by its id. The level's two customer queues read their
// sections of the map file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "game/actors/cCustomerQueue.h"
#include "game/util/cImageCache.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "fuzz/MissingImageServices.h"
#include "gui/GuiServices.h"
#include "gui/data/IniFile.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string path = std::string(base) + "/vorn-fuzz-world-XXXXXX";
        if (!mkdtemp(path.data())) std::abort();
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MissingImageServices services(8, 8);
    SetGuiServices(&services);
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> files = {{"map", ""}, {"bk0", ""}, {"bk1", ""}, {"obj", ""}, {"frt", ""}};
    std::string current = "obj";
    size_t pos = 0;
    while (pos <= input.size()) {
        size_t end = input.find('\n', pos);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(pos, end - pos);
        if (line.size() == 4 && line[0] == '@' && files.contains(line.substr(1))) {
            current = line.substr(1);
        } else {
            files[current] += line + "\n";
        }
        pos = end + 1;
    }
    const std::string base = Folder() + "/w";
    for (const auto& [ext, text] : files) std::ofstream(base + "." + ext, std::ios::binary | std::ios::trunc) << text;
    FreeIniCache();
    static MemoryImage* target = [] {
        auto* image = new MemoryImage();
        image->Create(64, 48);
        return image;
    }();
    Graphics g(target);
    {
        cWorld world;
        world.LoadMap(base, 0.0f, 1.0f);
        world.SetCamera(Vector2(0.0f, 384.0f), Vector2(1024.0f, 768.0f), 1.0f);
        world.RebuildPathGrid();
        for (int i = 0; i < 3; ++i) world.Update();
        world.Draw(&g);
        world.PickObject(Vector2(512.0f, 300.0f), Vector2(1.0f, 1.0f));
        for (int32_t id = 1; id <= world.GetNextId(); ++id) {
            cObject* object = world.FindObjectById(id);
            if (object == nullptr || object->GetId() != id) __builtin_trap();
            if (id % 3 == 0) object->Kill();
        }
        world.Update();
        world.PurgeDeadObjects();
        world.Draw(&g);
    }
    for (const char* section : {"seat_queue", "exit_queue"}) {
        cCustomerQueue queue(0);
        queue.LoadFromIni(base + ".map", section);
        (void)queue.HasRoom(nullptr);
        for (int32_t pair = 0; pair < 4; ++pair) (void)queue.SpotOf(pair % 2, pair, Vector2(1.0f, 2.0f));
    }
    cImageCache::Clear();
    return 0;
}
