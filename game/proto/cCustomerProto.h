#pragma once
// A customer kind's prototype: walking speed, wish limit, expected restaurant level, how long
// it takes to use things, its two reaction sounds, five portraits and an icon, how much it likes
// each dish of each episode, and its three animation sets (standing by direction row, seated
// body and seated legs). Loaded from "<base>_stay.ini", "<base>_body.ini" and "<base>_foot.ini".
// The images come from the image cache, one holder each, and are given back by Unload.
// Thread rule: built on the loading thread, then main thread only.
#include <cstdint>
#include <string>

#include "game/anim/cAnimDef.h"
#include "game/proto/cGenericProto.h"
#include "gui/math/Vector2.h"

class Graphics;
class MemoryImage;

// The three files of a customer kind: its base path with these endings.
inline constexpr const char* kCustomerFileEndings[3] = {"_stay.ini", "_body.ini", "_foot.ini"};

// game/util/GameUtils.h
int32_t AdjustMinigameResult(int32_t state);

// A customer's action numbers: 0..2 stand (by direction row), 3..27 are seated body actions.
enum CustomerAction : int32_t {
    kCustomerStayIdle = 0,
    kCustomerStayMove = 1,
    kCustomerStayDance = 2,
    kCustomerIdle0 = 3,
    kCustomerIdle1 = 4,
    kCustomerIdle2 = 5,
    kCustomerIdle3 = 6,
    kCustomerIdle4 = 7,
    kCustomerIdle5 = 8,
    kCustomerIdle1In = 9,
    kCustomerGoodIn = 10,
    kCustomerGood = 11,
    kCustomerEvilIn = 12,
    kCustomerEvil = 13,
    kCustomerVeryGoodIn = 14,
    kCustomerVeryGood = 15,
    kCustomerVeryEvilIn = 16,
    kCustomerVeryEvil = 17,
    kCustomerEat = 18,
    kCustomerDrink = 19,
    kCustomerCall = 20,
    kCustomerMenu = 21,
    kCustomerIceCreemIn = 22,
    kCustomerIceCreem = 23,
    kCustomerPhoneIn = 24,
    kCustomerPhone = 25,
    kCustomerNotebook = 26,
    kCustomerBook = 27,
};

inline constexpr int32_t kCustomerStayActions = 3;   // actions 0..2
inline constexpr int32_t kCustomerBodyActions = 25;  // actions 3..27
inline constexpr int32_t kCustomerStayRows = 5;      // back, left_back, left, left_front, front
inline constexpr int32_t kCustomerPortraits = 5;     // very_bad, bad, normal, good, very_good
inline constexpr int32_t kCustomerEpisodes = 4;
inline constexpr int32_t kCustomerDishes = 6;        // dishes of an episode's menu
inline constexpr int32_t kCustomerMaxIdles = 6;      // idle0..idle5

// The direction rows' and stay actions' names, by index (their section is "<action>_<row>").
extern const char* const CustomerStayRowNames[kCustomerStayRows];

class cCustomerProto : public cGenericProto {
public:
    cCustomerProto() = default;
    cCustomerProto(const cCustomerProto&) = delete;
    cCustomerProto& operator=(const cCustomerProto&) = delete;
    ~cCustomerProto() override;

    // Reads the three files of the base path; progress goes from progressBase to
    // progressBase + progressSpan: stand animations, portraits, body (0.4..0.7), legs (0.7..1).
    // A prototype loaded before gives its images back first.
    void Load(const std::string& basePath, float progressBase, float progressSpan) override;
    // Gives every image (animations, portraits, icon) back to the image cache.
    void Unload() override;

    // How much the kind likes dish i of the current profile's episode (0..4); 2 for i >= 6 (a
    // dish outside the menu), 0 for i < 0. The episode is clamped into 0..3.
    int32_t GetDishRating(int32_t dish) const;
    // The same for a given episode (clamped into 0..3).
    int32_t GetDishRating(int32_t episode, int32_t dish) const;
    // True when some dish of the episode (clamped) is liked 2 or more by both kinds.
    bool SharesFavouriteDish(int32_t episode, const cCustomerProto& other) const;

    // Draws portrait `index` (0..4) fitted into the box with the colour (255,255,255,alpha):
    // at its own size when it fits, else scaled down by its longer side; centred across the box
    // and standing on its bottom edge. Nothing when that portrait is missing.
    void DrawPortrait(Graphics* g, int32_t alpha, const Vector2& topLeft, const Vector2& bottomRight,
                      int32_t index) const;
    MemoryImage* GetPortrait(int32_t index) const;

    // The definition of an action in a direction row: a stay action by its row, a body action
    // whatever the row. Null for an action outside 0..27 or a row outside 0..4.
    const cAnimDef* GetAnimDef(int32_t action, int32_t row) const;
    // The legs' definition of a body action (3..27), else null.
    const cAnimDef* GetFootAnimDef(int32_t action) const;
    // Whether the action has a picture in that row (a definition "exists" when it has an image).
    bool HasAnim(int32_t action, int32_t row) const;
    static bool Exists(const cAnimDef* def) { return def != nullptr && def->image != nullptr; }

    // What a customer makes of a minigame's result state (1 becomes 0, 3 becomes 4).
    static int32_t AdjustMinigameResult(int32_t state) { return ::AdjustMinigameResult(state); }

    cAnimDef stayAnim[kCustomerStayRows][kCustomerStayActions];
    cAnimDef bodyAnim[kCustomerBodyActions];
    cAnimDef footAnim[kCustomerBodyActions];
    float speed = 0.0f;
    int32_t idleCount = 0;  // idle0.. up to the first without a picture, 0..6
    MemoryImage* portrait[kCustomerPortraits] = {};
    MemoryImage* icon = nullptr;
    int32_t react[kCustomerEpisodes][kCustomerDishes] = {};
    int32_t wantMax = 0;
    int32_t level = 0;
    float timeScale = 1.0f;  // multiplies the 5000 ms of eating, reading or phoning
    std::string soundHappy;
    std::string soundAngry;
};
