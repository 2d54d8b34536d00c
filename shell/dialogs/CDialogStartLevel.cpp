// The level-start dialog: construction, the dish and reset slots, pointing and clicks.
#include "shell/dialogs/CDialogStartLevel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/level/cGame.h"
#include "game/level/cLevelTask.h"
#include "game/proto/cCustomerProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/stations/cCook.h"
#include "game/tutorial/cTutorial.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/math/Vector2.h"
#include "gui/GuiServices.h"
#include "gui/data/ProfileStore.h"
#include "gui/objects/sObjButton.h"
#include "gui/objects/sObjText.h"
#include "gui/tables/TextTable.h"
#include "shell/dialogs/CDialogGameMenu.h"
#include "shell/dialogs/LevelDialogSupport.h"
#include "shell/screens/MenuHost.h"

namespace {

// Base points of the six dishes by dish index, in two columns of three. The constructor adds its
// own offsets to them for the dish button and the reset button.
constexpr float kSlotPlaces[CDialogStartLevel::kSlotCount][2] = {{565, 365}, {565, 492}, {565, 620},
                                                                  {800, 365}, {800, 492}, {800, 620}};
constexpr const char* kResetButton = "data\\images\\menu\\reset_button.tga";
constexpr const char* kDishButton = "data\\images\\menu\\green_button_sm.tga";

MemoryImage* CommonImage(const char* path) {
    const cProtoDatabase* db = GetProtoDatabase();
    return db != nullptr ? db->GetCommonImage(path) : nullptr;
}

// Widens character by character, which is right for plain ASCII only; here it gets digits, "/" and
// "x".
std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Every event of this dialog passes no dialog.
void FireTutorialEvent(int32_t event, int32_t argument, int32_t x, int32_t y) {
    Tutorial().FireEvent(event, argument, x, y, nullptr);
}

}  // namespace

// An unknown kind rates every dish 2. MouseMove uses the rating directly as the portrait number,
// so such a kind stays on the normal portrait.
int32_t KindDishRating(const cCustomerProto* proto, int32_t dish) {
    return proto != nullptr ? proto->GetDishRating(dish) : CDialogStartLevel::kNormalPortrait;
}

int32_t KindLevel(const cCustomerProto* proto) { return proto != nullptr ? proto->level : 0; }

void DrawKindPortrait(const cCustomerProto* proto, Graphics* g, uint8_t alpha, float left, float top, float right,
                      float bottom, int32_t portrait) {
    // An unknown kind draws nothing.
    if (proto != nullptr) proto->DrawPortrait(g, alpha, Vector2(left, top), Vector2(right, bottom), portrait);
}

// Both edges are rounded in the same way. A dish button 100 wide at x 660 has offsetX -50 and
// takes x 610 to 709. A slot whose image was missing has no width and contains no point.
bool cStartDishSlot::Contains(int32_t px, int32_t py) const {
    return std::lround(x + offsetX) <= px && px < std::lround(x + offsetX + width) && std::lround(y + offsetY) <= py &&
           py < std::lround(y + offsetY + height);
}

