#pragma once
// An episode's upgrade catalogue, read from "DATA\MAPS\episode%d.upd": the restaurant upgrades
// the shop sells level by level. Each level names world objects of the episode's map (hidden
// there until bought); buying a level shows its objects, hides the previous level's and adds
// its rating to the restaurant. The bought levels live in the current profile.
// Thread rule: the catalogues are loaded at start-up (loading thread); the levels are read on
// the loading thread while it builds a level or the shop, otherwise main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "base/RgbaColor.h"
#include "gui/math/Vector2.h"

class Graphics;
class cUpgradeCatalog;
class cWorld;
struct sProfile;

// Buy state flags of an upgrade level (0: it can be bought).
namespace BuyState {
inline constexpr int32_t kFullyBought = 1;
inline constexpr int32_t kNoMoney = 2;
inline constexpr int32_t kNeedObject = 4;
inline constexpr int32_t kNeedLocation = 8;
}  // namespace BuyState

// The section name of the upgrade that buys the episode's extra room; its profile byte is 0.
inline constexpr const char* kLocationUpgradeName = "location";
// Profile bytes per episode (upgrade ids 0..63).
inline constexpr int32_t kMaxUpgradeId = 63;

// Level i of an upgrade (keys with the index i).
struct cUpgradeItem {
    std::vector<std::string> objects;  // "item%d_%d": world object names
    int32_t cost = 0;                  // "cost%d"
    std::string descriptionKey;        // "txt_desc%d"
    std::string nameKey;               // "txt_name%d"
    std::string icon;                  // "icon%d": "DATA\IMAGES\SHOP\ICON\<icon>.tga"
    int32_t rating = 0;                // "rating%d"
    int32_t needSpace = 0;             // "need_space%d": only after the location

    // Returns the problems of the values read ("" when none); bad values are made harmless.
    std::string LoadFromIni(const std::string& file, const std::string& section, int32_t index);
};

class cUpgrade;

// A "group" of upgrades (the place in the restaurant they belong to).
struct cShopLocation {
    std::string name;
    std::vector<cUpgrade*> upgrades;
};

class cUpgrade {
public:
    // Returns the problems found ("" when none).
    std::string LoadFromIni(const std::string& file, const std::string& section);

    // Buy state flags of the 1-based level n.
    int32_t GetBuyState(int32_t n) const;
    int32_t TotalRating() const;
    int32_t BoughtRating() const;
    int32_t RatingWithNext() const;
    // Rating of the last bought level (0 at level 0).
    int32_t CurrentRating() const;
    // Rating of the next level, or of the current one when fully bought.
    int32_t NextRating() const;
    bool NextNeedsSpace() const;
    bool IsFullyBought() const { return level >= ItemCount(); }
    int32_t ItemCount() const { return int32_t(items.size()); }
    // Level n (1-based) of the items, or null outside 1..count.
    const cUpgradeItem* Item(int32_t n) const;

    // Object flags of level n in the world (objects the world lacks are skipped).
    void ShowLevel(cWorld* world, int32_t n, bool on) const;
    void DimLevel(cWorld* world, int32_t n, bool on) const;
    void HighlightLevel(cWorld* world, int32_t n, bool on) const;

    // The marker's rectangle (1.3 times while hovered) against a probe of that size centred
    // on the world point. False for the location and a fully bought upgrade.
    bool HitTest(const Vector2& worldPoint, const Vector2& probe) const;
    // The marker through the world's view (nothing when there is nothing to buy).
    void DrawMarker(Graphics* g, const cWorld& world, int32_t alpha) const;
    void DrawLabel(Graphics* g, const cWorld& world, const RgbaColor& colour, int32_t mode, float scale) const;
    void DrawRecommendation(Graphics* g, const cWorld& world) const;

