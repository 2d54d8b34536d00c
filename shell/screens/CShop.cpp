// Shop screen: preview, hover, buying, buttons and the flying rating stars.
#include "shell/screens/CShop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/GameHost.h"
#include "game/LoadingProgress.h"
#include "game/effects/StarBurst.h"
#include "game/effects/cParticleSystem.h"
#include "game/level/cGame.h"
#include "game/level/cLevelTask.h"
#include "game/proto/cProtoDatabase.h"
#include "game/stations/cCook.h"
#include "game/shop/ShopClock.h"
#include "game/shop/cUpgradeCatalog.h"
#include "game/tutorial/cTutorial.h"
#include "game/util/cImageCache.h"
#include "game/world/cObject.h"
#include "game/world/ObjectTypes.h"
#include "game/world/cWorld.h"
#include "gui/GuiServices.h"
#include "gui/data/ProfileRecords.h"
#include "gui/data/ProfileStore.h"
#include "gui/objects/sObjText.h"
#include "gui/tables/TextTable.h"
#include "shell/dialogs/CDialogBuy.h"
#include "shell/dialogs/CDialogStartLevel.h"
#include "shell/dialogs/CDialogTrophy.h"
#include "shell/dialogs/SaveProgress.h"

namespace {

// Runs the shop from the loading thread's preview to the purchase. BuildPreview loads the episode,
// applies the profile's upgrade levels to the preview world and queues tutorial events; Update
// then fires them and advances clocks, pointer rest, zoom and flying stars. Mouse input goes to
// the tutorial first, then to the layout, then to the hover, which swaps an upgrade's present
// level for a dimmed next one. A click opens the dialog whose confirmation reaches BuyUpgradeItem,
// where money, level, world, rating and star flight change together. The catalogue is shared by
// reference, so hover marks set in it must be cleared.
constexpr const char* kBtnMenu = "btnMenu";
constexpr const char* kBtnPlay = "btnPlay";
constexpr const char* kBtnLocation = "btnLocation";
constexpr const char* kTxtMoney = "txtMoney";

// Tutorial events of the shop.
constexpr int32_t kEventShopOpened = 3;
constexpr int32_t kEventUpgradeClicked = 31;
constexpr int32_t kEventLocationAffordable = 32;
constexpr int32_t kEventLocationClicked = 33;
// The event for an affordable location is queued at opening only once this tutorial step is done.
constexpr int kLocationTutorialStep = 47;

// The trophy each episode's complete catalogue earns.
constexpr int32_t kEpisodeTrophy[4] = {0, 6, 1, 2};

// Where the rating stars fly: the middle of the star row.
constexpr float kStarTargetX = 512.0f;
constexpr float kStarTargetY = 686.0f;

// Each byte becomes one character, which is right for plain ASCII such as the numbers passed here,
// but not for UTF-8 text.
std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The clamp keeps the result a valid index into kEpisodeTrophy; without a profile it is episode 0.
int32_t CurrentEpisode() { return gCurrentProfile ? std::clamp(gCurrentProfile->currentEpisode, 0, 3) : 0; }

}  // namespace

MemoryImage* GetShopIcon(const std::string& icon) {
    if (icon.empty()) return nullptr;
    return cImageCache::GetImage("DATA\\IMAGES\\SHOP\\ICON\\" + icon + ".tga");
}

// Several flags can be set together and the first match wins: fully bought hides lack of money,
// which in turn hides a missing location or object. With no flags set the buy text is returned.
std::u16string GetUpgradeStatusText(const cUpgrade* upgrade, int32_t flags) {
    if (flags & BuyState::kFullyBought) return GetTextByKey("shopNoMoreUpgrade");
    if (flags & BuyState::kNoMoney) return GetTextByKey("shopNoMoney");
    if (flags & BuyState::kNeedLocation) return GetTextByKey("shopNeedLocation");
    if ((flags & BuyState::kNeedObject) && upgrade != nullptr) {
        const cUpgrade* needed = UpgradeCatalog(CurrentEpisode()).FindUpgrade(upgrade->needObject);
        if (needed != nullptr && !needed->items.empty())
            return GetTextByKey("shopNeedObjects0") + GetTextByKey(needed->items[0].nameKey) +
                   GetTextByKey("shopNeedObjects0");
    }
    return GetTextByKey("shopBuy");
}

