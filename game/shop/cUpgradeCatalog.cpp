// Upgrade catalogue: reading, profile levels, buy states, ratings and the world's objects.
#include "game/shop/cUpgradeCatalog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>

#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "gui/data/IniRead.h"
#include "gui/data/ProfileRecords.h"
#include "gui/data/ProfileStore.h"
#include "gui/tables/TextTable.h"

namespace {

// Section names are listed into a buffer of this many bytes; a file whose names do not fit
// is reported rather than read as an empty catalogue.
constexpr int kSectionNameBuffer = 1 << 20;
// A level is kept in one profile byte.
constexpr int32_t kMaxLevels = 255;

// The number is simply appended, with no % expansion: Key("cost", 2) gives "cost2".
std::string Key(const char* format, int32_t a) { return format + std::to_string(a); }
std::string ItemKey(int32_t i, int32_t j) { return "item" + std::to_string(i) + "_" + std::to_string(j); }

// Sums of hostile ratings stay inside an int.
int32_t ClampToInt(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

std::string Problem(const std::string& section, const std::string& text) { return "[" + section + "] " + text + "\n"; }

// A number that is not finite reads as 0.
float FiniteOrZero(float value, const std::string& section, const char* key, std::string& problems) {
    if (std::isfinite(value)) return value;
    problems += Problem(section, std::string(key) + " is not a number");
    return 0.0f;
}

// This setter and the two below share one signature so that SetLevelFlag can take any of them as
// its set argument. Names the world does not know are passed over.
void SetVisibleFlag(cWorld* world, const std::string& name, bool on) {
    if (cObject* o = world->FindObjectByName(name)) o->SetVisible(on);
}
void SetDimmedFlag(cWorld* world, const std::string& name, bool on) {
    if (cObject* o = world->FindObjectByName(name)) o->SetDimmed(on);
}
void SetHighlightFlag(cWorld* world, const std::string& name, bool on) {
    if (cObject* o = world->FindObjectByName(name)) o->SetHighlight(on);
}

}  // namespace

// ---- cUpgradeItem ----

std::string cUpgradeItem::LoadFromIni(const std::string& file, const std::string& section, int32_t index) {
    std::string problems;
    objects.clear();
    // The list ends at the first missing or empty key, so numbering must have no gaps: with
    // item0_0, item0_1 and item0_3 only the first two are read.
    for (int32_t j = 0;; ++j) {
        std::string object = IniReadString(file, section, ItemKey(index, j));
        if (object.empty()) break;
        objects.push_back(std::move(object));
    }
    cost = IniReadInt(file, section, Key("cost", index));
    descriptionKey = IniReadString(file, section, Key("txt_desc", index));
    nameKey = IniReadString(file, section, Key("txt_name", index));
    icon = IniReadString(file, section, Key("icon", index));
    rating = IniReadInt(file, section, Key("rating", index));
    needSpace = IniReadInt(file, section, Key("need_space", index));
    // A negative price would pay the player for buying; a negative rating would take stars.
    if (cost < 0) {
        problems += Problem(section, Key("cost", index) + " is negative");
        cost = 0;
    }
    if (rating < 0) {
        problems += Problem(section, Key("rating", index) + " is negative");
        rating = 0;
    }
    return problems;
}

// ---- cUpgrade ----

std::string cUpgrade::LoadFromIni(const std::string& file, const std::string& section) {
    std::string problems;
    recommendedText = GetTextByKey("shopBuyRecommended");
    name = section;
    isLocation = name == kLocationUpgradeName;
    id = IniReadInt(file, section, "ID");
    // The shift is applied after the finite check: 900 in the file becomes 200, and a value that
    // is not finite becomes -700.
    x = FiniteOrZero(IniReadFloat(file, section, "x"), section, "x", problems) - 700.0f;
    y = FiniteOrZero(IniReadFloat(file, section, "y"), section, "y", problems);
    needObject = IniReadString(file, section, "need_object");
    group = IniReadString(file, section, "group");
    defaultLevel = IniReadInt(file, section, "level");
    // Loading leaves the upgrade unbought; WriteDefaultLevels or ReadProfileLevels sets the real
    // level afterwards.
    level = 0;
    items.clear();
    // A level exists when its first object key is filled, so a level without objects ends the list
    // even if it has a cost. Exactly 255 levels load without a problem; the report comes only when
    // a 256th is found.
    for (int32_t i = 0; !IniReadString(file, section, ItemKey(i, 0)).empty(); ++i) {
        if (i == kMaxLevels) {
            problems += Problem(section, "has more than 255 levels; the rest is left out");
            break;
        }
        items.emplace_back();
        problems += items.back().LoadFromIni(file, section, i);
    }
    // Level 0 is allowed and means nothing bought. With three levels, 5 becomes 3 and -1 becomes
    // 0. Together with the 255 limit this keeps the value within the byte that WriteDefaultLevels
    // stores.
    if (defaultLevel < 0 || defaultLevel > ItemCount()) {
        problems += Problem(section, "level " + std::to_string(defaultLevel) + " is not one of its levels");
        defaultLevel = std::clamp(defaultLevel, 0, ItemCount());
    }
    return problems;
}

const cUpgradeItem* cUpgrade::Item(int32_t n) const {
    return n >= 1 && n <= ItemCount() ? &items[size_t(n - 1)] : nullptr;
}

// Being fully bought is returned alone, while the other reasons are combined. With 300 money, a
// cost of 500 and a needed upgrade still at level 0, the result is 2 | 4 = 6. The level n is
// judged by its own cost and needs; it is not compared with the bought level.
int32_t cUpgrade::GetBuyState(int32_t n) const {
    if (level >= ItemCount()) return BuyState::kFullyBought;
    const cUpgradeItem* item = Item(n);
    // A level outside the list cannot be bought.
    if (item == nullptr) return BuyState::kFullyBought;
    int32_t flags = 0;
    // Without a current profile the money counts as 0, so only levels that cost nothing pass this
    // test.
    const int32_t money = gCurrentProfile ? gCurrentProfile->money : 0;
    if (money < item->cost) flags |= BuyState::kNoMoney;
    if (!needObject.empty() && catalogue) {
        const cUpgrade* needed = catalogue->FindUpgrade(needObject);
        // The needed level comes from the profile and not from the other upgrade's level field. A
        // name the catalogue does not have blocks nothing, whereas a missing profile counts as
        // level 0 and blocks.
        const int32_t neededLevel =
            needed && gCurrentProfile ? gCurrentProfile->GetUpgradeLevel(catalogue->GetEpisode(), needed->id) : 0;
        if (needed && neededLevel == 0) flags |= BuyState::kNeedObject;
    }
    // Without a catalogue the location counts as not bought, so a level that needs space stays
    // blocked.
    if (item->needSpace != 0 && !(catalogue && catalogue->IsLocationBought())) flags |= BuyState::kNeedLocation;
    return flags;
}

int32_t cUpgrade::TotalRating() const { return SumRatings(items.size()); }

int32_t cUpgrade::BoughtRating() const { return SumRatings(size_t(std::clamp(level, 0, ItemCount()))); }

// With ratings 10, 20 and 30 and level 2, BoughtRating is 30 and this is 60. At level 3 the clamp
// keeps it at 60.
int32_t cUpgrade::RatingWithNext() const { return SumRatings(size_t(std::clamp(level + 1, 0, ItemCount()))); }

int32_t cUpgrade::SumRatings(size_t count) const {
    int64_t sum = 0;
    for (size_t i = 0; i < count && i < items.size(); ++i) sum += items[i].rating;
    return ClampToInt(sum);
}

int32_t cUpgrade::CurrentRating() const {
    const cUpgradeItem* item = Item(std::min(level, ItemCount()));
    return item ? item->rating : 0;
}

// The bought level doubles as the zero-based index of the next one, because Item counts from 1.
// The fully bought test must come first, or the index would pass the end of items.
int32_t cUpgrade::NextRating() const { return IsFullyBought() ? CurrentRating() : items[size_t(level)].rating; }

bool cUpgrade::NextNeedsSpace() const { return !IsFullyBought() && items[size_t(level)].needSpace != 0; }

// Every other level is switched off before level n is set; in the reverse order an object listed
// in two levels would end up off. With level 1 {table} and level 2 {table, lamp}, ShowLevel(2,
// true) shows both, while DimLevel(2, true) dims only the lamp, since skipShared leaves the table
// as the first loop set it. Level 0 matches no item, so all the objects are switched off and none
// on.
void cUpgrade::SetLevelFlag(cWorld* world, int32_t n, bool on, void (*set)(cWorld*, const std::string&, bool),
                            bool skipShared) const {
    if (world == nullptr) return;
    for (int32_t i = 0; i < ItemCount(); ++i) {
        if (i == n - 1) continue;
        for (const std::string& object : items[size_t(i)].objects) set(world, object, false);
    }
    const cUpgradeItem* item = Item(n);
    if (item == nullptr) return;
    const cUpgradeItem* previous = skipShared ? Item(n - 1) : nullptr;
    for (const std::string& object : item->objects) {
        // Objects the level keeps from the one before are not new: they stay as they are.
        if (previous && std::find(previous->objects.begin(), previous->objects.end(), object) != previous->objects.end())
            continue;
        set(world, object, on);
    }
}

void cUpgrade::ShowLevel(cWorld* world, int32_t n, bool on) const { SetLevelFlag(world, n, on, &SetVisibleFlag, false); }
void cUpgrade::DimLevel(cWorld* world, int32_t n, bool on) const { SetLevelFlag(world, n, on, &SetDimmedFlag, true); }
void cUpgrade::HighlightLevel(cWorld* world, int32_t n, bool on) const {
    SetLevelFlag(world, n, on, &SetHighlightFlag, true);
}

// ---- cUpgradeCatalog ----

void cUpgradeCatalog::Clear() {
    // The locations hold raw pointers into mUpgrades, so both lists go together. Pointers obtained
    // earlier from FindUpgrade, FindLocation or Upgrades are invalid after this.
    mLocations.clear();
    mUpgrades.clear();
}

std::string cUpgradeCatalog::Load(const std::string& path) {
    Clear();
    std::vector<std::string> sections;
    // A result of 0 has two meanings, told apart by the list: no names means the file could not be
    // read, some names mean they did not all fit the buffer.
    if (IniReadSectionNames(path, sections, kSectionNameBuffer) == 0)
        return sections.empty() ? "cannot be read\n" : "has too many sections\n";
    std::string problems;
    std::set<int32_t> ids;
    for (const std::string& section : sections) {
        cUpgrade upgrade;
        problems += upgrade.LoadFromIni(path, section);
        // The id is the profile byte that keeps the bought level: one outside the bytes or
        // one used twice would lose or mix purchases, so such an upgrade is not sold.
        if (upgrade.id < 0 || upgrade.id > kMaxUpgradeId) {
            problems += Problem(section, "ID " + std::to_string(upgrade.id) + " is outside 0..63; left out");
            continue;
        }
        // The first section with an ID keeps it and later ones are dropped, so the order of
        // sections in the file decides.
        if (!ids.insert(upgrade.id).second) {
            problems += Problem(section, "ID " + std::to_string(upgrade.id) + " is used twice; left out");
            continue;
        }
        // This is only reported; the upgrade stays in the catalogue.
        if (upgrade.isLocation && upgrade.id != 0) problems += Problem(section, "the location's ID must be 0");
        mUpgrades.push_back(std::move(upgrade));
    }
    // Pointers are taken only once mUpgrades has its final size, because push_back may move the
    // elements. The same holds for mLocations: this loop creates all the groups, and only the next
    // one stores pointers to them. Adding an upgrade or a group after that could leave them
    // dangling.
    for (cUpgrade& upgrade : mUpgrades) {
        upgrade.catalogue = this;
        if (!FindLocation(upgrade.group)) mLocations.push_back(cShopLocation{upgrade.group, {}});
    }
    for (cUpgrade& upgrade : mUpgrades) {
        cShopLocation* location = FindLocation(upgrade.group);
        location->upgrades.push_back(&upgrade);
        upgrade.location = location;
    }
    return problems;
}

// The profile byte and the level in memory are set together, so the catalogue matches this profile
// afterwards, even if it is not the current one. The cast loses nothing because loading keeps the
// default level within 0..255.
void cUpgradeCatalog::WriteDefaultLevels(sProfile& profile) {
    for (cUpgrade& upgrade : mUpgrades) {
        profile.SetUpgradeLevel(mEpisode, upgrade.id, uint8_t(upgrade.defaultLevel));
        upgrade.level = upgrade.defaultLevel;
    }
}

void cUpgradeCatalog::ReadProfileLevels(const sProfile& profile) {
    // A damaged profile byte cannot reach past the upgrade's levels.
    for (cUpgrade& upgrade : mUpgrades)
        upgrade.level = std::min<int32_t>(profile.GetUpgradeLevel(mEpisode, upgrade.id), upgrade.ItemCount());
}

void cUpgradeCatalog::ReadProfileLevels() {
    if (gCurrentProfile) {
        ReadProfileLevels(*gCurrentProfile);
        return;
    }
    // With no profile the levels are cleared, so those of an earlier profile do not linger.
    for (cUpgrade& upgrade : mUpgrades) upgrade.level = 0;
}

cUpgrade* cUpgradeCatalog::FindUpgrade(const std::string& name) {
    for (cUpgrade& upgrade : mUpgrades)
        if (upgrade.name == name) return &upgrade;
    return nullptr;
}

cShopLocation* cUpgradeCatalog::FindLocation(const std::string& name) {
    for (cShopLocation& location : mLocations)
        if (location.name == name) return &location;
    return nullptr;
}

bool cUpgradeCatalog::IsLocationBought() const {
    return gCurrentProfile && gCurrentProfile->GetFirstUpgradeLevel(mEpisode) != 0;
}

// The objects are handed the address of the catalogue's own upgrade, so tagging has to be repeated
// after the catalogue is loaded again. For a name used by several upgrades, the last one in file
// order makes the last call.
void cUpgradeCatalog::TagObjects(cWorld* world) {
    if (world == nullptr) return;
    for (cUpgrade& upgrade : mUpgrades)
        for (const cUpgradeItem& item : upgrade.items)
            for (const std::string& name : item.objects)
                if (cObject* o = world->FindObjectByName(name)) o->SetUpgrade(&upgrade);
}

// The levels must have been read before this call. Passing false to the dim and highlight calls
// clears those flags on all the objects of an upgrade, including the ones shared between levels,
// which the loop over the other levels reaches. The grid is rebuilt last, when the visibility of
// every upgrade is settled.
void cUpgradeCatalog::ApplyToWorld(cWorld* world) {
    if (world == nullptr) return;
    for (const cUpgrade& upgrade : mUpgrades) {
        upgrade.DimLevel(world, upgrade.level, false);
        upgrade.HighlightLevel(world, upgrade.level, false);
        upgrade.ShowLevel(world, upgrade.level, true);
    }
    world->RebuildPathGrid();
}

// Call this after ApplyToWorld, which would hide these objects again and clear their dimming.
// Level 1 has no level before it, so all its objects are dimmed. The path grid is not rebuilt
// here.
void cUpgradeCatalog::ShowUnbought(cWorld* world) {
    for (const cUpgrade& upgrade : mUpgrades) {
        if (upgrade.level != 0) continue;
        upgrade.ShowLevel(world, 1, true);
        upgrade.DimLevel(world, 1, true);
    }
}

bool cUpgradeCatalog::AllBought() const {
    // An empty catalogue counts as all bought, as does an upgrade without levels.
    return std::all_of(mUpgrades.begin(), mUpgrades.end(), [](const cUpgrade& u) { return u.level >= u.ItemCount(); });
}

int32_t cUpgradeCatalog::MaxRating() const {
    int64_t sum = 0;
    for (const cUpgrade& upgrade : mUpgrades) sum += upgrade.TotalRating();
    // Integer division drops the remainder: a total of 47 gives 45, and a total of 4 gives 0.
    return ClampToInt(sum) / 5 * 5;
}

int32_t cUpgradeCatalog::CurrentRating() const {
    int64_t sum = 0;
    for (const cUpgrade& upgrade : mUpgrades) sum += upgrade.BoughtRating();
    return ClampToInt(sum);
}

// The upgrade is matched by address, so withNext must point into this catalogue; a copy would add
// nothing. With a maximum of 45, a bought rating of 18 gives 2 stars. Since the maximum is rounded
// down, buying everything can exceed it: 47 of 45 would be 5.2, and the cap makes it 5.
float cUpgradeCatalog::RatingStars(const cUpgrade* withNext) const {
    const int32_t max = MaxRating();
    // Catalogues under 5 points have no star scale: no stars rather than a division by zero.
    if (max <= 0) return 0.0f;
    int64_t bought = 0;
    for (const cUpgrade& upgrade : mUpgrades) bought += &upgrade == withNext ? upgrade.RatingWithNext() : upgrade.BoughtRating();
    return std::min(5.0f, 5.0f * float(bought) / float(max));
}

void cUpgradeCatalog::ClearHover() {
    for (cUpgrade& upgrade : mUpgrades) upgrade.hovered = upgrade.recommended = false;
}

cUpgrade* cUpgradeCatalog::PickUpgrade(const cWorld& world, const Vector2& screenPoint, bool allowNeedSpace) {
    // ViewScreenToWorld returns the point unchanged at scale 0, which would test screen
    // coordinates against world markers, so nothing is picked then.
    if (world.GetViewScale() == 0.0f) return nullptr;
    const Vector2 point = ViewScreenToWorld(world, screenPoint);
    for (cUpgrade& upgrade : mUpgrades) {
        if (upgrade.IsFullyBought()) continue;
        if (upgrade.NextNeedsSpace() && !allowNeedSpace) continue;
        // The probe is one world unit in size, and where markers overlap the earlier upgrade in
        // the file wins.
        if (upgrade.HitTest(point, Vector2(1.0f, 1.0f))) return &upgrade;
    }
    return nullptr;
}

void cUpgradeCatalog::DrawMarkers(Graphics* g, const cWorld& world, int32_t alpha) const {
    for (const cUpgrade& upgrade : mUpgrades) upgrade.DrawMarker(g, world, alpha);
}

// The pointers refer to the catalogue's own elements and last until the next Load or Clear.
std::vector<cUpgrade*> cUpgradeCatalog::Upgrades() {
    std::vector<cUpgrade*> list;
    for (cUpgrade& upgrade : mUpgrades) list.push_back(&upgrade);
    return list;
}

// ---- The four catalogues ----

cUpgradeCatalog& UpgradeCatalog(int episode) {
    // The catalogues are created on the first call and live until the program ends. The second
    // static runs its lambda once, after the array exists, so each catalogue has its episode
    // number before anyone receives it. Episode 7 gives the last catalogue and -1 the first.
    static cUpgradeCatalog catalogues[4];
    static const bool numbered = [] {
        for (int e = 0; e < 4; ++e) catalogues[e].SetEpisode(e);
        return true;
    }();
    (void)numbered;
    return catalogues[std::clamp(episode, 0, 3)];
}

std::string LoadUpgradeCatalogFiles() {
    std::string report;
    for (int e = 0; e < 4; ++e) {
        const std::string path = "DATA\\MAPS\\episode" + std::to_string(e) + ".upd";
        // A file with problems does not stop the others; its catalogue keeps whatever could be
        // read.
        const std::string problems = UpgradeCatalog(e).Load(path);
        size_t start = 0;
        while (start < problems.size()) {
            const size_t end = problems.find('\n', start);
            // Each problem line gets the path in front. If the last line had no newline, end would
            // be npos and substr would take the rest of the text.
            report += path + ": " + problems.substr(start, end - start) + "\n";
            start = end == std::string::npos ? problems.size() : end + 1;
        }
    }
    return report;
}

// The catalogues must be loaded first, since an empty one writes no bytes. The levels held in all
// four change to the defaults as well.
void InitProfileUpgrades(sProfile& profile) {
    for (int e = 0; e < 4; ++e) UpgradeCatalog(e).WriteDefaultLevels(profile);
}

// The screen middle maps to the view centre. With a view of 800 by 600, centre (100, 50) and scale
// 2, screen point (500, 300) gives (150, 50). Scale 0 cannot be divided by, so the point comes
// back as it was.
Vector2 ViewScreenToWorld(const cWorld& world, const Vector2& p) {
    const float scale = world.GetViewScale();
    if (scale == 0.0f) return p;
    const Vector2 half(world.GetViewSize().x * 0.5f, world.GetViewSize().y * 0.5f);
    return Vector2((p.x - half.x) / scale + world.GetViewCentre().x, (p.y - half.y) / scale + world.GetViewCentre().y);
}

// This is the inverse of ViewScreenToWorld for any scale but 0: with the same view, (150, 50)
// gives (500, 300) again. At scale 0 all points fall on the screen middle.
Vector2 ViewWorldToScreen(const cWorld& world, const Vector2& p) {
    const float scale = world.GetViewScale();
    const Vector2 half(world.GetViewSize().x * 0.5f, world.GetViewSize().y * 0.5f);
    return Vector2((p.x - world.GetViewCentre().x) * scale + half.x, (p.y - world.GetViewCentre().y) * scale + half.y);
}
