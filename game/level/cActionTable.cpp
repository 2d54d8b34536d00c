// The episode's action table.
#include "game/level/cActionTable.h"

#include "game/level/LevelWords.h"
#include "gui/data/IniRead.h"

namespace {
// The section-name buffer of an action file.
constexpr int kActionSectionBuffer = 20000;
}  // namespace

// Reads an episode's actions from its .act file, one per section, and finds them by name, by wish
// kind or by least use. Load replaces the whole table, then UpdateSpecials points mSpecial at the
// actions with fixed roles. These pointers are borrowed from mActions, so UpdateSpecials must run
// again after the table changes; Add leaves that to its caller. Each action is its own heap
// object, so its address holds while the vector grows, until the next Load.
bool cActionTable::Load(const std::string& baseName, const FindItemFn& findItem) {
    mActions.clear();
    const std::string file = baseName + ".act";
    std::vector<std::string> sections;
    const bool read = IniReadSectionNames(file, sections, kActionSectionBuffer) != 0;
    if (!read) sections.clear();
    for (const std::string& section : sections) {
        cItem* item = nullptr;
        const std::string itemName = IniReadString(file, section, "item");
        if (!itemName.empty()) {
            bool hidden = false;
            item = findItem ? findItem(itemName, hidden) : nullptr;
            // A section whose item is found but hidden is left out; one whose item is not found is
            // kept with a null item.
            if (item && hidden) continue;
        }
        mActions.push_back(std::make_unique<cGameAction>());
        ParseAction(*mActions.back(), file, section, item, findItem);
    }
    // Runs after a failed read too, so that mSpecial keeps no pointer to an action cleared above.
    UpdateSpecials();
    return read;
}

void cActionTable::ParseAction(cGameAction& action, const std::string& file, const std::string& section,
                               cItem* item, const FindItemFn& findItem) {
    action.name = section;
    action.item = item;
    action.target = nullptr;
    const std::string targetName = IniReadString(file, section, "target");
    if (!targetName.empty() && findItem) {
        bool hidden = false;
        // Unlike for the item, the hidden result is not looked at here: a hidden target does not
        // remove the action.
        action.target = findItem(targetName, hidden);
    }
    // An empty mini, id or carry takes its none value, while a word not in the list gives 0, which
    // for id is kWishTable. An empty type gives 0 as well, which is kActionAction.
    action.mini = WordIndex(kMiniWords, IniReadString(file, section, "mini"), kMiniNone);
    action.type = WordIndex(kActionTypeWords, IniReadString(file, section, "type"));
    action.kind = WordIndex(kWishKindWords, IniReadString(file, section, "id"), kWishNone);
    action.table = IniReadInt(file, section, "table");
    action.timeMs = IniReadInt(file, section, "time");
    action.takeTimeMs = IniReadInt(file, section, "take_time");
    action.score = IniReadInt(file, section, "score");
    action.carry = WordIndex(kCarryWords, IniReadString(file, section, "carry"), kCarryNone);
    action.level = static_cast<unsigned char>(IniReadInt(file, section, "level"));
    action.usage = 0;
}

cGameAction& cActionTable::Add(const cGameAction& action) {
    mActions.push_back(std::make_unique<cGameAction>(action));
    return *mActions.back();
}

void cActionTable::UpdateSpecials() {
    for (cGameAction*& slot : mSpecial) slot = nullptr;
    // If several actions fit a slot, the last one wins, whereas the find functions return the
    // first match.
    for (const auto& a : mActions) {
        if (a->type == kActionFood && a->kind == kWishFood) mSpecial[kSpecialServeFood] = a.get();
        if (a->type == kActionFood && a->kind == kWishFoodBack) mSpecial[kSpecialTakeBack] = a.get();
        if (a->type == kActionCharge && a->kind == kWishBill && a->mini == kMiniNone) mSpecial[kSpecialBill] = a.get();
        if (a->type == kActionCharge && a->kind == kWishBill && a->mini == kMiniMoney)
            mSpecial[kSpecialBillWithMoney] = a.get();
        if (a->type == kActionAction && a->kind == kWishTable) mSpecial[kSpecialSeatAtTable] = a.get();
        if (a->type == kActionUse && a->kind == kWishKaraoke) mSpecial[kSpecialKaraokeUse] = a.get();
        if (a->type == kActionCharge && a->kind == kWishClean) mSpecial[kSpecialClean] = a.get();
    }
}

cGameAction* cActionTable::FindActionByName(const std::string& name) const {
    for (const auto& a : mActions)
        if (a->name == name) return a.get();
    return nullptr;
}

cGameAction* cActionTable::FindActionByKind(int kind) const {
    for (const auto& a : mActions)
        if (a->kind == kind) return a.get();
    return nullptr;
}

cGameAction* cActionTable::ChooseLeastUsed(const cGameAction* excluded, int seats, int low, int high,
                                           const RoomFn& roomOf) {
    cGameAction* best = nullptr;
    for (const auto& a : mActions) {
        if (a.get() == excluded || a->level < low || a->level > high) continue;
        // Food, take-back, bill, cleaning and recharges are the table's and the stations' own
        // wishes: a customer who chose one would wait for a service no waiter ever brings it.
        if (a->type == kActionFood || a->type == kActionCharge || a->kind == kWishTable) continue;
        if (a->type == kActionSee || a->type == kActionUse) {
            // A see or use wish without a target never fits (there is nowhere to go).
            // A looker stands at the target's walk slots, a user takes its customer slots.
            const SlotKind kind = a->type == kActionSee ? kSlotWalk : kSlotCustomer;
            // Without roomOf no see or use wish can be chosen; with it, the target needs room for
            // the whole party of seats.
            if (!a->target || !roomOf || roomOf(a->target, kind) < seats) continue;
        }
        // The strict comparison gives ties to the earlier action. Usages 2, 1, 1 pick the second,
        // which rises to 2, so the next call picks the third.
        if (!best || a->usage < best->usage) best = a.get();
    }
    if (best) best->usage += 1;
    return best;
}
