// The money board: coins spawned per episode, caught by the hook that follows the pointer,
// scored into the level, hanging up to nine of a kind, falling out, and the end of the game.
#include "game/proto/cMoneyProto.h"
#include "shell/minigames/CDialogMoney.h"
#include "tests/shell/minigames/IceKaraokeMoneyFixture.h"

using namespace minigame_test;

namespace {

constexpr int32_t kMoneyId = 118;

// The field: x 500..900, coins from y 100, out below y 700; coins 32 x 32.
struct MoneyTest : IceKaraokeMoneyTest {
    CDialogMoney* Open() { return Show(new CDialogMoney("dlgMoney", kMoneyId, nullptr, nullptr, nullptr)); }
    // The first falling coin that the filter takes, or null.
    template <class Filter>
    static const cMoneyCoin* FirstFalling(const CDialogMoney& m, Filter take) {
        for (const cMoneyCoin& c : m.GetCoins())
            if (c.state == cMoneyCoin::kFalling && take(c)) return &c;
        return nullptr;
    }
    // One update with the hook under the first coin the filter takes (else off the field).
    template <class Filter>
    static void CatchStep(CDialogMoney& m, Filter take) {
        if (const cMoneyCoin* c = FirstFalling(m, take)) Move(m, int32_t(c->x), int32_t(c->y) + 5);
        else Move(m, 100, 100);
        m.Update();
    }
    level_test::FakeLevelObject table{kObjTable, nullptr};
};

}  // namespace

TEST_F(MoneyTest, TheHookStartsAboveTheFieldsFootAndFollowsThePointer) {
    CDialogMoney* m = Open();
    EXPECT_EQ(m->GetHookX(), 700.0f);
    EXPECT_EQ(m->GetHookY(), 650.0f);
    m->MouseMove(610, 420);
    EXPECT_EQ(m->GetHookX(), 610.0f);
    EXPECT_EQ(m->GetHookY(), 420.0f);
    m->MouseDrag(620, 430);
    EXPECT_EQ(m->GetHookX(), 620.0f);
}

TEST_F(MoneyTest, CoinsComeFasterInLaterEpisodes) {
    for (int32_t episode = 0; episode < 4; ++episode) {
        SCOPED_TRACE(episode);
        profile.currentEpisode = episode;
        CDialogMoney* m = Open();
        const int32_t base = (800 - 200 * episode) >> 2;
        int32_t spawned = m->GetSpawned();
        int updatesSinceSpawn = 0, lastTimer = -1;
        for (int i = 0; i < 3000 && m->GetSpawned() < CDialogMoney::kCoinCount; ++i) {
            Move(*m, 100, 100);
            m->Update();
            ++updatesSinceSpawn;
            if (m->GetSpawned() == spawned) continue;
            EXPECT_EQ(m->GetSpawned(), spawned + 1);
            EXPECT_GE(m->GetSpawnTimer(), base);
            EXPECT_LT(m->GetSpawnTimer(), base + 350);
            // The next coin comes when the timer has run down in steps of 10 ms.
            if (lastTimer >= 0) {
                EXPECT_EQ(updatesSinceSpawn, (lastTimer + 9) / 10 + 1);
            }
            lastTimer = m->GetSpawnTimer();
            updatesSinceSpawn = 0;
            spawned = m->GetSpawned();
            const cMoneyCoin& coin = m->GetCoins().back();
            EXPECT_EQ(coin.y, 100.0f + cMoneyCoin::kStartSpeed);
            EXPECT_GE(coin.x, 500.0f);
            EXPECT_LT(coin.x, 900.0f);
        }
        EXPECT_EQ(m->GetSpawned(), CDialogMoney::kCoinCount);
        services.Flush();
    }
}

TEST_F(MoneyTest, CaughtCoinsScoreIntoTheLevelAndTheTotal) {
    CDialogMoney* m = Open();
    // Two silver coins (50) and one gold (100), and nothing else.
    auto wanted = [&](const cMoneyCoin& c) { return m->GetCaught(c.kind) < (c.kind == 0 ? 2 : 1); };
    for (int i = 0; i < 3000 && (m->GetCaught(0) < 2 || m->GetCaught(1) < 1); ++i) CatchStep(*m, wanted);
    EXPECT_EQ(m->GetTotal(), 200);
    EXPECT_EQ(m->GetTotalText(), u"200");
    EXPECT_EQ(level->levelScore, 200);
    EXPECT_EQ(m->GetCaught(0), 2);
    EXPECT_EQ(m->GetCaught(1), 1);
    // The caught coins hang on the hook (from the next update on), near it, in the order of
    // their kind.
    m->Update();
    int hanging = 0;
    for (const cMoneyCoin& c : m->GetCoins()) {
        if (c.state <= 0) continue;
        ++hanging;
        EXPECT_EQ(c.x, m->GetHookX());
        EXPECT_GE(c.hangX, -10.0f);
        EXPECT_LT(c.hangX, 10.0f);
        EXPECT_LE(c.state, c.kind == 0 ? 2 : 1);
    }
    EXPECT_EQ(hanging, 3);
}