CDialogStartLevel::CDialogStartLevel(const std::string& layoutName, int32_t dialogId, bool fromLevel,
                                     int32_t totalStars, int32_t ratingStars, Widget* focusWidget)
    : CBaseDialog(layoutName, dialogId, focusWidget),
      mFromLevel(fromLevel),
      mTotalStars(totalStars),
      mStarsLeft(totalStars),
      mRatingStars(ratingStars) {
    // The counts start at zero with all stars unspent. From here each click moves one star between
    // mStarsLeft and a count, so their sum stays at mTotalStars.
    ResetPreparedDishCounts();
    // Clears the value IsLocked tests.
    gTutorialIntro = 0;

    if (gCurrentProfile != nullptr) {
        const int index = LevelTaskIndex(gCurrentProfile->currentEpisode, gCurrentProfile->currentLevel);
        // A negative index, or one past the end of the table, leaves mTask null; the dialog then
        // has no customer kinds, portraits or goals. The task table is loaded on first need.
        if (index >= 0) {
            if (LevelTasks().empty()) LoadLevelTasks(LevelTasks());
            if (size_t(index) < LevelTasks().size()) mTask = &LevelTasks()[size_t(index)];
        }
    }
    if (mTask != nullptr) mCustomerKinds = SelectLevelCustomerTypes(*mTask);

    if (auto* menu = dynamic_cast<sObjButton*>(FindObject("btnMenu")))
        menu->SetCaption(GetTextByKey(fromLevel ? "menu" : "shop"));

    // The row is the number of kinds minus one: two kinds use (595, 207) and (795, 207). With no
    // kinds or more than four, no portraits are made.
    static constexpr float kPlaces[4][4][2] = {
        {{695, 192}},
        {{595, 207}, {795, 207}},
        {{695, 130}, {595, 255}, {795, 255}},
        {{595, 130}, {795, 130}, {595, 255}, {795, 255}},
    };
    const size_t kinds = mCustomerKinds.size();
    if (kinds >= 1 && kinds <= 4) {
        for (size_t i = 0; i < kinds; ++i) {
            cStartPortrait portrait;
            portrait.proto = dynamic_cast<const cCustomerProto*>(FindProtoByName(mCustomerKinds[i]));
            portrait.x = kPlaces[kinds - 1][i][0];
            portrait.y = kPlaces[kinds - 1][i][1];
            // MouseMove keeps a pointer into this vector, so it must not grow or shrink after
            // construction.
            mPortraits.push_back(portrait);
        }
    }

    mCookStarText = dynamic_cast<sObjText*>(FindObject("txtCookStar"));
    MemoryImage* reset = CommonImage(kResetButton);
    MemoryImage* button = CommonImage(kDishButton);
    const cProtoDatabase* db = GetProtoDatabase();
    for (int32_t k = 0; k < kSlotCount; ++k) {
        const float x = kSlotPlaces[k][0], y = kSlotPlaces[k][1];
        cStartDishSlot& r = mResetSlots[size_t(k)];
        // The dish pointer of a reset slot stays null, which is how MouseUp tells it from a dish
        // slot. The position is the top left corner, as the offsets stay zero.
        r.owner = this;
        r.index = k;
        r.x = x + 140.0f;
        r.y = y + 50.0f;
        if (reset != nullptr) {
            r.width = float(reset->GetCellWidth());
            r.height = float(reset->GetCellHeight());
        }
        cStartDishSlot& d = mDishSlots[size_t(k)];
        d.owner = this;
        d.index = k;
        // For a dish slot this is the centre of the button; the negative half sizes below bring
        // the hit area around it.
        d.x = x + 95.0f;
        d.y = y + 60.0f;
        d.dish = db != nullptr ? &db->GetDish(k) : nullptr;
        if (button != nullptr) {
            d.width = float(button->GetCellWidth());
            d.height = float(button->GetCellHeight());
            d.offsetX = -d.width / 2.0f;
            d.offsetY = -d.height / 2.0f;
        }
        // The dish picture fits 130 pixels wide, then 120 high; a missing picture stays at 1.
        if (d.dish != nullptr && d.dish->image != nullptr) {
            const float w = float(d.dish->image->GetCellWidth()), h = float(d.dish->image->GetCellHeight());
            // The height is tested after the width has been fitted. A picture of 260 by 300 gets
            // 0.5 first, is then 150 high, and ends at 0.4, which makes 104 by 120.
            if (w > 130.0f) d.dishScale = 130.0f / w;
            if (h * d.dishScale > 120.0f) d.dishScale *= 120.0f / (h * d.dishScale);
        }
    }
    // Needs the slots set up above; it also disables the reset slots, as nothing has been chosen
    // yet.
    UpdateStarText();
    FireTutorialEvent(1, 0, 0, 0);
}

// Brings texts and slot states in line with the counts, so it has to run after every change to
// them. With no stars left all dish slots are disabled, and a reset slot is disabled while its own
// count is zero.
void CDialogStartLevel::UpdateStarText() {
    if (mCookStarText != nullptr)
        mCookStarText->SetText(Ascii(std::to_string(mStarsLeft) + "/" + std::to_string(mTotalStars)));
    for (int32_t k = 0; k < kSlotCount; ++k) {
        const int32_t count = PreparedDishCounts[size_t(k)];
        cStartDishSlot& d = mDishSlots[size_t(k)];
        d.text = count != 0 ? Ascii("x" + std::to_string(count)) : u"";
        d.disabled = mStarsLeft <= 0;
        if (d.disabled) {
            d.hovered = d.pressed = false;
            // A disabled slot must not stay hovered, since MouseDown and MouseUp act on
            // mHoveredSlot without testing disabled.
            if (mHoveredSlot == &d) mHoveredSlot = nullptr;
        }
        cStartDishSlot& r = mResetSlots[size_t(k)];
        r.disabled = count <= 0;
        if (r.disabled) {
            r.hovered = r.pressed = false;
            if (mHoveredSlot == &r) mHoveredSlot = nullptr;
        }
    }
}

bool CDialogStartLevel::IsLocked() const { return gTutorialIntro != 0; }

cStartDishSlot* CDialogStartLevel::SlotAt(int32_t x, int32_t y) {
    if (IsLocked()) return nullptr;
    // Reset slots are tested first, so they win where they overlap a dish button.
    for (cStartDishSlot& r : mResetSlots)
        if (!r.disabled && r.Contains(x, y)) return &r;
    for (cStartDishSlot& d : mDishSlots)
        if (!d.disabled && d.Contains(x, y)) return &d;
    return nullptr;
}

