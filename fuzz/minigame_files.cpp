// The minigames' data files, fuzzed: the input is the menu board's INI file ("mini_menu" of
// the prototype list). Hostile positions, steps and scales must load without a crash, and the
// board must stay playable: ordering a dish whose place can be clicked ends the game, and the
// dialog then closes by itself within a bounded number of updates.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/proto/cMenuProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/util/cImageCache.h"
#include "gui/GuiServices.h"
#include "gui/data/IniFile.h"
#include "shell/minigames/CDialogMenu.h"
#include "shell/minigames/MinigameLinks.h"
#include "tests/support/QuietGuiServices.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string path = std::string(base) + "/vorn-fuzz-minigame-XXXXXX";
        if (!mkdtemp(path.data())) std::abort();
        if (chdir(path.c_str()) != 0) std::abort();
        std::filesystem::create_directories(path + "/data/maps");
        std::ofstream(path + "/data/maps/common.prt") << "[mini_menu]\ntype=mini_menu\npath=menu.ini\n";
        return path;
    }();
    return folder;
}

int32_t gStates[6] = {};
int32_t DishState(int32_t dish) { return dish >= 0 && dish < 6 ? gStates[dish] : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietGuiServices services(1024, 768, 40, 30);
    SetGuiServices(&services);
    const std::string& folder = Folder();
    std::ofstream(folder + "/menu.ini", std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    FreeIniCache();
    // The cook's progress comes from the input's first bytes.
    for (size_t i = 0; i < 6; ++i) gStates[i] = i < size ? int32_t(data[i]) * 5 : 0;
    SetDishProgressSource(&DishState);
    {
        cProtoDatabase database;
        database.LoadCommon(0.0f, 1.0f);
        if (dynamic_cast<cMenuProto*>(FindProtoByName("mini_menu")) == nullptr) __builtin_trap();
        for (int32_t dish = 0; dish < CDialogMenu::kDishes; ++dish) {
            CDialogMenu menu("dlgMenu", 113, nullptr, nullptr, nullptr);
            menu.ShowModal(nullptr);
            for (int i = 0; i < 51; ++i) menu.Update();
            for (int32_t y = 0; y < 768; y += 97)
                for (int32_t x = 0; x < 1024; x += 89) menu.MouseMove(x, y);
            const cMenuEntry& entry = menu.GetEntries()[size_t(dish)];
            if (!std::isfinite(entry.x) || !std::isfinite(entry.y) || std::fabs(entry.x) > 1e9f ||
                std::fabs(entry.y) > 1e9f)
                continue;
            const int32_t x = int32_t(entry.x), y = int32_t(entry.y);
            menu.MouseMove(x, y);
            menu.MouseDown(x, y, 1);
            menu.MouseUp(x, y, 1);
            if (menu.EntryAt(x, y) != nullptr && !menu.IsChosen()) __builtin_trap();
            if (!menu.IsChosen()) continue;
            int updates = 0;
            while (!menu.IsAutoClosing() && ++updates < 3000) menu.Update();
            if (!menu.IsAutoClosing()) __builtin_trap();
        }
    }
    SetDishProgressSource(nullptr);
    cImageCache::Clear();
    return 0;
}
