#pragma once
// The game's 45 named resources: eight fonts and thirty-seven sounds that the resource
// manifest (data/data.xml) defines under these names. Each name has one binding variable
// below; the name of each is its own identifier text ("FONT_GENERAL" for FONT_GENERAL).
// Thread rule: fonts are bound on the main thread before the loading thread starts, sounds on
// the loading thread before the sound table reads them; the name map is filled once under a
// once-flag and only read afterwards.
#include <cstdint>
#include <string>

#include "gui/GuiServices.h"  // kNoSound

class Font;
class ResourceManager;

enum ResourceId : int {
    FONT_GENERAL_ID = 0,
    FONT_MENU_ACTIVE_ID,
    FONT_MENU_PRESSED_ID,
    FONT_TEXT_ID,
    FONT_STAGE_ID,
    FONT_COMBO_SM_ID,
    FONT_BLUE_BOLD_ID,
    FONT_NUMBERS_ID,
    SOUND_BTN_CLK_ID,
    SOUND_BEAVER_HAPPY_ID,
    SOUND_BEAVER_ANGRY_ID,
    SOUND_BUNNY_HAPPY_ID,
    SOUND_BUNNY_ANGRY_ID,
    SOUND_CAT_HAPPY_ID,
    SOUND_CAT_ANGRY_ID,
    SOUND_DOG_HAPPY_ID,
    SOUND_DOG_ANGRY_ID,
    SOUND_PANDA_HAPPY_ID,
    SOUND_PANDA_ANGRY_ID,
    SOUND_SHEEP_HAPPY_ID,
    SOUND_SHEEP_ANGRY_ID,
    SOUND_SQUIRREL_HAPPY_ID,
    SOUND_SQUIRREL_ANGRY_ID,
    SOUND_TURTLE_HAPPY_ID,
    SOUND_TURTLE_ANGRY_ID,
    SOUND_FOX_HAPPY_ID,
    SOUND_FOX_ANGRY_ID,
    SOUND_RECHARGE_START_ID,
    SOUND_RECHARGE_PROCESS_ID,
    SOUND_RECHARGE_FINISH_ID,
    SOUND_ITEM_PUT_ID,
    SOUND_COOK_WORK_ID,
    SOUND_WISH_START_ID,
    SOUND_WISH_COMPLETE_ID,
    SOUND_WISH_FAIL_ID,
    SOUND_FOOD_COMPLETE_ID,
    SOUND_LEVEL_UP_ID,
    SOUND_LOOSE_ID,
    SOUND_TASK_COMPLETE_ID,
    SOUND_MASTER_COMPLETE_ID,
    SOUND_EXPERT_COMPLETE_ID,
    SOUND_MINIGAME_COMPLETE_ID,
    SOUND_MINIGAME_FAIL_ID,
    SOUND_MINIGAME_PHASE_ID,
    SOUND_MINIGAME_ACTION_ID,
    RESOURCE_ID_NONE  // 45: no name matched
};

inline constexpr int kResourceIdCount = RESOURCE_ID_NONE;
inline constexpr int kFirstSoundResourceId = SOUND_BTN_CLK_ID;

// Fonts, owned by the resource manager; null until bound.
extern Font* FONT_GENERAL;
extern Font* FONT_MENU_ACTIVE;
extern Font* FONT_MENU_PRESSED;
extern Font* FONT_TEXT;
extern Font* FONT_STAGE;
extern Font* FONT_COMBO_SM;
extern Font* FONT_BLUE_BOLD;
extern Font* FONT_NUMBERS;

// Sound ids of the sound manager; kNoSound until bound.
extern int SOUND_BTN_CLK;
extern int SOUND_BEAVER_HAPPY;
extern int SOUND_BEAVER_ANGRY;
extern int SOUND_BUNNY_HAPPY;
extern int SOUND_BUNNY_ANGRY;
extern int SOUND_CAT_HAPPY;
extern int SOUND_CAT_ANGRY;
extern int SOUND_DOG_HAPPY;
extern int SOUND_DOG_ANGRY;
extern int SOUND_PANDA_HAPPY;
extern int SOUND_PANDA_ANGRY;
extern int SOUND_SHEEP_HAPPY;
extern int SOUND_SHEEP_ANGRY;
extern int SOUND_SQUIRREL_HAPPY;
extern int SOUND_SQUIRREL_ANGRY;
extern int SOUND_TURTLE_HAPPY;
extern int SOUND_TURTLE_ANGRY;
extern int SOUND_FOX_HAPPY;
extern int SOUND_FOX_ANGRY;
extern int SOUND_RECHARGE_START;
extern int SOUND_RECHARGE_PROCESS;
extern int SOUND_RECHARGE_FINISH;
extern int SOUND_ITEM_PUT;
extern int SOUND_COOK_WORK;
extern int SOUND_WISH_START;
extern int SOUND_WISH_COMPLETE;
extern int SOUND_WISH_FAIL;
extern int SOUND_FOOD_COMPLETE;
extern int SOUND_LEVEL_UP;
extern int SOUND_LOOSE;
extern int SOUND_TASK_COMPLETE;
extern int SOUND_MASTER_COMPLETE;
extern int SOUND_EXPERT_COMPLETE;
extern int SOUND_MINIGAME_COMPLETE;
extern int SOUND_MINIGAME_FAIL;
extern int SOUND_MINIGAME_PHASE;
extern int SOUND_MINIGAME_ACTION;

// The name of an id; "" outside 0..44.
std::string GetResourceIdName(int id);
// The id whose name equals name exactly (case-sensitive); RESOURCE_ID_NONE when none does.
ResourceId GetResourceIdByName(const std::string& name);
// The value now bound to the id, as one pointer-sized value: the Font pointer of a font id,
// the sound id of a sound id. 0 for an id outside 0..44 (callers test for RESOURCE_ID_NONE).
intptr_t GetResourceById(int id);
// Typed views of GetResourceById: null, and kNoSound, for an id of the other kind or none.
Font* GetFontResourceById(int id);
int GetSoundResourceById(int id);

// Fills the name map; call once on the main thread before a second thread looks names up
// (looking up fills it too, guarded).
void InitResourceNames();

// Bind the eight fonts (after the group "Loading") or the thirty-seven sounds (after the
// group "Game") in alphabetical order of their names with the manager's throwing getters;
// at the first failure stop and return false, with the manager's error text naming the
// alphabetically first missing name. Values bound before it stay.
bool BindFontResources(ResourceManager& manager);
bool BindSoundResources(ResourceManager& manager);

// Every font back to null and every sound to kNoSound, for tests.
void ResetResourceBindings();