// The episode is fixed here for the life of the screen, so catalogue, map and trophy keep matching
// even if the profile's current episode changes later.
CShop::CShop(const std::string& layoutName) : CBaseMenu(layoutName), mParticles(std::make_unique<cParticleSystem>()) {
    mParticles->Init(500, 10);
    mPriceLabel = GetTextByKey("shopPrice");
    mEpisode = CurrentEpisode();
    mLocationButton = FindObject(kBtnLocation);
    // A missing object, or one of another type, leaves the pointer null, and UpdateMoneyText then
    // does nothing.
    mMoneyText = dynamic_cast<sObjText*>(FindObject(kTxtMoney));
    UpdateMoneyText();
    gShopClock = 0;
    gCurrentGame = nullptr;
}

CShop::~CShop() {
    // The hover mark lives in the catalogue, which is not a member of this screen, so it is taken
    // off before the screen goes.
    Catalogue().ClearHover();
    Tutorial().Close();
}

cUpgradeCatalog& CShop::Catalogue() const { return UpgradeCatalog(mEpisode); }

void CShop::BuildPreview() {
    if (cProtoDatabase* db = GetProtoDatabase()) db->LoadEpisode(mEpisode, false, 0.0f, 0.45f);
    mPreviewWorld = std::make_unique<cWorld>();
    char base[64];
    std::snprintf(base, sizeof base, "data\\maps\\episode%d", mEpisode);
    mPreviewWorld->LoadMap(base, 0.45f, 0.5f);
    mPreviewWorld->SetDrawHidden(true);

    cUpgradeCatalog& catalogue = Catalogue();
    catalogue.ClearHover();
    // The profile's levels must be in the catalogue before it is applied to the world, otherwise
    // the preview would show stale ones. The objects are tagged once here, while ApplyToWorld and
    // ShowUnbought run again after each purchase.
    catalogue.ReadProfileLevels();
    catalogue.TagObjects(mPreviewWorld.get());
    catalogue.ApplyToWorld(mPreviewWorld.get());
    catalogue.ShowUnbought(mPreviewWorld.get());

    // The levels' recommendations come from their task files.
    if (LevelTasks().empty()) LoadLevelTasks(LevelTasks());
    // This needs the task list loaded above: with an empty list RefreshRating returns before it
    // marks recommendations.
    RefreshRating();
    mRatingStarsBefore = mRatingStars;
    mStarsToFly = mStarsArrived = 0;

    // Zoom and flags start in their final state, so a room already bought is in view at once
    // instead of after a slow zoom.
    mLocationBought = mLocationShown = mLocationHover = catalogue.IsLocationBought();
    mLocationAlpha = mLocationBought ? 1.0f : 0.0f;
    ApplyView();
    SetLoadingProgress(1.0f);

    // Present and last position are equal, so the first update sees a resting pointer and not a
    // jump.
    mMouseX = mMouseY = mLastMouseX = mLastMouseY = 512;
    mStillTicks = 0;
    mHoverUpgrade = nullptr;
    mTipShown = false;
    UpdateLocationButton();
    mStarsFlying = false;

    // The tutorial runs on the main thread: these wait for the first update.
    mQueuedEvents.clear();
    mQueuedEvents.push_back(kEventShopOpened);
    if (!mLocationBought && cGame::IsTutorialStepDone(gCurrentProfile, kLocationTutorialStep) && LocationAffordable())
        mQueuedEvents.push_back(kEventLocationAffordable);
}

// Money equal to the cost is enough. A catalogue without a location, or a location without items,
// counts as not affordable, and a missing profile counts as no money.
bool CShop::LocationAffordable() {
    const cUpgrade* location = Catalogue().GetLocationUpgrade();
    const int32_t money = gCurrentProfile ? gCurrentProfile->money : 0;
    return location != nullptr && !location->items.empty() && money >= location->items[0].cost;
}