void CDialogStartLevel::MouseMove(int32_t x, int32_t y) {
    // When the tutorial takes the move, neither the base dialog nor the hover state sees it.
    if (Tutorial().SetMousePos(x, y)) return;
    CBaseDialog::MouseMove(x, y);
    cStartDishSlot* slot = SlotAt(x, y);
    if (slot != mHoveredSlot) {
        // Leaving a slot drops its press, so releasing the button elsewhere, or after coming back,
        // does not count as a click.
        if (mHoveredSlot != nullptr) mHoveredSlot->hovered = mHoveredSlot->pressed = false;
        mPressed = false;
        mHoveredSlot = slot;
        if (slot != nullptr) slot->hovered = true;
        for (cStartPortrait& p : mPortraits)
            p.portrait = slot != nullptr ? KindDishRating(p.proto, slot->index) : kNormalPortrait;
    }
    cStartPortrait* portrait = nullptr;
    for (cStartPortrait& p : mPortraits)
        if (p.x < float(x) && float(x) < p.x + 200.0f && p.y - 125.0f < float(y) && float(y) < p.y) {
            portrait = &p;
            break;
        }
    if (portrait != mHoveredPortrait) {
        if (mHoveredPortrait != nullptr) mHoveredPortrait->hovered = false;
        mHoveredPortrait = portrait;
        if (portrait != nullptr) {
            portrait->hovered = true;
            // Fired once on entering a portrait, not at every move inside it.
            FireTutorialEvent(30, 0, int32_t(portrait->x), int32_t(portrait->y));
        }
    }
}

void CDialogStartLevel::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    if (Tutorial().HandleMouseDown()) return;
    CBaseDialog::MouseDown(x, y, clickCount);
    if (IsClosing() || mHoveredSlot == nullptr) return;
    mHoveredSlot->pressed = true;
    mPressed = true;
}

void CDialogStartLevel::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    if (Tutorial().HandleClick()) return;
    CBaseDialog::MouseUp(x, y, clickCount);
    // A click needs the press and the release on the same slot without leaving it in between.
    if (IsClosing() || mHoveredSlot == nullptr || !mHoveredSlot->pressed) return;
    mHoveredSlot->pressed = false;
    mPressed = false;
    const int32_t k = mHoveredSlot->index;
    uint8_t& count = PreparedDishCounts[size_t(k)];
    // A dish click spends one star, a reset click gives back one, not the whole count. With 5
    // stars, two clicks on a dish give count 2 and 3 left; one reset click then gives 1 and 4.
    if (mHoveredSlot->dish != nullptr) {
        if (mStarsLeft > 0) {
            count += 1;
            mStarsLeft -= 1;
            FireTutorialEvent(27, k, mStarsLeft, 0);
        }
    } else if (count > 0) {
        count -= 1;
        mStarsLeft += 1;
        FireTutorialEvent(28, k, mStarsLeft, 0);
    }
    UpdateStarText();
}

void CDialogStartLevel::Update() {
    CBaseDialog::Update();
    if (Tutorial().Update()) return;
    // Runs from 0 to 490 in steps of 10 and wraps, so one pulse takes 50 updates. It stands still
    // while the tutorial's Update returns true.
    for (cStartDishSlot& d : mDishSlots) d.pulseTime = (d.pulseTime + 10) % 500;
    mTimer += 10;
}

void CDialogStartLevel::OnClick(std::string objectName) {
    if (IsClosing()) return;
    cGame* level = RunningLevelScreen();
    if (objectName == "btnMenu" && level != nullptr && mFromLevel) {
        if (HasGuiServices()) Services().PlaySample(Services().GetSoundId("SOUND_BTN_CLK"));
        // The start dialog stays below the game menu.
        (new CDialogGameMenu("dlgGameMenu", DialogId::kGameMenu, SCREEN_GAME, true, false))->ShowModal(&mObjects);
        // Returns before the tutorial is closed and the pause lifted, so the level stays paused
        // under the game menu.
        return;
    }
    Tutorial().Close();
    CBaseDialog::OnClick(objectName);
    if (level != nullptr && mFromLevel) {
        // Any other button lifts the pause at the click; the input block and the halt last until
        // OnClosed.
        level->levelPaused = 0;
        FireTutorialEvent(29, 0, 0, 0);
    }
}

void CDialogStartLevel::OnClosed(std::string objectName) {
    cGame* level = RunningLevelScreen();
    if (level != nullptr && mFromLevel) {
        if (objectName != "btnMenu") {
            level->inputBlocked = 0;
            level->levelHalted = false;
        }
    } else if (!mFromLevel && objectName == "btnMenu") {
        Host().OpenLoadingLevelDialog(SCREEN_GAME, SCREEN_SHOP);
    }
    Close();
}
