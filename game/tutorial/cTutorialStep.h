#pragma once
// One tutorial step: its name (a fixed index, also its flag in the player's profile), the step
// chained after it, whether it pauses the game and whether its bubble has a "next" button,
// the arrows it shows and its speech bubble. Read from one INI file of the tutorial folder.
// Thread rule: read on the loading thread at start-up, then main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Rect.h"

class cTutorialDishBoard;

// Step indices; a name outside the table reads as kTutorialNoStep (a step that never starts,
// and "no chained step" for "auto").
namespace tutorial_step {
enum : int32_t {
    kPreIntro = 0, kPreSelect, kPreNumber, kPreStart, kPreCancel0, kPreCancel1, kPreReselect,
    kPreCancel2, kPreCancel3, kPreRating0, kPreRating1, kGameGoal, kGameScore, kGameClock,
    kGameStartTable, kGameStartFood, kGameReactionGood, kGameReactionNeutral, kGameReactionBad,
    kGameBill, kGameClear, kGameFoodAgain, kGameFruitsCharge, kGameFruitsRecharge,
    kGamePhoneEmpty, kGameHappy, kGameAngry, kGameCombo0, kGameDance, kMiniMenu,
    kMiniMenuComplete, kMiniMenuProcess, kMiniMenuIncomplete, kMiniTea, kMiniBlender, kMiniFish,
    kMiniPelmen, kMiniCarver, kMiniOrigami, kMiniMoney, kMiniFlowers, kMiniPan, kMiniBento,
    kMiniCookies, kMiniIcecreem, kMiniShashlik, kShopBuy, kShopStars, kShopLocation,
};
}  // namespace tutorial_step
inline constexpr int32_t kTutorialStepNames = 49;
inline constexpr int32_t kTutorialNoStep = 49;

// The step's name for an index 0..48; "" otherwise.
const char* TutorialStepName(int32_t index);
// The index of a step name (exact, letter case counts); kTutorialNoStep when unknown.
int32_t TutorialStepIndex(const std::string& name);

// An arrow at (x, y) bobbing along (dx, dy) (length 8). A labelled arrow is a hand in one of
// four directions (0 right, 1 up, 2 left, 3 down) with a text plate.
struct cTutorialPoint {
    float x = 0.0f, y = 0.0f;
    float dx = 0.0f, dy = 0.0f;
    float angle = 0.0f;  // radians, as the arrow picture is rotated
    bool labelled = false;
    std::u16string label;
    int32_t direction = 0;

    // Places the arrow at `from`, pointing towards `to`.
    void Aim(float fromX, float fromY, float toX, float toY);
};

// The speech bubble. Text and sizes are filled when the step is shown (see cTutorialArt).
struct cTutorialMessage {
    std::string textKey;
    std::u16string text;
    int32_t x = 0, y = 0;
    int32_t givenWidth = 0;  // "sx" as read
    int32_t width = 0;
    int32_t height = 0;
    std::u16string skipText;
    IntRect skipBox;    // the hints check box
    std::u16string nextText;
    IntRect nextButton;
    bool hasNext = false;
    bool nextHovered = false;
    bool nextPressed = false;
};

struct cTutorialStep {
    std::string name;
    std::string fileName;
    int32_t index = kTutorialNoStep;
    int32_t autoIndex = kTutorialNoStep;
    bool pause = false;
    bool next = false;
    std::vector<cTutorialPoint> points;
    cTutorialMessage message;
    cTutorialStep* nextStep = nullptr;
    cTutorialStep* previousStep = nullptr;
    // The menu board a "mini_menu" step points into; cleared when that board closes.
    cTutorialDishBoard* board = nullptr;
};

// At most this many [pointN] sections are read from one step.
inline constexpr int32_t kTutorialMaxPoints = 16;

// Reads a step file. False, with a reason, when the file cannot be read or names no step at
// all; a name outside the table still loads (as a step that never starts).
bool ReadTutorialStep(const std::string& path, cTutorialStep& step, std::string& error);