void CShop::UpdateLocationButton() {
    if (mLocationButton == nullptr) return;
    if (mLocationBought) {
        mLocationButton->SetVisible(false);
        return;
    }
    // The absence of a location is tested separately because LocationAffordable is false then too,
    // which alone would hide the button.
    const bool hasLocation = Catalogue().GetLocationUpgrade() != nullptr;
    mLocationButton->SetVisible(!hasLocation || LocationAffordable());
}

void CShop::UpdateMoneyText() {
    if (mMoneyText == nullptr) return;
    mMoneyText->SetText(Widen(std::to_string(gCurrentProfile ? gCurrentProfile->money : 0)));
}

// Recomputes the stars and the recommendations from the catalogue. The scale has five stars: a
// maximum of 52 gives 10 points per star, and a current rating of 37 then leaves a remainder of 7
// for the legend.
void CShop::RefreshRating() {
    cUpgradeCatalog& catalogue = Catalogue();
    mRatingStars = catalogue.RatingStars(nullptr);
    mRatingPerStar = catalogue.MaxRating() / 5;
    // A catalogue under 5 points has no star scale.
    mRatingRemainder = mRatingPerStar > 0 ? catalogue.CurrentRating() % mRatingPerStar : 0;
    // Clearing also takes the mark off the upgrade under the pointer, so it is set again right
    // after.
    catalogue.ClearHover();
    if (mHoverUpgrade) mHoverUpgrade->hovered = true;
    if (gCurrentProfile == nullptr || LevelTasks().empty()) return;
    // The lists of all levels up to the current one are used, so an upgrade skipped earlier stays
    // recommended. At currentLevel 3 these are the lists of levels 0 to 3.
    const int32_t lastLevel = std::clamp(gCurrentProfile->currentLevel, 0, 9);
    for (int32_t level = 0; level <= lastLevel; ++level) {
        const int index = LevelTaskIndex(mEpisode, level);
        if (index < 0 || index >= int(LevelTasks().size())) continue;
        for (const auto& [name, wanted] : LevelTasks()[size_t(index)].buyList) {
            cUpgrade* upgrade = catalogue.FindUpgrade(name);
            if (upgrade == nullptr || upgrade->level >= wanted) continue;
            upgrade->recommended = true;
            if (upgrade->NextNeedsSpace() && !mLocationShown)
                if (cUpgrade* location = catalogue.GetLocationUpgrade()) location->recommended = true;
        }
    }
}

void CShop::ApplyView() {
    if (!mPreviewWorld) return;
    const float a = mLocationAlpha;
    // The cosine turns the linear zoom value into one that starts and stops gently: 0 gives 0,
    // 0.25 about 0.15, 0.5 gives 0.5 and 1 gives 1. Halfway, the origin is 454.5 and the scale
    // about 0.866.
    const float g = 0.5f * std::cos(3.14159265f * a - 3.14159265f) + 0.5f;
    const float originY = mViewOriginY[0] + g * (mViewOriginY[1] - mViewOriginY[0]);
    const float scale = mViewScale[0] + g * (mViewScale[1] - mViewScale[0]);
    mPreviewWorld->SetCamera(Vector2(0.0f, originY), Vector2(1024.0f, 768.0f), scale);
}

