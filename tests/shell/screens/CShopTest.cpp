// The shop on the built game data, headless, driven by mouse messages: hovering previews an
// upgrade and shows its tip, a click opens the buy dialog, buying spends money and sends the
// stars, and the bought objects are in the next level.
#include "shell/screens/CShop.h"

#include <gtest/gtest.h>

#include "game/level/cGame.h"
#include "game/shop/cUpgradeCatalog.h"
#include "game/world/ObjectTypes.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "gui/tables/TextTable.h"
#include "gui/objects/sObjText.h"
#include "shell/app/CLoadingLevelDialog.h"
#include "shell/app/TypedKeys.h"
#include "shell/dialogs/CDialogBuy.h"
#include "shell/dialogs/CDialogStartLevel.h"
#include "tests/shell/app/GameAppTestSupport.h"

using testing_support::GameHarness;

namespace {

class ShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        game_test::GoToScreen(game, SCREEN_MAIN_MENU);
        gCurrentProfile->currentEpisode = 0;
        gCurrentProfile->currentLevel = 2;
        gCurrentProfile->money = 1000;
    }

    // The loading dialog builds the shop, which then fades in.
    CShop* OpenShop() {
        game.app->OpenLoadingDialog(SCREEN_SHOP, SCREEN_MAIN_MENU);
        LoadScreen();
        EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_SHOP);
        return dynamic_cast<CShop*>(game.app->GetScreen(SCREEN_SHOP));
    }
    // The open loading dialog builds its screen, hands it over and fades out.
    void LoadScreen() {
        const auto dialog = [&] { return game.app->GetLoadingDialog(); };
        ASSERT_NE(dialog(), nullptr);
        ASSERT_TRUE(game.StepUntil([&] { return dialog()->GetPhase() == CLoadingLevelDialog::PHASE_LOADING; }, 300));
        ASSERT_TRUE(game.WaitForLoadingThread());
        ASSERT_TRUE(game.StepUntil([&] { return dialog() == nullptr; }, 300));
        ASSERT_TRUE(game.FinishFade());
    }
    // The screen point of an upgrade's marker.
    static Vector2 Marker(CShop* shop, const cUpgrade* upgrade) {
        return ViewWorldToScreen(*shop->GetPreviewWorld(), Vector2(upgrade->x, upgrade->y));
    }
    void MoveTo(const Vector2& p) { game.MouseMove(int(p.x), int(p.y)); }
    void ClickAt(const Vector2& p) { game.Click(int(p.x), int(p.y)); }
    // Clicks a button of the open dialog once it has faded in, and lets it fade out.
    void CloseDialogWith(const std::string& button) {
        game.Step(60);
        ASSERT_TRUE(game.ClickObject(button)) << button;
        ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() != DialogId::kBuy; }, 100));
    }
    static std::string Flags(const cObject* o) {
        std::string f;
        if (o->IsHidden()) f += 'h';
        if (o->HasFlag(kFlagDimmed)) f += 'd';
        if (o->HasFlag(kFlagHighlight)) f += 'l';
        return f;
    }

    GameHarness game{game_test::WithPlayer()};
};

TEST_F(ShopTest, HoverPreviewsTheUpgradeAndShowsItsTipAfterTheMouseRests) {
    CShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    cUpgrade* plant = shop->Catalogue().FindUpgrade("plant");
    ASSERT_NE(plant, nullptr);
    cObject* pot = shop->GetPreviewWorld()->FindObjectByName("item0_0");
    cObject* lamp = shop->GetPreviewWorld()->FindObjectByName("item0_1");
    ASSERT_TRUE(pot && lamp);
    // Not bought: the first level shows dimmed; the second level's lamp is hidden.
    EXPECT_EQ(Flags(pot), "d");
    EXPECT_EQ(Flags(lamp), "h");
    // Level 2's task recommends the plant and the table.
    EXPECT_TRUE(plant->recommended);
    EXPECT_TRUE(shop->Catalogue().FindUpgrade("table")->recommended);
    EXPECT_FALSE(shop->Catalogue().FindUpgrade("lamp")->recommended);

    MoveTo(Marker(shop, plant));
    EXPECT_EQ(shop->GetHoverUpgrade(), plant);
    EXPECT_EQ(Flags(pot), "dl");
    EXPECT_FALSE(shop->IsTipShown());
    game.Step(12);
    EXPECT_TRUE(shop->IsTipShown());
    EXPECT_EQ(shop->GetTipName(), GetTextByKey("upgPlantName0"));
    EXPECT_EQ(shop->GetTipPrice(), u"300");
    EXPECT_EQ(shop->GetTipStatus(), GetTextByKey("shopBuy"));
    ASSERT_TRUE(game.DrawFrame());  // the tip, markers and stars draw on the real data

    // Leaving restores the world exactly; the tip goes once the pointer rests elsewhere.
    game.MouseMove(900, 100);
    EXPECT_EQ(shop->GetHoverUpgrade(), nullptr);
    EXPECT_EQ(Flags(pot), "d");
    EXPECT_EQ(Flags(lamp), "h");
    game.Step(5);
    EXPECT_FALSE(shop->IsTipShown());
}

