/*
 * Fills the layout's texts once, in the constructor, from the upgrade's entry for the offered
 * level, and decides there which buttons and picture objects are visible. Draw then paints the
 * icons and rating stars on top of the base dialog each time. The picture objects of the layout
 * serve as places, each icon being centred on its own. The purchase itself is handed to the shop
 * only in OnClosed.
 */
#include "shell/dialogs/CDialogBuy.h"

#include <algorithm>
#include <cmath>

#include "game/proto/cProtoDatabase.h"
#include "game/shop/cUpgradeCatalog.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "gui/objects/sObjText.h"
#include "gui/tables/TextTable.h"
#include "shell/screens/CShop.h"

namespace {

void SetShown(sObj* object, bool shown) {
    if (object) object->SetVisible(shown);
}

// A null object is accepted too, since dynamic_cast of null gives null.
void SetText(sObj* object, const std::u16string& text) {
    if (auto* t = dynamic_cast<sObjText*>(object)) t->SetText(text);
}

// The picture centred on the object's rectangle.
void DrawOn(Graphics* g, const sObj* object, MemoryImage* image) {
    if (object == nullptr || image == nullptr) return;
    // Corners 0 and 2 are taken as opposite, so their mean is the centre: x values of 100 and 180
    // give 140, and a cell 60 wide starts at 110.
    const sQuad& q = object->GetRestCorners();
    const int32_t cx = int32_t(std::lround((q[0].x + q[2].x) / 2)), cy = int32_t(std::lround((q[0].y + q[2].y) / 2));
    g->DrawImage(image, cx - image->GetCellWidth() / 2, cy - image->GetCellHeight() / 2);
}

}  // namespace

CDialogBuy::CDialogBuy(const std::string& layoutName, int32_t dialogId, CShop* shop, cUpgrade* upgrade, int32_t level,
                       int32_t status)
    : CBaseDialog(layoutName, dialogId, nullptr), mUpgrade(upgrade), mLevel(level), mStatus(status), mShop(shop) {
    sObj* name = FindObject("txtItemName");
    sObj* desc = FindObject("txtItemDesc");
    sObj* message = FindObject("txtItemMessage");
    sObj* price = FindObject("txtItemPrice");
    sObj* arrow = FindObject("sprArrow");
    mSprUpgrade0 = FindObject("sprUpgrade0");
    mSprUpgrade1 = FindObject("sprUpgrade1");
    mSprBuy = FindObject("sprBuy");
    SetShown(FindObject("btnDone"), status != 0);
    SetShown(FindObject("btnOK"), status == 0);
    SetShown(FindObject("btnCancel"), status == 0);
    SetText(message, GetUpgradeStatusText(upgrade, status));

    // Without an item the texts stay as the layout has them, the rating stays 0 and no new icon is
    // drawn.
    const cUpgradeItem* item = upgrade ? upgrade->Item(level) : nullptr;
    if (item) {
        SetText(name, GetTextByKey(item->nameKey));
        SetText(desc, GetTextByKey(item->descriptionKey));
        const std::string cost = std::to_string(item->cost);
        SetText(price, std::u16string(cost.begin(), cost.end()));
        mRating = item->rating;
        mNewIcon = GetShopIcon(item->icon);
    }
    // Levels count from 1, so level 1 has no predecessor and its icon goes on sprBuy alone.
    const cUpgradeItem* current = upgrade && level > 1 ? upgrade->Item(level - 1) : nullptr;
    const bool replaces = level > 1;
    SetShown(arrow, replaces);
    SetShown(mSprUpgrade0, replaces);
    SetShown(mSprUpgrade1, replaces);
    SetShown(mSprBuy, !replaces);
    if (current) mCurrentIcon = GetShopIcon(current->icon);
}

CDialogBuy::~CDialogBuy() = default;

void CDialogBuy::Draw(Graphics* g) {
    CBaseDialog::Draw(g);
    g->SetDrawMode(0);
    g->SetTintImages(true);
    // The pictures take the first object's alpha, so they fade together with it.
    const int32_t alpha = mObjects.empty() ? 255 : mObjects.front()->GetAlpha();
    g->SetColor(RgbaColor(255, 255, 255, uint8_t(std::clamp(alpha, 0, 255))));
    if (mLevel > 1) {
        DrawOn(g, mSprUpgrade1, mNewIcon);
        DrawOn(g, mSprUpgrade0, mCurrentIcon);
    } else {
        DrawOn(g, mSprBuy, mNewIcon);
    }
    const cProtoDatabase* db = GetProtoDatabase();
    MemoryImage* star = db ? db->GetCommonImage("DATA\\IMAGES\\MENU\\star3.tga") : nullptr;
    if (star && mRating > 0) {
        const int32_t w = star->GetCellWidth(), h = star->GetCellHeight();
        // Centres the row of stars on x 544: three stars 20 wide give 544 - 20 = 524, so their
        // centres lie at 524, 544 and 564.
        const int32_t first = 544 - w * (mRating - 1) / 2;
        for (int32_t i = 0; i < mRating; ++i) g->DrawImageCell(star, first + w * i - w / 2, 160 - h / 2, 0, 0);
    }
    g->SetTintImages(false);
}

void CDialogBuy::OnClosed(std::string objectName) {
    Close();
    // The focus goes back first, so that a trophy dialog the purchase opens keeps it.
    if (HasGuiServices()) Services().SetFocus(mShop);
    // The status is not tested again here: btnOK is made visible only when it is 0.
    if (objectName == "btnOK" && mShop) mShop->BuyUpgradeItem(mUpgrade, mLevel);
}