void CShop::Update() {
    // Until the loading dialog has gone nothing runs, not even the queued tutorial events. Once
    // cleared, the flag stays clear and the host is no longer asked.
    if (mWaitForDialog) {
        GameHost* host = GetGameHost();
        if (host && host->IsLevelLoading()) return;
        mWaitForDialog = false;
    }
    for (int32_t event : mQueuedEvents) Tutorial().FireEvent(event);
    mQueuedEvents.clear();
    CBaseMenu::Update();
    // While the tutorial holds the screen, the clocks, star flight, pointer rest and zoom all
    // stand still.
    if (Tutorial().Update()) return;

    mShopTime += 10;
    gShopClock += 10;
    mParticles->Update();
    UpdateFlyObjects();

    const int32_t dx = std::abs(mMouseX - mLastMouseX), dy = std::abs(mMouseY - mLastMouseY);
    // Before the tip appears a single pixel of movement restarts the count; once it is shown, a
    // jitter of one pixel per update is tolerated.
    const bool still = mTipShown ? dx < 2 && dy < 2 : dx == 0 && dy == 0;
    mStillTicks = still ? mStillTicks + 1 : 0;
    mLastMouseX = mMouseX;
    mLastMouseY = mMouseY;
    // The tip comes up on the eleventh still update over a marker. It goes only after the pointer
    // has rested off the markers for four, so moving from marker to marker keeps it open with new
    // texts.
    if (mHoverUpgrade != nullptr) {
        if (mStillTicks > 10) mTipShown = true;
    } else if (mStillTicks > 3) {
        mTipShown = false;
    }

    if (!mLocationBought && mLocationButton != nullptr && mLocationButton->IsVisible()) {
        mLocationHover = PointInQuad(mLocationButton->GetRestCorners(), float(mMouseX), float(mMouseY));
        // The zoom target follows the button only after a short rest, so sweeping the pointer
        // across it does not start the zoom. After the purchase this block is skipped and the
        // target stays on.
        if (mStillTicks > 3) mLocationShown = mLocationHover;
    }
    // The zoom waits while stars fly, since their start point was computed with the camera of the
    // purchase. A full zoom takes about 100 updates, and the snap at both ends keeps rounding from
    // leaving it just short of 0 or 1.
    if (!mStarsFlying) {
        if (mLocationShown)
            mLocationAlpha = mLocationAlpha >= 0.99f ? 1.0f : mLocationAlpha + 0.01f;
        else
            mLocationAlpha = mLocationAlpha <= 0.01f ? 0.0f : mLocationAlpha - 0.01f;
    }
    ApplyView();

    mLegendHover = mMouseX >= 398 && mMouseX <= 632 && mMouseY >= 655 && mMouseY <= 703;
    // The timer moves by 10 within 0 to 250, so the legend needs 25 updates to appear or vanish
    // and can turn back midway. DrawLegend derives its alpha from it.
    mLegendTimer = mLegendHover ? std::min(250, mLegendTimer + 10) : std::max(0, mLegendTimer - 10);
    if (mPreviewWorld) mPreviewWorld->Update();
}

// Undoes what UpdateHover did to the world. For an upgrade at level 2 it hides level 3, takes off
// its dimming and highlight and shows level 2 again. The level must still be the one the preview
// was made with.
void CShop::LeaveHover() {
    cUpgrade* old = mHoverUpgrade;
    mHoverUpgrade = nullptr;
    if (old == nullptr) return;
    old->hovered = false;
    if (old->IsFullyBought()) return;
    cWorld* world = mPreviewWorld.get();
    const int32_t level = old->level;
    if (level > 0) {
        old->ShowLevel(world, level + 1, false);
        old->DimLevel(world, level + 1, false);
        old->ShowLevel(world, level, true);
    } else {
        // An unbought upgrade goes back to its dimmed first level.
        old->ShowLevel(world, 1, true);
        old->DimLevel(world, 1, true);
    }
    old->HighlightLevel(world, level + 1, false);
}

void CShop::UpdateHover(int32_t x, int32_t y) {
    if (!mPreviewWorld) return;
    cUpgrade* picked = Catalogue().PickUpgrade(*mPreviewWorld, Vector2(float(x), float(y)), mLocationAlpha > 0.99f);
    // Staying on the same upgrade returns early, so its levels are not switched again on each
    // mouse move.
    if (picked == mHoverUpgrade) return;
    LeaveHover();
    if (picked == nullptr || picked->IsFullyBought()) return;
    mHoverUpgrade = picked;
    cWorld* world = mPreviewWorld.get();
    const int32_t level = picked->level;
    // The present level gives way to the next one: at level 1, level 2 is shown in its place,
    // dimmed and highlighted. Fully bought upgrades never get here, so there is a next level to
    // preview.
    picked->ShowLevel(world, level, false);
    picked->ShowLevel(world, level + 1, true);
    picked->DimLevel(world, level + 1, true);
    picked->HighlightLevel(world, level + 1, true);
    SelectItem(picked, level + 1, picked->GetBuyState(level + 1));
    picked->hovered = true;
}

