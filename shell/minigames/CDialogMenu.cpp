// Menu board: layout by the cook's progress, hover and press, ordering.
#include "shell/minigames/CDialogMenu.h"

#include <cmath>

#include "game/proto/cMenuProto.h"
#include "game/proto/cProtoDatabase.h"
#include "graphics/memory/MemoryImage.h"
#include "game/tutorial/cTutorial.h"
#include "shell/minigames/MinigameLinks.h"

namespace {

// Lays the dishes out once, follows the pointer over them and ends the game when a press is
// released on a dish. OnMouseMove does the grading: it writes each customer's grade and mKind for
// the dish under the pointer, and OnMouseUp merely confirms them by setting mChosen, which
// IsFinished reports to the base. mHovered and mPressed point into the dialog's own mEntries. The
// tutorial is handed this board in OnStart and made to forget it in the destructor.
const cMenuDish kNoDish;

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int32_t Round(float v) { return int32_t(std::lround(v)); }

}  // namespace

// Both edges are rounded and the far one is excluded, so boxes sharing an edge never both claim a
// pixel. With x 100, left -25.5 and width 51 the box holds pixels 75 to 125. A box of zero size
// holds none.
bool cMenuEntry::Contains(int32_t px, int32_t py) const {
    return Round(x + left) <= px && px < Round(x + left + width) && Round(y + top) <= py &&
           py < Round(y + top + height);
}

CDialogMenu::CDialogMenu(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                         Widget* owner)
    : CDialogMini(layoutName, dialogId, first, second, owner, 0) {
    mMenuProto = dynamic_cast<cMenuProto*>(FindProtoByName("mini_menu"));
    const cProtoDatabase* database = GetProtoDatabase();
    for (int32_t i = 0; i < kDishes; ++i) {
        cMenuEntry& entry = mEntries[size_t(i)];
        // kNoDish keeps the pointer non-null when there is no database.
        entry.dish = database != nullptr ? &database->GetDish(i) : &kNoDish;
        entry.index = i;
        entry.dialog = this;
    }
    // The sole layout call: a dish keeps its row while the board is open, even when its cooking
    // state, which is read afresh for drawing, moves on.
    LayOut();
    // The insets must be set before ShowModal, where PlaceCustomerSprite uses them for the
    // portrait corners.
    mInsetLeft = 17.0f;
    mInsetTop = 67.0f;
    mInsetRight = -12.0f;
    mInsetBottom = -64.0f;
}

// The tutorial may still point into this board.
CDialogMenu::~CDialogMenu() { Tutorial().ForgetBoard(this); }

void CDialogMenu::LayOut() {
    // Without a proto the boxes keep zero size, so no dish can be hovered or ordered.
    if (mMenuProto == nullptr) return;
    float width = 0.0f, height = 0.0f;
    if (mMenuProto->plateRed != nullptr) {
        width = float(mMenuProto->plateRed->GetCellWidth()) * mMenuProto->normalScale;
        height = float(mMenuProto->plateRed->GetCellHeight()) * mMenuProto->normalScale;
    }
    int32_t states[kDishes];
    // Read once for all three passes, so that a state changing between them cannot place a dish
    // twice or leave it out.
    for (int32_t i = 0; i < kDishes; ++i) states[i] = CookDishProgress(i);
    // Ready dishes first, then those cooking, then the idle ones, each pass in dish order.
    float y = mMenuProto->y + mMenuProto->stepY / 2.0f;
    // The captured y runs on from pass to pass, making one column. States 0, 1024, 500, 0, 0, 0
    // give the row order 1, 2, 0, 3, 4, 5.
    auto place = [&](auto belongs) {
        for (int32_t i = 0; i < kDishes; ++i) {
            if (!belongs(states[i])) continue;
            cMenuEntry& entry = mEntries[size_t(i)];
            entry.x = mMenuProto->x;
            entry.y = y;
            entry.width = width;
            entry.height = height;
            entry.left = -width / 2.0f;
            entry.top = -height / 2.0f;
            y += mMenuProto->stepY;
        }
    };
    place([](int32_t s) { return s == kDishReady; });
    place([](int32_t s) { return s >= 1 && s < kDishReady; });
    // Anything else the cook might report (0 or out of range) stands with the idle dishes.
    place([](int32_t s) { return s < 1 || s > kDishReady; });
}