TEST_F(MoneyTest, AllTwentyCaughtEndTheGameWithNineOfAKindOnTheHookAtMost) {
    QueueRequest(kMiniMoney, &table);
    CDialogMoney* m = Open();
    for (int i = 0; i < 5000 && !m->IsPlayOver(); ++i) CatchStep(*m, [](const cMoneyCoin&) { return true; });
    ASSERT_TRUE(m->IsPlayOver());
    const int32_t silver = m->GetCaught(0), gold = m->GetCaught(1);
    EXPECT_EQ(silver + gold, CDialogMoney::kCoinCount);
    EXPECT_EQ(m->GetTotal(), 50 * silver + 100 * gold);
    EXPECT_EQ(level->levelScore, m->GetTotal());
    // Twenty coins of two kinds: at least one kind passed nine, and its later coins left.
    EXPECT_EQ(int32_t(m->GetCoins().size()), std::min(silver, 9) + std::min(gold, 9));
    EXPECT_EQ(m->GetFalling(), 0);
    ASSERT_GT(RunUntilClosed(*m, kMoneyId), 0);
    // Nobody is graded; the money went to the score during play.
    EXPECT_EQ(table.service, (std::vector<int>{1, -1, 1, 0}));
}

TEST_F(MoneyTest, UncaughtCoinsFadeInAndOutAndLeaveTheField) {
    CDialogMoney* m = Open();
    cMoneyCoin coin;
    const std::pair<float, int32_t> fades[] = {{100.0f, 0}, {125.0f, 100}, {150.0f, 200}, {400.0f, 200},
                                               {675.0f, 100}, {700.0f, 0}};
    for (const auto& [y, alpha] : fades) {
        coin.y = y;
        EXPECT_EQ(m->CoinAlpha(coin, 200), alpha) << y;
    }
    coin.state = 3;
    coin.y = 690.0f;
    EXPECT_EQ(m->CoinAlpha(coin, 200), 200);

    // Nothing caught: every coin falls out and the game ends with nothing scored.
    int maxFalling = 0;
    for (int i = 0; i < 5000 && !m->IsPlayOver(); ++i) {
        Move(*m, 100, 100);
        m->Update();
        maxFalling = std::max(maxFalling, m->GetFalling());
        for (const cMoneyCoin& c : m->GetCoins()) ASSERT_LE(c.y, 700.0f);
    }
    EXPECT_TRUE(m->IsPlayOver());
    EXPECT_GT(maxFalling, 1);
    EXPECT_TRUE(m->GetCoins().empty());
    EXPECT_EQ(m->GetTotal(), 0);
    EXPECT_TRUE(m->GetTotalText().empty());
    EXPECT_EQ(level->levelScore, 0);
}

TEST_F(MoneyTest, TheHookCatchesOnlyWithinTheCoinsWidthAndJustBelowItsCentre) {
    cMoneyCoin coin;
    coin.x = 600.0f;
    coin.y = 300.0f;
    coin.width = 32.0f;
    coin.left = -16.0f;
    const struct {
        float hx, hy;
        bool caught;
    } cases[] = {{600, 300, true},  {584, 300, false}, {584.5f, 300, true}, {616, 300, false},
                 {600, 295, true},  {600, 294, false}, {600, 315, true},    {600, 316, false}};
    for (const auto& c : cases) EXPECT_EQ(CDialogMoney::Catches(coin, c.hx, c.hy), c.caught) << c.hx << "," << c.hy;
}

TEST_F(MoneyTest, TheKindsShownStandWhereTheLayoutPlacesOneOrTwo) {
    CDialogMoney* two = Open();
    two->SetCustomers(Kind("cat"), Kind("dog"));
    EXPECT_EQ(two->GetShownKind(1), Kind("dog"));
    EXPECT_EQ(two->GetCustomerTopLeft(0).y, 100.0f + 25.0f);  // sprChar0
    EXPECT_EQ(two->GetCustomerTopLeft(1).y, 420.0f + 25.0f);  // sprChar1
    EXPECT_FALSE(two->FindObject("sprChar")->IsVisible());
    CDialogMoney* one = Open();
    one->SetCustomers(Kind("cat"), nullptr);
    EXPECT_EQ(one->GetCustomerTopLeft(0).y, 300.0f + 25.0f);  // sprChar
    EXPECT_FALSE(one->FindObject("sprChar0")->IsVisible());
    EXPECT_FALSE(one->HasCustomer(0));
}