TEST_F(ShopTest, BuyingWithEnoughMoneySpendsItAndTheStarsFlyBeforeTheNextClick) {
    CShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    cUpgrade* plant = shop->Catalogue().FindUpgrade("plant");
    const float starsBefore = shop->GetRatingStars();

    ClickAt(Marker(shop, plant));
    ASSERT_EQ(game.TopDialogId(), DialogId::kBuy);
    auto* dialog = dynamic_cast<CDialogBuy*>(game.TopDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->FindObject("btnOK")->IsVisible());
    EXPECT_FALSE(dialog->FindObject("btnDone")->IsVisible());
    EXPECT_TRUE(dialog->FindObject("sprBuy")->IsVisible());  // a first purchase: one picture
    EXPECT_FALSE(dialog->FindObject("sprArrow")->IsVisible());
    EXPECT_NE(dialog->GetNewIcon(), nullptr);
    EXPECT_EQ(dialog->GetRating(), plant->items[0].rating);
    CloseDialogWith("btnOK");

    EXPECT_EQ(gCurrentProfile->money, 700);
    EXPECT_EQ(gCurrentProfile->GetUpgradeLevel(0, plant->id), 1);
    EXPECT_EQ(plant->level, 1);
    EXPECT_EQ(Flags(shop->GetPreviewWorld()->FindObjectByName("item0_0")), "");
    EXPECT_GT(shop->GetRatingStars(), starsBefore);
    ASSERT_TRUE(shop->AreStarsFlying());
    EXPECT_EQ(shop->GetStarsToFly(), plant->items[0].rating);
    EXPECT_EQ(shop->FlyObjectCount(), plant->items[0].rating);
    EXPECT_EQ(shop->FlyObjectAt(1).timer - shop->FlyObjectAt(0).timer, -70);  // 70 ms apart

    // Markers take no click while the stars fly.
    cUpgrade* lamp = shop->Catalogue().FindUpgrade("lamp");
    ClickAt(Marker(shop, lamp));
    EXPECT_EQ(game.TopDialog(), nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return !shop->AreStarsFlying(); }, 500));
    EXPECT_EQ(shop->GetStarsArrived(), shop->GetStarsToFly());
    ClickAt(Marker(shop, lamp));
    EXPECT_EQ(game.TopDialogId(), DialogId::kBuy);
    CloseDialogWith("btnCancel");
    EXPECT_EQ(lamp->level, 0);
    EXPECT_EQ(gCurrentProfile->money, 700);
}

TEST_F(ShopTest, TooLittleMoneyOffersOnlyDoneAndBuysNothing) {
    gCurrentProfile->money = 100;
    CShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    cUpgrade* table = shop->Catalogue().FindUpgrade("table");
    ClickAt(Marker(shop, table));
    ASSERT_EQ(game.TopDialogId(), DialogId::kBuy);
    CBaseDialog* dialog = game.TopDialog();
    EXPECT_FALSE(dialog->FindObject("btnOK")->IsVisible());
    EXPECT_FALSE(dialog->FindObject("btnCancel")->IsVisible());
    EXPECT_TRUE(dialog->FindObject("btnDone")->IsVisible());
    CloseDialogWith("btnDone");
    EXPECT_EQ(table->level, 0);
    EXPECT_EQ(gCurrentProfile->money, 100);
    EXPECT_FALSE(shop->AreStarsFlying());
    // The shop has the keyboard focus back.
    EXPECT_EQ(game.app->mWidgetManager->mFocusWidget, shop);

    // A purchase is checked again when it is made: a stale offer buys nothing.
    EXPECT_FALSE(shop->BuyUpgradeItem(table, 1));
    gCurrentProfile->money = 5000;
    EXPECT_FALSE(shop->BuyUpgradeItem(table, 2));  // not the next level
    EXPECT_TRUE(shop->BuyUpgradeItem(table, 1));
    EXPECT_FALSE(shop->BuyUpgradeItem(table, 1));  // bought already
    EXPECT_EQ(gCurrentProfile->money, 5000 - table->items[0].cost);
}

