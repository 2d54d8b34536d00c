#pragma once
// The word lists of the level's data files (task files and action files) and the numbers they
// stand for. Words are compared exactly (case-sensitive). Thread rule: constant data, any thread.
#include <array>
#include <string>
#include <string_view>

// Goal types of a task file's "type" key; a word not in the list (or "") is kGoalNone.
enum GoalType : int {
    kGoalNone = 0,
    kGoalScore = 1,
    kGoalSimCustomer = 2,
    kGoalCombo = 3,
    kGoalFood = 4,
    kGoalOrder = 5,
    kGoalNotLoose = 6,
    kGoalDance = 7,
    kGoalCustomer = 8,
    kGoalGroup = 9,
};
inline constexpr std::array<std::string_view, 10> kGoalTypeWords = {
    "", "score", "sim_customer", "combo", "food", "order", "not_loose", "dance", "customer", "group"};

// Emotion a goal asks for ("emotion" key).
enum GoalEmotion : int { kEmotionAny = 0, kEmotionNoBad = 1, kEmotionGood = 2, kEmotionHappy = 3 };
inline constexpr std::array<std::string_view, 4> kEmotionWords = {"", "no_bad", "good", "happy"};
// Group icon of a goal ("group" key).
inline constexpr std::array<std::string_view, 3> kGroupWords = {"none", "single", "pair"};

// Wish kinds (the "id" of an action, the "order" of a goal); kWishNone = no wish.
inline constexpr int kWishKindCount = 26;
inline constexpr int kWishNone = 26;
inline constexpr int kWishTable = 0;
inline constexpr int kWishFood = 1;
inline constexpr int kWishKaraoke = 7;
inline constexpr int kWishBill = 8;
inline constexpr int kWishFoodBack = 10;
inline constexpr int kWishClean = 11;
inline constexpr std::array<std::string_view, kWishKindCount> kWishKindWords = {
    "table",   "food",     "book",  "notebook", "tea",      "fishtank", "origami", "karaoke", "bill",
    "charge",  "food_back", "clean", "flowers",  "pelmen",   "carver",   "fruits",  "magazine", "phone",
    "cruasan", "coconut",  "icecreem", "pan",   "blender",  "shashlik", "cookies", "bento"};

// Action types ("type" of an action file section).
enum ActionType : int { kActionAction = 0, kActionCarry = 1, kActionSee = 2, kActionUse = 3, kActionFood = 4,
                        kActionCharge = 5 };
inline constexpr std::array<std::string_view, 6> kActionTypeWords = {"action", "carry", "see", "use", "food",
                                                                     "charge"};

// Minigame types ("mini"); kMiniNone = no minigame.
inline constexpr int kMiniCount = 15;
inline constexpr int kMiniNone = 15;
enum MiniType : int {
    kMiniMenu = 0, kMiniTea = 1, kMiniKaraoke = 2, kMiniFishtank = 3, kMiniOrigami = 4, kMiniMoney = 5,
    kMiniFlowers = 6, kMiniCarver = 7, kMiniPelmen = 8, kMiniBlender = 9, kMiniPan = 10, kMiniCookies = 11,
    kMiniIcecreem = 12, kMiniShashlik = 13, kMiniBento = 14,
};
inline constexpr std::array<std::string_view, kMiniCount> kMiniWords = {
    "menu", "tea", "karaoke", "fishtank", "origami", "money", "flowers", "carver",
    "pelmen", "blender", "pan", "cookies", "icecreem", "shashlik", "bento"};

// Carried objects ("carry"); kCarryNone = nothing carried.
inline constexpr int kCarryCount = 20;
inline constexpr int kCarryNone = 20;
inline constexpr std::array<std::string_view, kCarryCount> kCarryWords = {
    "order", "food", "book", "notebook", "teapot", "fish", "bento", "pancake", "fruits1", "fruits2",
    "coctail", "cookies", "curver", "flower", "icecreem", "newspaper", "pelmen", "phone", "shashlik", "origami"};

// Customer kinds a task may name, in the order they are matched.
inline constexpr std::array<std::string_view, 9> kCustomerKindWords = {
    "beaver", "panda", "cat", "fox", "dog", "turtle", "bunny", "squirrel", "sheep"};

// Position of word in list; emptyValue for "" when given (>= 0), else the position or 0 when
// the word is not in the list.
template <size_t N>
int WordIndex(const std::array<std::string_view, N>& list, const std::string& word, int emptyValue = -1) {
    if (word.empty() && emptyValue >= 0) return emptyValue;
    for (size_t i = 0; i < N; ++i)
        if (list[i] == word) return int(i);
    return 0;
}
