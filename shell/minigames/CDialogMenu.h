#pragma once
// The menu board: the episode's six dishes in one column, each on a plate whose colour tells
// how far the cook has got with it (red idle, a green bar growing over yellow while cooking,
// green ready) with a cook icon beside it. Hovering a dish shows in each customer's portrait
// how much that kind likes it; pressing and releasing on a dish orders it. The liking is the
// grade and the dish's index goes back to the level as the result's kind.
// Thread rule: main thread only.
#include <array>
#include <cstdint>

#include "game/tutorial/cTutorialDishBoard.h"
#include "shell/minigames/CDialogMini.h"

class cMenuProto;
struct cMenuDish;

class CDialogMenu;

// One dish on the board. Its hit box is the idle plate's size round its centre.
struct cMenuEntry {
    const cMenuDish* dish = nullptr;
    int32_t index = 0;
    float x = 0.0f, y = 0.0f;
    CDialogMenu* dialog = nullptr;
    bool hovered = false;
    bool pressed = false;
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;

    bool Contains(int32_t px, int32_t py) const;
};

class CDialogMenu : public CDialogMini, public cTutorialDishBoard {
public:
    static constexpr int32_t kDishes = 6;
    // A dish's state as the cook reports it.
    static constexpr int32_t kDishReady = 1024;
    // A liked dish earns this tip base.
    static constexpr int32_t kLikedReward = 10;

    CDialogMenu(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                Widget* owner);
    ~CDialogMenu() override;

    bool IsFinished() override;
    void OnStart() override;
    void DrawGame(Graphics* g) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void OnMouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void OnMouseMove(int32_t x, int32_t y) override;

    // For the tutorial: the first dish (in dish order) that is ready (state above 1000),
    // cooking (1..1000) or idle (0); false when none, else true and its centre in pixels.
    bool FindReadyDish(int32_t& x, int32_t& y) const override;
    bool FindCookingDish(int32_t& x, int32_t& y) const override;
    bool FindIdleDish(int32_t& x, int32_t& y) const override;

    const std::array<cMenuEntry, kDishes>& GetEntries() const { return mEntries; }
    const cMenuEntry* GetHovered() const { return mHovered; }
    const cMenuEntry* GetPressed() const { return mPressed; }
    bool IsChosen() const { return mChosen; }
    // The entry under the point (the first in dish order), or null.
    cMenuEntry* EntryAt(int32_t x, int32_t y);

private:
    void LayOut();
    bool FindDish(int32_t low, int32_t high, int32_t& x, int32_t& y) const;
    void DrawEntry(Graphics* g, const cMenuEntry& entry, int32_t alpha) const;

    cMenuProto* mMenuProto = nullptr;
    std::array<cMenuEntry, kDishes> mEntries;
    cMenuEntry* mHovered = nullptr;
    cMenuEntry* mPressed = nullptr;
    bool mChosen = false;
};
