/*
 * Ties each resource name to the global variable that holds its font or sound id. One table,
 * indexed by ResourceId, gives the name and the variable of an id; a map built from that table
 * gives the way back from name to id. Binding walks the map, asks the resource manager for each
 * name of one kind and writes the result through the table into the globals. The lookups by id
 * read those same globals, so they show unbound values until binding has run.
 */
#include "shell/app/NamedResources.h"

#include <array>
#include <map>
#include <mutex>

#include "framework/resources/ResourceManager.h"

Font* FONT_GENERAL = nullptr;
Font* FONT_MENU_ACTIVE = nullptr;
Font* FONT_MENU_PRESSED = nullptr;
Font* FONT_TEXT = nullptr;
Font* FONT_STAGE = nullptr;
Font* FONT_COMBO_SM = nullptr;
Font* FONT_BLUE_BOLD = nullptr;
Font* FONT_NUMBERS = nullptr;

int SOUND_BTN_CLK = kNoSound;
int SOUND_BEAVER_HAPPY = kNoSound;
int SOUND_BEAVER_ANGRY = kNoSound;
int SOUND_BUNNY_HAPPY = kNoSound;
int SOUND_BUNNY_ANGRY = kNoSound;
int SOUND_CAT_HAPPY = kNoSound;
int SOUND_CAT_ANGRY = kNoSound;
int SOUND_DOG_HAPPY = kNoSound;
int SOUND_DOG_ANGRY = kNoSound;
int SOUND_PANDA_HAPPY = kNoSound;
int SOUND_PANDA_ANGRY = kNoSound;
int SOUND_SHEEP_HAPPY = kNoSound;
int SOUND_SHEEP_ANGRY = kNoSound;
int SOUND_SQUIRREL_HAPPY = kNoSound;
int SOUND_SQUIRREL_ANGRY = kNoSound;
int SOUND_TURTLE_HAPPY = kNoSound;
int SOUND_TURTLE_ANGRY = kNoSound;
int SOUND_FOX_HAPPY = kNoSound;
int SOUND_FOX_ANGRY = kNoSound;
int SOUND_RECHARGE_START = kNoSound;
int SOUND_RECHARGE_PROCESS = kNoSound;
int SOUND_RECHARGE_FINISH = kNoSound;
int SOUND_ITEM_PUT = kNoSound;
int SOUND_COOK_WORK = kNoSound;
int SOUND_WISH_START = kNoSound;
int SOUND_WISH_COMPLETE = kNoSound;
int SOUND_WISH_FAIL = kNoSound;
int SOUND_FOOD_COMPLETE = kNoSound;
int SOUND_LEVEL_UP = kNoSound;
int SOUND_LOOSE = kNoSound;
int SOUND_TASK_COMPLETE = kNoSound;
int SOUND_MASTER_COMPLETE = kNoSound;
int SOUND_EXPERT_COMPLETE = kNoSound;
int SOUND_MINIGAME_COMPLETE = kNoSound;
int SOUND_MINIGAME_FAIL = kNoSound;
int SOUND_MINIGAME_PHASE = kNoSound;
int SOUND_MINIGAME_ACTION = kNoSound;