bool CDialogMenu::IsFinished() { return mChosen; }

void CDialogMenu::OnStart() { Tutorial().FireEvent(tutorial_event::kMiniMenu, 0, 0, 0, static_cast<CBaseDialog*>(this)); }

cMenuEntry* CDialogMenu::EntryAt(int32_t x, int32_t y) {
    for (cMenuEntry& entry : mEntries)
        if (entry.Contains(x, y)) return &entry;
    return nullptr;
}

void CDialogMenu::OnMouseMove(int32_t x, int32_t y) {
    if (mFinished || mChosen) return;
    cMenuEntry* entry = EntryAt(x, y);
    if (entry == mHovered) return;
    if (mHovered != nullptr) {
        mHovered->hovered = false;
        if (mHovered == mPressed) mHovered->pressed = false;
    }
    mHovered = entry;
    // Off the dishes, the grades and mKind keep the last hovered dish's values, and a pending
    // press stays pending.
    if (entry == nullptr) return;
    entry->hovered = true;
    // A held press follows the pointer: press dish 2, drag to dish 4, and the release orders dish
    // 4.
    if (mPressed != nullptr) {
        mPressed = entry;
        entry->pressed = true;
    }
    for (int32_t i = 0; i < kCustomers; ++i)
        if (mPresent[i]) mGrade[i] = CustomerDishRating(mProto[i], entry->index);
    mKind = entry->index;
}

void CDialogMenu::OnMouseDown(int32_t, int32_t, int32_t) {
    if (mFinished || mChosen) return;
    // The dish comes from the last move, not from this press's coordinates. A press still pending
    // is not replaced.
    if (mHovered != nullptr && mPressed == nullptr) {
        mPressed = mHovered;
        mPressed->pressed = true;
    }
}

void CDialogMenu::OnMouseUp(int32_t, int32_t, int32_t) {
    if (mFinished || mChosen) return;
    // A press released over empty board space stays pending.
    if (mHovered == nullptr) return;
    // Equal only when a press is pending on this dish; a release without one finds mPressed null
    // and orders nothing.
    if (mHovered == mPressed) {
        mPressed->pressed = false;
        mChosen = true;
        // Uses the grades from the hover: 2 or more earns kLikedReward, less leaves the reward as
        // it was.
        for (int32_t i = 0; i < kCustomers; ++i)
            if (mPresent[i] && mGrade[i] > 1) mReward[i] = kLikedReward;
    }
    mPressed = nullptr;
}

// Both bounds are inclusive. When no dish matches, x and y are left untouched.
bool CDialogMenu::FindDish(int32_t low, int32_t high, int32_t& x, int32_t& y) const {
    for (const cMenuEntry& entry : mEntries) {
        const int32_t state = CookDishProgress(entry.index);
        if (state < low || state > high) continue;
        x = Round(entry.x);
        y = Round(entry.y);
        return true;
    }
    return false;
}

// The tutorial's limit is 1000, not kDishReady: a dish at 1010 counts as ready here while the
// plate is still drawn part yellow.
bool CDialogMenu::FindReadyDish(int32_t& x, int32_t& y) const { return FindDish(1001, INT32_MAX, x, y); }
bool CDialogMenu::FindCookingDish(int32_t& x, int32_t& y) const { return FindDish(1, 1000, x, y); }
bool CDialogMenu::FindIdleDish(int32_t& x, int32_t& y) const { return FindDish(0, 0, x, y); }