    int32_t id = 0;
    std::string name;
    int32_t level = 0;         // bought levels
    int32_t defaultLevel = 0;  // "level": what a new profile starts with
    float x = 0.0f, y = 0.0f;  // the marker in world coordinates ("x" - 700, "y")
    std::vector<cUpgradeItem> items;
    std::string needObject;
    std::string group;
    cUpgradeCatalog* catalogue = nullptr;
    cShopLocation* location = nullptr;
    bool isLocation = false;
    std::u16string recommendedText;
    bool hovered = false;
    bool recommended = false;

private:
    int32_t SumRatings(size_t count) const;
    void SetLevelFlag(cWorld* world, int32_t n, bool on, void (*set)(cWorld*, const std::string&, bool),
                      bool skipShared) const;
};

class cUpgradeCatalog {
public:
    cUpgradeCatalog() = default;
    cUpgradeCatalog(const cUpgradeCatalog&) = delete;
    cUpgradeCatalog& operator=(const cUpgradeCatalog&) = delete;

    // Replaces the catalogue with the file's. Returns the problems found, one a line ("" when
    // the file read cleanly); upgrades with an unusable "ID" are left out.
    std::string Load(const std::string& path);
    void Clear();

    // The episode whose profile bytes hold the levels (0..3).
    int32_t GetEpisode() const { return mEpisode; }
    void SetEpisode(int32_t episode) { mEpisode = episode; }

    // A new profile's bytes: every upgrade's default level.
    void WriteDefaultLevels(sProfile& profile);
    // Every upgrade's level from the profile (the current profile; level 0 without one).
    void ReadProfileLevels(const sProfile& profile);
    void ReadProfileLevels();

    cUpgrade* FindUpgrade(const std::string& name);
    cShopLocation* FindLocation(const std::string& name);
    // The "location" upgrade, or null.
    cUpgrade* GetLocationUpgrade() { return FindUpgrade(kLocationUpgradeName); }
    // The current profile has bought this episode's room.
    bool IsLocationBought() const;

    void TagObjects(cWorld* world);
    // Shows the bought level of every upgrade (level 0: none of its objects) and rebuilds
    // the world's walkable grid.
    void ApplyToWorld(cWorld* world);
    // What can still be bought from nothing shows half transparent.
    void ShowUnbought(cWorld* world);

    bool AllBought() const;
    // Sum of the total ratings rounded down to a multiple of 5.
    int32_t MaxRating() const;
    int32_t CurrentRating() const;
    // 0..5 stars: the bought rating (with the upgrade's next level when one is given) against
    // MaxRating; 0 when MaxRating is 0.
    float RatingStars(const cUpgrade* withNext) const;
    // The restaurant rating the level uses.
    float GetRating() const { return RatingStars(nullptr); }

    void ClearHover();
    // The first upgrade whose marker lies under the screen point in the world's view.
    cUpgrade* PickUpgrade(const cWorld& world, const Vector2& screenPoint, bool allowNeedSpace);
    void DrawMarkers(Graphics* g, const cWorld& world, int32_t alpha) const;

    std::vector<cUpgrade*> Upgrades();
    const std::vector<cShopLocation>& GetLocations() const { return mLocations; }

private:
    std::vector<cUpgrade> mUpgrades;
    std::vector<cShopLocation> mLocations;
    int32_t mEpisode = 0;
};

// The catalogue of episode 0..3 (clamped); each knows its episode.
cUpgradeCatalog& UpgradeCatalog(int episode);
// Loads the four catalogues from "DATA\MAPS\episode0.upd" .. "episode3.upd"; returns the
// problems found, each line naming its file.
std::string LoadUpgradeCatalogFiles();
// A new profile's upgrade bytes for the four episodes.
void InitProfileUpgrades(sProfile& profile);
// The world point of a screen point in the world's published view.
Vector2 ViewScreenToWorld(const cWorld& world, const Vector2& screenPoint);
Vector2 ViewWorldToScreen(const cWorld& world, const Vector2& worldPoint);