// Fills the texts that DrawTip shows later, so the tip keeps its content until another upgrade is
// selected. Without an item for level n the old texts stay.
void CShop::SelectItem(cUpgrade* upgrade, int32_t n, int32_t flags) {
    const cUpgradeItem* item = upgrade->Item(n);
    if (item == nullptr) return;
    mNameText = GetTextByKey(item->nameKey);
    mStatusText = GetUpgradeStatusText(upgrade, flags);
    mTipRating = item->rating;
    mPriceText = Widen(std::to_string(item->cost));
}

void CShop::MouseMove(int32_t x, int32_t y) {
    // The position is stored before the tutorial can take the event, because Update measures the
    // pointer's rest from it.
    mMouseX = x;
    mMouseY = y;
    if (Tutorial().SetMousePos(x, y)) return;
    CBaseMenu::MouseMove(x, y);
    UpdateHover(x, y);
}

void CShop::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    mMouseX = x;
    mMouseY = y;
    Tutorial().SetMousePos(x, y);
    if (Tutorial().HandleMouseDown()) return;
    CBaseMenu::MouseDown(x, y, clickCount);
    // A press on one of the layout's buttons leaves the hover as it is.
    const sObj* root = mObjects.empty() ? nullptr : mObjects.front();
    if (root == nullptr || root->GetCapture() == nullptr) UpdateHover(x, y);
}

void CShop::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    mMouseX = x;
    mMouseY = y;
    Tutorial().SetMousePos(x, y);
    if (Tutorial().HandleClick()) return;
    CBaseMenu::MouseUp(x, y, clickCount);
    // Markers take no click until the stars of the last purchase have arrived.
    if (mStarsFlying) return;
    // The hover is picked again at the release point, so the click applies to what lies under the
    // pointer now and not to where the press began.
    UpdateHover(x, y);
    if (mHoverUpgrade == nullptr) return;
    Tutorial().FireEvent(kEventUpgradeClicked);
    const int32_t n = mHoverUpgrade->level + 1;
    // The dialog opens whatever the buy state is; the flags go along so that it can tell why a
    // purchase is refused.
    OpenBuyDialog(mHoverUpgrade, n, mHoverUpgrade->GetBuyState(n));
}

void CShop::MouseDrag(int32_t x, int32_t y) {
    CBaseMenu::MouseMove(x, y);
    mMouseX = x;
    mMouseY = y;
    UpdateHover(x, y);
}

void CShop::KeyChar(char16_t character) {
    CBaseMenu::KeyChar(character);
    GameHost* host = GetGameHost();
    if (host == nullptr) return;
    host->AppendTypedKey(character);
    // A matched word may have changed the money, so its text is refreshed.
    if (host->CheckCheatWords()) UpdateMoneyText();
}

void CShop::OpenBuyDialog(cUpgrade* upgrade, int32_t n, int32_t flags) {
    if (upgrade == nullptr || upgrade->Item(n) == nullptr) return;
    mTipShown = false;
    (new CDialogBuy("dlgBuy", DialogId::kBuy, this, upgrade, n, flags))->ShowModal(&mObjects);
}

void CShop::OnClick(std::string objectName) {
    if (HasGuiServices()) Services().PlaySample(Services().GetSoundId("SOUND_BTN_CLK"));
    GameHost* host = GetGameHost();
    if (objectName == kBtnMenu) {
        if (host) host->RequestScreen(SCREEN_MAIN_MENU, SCREEN_SHOP);
    } else if (objectName == kBtnPlay) {
        if (host == nullptr) return;
        // With this flag set the game is loaded directly, without the level-start dialog.
        if (gCurrentProfile && gCurrentProfile->levelStartFlag) {
            host->OpenLoadingDialog(SCREEN_GAME, SCREEN_SHOP);
            return;
        }
        // The shop's hint closes with the shop's part of the way: it does not follow onto
        // the level-start dialog, which has hints of its own.
        Tutorial().Close();
        // The level-start dialog with the stars of the restaurant's cook (none without one).
        int32_t cookStars = 0;
        // The names cook0 to cook9 are tried in order and the first visible one ends the search;
        // hidden or absent ones are passed over.
        for (int i = 0; i <= 9 && mPreviewWorld; ++i) {
            const cObject* o = mPreviewWorld->FindObjectByName("cook" + std::to_string(i));
            if (o == nullptr || o->IsHidden()) continue;
            if (const auto* cook = dynamic_cast<const cCook*>(o)) cookStars = cook->GetProduct();
            break;
        }
        (new CDialogStartLevel("dlgLevelGoalShop", DialogId::kLevelGoal, false, cookStars, int32_t(mRatingStars), this))
            ->ShowModal(&mObjects);
    } else if (objectName == kBtnLocation) {
        if (!mLocationBought) Tutorial().FireEvent(kEventLocationClicked);
        if (cUpgrade* location = Catalogue().GetLocationUpgrade()) {
            const int32_t n = location->level + 1;
            OpenBuyDialog(location, n, location->GetBuyState(n));
        }
    }
}