namespace {

// The # turns the identifier into its text, so name and variable cannot drift apart. The pointer
// left null marks the row's kind.
#define VORN_FONT(name) {#name, &name, nullptr}
#define VORN_SOUND(name) {#name, nullptr, &name}

// One row per id: its name and its binding variable.
struct Binding {
    const char* name;
    Font** font;
    int* sound;
};

// Row order must match the ResourceId enum, because the id is the index: row 8 is SOUND_BTN_CLK,
// just as SOUND_BTN_CLK_ID is 8. A swapped pair would still compile and hand out the wrong
// resource. With a row too few, the last name would be null.
const std::array<Binding, kResourceIdCount> kBindings{{
    VORN_FONT(FONT_GENERAL),           VORN_FONT(FONT_MENU_ACTIVE),        VORN_FONT(FONT_MENU_PRESSED),
    VORN_FONT(FONT_TEXT),              VORN_FONT(FONT_STAGE),              VORN_FONT(FONT_COMBO_SM),
    VORN_FONT(FONT_BLUE_BOLD),         VORN_FONT(FONT_NUMBERS),            VORN_SOUND(SOUND_BTN_CLK),
    VORN_SOUND(SOUND_BEAVER_HAPPY),    VORN_SOUND(SOUND_BEAVER_ANGRY),     VORN_SOUND(SOUND_BUNNY_HAPPY),
    VORN_SOUND(SOUND_BUNNY_ANGRY),     VORN_SOUND(SOUND_CAT_HAPPY),        VORN_SOUND(SOUND_CAT_ANGRY),
    VORN_SOUND(SOUND_DOG_HAPPY),       VORN_SOUND(SOUND_DOG_ANGRY),        VORN_SOUND(SOUND_PANDA_HAPPY),
    VORN_SOUND(SOUND_PANDA_ANGRY),     VORN_SOUND(SOUND_SHEEP_HAPPY),      VORN_SOUND(SOUND_SHEEP_ANGRY),
    VORN_SOUND(SOUND_SQUIRREL_HAPPY),  VORN_SOUND(SOUND_SQUIRREL_ANGRY),   VORN_SOUND(SOUND_TURTLE_HAPPY),
    VORN_SOUND(SOUND_TURTLE_ANGRY),    VORN_SOUND(SOUND_FOX_HAPPY),        VORN_SOUND(SOUND_FOX_ANGRY),
    VORN_SOUND(SOUND_RECHARGE_START),  VORN_SOUND(SOUND_RECHARGE_PROCESS), VORN_SOUND(SOUND_RECHARGE_FINISH),
    VORN_SOUND(SOUND_ITEM_PUT),        VORN_SOUND(SOUND_COOK_WORK),        VORN_SOUND(SOUND_WISH_START),
    VORN_SOUND(SOUND_WISH_COMPLETE),   VORN_SOUND(SOUND_WISH_FAIL),        VORN_SOUND(SOUND_FOOD_COMPLETE),
    VORN_SOUND(SOUND_LEVEL_UP),        VORN_SOUND(SOUND_LOOSE),            VORN_SOUND(SOUND_TASK_COMPLETE),
    VORN_SOUND(SOUND_MASTER_COMPLETE), VORN_SOUND(SOUND_EXPERT_COMPLETE),  VORN_SOUND(SOUND_MINIGAME_COMPLETE),
    VORN_SOUND(SOUND_MINIGAME_FAIL),   VORN_SOUND(SOUND_MINIGAME_PHASE),   VORN_SOUND(SOUND_MINIGAME_ACTION),
}};

#undef VORN_FONT
#undef VORN_SOUND

std::once_flag gNamesFilled;
// Name -> id, in byte order of the names, which is the alphabetical order of the binding.
std::map<std::string, int> gNames;

const std::map<std::string, int>& Names() {
    // A second thread arriving during the fill waits here until the map is complete. The fill must
    // not call Names() itself; GetResourceIdName reads only the table.
    std::call_once(gNamesFilled, [] {
        for (int id = 0; id < kResourceIdCount; ++id) gNames.emplace(GetResourceIdName(id), id);
    });
    return gNames;
}

// Guards the table index; RESOURCE_ID_NONE is 45 and fails the upper test.
bool ValidId(int id) { return id >= 0 && id < kResourceIdCount; }

// Binds the fonts (or the sounds) in alphabetical order; false at the first failure.
bool BindKind(ResourceManager& manager, bool fonts) {
    try {
        // The map sets the order, not the id: FONT_BLUE_BOLD (id 6) is the first font bound and
        // SOUND_BEAVER_ANGRY (id 10) the first sound.
        for (const auto& [name, id] : Names()) {
            const Binding& binding = kBindings[size_t(id)];
            // Rows of the other kind are passed over, so binding fonts leaves the sound variables
            // alone.
            if (fonts && binding.font) *binding.font = manager.GetFontOrThrow(name);
            if (!fonts && binding.sound) *binding.sound = manager.GetSoundOrThrow(name);
        }
    } catch (const ResourceManagerException&) {
        // Only the manager's own exception becomes false; another type would pass on to the
        // caller.
        return false;
    }
    return true;
}

}  // namespace

std::string GetResourceIdName(int id) { return ValidId(id) ? kBindings[size_t(id)].name : ""; }

ResourceId GetResourceIdByName(const std::string& name) {
    const auto& names = Names();
    const auto found = names.find(name);
    return found == names.end() ? RESOURCE_ID_NONE : ResourceId(found->second);
}

intptr_t GetResourceById(int id) {
    if (!ValidId(id)) return 0;
    const Binding& binding = kBindings[size_t(id)];
    // An unbound font gives 0, the same value as an invalid id, while an unbound sound gives
    // kNoSound.
    if (binding.font) return reinterpret_cast<intptr_t>(*binding.font);
    return intptr_t(*binding.sound);
}

Font* GetFontResourceById(int id) {
    // The range test must come first, since it keeps the table from being read out of bounds.
    return ValidId(id) && kBindings[size_t(id)].font ? *kBindings[size_t(id)].font : nullptr;
}

int GetSoundResourceById(int id) {
    return ValidId(id) && kBindings[size_t(id)].sound ? *kBindings[size_t(id)].sound : kNoSound;
}

void InitResourceNames() { Names(); }

bool BindFontResources(ResourceManager& manager) { return BindKind(manager, true); }

bool BindSoundResources(ResourceManager& manager) { return BindKind(manager, false); }

void ResetResourceBindings() {
    // Only the variables are reset: the fonts are not deleted here, and the name map stays filled.
    for (const Binding& binding : kBindings) {
        if (binding.font) *binding.font = nullptr;
        if (binding.sound) *binding.sound = kNoSound;
    }
}
