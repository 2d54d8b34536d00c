#pragma once
// The id families the game layers and the shell share: screen slots of the game application
// and the ids under which dialogs are registered with the application.
// Thread rule: constants only.
#include <cstdint>

// Screen slots of the game application, one screen each; SCREEN_QUIT holds none.
enum GameScreenId : int32_t {
    SCREEN_LOADING = 0,
    SCREEN_MAIN_MENU = 1,
    SCREEN_GAME = 2,
    SCREEN_SHOP = 3,
    SCREEN_MAP = 4,
    SCREEN_SLIDE = 5,
    SCREEN_SPLASH = 6,
    SCREEN_QUIT = 7,
};
inline constexpr int32_t kScreenSlotCount = 8;
inline constexpr int32_t kNoScreenSlot = -1;

// Dialog ids.
namespace DialogId {
inline constexpr int32_t kExit = 100;
inline constexpr int32_t kPlayer = 101;
inline constexpr int32_t kOptions = 102;
inline constexpr int32_t kName = 103;
inline constexpr int32_t kDelete = 104;
inline constexpr int32_t kDuplicate = 105;
inline constexpr int32_t kGameMenu = 106;
inline constexpr int32_t kBuy = 107;
inline constexpr int32_t kFishtank = 109;
inline constexpr int32_t kLevelUp = 114;
inline constexpr int32_t kLoadLevel = 115;
inline constexpr int32_t kLevelGoal = 117;
inline constexpr int32_t kMoney = 118;
inline constexpr int32_t kGoals = 119;
inline constexpr int32_t kBlender = 121;
inline constexpr int32_t kIcecreem = 125;
inline constexpr int32_t kTrophy = 127;
inline constexpr int32_t kScores = 128;
inline constexpr int32_t kClearScore = 129;
inline constexpr int32_t kBento = 131;
inline constexpr int32_t kCredits = 132;
inline constexpr int32_t kPause = 133;
inline constexpr int32_t kEmpty = 134;
inline constexpr int32_t kNotice = 135;
}  // namespace DialogId