bool CShop::BuyUpgradeItem(cUpgrade* upgrade, int32_t n) {
    // The dialog's offer is checked again now: the level must be the next one and still
    // affordable, so a stale or repeated confirmation can neither overspend nor skip a level.
    if (upgrade == nullptr || gCurrentProfile == nullptr || n != upgrade->level + 1 || upgrade->GetBuyState(n) != 0)
        return false;
    const cUpgradeItem& item = *upgrade->Item(n);
    gCurrentProfile->money -= item.cost;

    mStarsToFly = item.rating;
    if (mPreviewWorld) {
        // The start point is the upgrade's place on the screen under the present camera. One star
        // flies for each rating point, each 70 later than the one before, so the third has a delay
        // of 140.
        const Vector2 from = ViewWorldToScreen(*mPreviewWorld, Vector2(upgrade->x, upgrade->y));
        const cProtoDatabase* db = GetProtoDatabase();
        const cAnimDef* star = db ? &db->GetRatingStarAnim() : nullptr;
        for (int32_t k = 0; k < mStarsToFly; ++k) {
            cFlyObject* fly = AddFlyObject(from.x, from.y, kStarTargetX, kStarTargetY, 5.0f, star, 70 * k);
            fly->acceleration = 0.25f;
            fly->maxSpeed = 20.0f;
        }
    }

    // The hover must be undone before the level rises: for an upgrade at level 1 the preview is
    // level 2, but after the rise LeaveHover would work on level 3.
    LeaveHover();
    upgrade->level += 1;
    gCurrentProfile->SetUpgradeLevel(mEpisode, upgrade->id, uint8_t(upgrade->level));
    cUpgradeCatalog& catalogue = Catalogue();
    // This comes before RefreshRating, which reads mLocationShown. Buying the location also sets
    // the zoom target, so Update moves the view out and leaves it there.
    mLocationBought = mLocationShown = catalogue.IsLocationBought();
    catalogue.ApplyToWorld(mPreviewWorld.get());
    catalogue.ShowUnbought(mPreviewWorld.get());

    // The old value is kept before it is overwritten, so that DrawStars can fill the row step by
    // step as stars arrive.
    mRatingStarsBefore = mRatingStars;
    RefreshRating();
    mStarsArrived = 0;
    UpdateLocationButton();
    UpdateMoneyText();
    // An item without rating sends no stars, so clicks are not held back after it.
    mStarsFlying = mStarsToFly > 0;

    const int32_t trophy = kEpisodeTrophy[mEpisode];
    if (catalogue.AllBought() && gCurrentProfile->GetFlag(trophy) == 0)
        (new CDialogTrophy("dlgTrophy", DialogId::kTrophy, trophy))->ShowModal(&mObjects);
    // The purchase and the trophy it gave are kept at once, whatever happens next.
    SaveProgress();
    return true;
}

void CShop::OnFlyArrived(cFlyObject& fly) {
    BurstAt(fly.targetX, fly.targetY);
    mStarsArrived += 1;
    // The last arrival lets markers take clicks again and the zoom go on.
    if (mStarsArrived >= mStarsToFly) mStarsFlying = false;
}

void CShop::BurstAt(float x, float y) {
    StartStarBurst(*mParticles, x, y);
}
