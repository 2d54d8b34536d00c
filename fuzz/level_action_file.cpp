// Episode action file on arbitrary bytes, read through the INI reader: every word becomes an
// index inside its list and the special actions are actions of the table.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/level/LevelWords.h"
#include "game/level/cActionTable.h"
#include "gui/data/IniFile.h"

namespace {

struct TempBase {
    std::string base;
    TempBase() {
        const char* folder = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        base = std::string(folder) + "/vorn-fuzz-actions-" + std::to_string(getpid());
    }
    ~TempBase() { std::remove((base + ".act").c_str()); }
};

char gItem;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TempBase file;
    {
        std::ofstream out(file.base + ".act", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    FreeIniCache();
    cActionTable table;
    // Names starting with "h" are hidden items; other names starting with "i" exist.
    table.Load(file.base, [](const std::string& name, bool& hidden) -> cItem* {
        if (name.empty() || (name[0] != 'h' && name[0] != 'i')) return nullptr;
        hidden = name[0] == 'h';
        return reinterpret_cast<cItem*>(&gItem);
    });
    for (const auto& a : table.Actions()) {
        if (a->type < 0 || a->type > kActionCharge) __builtin_trap();
        if (a->kind < 0 || a->kind > kWishNone) __builtin_trap();
        if (a->mini < 0 || a->mini > kMiniNone) __builtin_trap();
        if (a->carry < 0 || a->carry > kCarryNone) __builtin_trap();
        if (table.FindActionByName(a->name) == nullptr) __builtin_trap();
    }
    for (int slot = 0; slot < kSpecialCount; ++slot) {
        const cGameAction* special = table.Special(SpecialAction(slot));
        if (special && table.FindActionByName(special->name) == nullptr) __builtin_trap();
    }
    table.ChooseLeastUsed(nullptr, 1, 0, 255, [](cItem*, SlotKind) { return int(gItem); });
    return 0;
}