TEST_F(ShopTest, TheSecondLevelShowsTheItemInUseBesideTheOffer) {
    gCurrentProfile->SetUpgradeLevel(0, 1, 1);  // the plant is bought once
    CShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    cUpgrade* plant = shop->Catalogue().FindUpgrade("plant");
    ASSERT_EQ(plant->level, 1);
    ClickAt(Marker(shop, plant));
    auto* dialog = dynamic_cast<CDialogBuy*>(game.TopDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->FindObject("sprBuy")->IsVisible());
    EXPECT_TRUE(dialog->FindObject("sprArrow")->IsVisible());
    EXPECT_TRUE(dialog->FindObject("sprUpgrade0")->IsVisible());
    EXPECT_NE(dialog->GetCurrentIcon(), nullptr);
    EXPECT_NE(dialog->GetCurrentIcon(), dialog->GetNewIcon());
    ASSERT_TRUE(game.DrawFrame());
}

TEST_F(ShopTest, BuyingTheWholeCatalogueEarnsTheEpisodesTrophyOnce) {
    gCurrentProfile->currentEpisode = 2;
    gCurrentProfile->money = 1000000;
    CShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    cUpgradeCatalog& catalogue = shop->Catalogue();
    // The room first: the back-room table needs it.
    ASSERT_TRUE(shop->BuyUpgradeItem(catalogue.GetLocationUpgrade(), 1));
    EXPECT_TRUE(shop->IsLocationBought());
    for (bool bought = true; bought;) {
        bought = false;
        for (cUpgrade* u : catalogue.Upgrades())
            if (!u->IsFullyBought() && shop->BuyUpgradeItem(u, u->level + 1)) bought = true;
    }
    ASSERT_TRUE(catalogue.AllBought());
    EXPECT_EQ(game.TopDialogId(), DialogId::kTrophy);
    EXPECT_EQ(gCurrentProfile->GetFlag(1), 1);  // episode 2's trophy
}

TEST_F(ShopTest, PlayLeadsToTheNextLevelWithTheBoughtObjects) {
    CShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    cUpgrade* plant = shop->Catalogue().FindUpgrade("plant");
    ClickAt(Marker(shop, plant));
    CloseDialogWith("btnOK");
    ASSERT_EQ(plant->level, 1);
    ASSERT_TRUE(game.StepUntil([&] { return !shop->AreStarsFlying(); }, 500));

    ASSERT_TRUE(game.ClickObject("btnPlay"));
    // The level-start dialog with the cook's stars (the map's cook0 has 4) and the rating.
    ASSERT_EQ(game.TopDialogId(), DialogId::kLevelGoal);
    auto* start = dynamic_cast<CDialogStartLevel*>(game.TopDialog());
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetTotalStars(), 4);
    game.Step(60);
    ASSERT_TRUE(game.ClickObject("btnMenu"));  // its first button opens the restaurant
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == DialogId::kLoadLevel; }, 100));
    LoadScreen();
    ASSERT_EQ(game.CurrentScreenSlot(), SCREEN_GAME);
    auto* level = dynamic_cast<cGame*>(game.app->GetScreen(SCREEN_GAME));
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->world, nullptr);
    const cObject* pot = level->world->FindObjectByName("item0_0");
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(Flags(pot), "");  // bought: shown, not dimmed
    EXPECT_TRUE(level->world->FindObjectByName("item0_1")->IsHidden());
    EXPECT_TRUE(level->world->FindObjectByName("upg_table_small")->IsHidden());
}

TEST_F(ShopTest, TutorialEventsOfThePreviewWaitForTheFirstUpdate) {
    struct Case {
        int32_t money;
        uint8_t tips;
        std::vector<int32_t> events;
    };
    // The room costs 2500 in episode 0; with tips on, its step is not yet done.
    const Case cases[] = {{100, 0, {3}}, {2500, 0, {3, 32}}, {2500, 1, {3}}};
    for (const Case& c : cases) {
        gCurrentProfile->money = c.money;
        gCurrentProfile->tips = c.tips;
        gCurrentProfile->tutorialSteps[47] = 0;
        CShop shop("mnShop");
        shop.BuildPreview();
        EXPECT_EQ(shop.GetQueuedTutorialEvents(), c.events) << c.money;
        EXPECT_EQ(shop.FindObject("btnLocation")->IsVisible(), c.money >= 2500);
        shop.Update();
        EXPECT_TRUE(shop.GetQueuedTutorialEvents().empty());
    }
}

}  // namespace

namespace {

TEST_F(ShopTest, TheMoneyWordShowsTheNewMoneyAtOnce) {
    CShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    auto* money = dynamic_cast<sObjText*>(shop->FindObject("txtMoney"));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->GetText(), u"1000");
    game.Type(kCodeMoney);
    ASSERT_GT(gCurrentProfile->money, 1000);
    const std::string shown = std::to_string(gCurrentProfile->money);
    EXPECT_EQ(money->GetText(), std::u16string(shown.begin(), shown.end()));
}

}  // namespace
