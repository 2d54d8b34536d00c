#pragma once
// The episode's action table ("<base>.act"): every wish in file order, the seven special
// actions the level asks for by role, and the least-used choice of a customer's next wish.
// Thread rule: built on the loading thread with the level, then main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/anim/cItemSlot.h"
#include "game/level/cGameAction.h"

class cItem;

enum SpecialAction : int {
    kSpecialServeFood = 0,
    kSpecialTakeBack = 1,
    kSpecialBill = 2,
    kSpecialBillWithMoney = 3,
    kSpecialSeatAtTable = 4,
    kSpecialKaraokeUse = 5,
    kSpecialClean = 6,
    kSpecialCount = 7,
};

class cActionTable {
public:
    // The world item of a name: null when there is none; hidden tells whether it is hidden.
    using FindItemFn = std::function<cItem*(const std::string& name, bool& hidden)>;
    // Free room of a see/use target for a wish: its slots of the kind the wish goes to (walk
    // slots to look at it, customer slots to use it) minus those taken.
    using RoomFn = std::function<int(cItem* target, SlotKind kind)>;

    // Reads "<base>.act": a section whose "item" names a hidden object is left out. False when
    // the file's section names cannot be read (the table is then empty).
    bool Load(const std::string& baseName, const FindItemFn& findItem);
    // Fills one action from a section.
    static void ParseAction(cGameAction& action, const std::string& file, const std::string& section,
                            cItem* item, const FindItemFn& findItem);

    cGameAction* FindActionByName(const std::string& name) const;
    cGameAction* FindActionByKind(int kind) const;
    cGameAction* Special(SpecialAction slot) const { return mSpecial[slot]; }
    const std::vector<std::unique_ptr<cGameAction>>& Actions() const { return mActions; }
    // Appends an action (tests and tools build tables by hand); call UpdateSpecials after.
    cGameAction& Add(const cGameAction& action);
    void UpdateSpecials();

    // The least-used action other than excluded whose level is in low..high and which, for see
    // and use wishes, has a target with room for seats (1 or 2); its usage rises. Null when none.
    // Only wishes a customer makes itself are chosen: never food, charge or table actions.
    cGameAction* ChooseLeastUsed(const cGameAction* excluded, int seats, int low, int high, const RoomFn& roomOf);

private:
    std::vector<std::unique_ptr<cGameAction>> mActions;
    cGameAction* mSpecial[kSpecialCount] = {};
};
